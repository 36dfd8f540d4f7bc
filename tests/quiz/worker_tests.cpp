// The quiz worker on a fake clock and view: times, scoring then advancing, the end of a run, the dialog requests, following the learner, quitting.
#include "quiz/answer_entry.h"
#include "quiz/modes.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "quiz_fixture.h"
#include "text/text.h"

#include <algorithm>
#include <string>

namespace {
bool is_set(plat::event e) { return plat::wait_event(e, 0); }

class worker_test : public quiz_test {
protected:
    void SetUp() override
    {
        quiz_test::SetUp();
        worker_start();
    }

    // One pass of the worker, ms after the previous one.
    void pass(uint32_t ms)
    {
        fake_now += ms;
        worker_pass();
    }

    // Types the expected answer of the problem on screen, or a wrong one: two digits more, each
    // unlike the answer's first digit, so that no prefix of it is right.
    void answer(bool right)
    {
        std::string digits = std::to_string(quiz.expected_answer);
        if (!right)
            digits = std::string(digits.size() + 2, static_cast<char>('0' + (digits[0] - '0' + 1) % 10));
        for (char c : digits)
            enter_digit(static_cast<uint32_t>(c - '0'));
    }
};
} // namespace

TEST_F(worker_test, TimesGrowByTheWrappedDeltaOnlyWhileAProblemIsActive)
{
    struct {
        uint32_t from, delta, state, added;
    } cases[] = {
        {1000, 500, state_answering, 500},
        {0xFFFFFF00, 0x200, state_answering, 0x200}, // the tick count wrapped
        {5, 900000, state_answering, 900000},
        {5, 900001, state_answering, 6000},          // a suspend counts as 6 seconds
        {5, 1200000, state_answering, 6000},
        {1000, 500, state_idle, 0},
    };
    for (const auto& c : cases) {
        fake_now = c.from;
        worker_start();
        quiz.quiz_state = c.state;
        quiz.session_time_ms = 100;
        quiz.answer_time_ms = 10;
        pass(c.delta);
        EXPECT_EQ(quiz.session_time_ms, 100 + c.added) << c.delta;
        EXPECT_EQ(quiz.answer_time_ms, 10 + c.added) << c.delta;
    }
    EXPECT_EQ(view.repaints, 5); // one on every pass that timed a problem, none for the idle one
}

TEST_F(worker_test, AnAnswerIsScoredThenAdvancedOnePassLater)
{
    open_users({"Kip"});
    for (uint32_t advance : {1u, 0u}) {
        settings.advance_mode = advance;
        show_ready();
        start_problem();
        std::string problem = quiz.problem_text;
        answer(true);
        EXPECT_FALSE(keys_accepted());
        pass(500);
        EXPECT_EQ(quiz.worker_request.load(), request_scored);
        EXPECT_EQ(quiz.session_answered, 1u);
        EXPECT_FALSE(is_set(quiz.idle_event));
        EXPECT_FALSE(keys_accepted()); // keys typed in the pause after a verdict are dropped
        pass(500);
        EXPECT_EQ(quiz.worker_request.load(), request_none);
        EXPECT_TRUE(is_set(quiz.idle_event));
        EXPECT_TRUE(keys_accepted());
        EXPECT_STREQ(quiz.verdict_text, "Correct!");
        if (advance == 1) {
            EXPECT_EQ(quiz.quiz_state.load(), state_answering);
            EXPECT_STREQ(quiz.answer_line, "= ");
            EXPECT_NE(problem, quiz.problem_text);
        } else {
            EXPECT_EQ(quiz.quiz_state.load(), state_idle);
            EXPECT_EQ(problem, quiz.problem_text);
            uint32_t time = quiz.answer_time_ms;
            pass(500);
            EXPECT_EQ(quiz.answer_time_ms, time); // timers stop until the next click
        }
    }
}

TEST_F(worker_test, AnAnswerShownInTimeCanBeScoredSlowAtTheWorkersPass)
{
    open_users({"Kip"});
    show_ready();
    start_problem();
    quiz.answer_time_ms = 5900;
    answer(true);
    EXPECT_STREQ(quiz.verdict_text, "Correct!");
    pass(500);
    EXPECT_EQ(word_of(0, statistics_field(0, 0)), 0x00000001u);
    EXPECT_NE(log_text().find("Correct... but slow"), std::string::npos);
}

