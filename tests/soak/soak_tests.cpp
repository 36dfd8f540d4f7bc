// The two threads under load: the real quiz worker against a driver that plays the interface thread at random, with the quiz's invariants checked after every step.
//
// SOAK_STEPS (steps per seed, default 1500) and SOAK_SEEDS (how many seeds, default 2) set the
// length; SOAK_SEED picks the first seed. Built with ThreadSanitizer, any race is a failure too.
#include "quiz/answer_entry.h"
#include "quiz/commands.h"
#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "report/session_end.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/user_table.h"
#include "support/common/test_files.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

uint32_t mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
}

struct rng {
    uint64_t state;
    uint32_t next() { return mix(state++); }
    uint32_t below(uint32_t n) { return next() % n; }
    bool chance(uint32_t percent) { return below(100) < percent; }
};

// The quiz's clock and random source: seeded, and safe to call from both threads.
std::atomic<uint64_t> clock_calls, random_calls;
std::atomic<uint32_t> clock_now;
uint64_t clock_seed;

uint32_t soak_clock()
{
    uint32_t r = mix(clock_seed ^ clock_calls.fetch_add(1));
    uint32_t step = r % 100 == 0 ? 13000 : r % 700; // now and then a slow answer
    return clock_now.fetch_add(step) + step;
}

bool soak_random(uint32_t* value)
{
    uint32_t r = mix(~clock_seed ^ random_calls.fetch_add(1));
    *value = r;
    return r % 16 != 0; // sometimes no cryptographic source: the fallback generator runs
}

uint32_t run_length(uint32_t auto_end)
{
    static const uint32_t lengths[5] = {0, 10, 20, 50, 100};
    return auto_end < 5 ? lengths[auto_end] : 0;
}

constexpr uint32_t message_close = 0xFFFF; // WM_CLOSE, as the message queue holds it

// The window as the worker sees it: posted messages go to the driver's queue, and the Results
// dialog is closed by the learner (OK or Esc) after a moment, on the worker's thread.
struct soak_view final : quiz_view {
    std::mutex lock;
    std::deque<uint32_t> posted;
    std::vector<std::string> problems; // found by the Results dialog
    std::atomic<uint32_t> results_shown{0};
    rng learner{0};

    void repaint() override {}
    void post_close() override { post(message_close); }
    void post_command(uint32_t id) override { post(id); }
    void end_run() override { end_session(); }

    void post(uint32_t message)
    {
        std::lock_guard<std::mutex> hold(lock);
        posted.push_back(message);
    }

    bool take(uint32_t* message)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (posted.empty())
            return false;
        *message = posted.front();
        posted.pop_front();
        return true;
    }

    void problem(const std::string& what)
    {
        std::lock_guard<std::mutex> hold(lock);
        problems.push_back(what);
    }

    void run_results_dialog() override
    {
        results_shown++;
        if (quiz.dialog_mode != dialog_results)
            problem("the Results dialog opened in mode " + std::to_string(quiz.dialog_mode));
        // What the dialog shows: the run's log with one line per answer and the summary.
        std::string log = quiz.session_log;
        size_t lines = 0;
        for (size_t at = log.find("\r\n\r\n") + 4; log.compare(at, 2, "\r\n") != 0; at = log.find("\r\n", at) + 2)
            lines++;
        std::string summary = "Session: " + std::to_string(quiz.session_correct) + " of " +
                              std::to_string(quiz.session_answered) + " (";
        if (lines != quiz.session_answered || log.find(summary) == std::string::npos)
            problem("the Results log holds " + std::to_string(lines) + " answers for a run of " +
                    std::to_string(quiz.session_answered));
        if (quiz.session_answered < run_length(settings.auto_end))
            problem("a run ended before its length");
        std::this_thread::sleep_for(std::chrono::microseconds(learner.below(3000)));
        // OK and Esc close it alike; the request word is left to the worker.
    }
};

