// The two threads under load: the real quiz worker against a driver that plays the interface thread through the real commands, at random and in directed scenes, with the quiz's invariants checked after every step.
//
// SOAK_STEPS (steps per seed, default 1500) and SOAK_SEEDS (how many seeds, default 2) set the
// length; SOAK_SEED picks the first seed. Every directed scene runs at least once per seed. Built
// with ThreadSanitizer, any race is a failure too.
#include "quiz/answer_entry.h"
#include "quiz/commands.h"
#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "quiz/session.h"
#include "quiz/view_texts.h"
#include "quiz/worker.h"
#include "report/session_end.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/fact_log.h"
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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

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

// Waits, without any lock, until done() holds; false after limit. Long limits: they only tell a
// hang from a slow machine.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20000ms)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50us);
    }
    return true;
}

std::thread::id driver_thread;
bool on_worker() { return std::this_thread::get_id() != driver_thread; }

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

// A gate the worker stops at when it has finished a pass with a problem on screen and no request
// in hand: its next act is the wait for wake_event. The driver closes it to reach an interleaving
// on purpose: whatever it does then comes between two passes of the worker.
std::atomic<bool> gate_closed{false}, worker_at_gate{false};

// A second gate, inside the worker's draw of its next problem, after it has read the selection
// and before it writes the problem. Relaxed, so that it adds no order between the threads that
// would hide a race from ThreadSanitizer.
std::atomic<bool> draw_gate_closed{false}, worker_drawing{false};

bool soak_random(uint32_t* value)
{
    if (on_worker() && draw_gate_closed.load(std::memory_order_relaxed)) {
        worker_drawing.store(true, std::memory_order_relaxed);
        while (draw_gate_closed.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(20us);
        worker_drawing.store(false, std::memory_order_relaxed);
    }
    uint32_t r = mix(~clock_seed ^ random_calls.fetch_add(1, std::memory_order_relaxed));
    *value = r;
    // Sometimes no cryptographic source: the fallback generator (which reads the clock) runs.
    return gate_closed.load() || r % 16 != 0;
}

uint32_t run_length(uint32_t auto_end)
{
    static const uint32_t lengths[5] = {0, 10, 20, 50, 100};
    return auto_end < 5 ? lengths[auto_end] : 0;
}

constexpr uint32_t message_close = 0xFFFF; // WM_CLOSE, as the message queue holds it

// The window as the worker and the commands see it: posted messages go to the driver's queue; the
// Results dialog is closed by the learner after a moment, or held open until the driver presses
// OK; the exit closes it; the User Details dialog is the driver's fake, run on its own thread.
struct soak_view final : quiz_view {
    std::mutex lock;
    std::deque<uint32_t> posted;
    std::vector<std::string> problems; // found by the Results dialog
    std::atomic<uint32_t> results_shown{0};
    std::atomic<bool> results_open{false}, hold_next_results{false}, ok_pressed{false}, closed_for_exit{false};
    std::atomic<bool> confirm{true};
    std::function<void()> user_details;
    rng learner{0};

    void repaint() override
    {
        if (on_worker() && gate_closed.load() && quiz.worker_request.load() == request_none &&
            quiz.quiz_state.load() == state_answering) {
            worker_at_gate = true;
            while (gate_closed.load())
                std::this_thread::sleep_for(20us);
            worker_at_gate = false;
        }
    }
    void post_close() override { post(message_close); }
    void post_command(uint32_t id) override { post(id); }
    void end_run() override { end_session(); }
    void run_user_details_dialog() override { user_details(); }
    bool confirm_exit() override { return confirm.load(); }
    void close_dialogs() override { closed_for_exit = true; }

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
        // Options may change the length while the run ends: no run is ever shorter than ten.
        if (quiz.session_answered < run_length(1))
            problem("a run ended before ten answers");
        // Open a moment, or until OK; the exit closes it as Esc would.
        bool hold = hold_next_results.exchange(false) || learner.chance(30);
        results_open = true;
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(learner.below(3000));
        while (!closed_for_exit.load() && (hold ? !ok_pressed.load() : std::chrono::steady_clock::now() < until))
            std::this_thread::sleep_for(50us);
        ok_pressed = false;
        results_open = false;
    }
};