TEST_F(worker_test, TheRunEndsWithTheResultsDialogAtTheAutoEndCount)
{
    open_users({"Kip"});
    settings.advance_mode = 1;
    struct {
        uint32_t auto_end, answers;
        bool ends;
    } cases[] = {{1, 9, false}, {1, 10, true}, {0, 12, false}, {2, 19, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        settings.auto_end = c.auto_end;
        view.calls.clear();
        std::string shown_log;
        int32_t shown_mode = 0;
        view.on_results = [&] {
            shown_log = log_text();
            shown_mode = quiz.dialog_mode;
            EXPECT_FALSE(keys_accepted()); // the run's last request is held until the new run is in place
        };
        show_ready();
        start_problem();
        for (uint32_t i = 0; i < c.answers; i++) {
            pass(500);
            answer(i % 5 != 4);
            pass(500);
            pass(500);
        }
        EXPECT_EQ(view.calls.size(), c.ends ? 1u : 0u);
        if (!c.ends)
            continue;
        EXPECT_EQ(shown_mode, dialog_results);
        EXPECT_EQ(shown_log.rfind("Mode: Add 1-10\r\n\r\n", 0), 0u);
        const std::string summary = "\r\nSession: 8 of 10 (80%)  Total Time: 15 Scs  Average Time: 1.500 Scs";
        EXPECT_EQ(shown_log.substr(shown_log.size() - summary.size()), summary);
        EXPECT_EQ(std::count(shown_log.begin(), shown_log.end(), '\n'), 2 + 10 + 1);
        // Afterwards a fresh session waits at "Ready?".
        EXPECT_STREQ(quiz.problem_text, "Ready?");
        EXPECT_STREQ(quiz.answer_line, "Click screen to start");
        EXPECT_EQ(quiz.quiz_state.load(), state_idle);
        EXPECT_EQ(quiz.session_answered + quiz.session_correct + quiz.session_time_ms, 0u);
        EXPECT_EQ(log_text(), "Mode: Add 1-10\r\n\r\n");
        EXPECT_TRUE(is_set(quiz.idle_event));
    }
}

TEST_F(worker_test, AnExitChosenDuringTheResultsDialogStillEndsTheProgram)
{
    open_users({"Kip"});
    settings.auto_end = 1;
    view.on_results = [] {
        quiz.quiz_state = state_quitting; // the exit command, on the interface thread
    };
    show_ready();
    quiz.session_answered = 9;
    start_problem();
    answer(true);
    pass(500);
    pass(500);
    EXPECT_EQ(quiz.quiz_state.load(), state_quitting);
    EXPECT_FALSE(worker_wait());
}

TEST_F(worker_test, DialogRequestsPostTheCommandUntilTheDialogOpens)
{
    struct {
        uint32_t request;
        int32_t dialog_mode;
    } cases[] = {{request_edit_user, 2}, {request_add_user, dialog_new_user}};
    for (const auto& c : cases) {
        view.calls.clear();
        settings.current_user = 2;
        hand_over_request(c.request);
        pass(500);
        pass(500); // the command is asked for again until the interface thread takes it
        EXPECT_EQ(quiz.dialog_mode, c.dialog_mode);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"2018", "2018"}));

        quiz.worker_request = request_dialog_open; // command 2018 opens the dialog
        quiz.quiz_state = state_answering;
        uint32_t time = quiz.session_time_ms;
        pass(500);
        EXPECT_EQ(view.calls.size(), 2u);
        EXPECT_EQ(quiz.session_time_ms, time + 500);
        EXPECT_FALSE(is_set(quiz.idle_event));

        quiz.worker_request = request_users_changed; // the dialog has closed
        plat::set_event(quiz.wake_event);
        pass(10);
        EXPECT_EQ(quiz.worker_request.load(), request_none);
        EXPECT_TRUE(is_set(quiz.idle_event));
        EXPECT_TRUE(is_set(quiz.wake_event)); // the next pass follows at once
    }
}