// A few names, some differing only in letter case, so the sort has equal keys to keep in order.
const char* const pool[] = {"Ann", "ann", "Bo", "Cy", "Dee", "Eve", "eve", "Tom & Ann", "Zed", new_user_name};

class soak {
public:
    soak(uint64_t seed, uint32_t steps) : r{seed}, seed_(seed), steps_(steps) {}

    void run()
    {
        set_quiz_view(&view);
        set_quiz_clock(soak_clock);
        set_quiz_random(soak_random);
        clock_seed = seed_;
        view.learner.state = seed_ * 7919;
        log = std::make_unique<char[]>(session_log_size);
        text_copy(program_folder, folder.dir().c_str());
        text_copy(data_folder, folder.dir().c_str());
        start_program();
        std::atomic<bool> running{true};
        std::thread watchdog([this, &running] { watch(running); });
        for (step = 0; step < steps_ && !failed(); step++) {
            act();
            check();
            step_seen = step;
        }
        stop_program(false);
        running = false;
        watchdog.join();
        for (const std::string& p : view.problems)
            fail(p);
        set_quiz_view(nullptr);
        set_quiz_clock(nullptr);
        set_quiz_random(nullptr);
    }

    uint32_t exits = 0, session_ends = 0, verdicts = 0, dialogs = 0;
    uint32_t results() const { return view.results_shown; }

private:
    rng r;
    uint64_t seed_;
    uint32_t steps_, step = 0;
    soak_view view;
    test_folder folder;
    std::unique_ptr<char[]> log;
    std::thread worker;
    std::thread ticker;
    std::atomic<bool> ticking{false};
    uint64_t expected_answers = 0; // the low halves of every live learner's words, summed
    bool destroyed = false;

    bool failed() const { return ::testing::Test::HasFailure(); }

    // A step that never ends is a hang between the threads: say where, and stop the process.
    void watch(const std::atomic<bool>& running)
    {
        uint32_t seen = step_seen.load(), still = 0;
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            uint32_t now = step_seen.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still == 600) {
                std::fprintf(stderr, "soak: seed %llu, step %u: no progress for 60 s\n",
                             static_cast<unsigned long long>(seed_), now);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }
    std::atomic<uint32_t> step_seen{0};

    void fail(const std::string& what)
    {
        ADD_FAILURE() << "seed " << seed_ << ", step " << step << ": " << what;
    }

    // ---- The program's life: start-up and exit, as the shell runs them --------------------

    void start_program()
    {
        user_table = store_state{};
        quiz.quiz_state = state_idle; // a new process
        quiz.worker_request = request_none;
        quiz.session_log = log.get();
        if (!load_settings(nullptr)) {
            fail("start-up found no usable user table");
            return;
        }
        settings.confirm_quit = 0;
        show_ready();
        quiz.wake_event = plat::create_event();
        quiz.idle_event = plat::create_event();
        quiz.worker_ended = plat::create_event();
        plat::set_event(quiz.idle_event);
        if (exits == 0)
            expected_answers = answers_in_table(); // then carried from run to run
        destroyed = false;
        worker = std::thread(quiz_worker, nullptr);
        // The 500 ms wait of every pass, cut short at random: passes come often and anywhere.
        ticking = true;
        ticker = std::thread([this] {
            rng t{seed_ * 31};
            while (ticking) {
                plat::set_event(quiz.wake_event);
                std::this_thread::sleep_for(std::chrono::microseconds(t.below(400)));
            }
        });
    }