// A few names, some differing only in letter case, so the sort has equal keys to keep in order.
const char* const pool[] = {"Ann", "ann", "Bo", "Cy", "Dee", "Eve", "eve", "Tom & Ann", "Zed", new_user_name};

class soak {
public:
    soak(uint64_t seed, uint32_t steps) : r{seed}, seed_(seed), steps_(steps) {}

    void run()
    {
        driver_thread = std::this_thread::get_id();
        set_quiz_view(&view);
        set_quiz_clock(soak_clock);
        set_quiz_random(soak_random);
        clock_seed = seed_;
        view.learner.state = seed_ * 7919;
        view.user_details = [this] { user_details_dialog(); };
        log = std::make_unique<char[]>(session_log_size);
        text_copy(program_folder, folder.dir().c_str());
        text_copy(data_folder, folder.dir().c_str());
        start_program();
        std::atomic<bool> running{true};
        std::thread watchdog([this, &running] { watch(running); });
        for (step = 0; step < steps_ && !failed(); step++) {
            // Every scene once, spread over the run; random steps in between.
            uint32_t due = (scenes_run + 1) * steps_ / (scene_count + 1);
            if (scenes_run < scene_count && step >= due)
                play_scene(scenes_run++);
            else
                act();
            check();
            step_seen = step;
        }
        stop_program(false);
        running = false;
        watchdog.join();
        for (uint32_t i = 0; i < scene_count; i++)
            if (!scene_played[i] && !failed())
                fail(std::string("the scene \"") + scenes[i].name + "\" never reached its interleaving");
        for (const std::string& p : view.problems)
            fail(p);
        set_quiz_view(nullptr);
        set_quiz_clock(nullptr);
        set_quiz_random(nullptr);
    }

    uint32_t exits = 0, session_ends = 0, verdicts = 0, dialogs = 0, scenes_run = 0;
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
    bool stopping = false;

    bool failed() const { return ::testing::Test::HasFailure(); }

