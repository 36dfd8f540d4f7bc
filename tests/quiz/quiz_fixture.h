// A clean quiz for each test: its own session log and events, a settable clock, a recording view and a small user table.
#pragma once

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "report/session_end.h"
#include "settings/settings_block.h"
#include "store/fact_log.h"
#include "store/user_table.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Remembers what the quiz asked of the window, in order.
struct recording_view final : quiz_view {
    // Counts repaint requests only; nothing is recorded about what was drawn.
    int repaints = 0;
    // Entries are pushed in the order the quiz asked, so a test can compare the whole sequence at
    // once, e.g. two posts of command 2018 give {"2018", "2018"}.
    std::vector<std::string> calls;     // "close", "results" and command numbers
    // Runs while the Results dialog would be open, so a test can act as the learner at that
    // moment; left empty, the dialog returns at once.
    std::function<void()> on_results;   // what the learner does in the Results dialog

    void repaint() override { repaints++; }
    void post_close() override { calls.push_back("close"); }
    void post_command(uint32_t id) override { calls.push_back(std::to_string(id)); }
    // Ending a run does the real session end rather than recording a call, so tests see the fresh
    // session it leaves.
    void end_run() override { end_session(); }
    void run_results_dialog() override
    {
        // Pushed before on_results runs, so anything the callback posts lands after "results" in
        // calls.
        calls.push_back("results");
        if (on_results)
            on_results();
    }
};

// Inline, so every test file shares one clock; tests move it by hand, and the quiz reads it
// through fake_clock once SetUp installs that.
inline uint32_t fake_now = 0;
inline uint32_t fake_clock() { return fake_now; }

class quiz_test : public ::testing::Test {
protected:
    // Settings and quiz state are cleared before new events are made and the hooks installed, so
    // no test sees state left by another.
    void SetUp() override
    {
        settings = settings_block{};
        clear_quiz();
        // The session log writes into this fixture's buffer, which lives as long as the test
        // object.
        quiz.session_log = log.get();
        quiz.wake_event = plat::create_event();
        quiz.idle_event = plat::create_event();
        quiz.worker_ended = plat::create_event();
        // A set idle event marks the worker as free, the state hold and hand-over checks expect at
        // start.
        plat::set_event(quiz.idle_event); // as start-up leaves it
        fake_now = 1000;
        set_quiz_clock(fake_clock);
        set_quiz_view(&view);
    }

    void TearDown() override
    {
        set_quiz_view(nullptr);
        set_quiz_clock(nullptr);
        // Reset here although SetUp installs no random hook, so one a test installed does not
        // outlast it.
        set_quiz_random(nullptr);
        plat::close_event(quiz.wake_event);
        plat::close_event(quiz.idle_event);
        plat::close_event(quiz.worker_ended);
        quiz.session_log = nullptr;
        close_store(&user_table);
        close_fact_log(&answer_log);
        // A default store_state leaves the next open_users with an empty table and no path.
        user_table = store_state{};
    }

    static void clear_quiz()
    {
        quiz.quiz_state = state_idle;
        quiz.worker_request = request_none;
        quiz.number_a = quiz.number_b = quiz.expected_answer = quiz.generator_state = 0;
        quiz.problem_text[0] = quiz.answer_line[0] = quiz.verdict_text[0] = quiz.mode_label[0] = 0;
        quiz.session_time_ms = quiz.answer_time_ms = 0;
        quiz.session_answered = quiz.session_correct = quiz.user_answered = quiz.user_correct = 0;
        quiz.session_score_text[0] = quiz.user_score_text[0] = quiz.current_user_name[0] = 0;
        quiz.dialog_mode = 0;
    }

    // A user table in the test's folder holding these learners, in this order, from record 0.
    void open_users(std::initializer_list<const char*> names)
    {
        set_table_path(folder.path("SUTR.lbf"));
        // ASSERT_* here ends only this helper, not the test that called it.
        ASSERT_NE(create_user_table(&user_table), 0);
        for (const char* name : names) {
            int32_t r = add_record(&user_table);
            ASSERT_GE(r, 0);
            // Records are added in list order, so the first name is record 0, the second record 1,
            // as tests that set current_user rely on.
            reset_user_record(&user_table, r, name);
        }
    }

    std::string name_of(int32_t record)
    {
        // On a failed read "?" is returned, so a comparison fails visibly instead of matching
        // stale scratch text.
        return read_field(&user_table, record, field_user_name) >= 0 ? user_table.scratch_text : "?";
    }

    uint32_t word_of(int32_t record, uint32_t field)
    {
        // The read's result is ignored; the word is whatever scratch_number holds afterwards.
        read_field(&user_table, record, field);
        return user_table.scratch_number;
    }

    void set_word(int32_t record, uint32_t field, uint32_t word)
    {
        // write_field takes its value from scratch_number, so the word is staged there first.
        user_table.scratch_number = word;
        write_field(&user_table, record, field);
    }

    // Copies the log when called, so a snapshot taken inside on_results keeps what the dialog
    // would have shown.
    std::string log_text() const { return quiz.session_log; }

    std::unique_ptr<char[]> log = std::make_unique<char[]>(session_log_size);
    recording_view view;
    test_folder folder;

private:
    static void set_table_path(const std::string& path)
    {
        user_table = store_state{};
        // At most size - 1 characters are copied and no terminator is written; the zeroed
        // store_state assigned just above supplies it, and a longer path is cut.
        path.copy(user_table.path, sizeof user_table.path - 1);
    }
};