    // The end of the message loop: the exit (or a session end that ends the process).
    void stop_program(bool session_ended)
    {
        if (!worker.joinable())
            return;
        if (!session_ended) {
            if (quiz.quiz_state != state_quitting)
                begin_quit();
            while (!destroyed)
                if (!handle_message())
                    std::this_thread::yield();
            if (finish_exit())
                expect_backup_equal("exit");
            else
                fail("the worker did not end");
        } else {
            // The process ends here; its threads go with it. The parked worker is let go so the
            // soak can reuse the process.
            begin_quit();
            plat::wait_event(quiz.worker_ended, plat::wait_forever);
            close_store(&user_table);
        }
        worker.join();
        ticking = false;
        ticker.join();
        uint32_t leftover;
        while (view.take(&leftover)) {
        }
        plat::close_event(quiz.wake_event);
        plat::close_event(quiz.idle_event);
        plat::close_event(quiz.worker_ended);
    }

    void restart(bool session_ended)
    {
        stop_program(session_ended);
        exits++;
        start_program();
    }

    void expect_backup_equal(const char* when)
    {
        std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
        if (table.empty() || table != read_bytes(folder.path("SUTR.lbf Bak")))
            fail(std::string("after the ") + when + " the backup differs from the table");
    }

    // ---- What the learner and the teacher do -------------------------------------------------

    // One step: a key, a click, a posted message handled, a menu choice, a dialog, an exit...
    void act()
    {
        uint32_t pick = r.below(1000);
        if (pick < 550)
            type_digit(); // from either key row: the key map hands both to the same entry
        else if (pick < 570)
            type_backspace();
        else if (pick < 650)
            start_problem(); // a click
        else if (pick < 680)
            press_enter();
        else if (pick < 780)
            handle_message();
        else if (pick < 783)
            choose_operation(r.below(operation_count));
        else if (pick < 786)
            choose_range(r.below(range_count));
        else if (pick < 789)
            choose_user(r.below(8));
        else if (pick < 799)
            close_options();
        else if (pick < 814)
            r.chance(50) ? add_user_command() : edit_user_command();
        else if (pick < 874)
            paint();
        else if (pick < 914)
            open_menu();
        else if (pick < 918)
            exit_command();
        else if (pick < 920)
            end_system_session(r.chance(50));
        else
            std::this_thread::sleep_for(std::chrono::microseconds(r.below(1500)));
    }

    // The message loop passes key-downs on only while the worker has no request; the key map
    // passes digits and Backspace on only during answer entry.
    bool answering() const { return keys_accepted() && quiz.quiz_state == state_answering; }

    void type_digit()
    {
        if (!answering())
            return;
        // Mostly the right answer, digit by digit; otherwise any digit.
        std::string typed = typed_digits();
        std::string right = std::to_string(quiz.expected_answer);
        uint32_t d = r.below(10);
        if (r.chance(85) && typed.size() < right.size() && right.compare(0, typed.size(), typed) == 0)
            d = static_cast<uint32_t>(right[typed.size()] - '0');
        if (gives_verdict(typed + static_cast<char>('0' + d)))
            counted_verdict();
        enter_digit(d);
    }

    // The verdict rule, as the learner sees it: right, or two digits longer than the answer.
    static bool gives_verdict(const std::string& typed)
    {
        std::string right = std::to_string(quiz.expected_answer);
        return text_to_number(typed.c_str()) == quiz.expected_answer || typed.size() >= right.size() + 2;
    }

    void counted_verdict()
    {
        verdicts++;
        expected_answers++;
    }

    void type_backspace()
    {
        if (answering())
            erase_digit();
    }

    void press_enter()
    {
        if (keys_accepted() && quiz.quiz_state != state_answering)
            start_problem();
    }

    // Options closed with OK.
    void close_options()
    {
        store_options({0, r.chance(70) ? 1u : 0u, r.chance(70) ? 1u : r.below(5), r.below(2), 255});
    }

    void paint()
    {
        std::lock_guard<plat::mutex> hold(shown_texts());
        char copy[300];
        for (const char* text : {quiz.problem_text, quiz.answer_line, quiz.verdict_text, quiz.mode_label,
                                 quiz.session_score_text, quiz.user_score_text, quiz.current_user_name})
            text_copy(copy, text);
        duration_text(quiz.session_time_ms, copy);
        duration_text(quiz.answer_time_ms, copy);
    }