    // A step that never ends is a hang between the threads: say where, and stop the process.
    void watch(const std::atomic<bool>& running)
    {
        uint32_t seen = step_seen.load(), still = 0;
        while (running) {
            std::this_thread::sleep_for(100ms);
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
        quiz.work_left = work_none;
        quiz.dialog_left = 0;
        quiz.results_open = quiz.parked_in_results = false;
        view.closed_for_exit = false;
        view.ok_pressed = false;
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
        stopping = true; // the messages handled now end this program, and start no other
        struct done_stopping {
            bool& flag;
            ~done_stopping() { flag = false; }
        } reset{stopping};
        if (!session_ended) {
            view.confirm = true;
            exit_command(); // the real exit, or 2012 at once when it has begun already
            // The exit ends within a pass or two; the limit only tells a hang.
            auto end = std::chrono::steady_clock::now() + 20s;
            while (!destroyed && std::chrono::steady_clock::now() < end)
                if (!handle_message())
                    std::this_thread::yield();
            if (!destroyed)
                exit_did_not_end();
            if (finish_exit())
                expect_backup_equal("exit");
            else
                fail("the worker did not end");
        } else {
            // The process ends here; its threads and dialogs go with it. The parked worker is let
            // go so the soak can reuse the process.
            view.closed_for_exit = true;
            begin_quit();
            plat::wait_event(quiz.worker_ended, plat::wait_forever);
            close_store(&user_table);
            close_fact_log(&answer_log);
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
        else if (pick < 770)
            handle_message();
        else if (pick < 773)
            choose_operation(r.below(operation_count));
        else if (pick < 776)
            choose_range(r.below(range_count));
        else if (pick < 779)
            choose_user(r.below(8));
        else if (pick < 789)
            close_options();
        else if (pick < 804)
            r.chance(50) ? add_user_command() : edit_user_command();
        else if (pick < 864)
            paint();
        else if (pick < 904)
            open_menu();
        else if (pick < 908)
            exit_step();
        else if (pick < 910)
            session_end(r.chance(50));
        else if (pick < 920)
            view.ok_pressed = view.results_open.load(); // OK on a Results dialog held open
        else
            std::this_thread::sleep_for(std::chrono::microseconds(r.below(1500)));
    }

    // The message loop passes key-downs on only while the worker has no request; the key map
    // passes digits and Backspace on only during answer entry.
    bool answering() const { return keys_accepted() && quiz.quiz_state == state_answering; }

    void type_digit(bool right = false)
    {
        if (!answering())
            return;
        // Mostly the right answer, digit by digit; otherwise any digit.
        std::string typed = typed_digits();
        std::string answer = std::to_string(quiz.expected_answer);
        uint32_t d = r.below(10);
        if ((right || r.chance(85)) && typed.size() < answer.size() && answer.compare(0, typed.size(), typed) == 0)
            d = static_cast<uint32_t>(answer[typed.size()] - '0');
        if (gives_verdict(typed + static_cast<char>('0' + d)))
            counted_verdict();
        enter_digit(d);
    }

    // Types the rest of the right answer, up to its verdict.
    void type_answer()
    {
        while (answering() && !gives_verdict(typed_digits()))
            type_digit(true);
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
        view_texts shown;
        take_view_texts(&shown);
    }

    void open_menu()
    {
        list_learners(1001, [](void*, uint32_t, const char*) {}, nullptr);
        char name[100];
        edit_item_name(name, sizeof name);
    }

    void exit_step()
    {
        view.confirm = r.chance(80);
        exit_command();
    }

    void session_end(bool ending)
    {
        session_ends++;
        bool parked = end_system_session(ending);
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
            user_details_command();
        }
        if (destroyed && step < steps_ && !stopping) // the loop ends: exit, then a new start
            restart(false);
        return true;
    }

    // ---- The User Details dialog, as far as it touches the table --------------------------

    // Runs on this thread, as the real one runs on the interface thread; messages that reach its
    // modal loop (a close, a session end) are played in it too.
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
            if (view.closed_for_exit)
                return; // closed as Cancel: what is only typed is not stored
            uint32_t pick = r.below(12);
            if (pick < 3)
                rename_learner();
            else if (pick < 6 && user_table.live_count < 30)
                add_learner();
            else if (pick < 8)
                delete_learner();
            else if (pick < 10)
                quiz.dialog_mode = static_cast<int32_t>(r.below(user_table.live_count));
            else if (pick == 10 && !in_scene)
                session_end(false); // the interface holds the table: saved without parking
            else if (!in_scene)
                exit_step(); // a close arrives in the dialog's loop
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
        for (uint32_t o = 0; o < operation_count; o++)
            for (uint32_t k = 0; k < range_count; k++)
                if (read_field(&user_table, n, statistics_field(o, k)) >= 0)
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

    // ---- Directed scenes: interleavings reached on purpose ------------------------------

    struct scene {
        const char* name;
        bool (soak::*play)(); // false when it could not reach its interleaving
    };
    static constexpr uint32_t scene_count = 11;
    static const scene scenes[scene_count];

    // Plays (handling messages as the loop would) until done() holds; false on a hang. A
    // Results dialog on the way is closed with OK, unless the scene waits for one to stay open.
    bool play_until(const std::function<bool()>& done, bool keep_results = false)
    {
        auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end || quitting())
                return false;
            if (!keep_results && view.results_open.load())
                view.ok_pressed = true;
            if (answering())
                type_answer();
            else if (keys_accepted())
                start_problem();
            handle_message();
            std::this_thread::sleep_for(20us);
        }
        return true;
    }

    bool scene_played[scene_count] = {};
    bool in_scene = false;

    // A scene starts from a running program at rest; one that cannot reach its interleaving (the
    // program was quitting under it) is tried again a few steps later.
    void play_scene(uint32_t i)
    {
        if (quitting())
            run_to_restart();
        in_scene = true;
        bool played = (this->*scenes[i].play)();
        in_scene = false;
        scene_played[i] = scene_played[i] || played;
        if (!played && scenes_run > 0 && step + 20 < steps_)
            scenes_run--; // again, a little later
    }

    // The worker's next command 2018, taken from the queue (and not yet handled).
    bool user_details_asked()
    {
        uint32_t message = 0;
        return wait_until([&] { return view.take(&message) && message == command_user_details; });
    }

    // From rest, Add User, until the worker asks for the dialog.
    bool add_user_asked()
    {
        if (!settle())
            return false;
        add_user_command();
        return user_details_asked();
    }

    // After a confirmed exit: the loop until the window goes and the program starts again.
    void run_to_restart()
    {
        uint32_t before = exits;
        if (!wait_until([&] { return handle_message(), exits != before; }))
            exit_did_not_end();
    }

    // A hang: say where the worker stands, and stop the process.
    [[noreturn]] void exit_did_not_end()
    {
        std::fprintf(stderr,
                     "soak: seed %llu, step %u: the exit did not end (state %u, request %u, Results open %d, at a "
                     "gate %d %d, worker ended %d)\n",
                     static_cast<unsigned long long>(seed_), step, quiz.quiz_state.load(), quiz.worker_request.load(),
                     view.results_open.load() ? 1 : 0, worker_at_gate.load() ? 1 : 0,
                     worker_drawing.load(std::memory_order_relaxed) ? 1 : 0,
                     plat::wait_event(quiz.worker_ended, 0) ? 1 : 0);
        std::fflush(stderr);
        std::_Exit(1);
    }

    // No Results dialog open and no request in hand: a scene starts from rest.
    bool settle()
    {
        view.ok_pressed = view.results_open.load();
        return play_until([this] { return !view.results_open.load() && keys_accepted(); });
    }

    // A run of ten with automatic advance, played to its Results dialog, which stays open.
    bool results_held_open()
    {
        if (!settle())
            return false;
        view.ok_pressed = false;
        store_options({0, 1, 1, 0, 255});
        choose_operation(0);
        view.hold_next_results = true;
        if (!play_until([this] { return view.results_open.load(); }, true)) {
            fail("the run never reached its Results dialog");
            return false;
        }
        return true;
    }

    // The worker stopped between two passes with a problem on screen and nothing in hand.
    bool worker_between_passes()
    {
        if (!settle() || !play_until([this] { return answering(); }))
            return false;
        gate_closed = true;
        if (!wait_until([] { return worker_at_gate.load(); }) || !answering()) {
            gate_closed = false;
            return false;
        }
        return true;
    }

    void open_gate()
    {
        gate_closed = false;
        wait_until([] { return !worker_at_gate.load(); });
    }

    std::string label_of(uint32_t operation, uint32_t range)
    {
        return std::string(operation_names[operation]) + " " + range_of(operation, range).label;
    }

    // Choices, Options, Add User and a session end while Results is open: none waits, the
    // settings take them at once, nothing changes under the dialog, and its close brings the
    // new run and then the dialog asked for.
    bool scene_choices_while_results_open()
    {
        if (!results_held_open())
            return false;
        view_texts before, after;
        take_view_texts(&before);
        choose_operation(2);
        choose_range(1);
        uint32_t learner = r.below(user_table.live_count);
        choose_user(learner);
        store_options({0, 1, 2, 1, 255});
        add_user_command();
        if (settings.operation != 2u || settings.range_index != 1u || settings.current_user != learner ||
            settings.auto_end != 2u)
            fail("a choice made while Results is open is not in the settings at once");
        session_end(false);
        take_view_texts(&after);
        if (std::memcmp(&before.problem, &after.problem, sizeof before.problem) != 0 ||
            std::strcmp(before.mode, after.mode) != 0)
            fail("the view changed under the open Results dialog");
        view.ok_pressed = true;
        if (!wait_until([] { return quiz.worker_request.load() != request_scored; })) {
            fail("the Results dialog never handed back");
            return false;
        }
        take_view_texts(&after);
        if (std::strcmp(after.problem, "Ready?") != 0 || after.mode != label_of(2, 1))
            fail(std::string("after Results: ") + after.problem + " under " + after.mode);
        if (quiz.worker_request.load() != request_add_user || quiz.dialog_mode != dialog_new_user)
            fail("Add User chosen while Results was open is not asked for once it closed");
        return true;
    }

    // A verdict handed over in the moment the exit begins is still counted, once.
    bool scene_verdict_at_exit()
    {
        if (!worker_between_passes())
            return false;
        type_answer(); // request 1 or 2, and wake_event set
        view.confirm = true;
        exit_command();
        open_gate(); // the worker's wait ends on 666 with the verdict still in hand
        // The program starts again; the next check counts the answers.
        run_to_restart();
        return true;
    }

    // A session end while a verdict waits to be scored: no park (the worker would write into a
    // table being closed), and the verdict is counted.
    bool scene_session_end_while_scoring()
    {
        if (!worker_between_passes())
            return false;
        type_answer();
        session_ends++;
        bool parked = end_system_session(true);
        open_gate();
        if (parked)
            fail("the worker was parked with a verdict in hand");
        restart(true);
        return true;
    }

    // A close with Results open ends the program (within the stop's limit).
    bool scene_exit_with_results_open()
    {
        if (!results_held_open())
            return false;
        view.confirm = true;
        exit_command();
        run_to_restart();
        return true;
    }

    // An answer is scored where its problem was drawn, whatever is chosen before the worker
    // scores it.
    bool scene_choice_before_scoring()
    {
        if (!worker_between_passes())
            return false;
        int32_t user = static_cast<int32_t>(quiz.problem_user);
        uint32_t field = statistics_field(quiz.problem_operation, quiz.problem_range);
        uint32_t before = read_field(&user_table, user, field) >= 0 ? user_table.scratch_number & 0xFFFF : 0;
        type_answer();
        choose_operation((quiz.problem_operation + 1) % operation_count);
        choose_user((static_cast<uint32_t>(user) + 1) % user_table.live_count);
        open_gate();
        // The answer may end the run: its Results dialog is closed with OK on the way.
        if (!play_until([] { return keys_accepted(); }))
            return fail("the verdict was never scored (request " + std::to_string(quiz.worker_request.load()) + ")"),
                   false;
        worker_hold hold;
        if (!hold)
            return false;
        uint32_t now = read_field(&user_table, user, field) >= 0 ? user_table.scratch_number & 0xFFFF : 0;
        if (now != before + 1)
            fail("the answer was not counted where its problem was drawn");
        return true;
    }

    // Keys typed as Results closes reach no problem of the old run.
    bool scene_keys_as_results_close()
    {
        for (int round = 0; round < 3 && !failed(); round++) {
            if (!results_held_open())
                return false;
            view.ok_pressed = true;
            wait_until([] { return keys_accepted(); });
            type_answer();
            play_until([this] { return keys_accepted() && !answering(); });
        }
        return true;
    }

    // A choice being made in the very moment Results closes (the turn lock held): the worker has
    // left the dialog but not yet put the new run in place, and keys must not reach the old run.
    bool scene_choice_as_results_close()
    {
        if (!results_held_open())
            return false;
        {
            settings_change change; // holds the turn lock, which the worker takes as it leaves
            if (change.refused())
                return false;
            view.ok_pressed = true;
            if (wait_until([] { return keys_accepted(); }, 300ms) && quiz.quiz_state.load() == state_answering)
                fail("keys reach the old run's problem as Results closes");
        }
        play_until([] { return keys_accepted(); });
        return true;
    }

    // A User Details request waits for its command; the dialog, opened by an earlier command,
    // has stored its learner meanwhile: the worker's further passes leave that alone.
    bool scene_dialog_stored_while_request_waits()
    {
        if (!add_user_asked())
            return false;
        quiz.dialog_mode = 0; // the learner the open dialog shows
        // Two more passes that see request 5, each asking for the dialog again.
        for (int pass = 0; pass < 2; pass++) {
            plat::set_event(quiz.wake_event);
            if (!user_details_asked())
                return false;
        }
        if (quiz.dialog_mode != 0)
            fail("a pass rewrote the mode of a User Details dialog already open");
        user_details_command();
        return true;
    }

    // Mode, level, learner and Options chosen while the worker, at request 10, draws the next
    // problem from the selection it has read: the settings it reads are shared words.
    bool scene_choices_while_the_worker_draws()
    {
        if (!settle())
            return false;
        store_options({0, 1, 0, 0, 255}); // automatic advance, no end of the run
        if (!play_until([this] { return answering(); }))
            return false;
        draw_gate_closed.store(true, std::memory_order_relaxed);
        type_answer();
        bool drawing = wait_until([] { return worker_drawing.load(std::memory_order_relaxed); });
        if (drawing) {
            choose_operation(r.below(operation_count));
            choose_range(r.below(range_count));
            choose_user(r.below(user_table.live_count));
            store_options({0, r.below(2), r.below(5), r.below(2), 255});
        }
        draw_gate_closed.store(false, std::memory_order_relaxed);
        wait_until([] { return !worker_drawing.load(std::memory_order_relaxed); });
        return drawing;
    }

    // A second close while quitting ends the loop at once, before the worker has ended (here it
    // still holds a verdict): the exit waits for it before the table is closed and copied.
    bool scene_second_close_while_the_worker_finishes()
    {
        if (!worker_between_passes())
            return false;
        type_answer();
        view.confirm = true;
        exit_command();
        exit_command(); // the window goes at once
        std::thread opener([] {
            std::this_thread::sleep_for(100ms);
            gate_closed = false; // the worker goes on, once the exit is under way
        });
        run_to_restart();
        opener.join();
        return true;
    }

    // The menu right after User Details waits out the worker's re-sort.
    bool scene_menu_after_user_details()
    {
        for (int round = 0; round < 3; round++) {
            if (!add_user_asked())
                return false;
            user_details_command(); // the dialog, then request 7
            open_menu();
        }
        return true;
    }

    // ---- The invariants, checked whenever the worker can be held --------------------------

    void check()
    {
        if (!worker.joinable())
            return;
        worker_hold hold;
        if (hold)
            check_held();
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
        // The learner and the selection shown are the ones chosen, and their figures the table's.
        auto user = static_cast<int32_t>(settings.current_user);
        uint32_t word = read_field(&user_table, user, statistics_field(settings.operation, settings.range_index)) >= 0
                            ? user_table.scratch_number
                            : 0;
        if (quiz.user_answered != (word & 0xFFFF) || quiz.user_correct != word >> 16)
            fail("the learner's figures differ from the table");
        char name[100];
        if (field_text(&user_table, user, field_user_name, name, sizeof name) &&
            std::strcmp(name, quiz.current_user_name) != 0)
            fail(std::string("the view names ") + quiz.current_user_name + ", the learner chosen is " + name);
        uint32_t state = quiz.quiz_state;
        if (state == state_idle && std::strcmp(quiz.problem_text, "Ready?") == 0 &&
            quiz.mode_label != label_of(settings.operation, settings.range_index))
            fail(std::string("\"Ready?\" under ") + quiz.mode_label + ", not the mode chosen");
        // What is on screen can be answered, or is "Ready?".
        if (state == state_answering && std::strncmp(quiz.answer_line, "= ", 2) != 0)
            fail(std::string("a problem without its answer line: ") + quiz.answer_line);
        // At rest, a problem stays on screen only with its verdict (manual advance).
        if (state == state_idle && std::strcmp(quiz.problem_text, "Ready?") != 0 && quiz.verdict_text[0] == 0)
            fail(std::string("at rest with an unanswered problem: ") + quiz.problem_text);
    }
};