TEST_F(worker_test, AfterTheUserDialogTheCurrentLearnerStaysTheSameLearner)
{
    // Sorted by name: Al 0, Alice 1, Bo 2, Cy 3, Dee 4.
    const char* const names[] = {"Al", "Alice", "Bo", "Cy", "Dee"};
    auto rename = [this](int32_t r, const char* name) {
        text_copy(user_table.scratch_text, name);
        write_field(&user_table, r, field_user_name);
    };
    // Deletes as the dialog does: the table is sorted at once and current_user kept on its
    // learner, or on the position when that learner is the one deleted.
    auto remove = [](int32_t r) {
        auto current = static_cast<int32_t>(settings.current_user);
        delete_user(&user_table, r, &current);
        settings.current_user = static_cast<uint32_t>(current);
    };
    struct {
        const char* what;
        uint32_t current;
        std::function<void()> dialog;
        const char* stays;
    } cases[] = {
        {"nothing changed, a longer name follows", 0, [] {}, "Al"},
        {"another learner's notes hold the name", 2, [this] {
             text_copy(user_table.scratch_text, "Bo's sister");
             write_field(&user_table, 1, field_user_notes);
         }, "Bo"},
        {"the learner renamed", 3, [&] { rename(3, "Ann"); }, "Ann"},
        {"a learner renamed to sort before", 0, [&] { rename(4, "Aa"); }, "Al"},
        {"a learner deleted before", 3, [&] { remove(1); }, "Cy"},
        {"a learner added", 2, [this] { reset_user_record(&user_table, add_record(&user_table), "Abe"); }, "Bo"},
        {"the learner deleted: the next one takes the place", 3, [&] { remove(3); }, "Dee"},
        {"the last learner deleted: the one before", 4, [&] { remove(4); }, "Cy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        close_store(&user_table);
        open_users({names[0], names[1], names[2], names[3], names[4]});
        for (int32_t r = 0; r < 5; r++)
            set_word(r, statistics_field(0, 0), static_cast<uint32_t>(r + 1)); // tells the learners apart
        settings.current_user = c.current;
        hand_over_request(request_edit_user);
        pass(0);
        quiz.worker_request = request_dialog_open;
        c.dialog();
        quiz.user_answered = 999;
        quiz.worker_request = request_users_changed;
        pass(0);
        auto current = static_cast<int32_t>(settings.current_user);
        EXPECT_EQ(name_of(current), c.stays);
        EXPECT_STREQ(quiz.current_user_name, c.stays);
        EXPECT_EQ(quiz.user_answered, word_of(current, statistics_field(0, 0))); // figures reloaded
        for (int32_t r = 0; r + 1 < static_cast<int32_t>(user_table.live_count); r++)
            EXPECT_NE(plat::compare_text(name_of(r).c_str(), name_of(r + 1).c_str()), 3); // sorted by name
    }
}

TEST_F(worker_test, QuittingClosesTheWindowThenSignalsItsEndThenDestroysTheWindow)
{
    open_users({"Kip"});
    struct quit_view final : quiz_view {
        std::vector<std::string> calls;
        plat::event done = plat::create_event();
        void repaint() override {}
        void post_close() override { calls.push_back(is_set(quiz.worker_ended) ? "close, ended" : "close"); }
        void post_command(uint32_t id) override
        {
            calls.push_back(std::to_string(id) + (is_set(quiz.worker_ended) ? ", ended" : ""));
            plat::set_event(done);
        }
        void end_run() override {}
        void run_results_dialog() override {}
    } quitting;
    set_quiz_view(&quitting);
    ASSERT_TRUE(plat::start_thread(quiz_worker, nullptr));
    plat::sleep_ms(50);
    plat::set_event(quiz.wake_event); // the exit command: wake the worker, then 666
    quiz.quiz_state = state_quitting;
    ASSERT_TRUE(plat::wait_event(quitting.done, 5000));
    plat::sleep_ms(50); // let the thread return before the events go
    EXPECT_EQ(quitting.calls, (std::vector<std::string>{"close", "2012, ended"}));
    EXPECT_TRUE(user_table.map.view) << "the table is the interface thread's to close, at exit";
    plat::close_event(quitting.done);
}