    void open_menu()
    {
        wait_for_table();
        char name[64];
        for (int32_t n = find_by_status(&user_table, status_live, 0); n >= 0;) {
            field_text(&user_table, n, field_user_name, name, sizeof name);
            int32_t next = next_live(&user_table, n);
            if (next == n)
                break;
            n = next;
        }
    }

    void exit_command()
    {
        if (quiz.quiz_state == state_quitting)
            view.post(command_destroy_window); // a second Exit
        else
            begin_quit();
    }

    void end_system_session(bool ending)
    {
        session_ends++;
        bool parked = ::end_system_session(ending);
        if (parked)
            expect_backup_equal("session end");
        if (ending)
            restart(true);
    }

    // One posted message, as the main window handles it.
    bool handle_message()
    {
        uint32_t message;
        if (!view.take(&message))
            return false;
        if (message == message_close)
            exit_command(); // WM_CLOSE comes back as the exit command
        else if (message == command_destroy_window)
            destroyed = true;
        else if (message == command_user_details) {
            // The command may be handled a moment late, while the worker makes more passes.
            if (r.chance(50))
                std::this_thread::sleep_for(std::chrono::microseconds(r.below(600)));
            if (begin_user_details()) {
                user_details_dialog();
                end_user_details();
            }
        }
        if (destroyed && step < steps_) // the loop ends: exit, then a new start
            restart(false);
        return true;
    }

    // ---- The User Details dialog, as far as it touches the table --------------------------

    void user_details_dialog()
    {
        dialogs++;
        if (quiz.dialog_mode == dialog_new_user)
            add_learner();
        if (!is_live(&user_table, quiz.dialog_mode))
            quiz.dialog_mode = -1;
        shown = quiz.dialog_mode;
        std::this_thread::sleep_for(std::chrono::microseconds(r.below(300)));
        if (quiz.dialog_mode != shown)
            fail("the dialog's learner changed under it");
        for (uint32_t actions = r.below(4); actions > 0 && quiz.dialog_mode >= 0; actions--) {
            uint32_t pick = r.below(4);
            if (pick == 0)
                rename_learner();
            else if (pick == 1 && user_table.live_count < 30)
                add_learner();
            else if (pick == 2)
                delete_learner();
            else
                quiz.dialog_mode = static_cast<int32_t>(r.below(user_table.live_count));
            shown = quiz.dialog_mode;
            std::this_thread::sleep_for(std::chrono::microseconds(r.below(300)));
            if (quiz.dialog_mode != shown)
                fail("the dialog's learner changed under it");
        }
    }

    int32_t shown = -1;

    void add_learner()
    {
        auto current = static_cast<int32_t>(settings.current_user);
        int32_t added = add_new_user(&user_table, &current);
        if (added < 0)
            return;
        settings.current_user = static_cast<uint32_t>(current);
        quiz.dialog_mode = added;
    }

    void rename_learner()
    {
        std::memset(user_table.scratch_text, 0, sizeof user_table.scratch_text);
        text_copy(user_table.scratch_text, pool[r.below(sizeof pool / sizeof *pool)]);
        write_field(&user_table, quiz.dialog_mode, field_user_name);
    }

    void delete_learner()
    {
        if (user_table.live_count <= 1)
            return;
        expected_answers -= answers_of(quiz.dialog_mode);
        auto current = static_cast<int32_t>(settings.current_user);
        delete_user(&user_table, quiz.dialog_mode, &current);
        settings.current_user = static_cast<uint32_t>(current);
        auto last = static_cast<int32_t>(user_table.live_count) - 1;
        if (quiz.dialog_mode > last)
            quiz.dialog_mode = last;
    }