const soak::scene soak::scenes[soak::scene_count] = {
    {"choices while Results is open", &soak::scene_choices_while_results_open},
    {"a verdict in hand at the exit", &soak::scene_verdict_at_exit},
    {"a session end while a verdict waits", &soak::scene_session_end_while_scoring},
    {"a close with Results open", &soak::scene_exit_with_results_open},
    {"a choice before the verdict is scored", &soak::scene_choice_before_scoring},
    {"keys as Results closes", &soak::scene_keys_as_results_close},
    {"the menu right after User Details", &soak::scene_menu_after_user_details},
    {"a choice in the moment Results closes", &soak::scene_choice_as_results_close},
    {"the dialog stored while request 5 waits", &soak::scene_dialog_stored_while_request_waits},
    {"choices while the worker draws", &soak::scene_choices_while_the_worker_draws},
    {"a second close while the worker finishes", &soak::scene_second_close_while_the_worker_finishes},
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
        std::printf("soak: seed %u, %u steps: %u verdicts, %u runs ended, %u dialogs, %u exits, %u session ends, "
                    "%u scenes%s\n",
                    seed, steps, s.verdicts, s.results(), s.dialogs, s.exits, s.session_ends, s.scenes_run,
                    ::testing::Test::HasFailure() ? " -- FAILED" : "");
        std::fflush(stdout);
    }
    std::printf("soak: %u seeds from %u, %llu steps in all\n", seeds, first, static_cast<unsigned long long>(total));
}

} // namespace