    uint64_t answers_of(int32_t n)
    {
        uint64_t sum = 0;
        for (uint32_t k = first_statistics_field; k <= last_statistics_field; k++)
            if (read_field(&user_table, n, k) >= 0)
                sum += user_table.scratch_number & 0xFFFF;
        return sum;
    }

    uint64_t answers_in_table()
    {
        uint64_t sum = 0;
        for (int32_t n = 0; n < static_cast<int32_t>(user_table.slot_count); n++)
            if (is_live(&user_table, n))
                sum += answers_of(n);
        return sum;
    }

    // ---- The invariants, checked whenever the worker can be held --------------------------

    void check()
    {
        if (!worker.joinable() || !hold_worker())
            return;
        check_held();
        release_worker();
    }

    void check_held()
    {
        if (answers_in_table() != expected_answers)
            fail("the learners' words hold " + std::to_string(answers_in_table()) + " answers, " +
                 std::to_string(expected_answers) + " were given");
        // The run: its counts, its texts and its log agree.
        std::string log_text = quiz.session_log;
        size_t at = log_text.find("\r\n\r\n");
        size_t lines = 0;
        for (at += 4; at < log_text.size(); at = log_text.find("\r\n", at) + 2) {
            lines++;
            if (log_text.compare(at, 6, "Ready?") == 0)
                fail("an answer was scored while no problem was shown: " + log_text.substr(at, 60));
        }
        if (lines != quiz.session_answered || quiz.session_correct > quiz.session_answered)
            fail("the run counts " + std::to_string(quiz.session_answered) + " answers, its log " +
                 std::to_string(lines));
        char score[64];
        score_text(quiz.session_correct, quiz.session_answered, score);
        if (std::strcmp(score, quiz.session_score_text) != 0)
            fail(std::string("the run shows ") + quiz.session_score_text + " for " + score);
        // The learner's figures are the table's.
        auto user = static_cast<int32_t>(settings.current_user);
        uint32_t word = read_field(&user_table, user, statistics_field(settings.operation, settings.range_index)) >= 0
                            ? user_table.scratch_number
                            : 0;
        if (quiz.user_answered != (word & 0xFFFF) || quiz.user_correct != word >> 16)
            fail("the learner's figures differ from the table");
        // What is on screen can be answered, or is "Ready?".
        uint32_t state = quiz.quiz_state;
        if (state == state_answering && std::strncmp(quiz.answer_line, "= ", 2) != 0)
            fail(std::string("a problem without its answer line: ") + quiz.answer_line);
        // At rest, a problem stays on screen only with its verdict (manual advance).
        if (state == state_idle && std::strcmp(quiz.problem_text, "Ready?") != 0 && quiz.verdict_text[0] == 0)
            fail(std::string("at rest with an unanswered problem: ") + quiz.problem_text);
    }
};

uint32_t from_environment(const char* name, uint32_t otherwise)
{
    const char* v = std::getenv(name);
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : otherwise;
}

TEST(soak, TwoThreadsKeepEveryAnswerTheRunAndTheBackupInStep)
{
    uint32_t steps = from_environment("SOAK_STEPS", 1500);
    uint32_t seeds = from_environment("SOAK_SEEDS", 2);
    uint32_t first = from_environment("SOAK_SEED", 1);
    uint64_t total = 0;
    for (uint32_t seed = first; seed < first + seeds && !::testing::Test::HasFailure(); seed++) {
        soak s(seed, steps);
        s.run();
        total += steps;
        std::printf("soak: seed %u, %u steps: %u verdicts, %u runs ended, %u dialogs, %u exits, %u session ends%s\n",
                    seed, steps, s.verdicts, s.results(), s.dialogs, s.exits, s.session_ends,
                    ::testing::Test::HasFailure() ? " -- FAILED" : "");
        std::fflush(stdout);
    }
    std::printf("soak: %u seeds from %u, %llu steps in all\n", seeds, first, static_cast<unsigned long long>(total));
}

} // namespace
