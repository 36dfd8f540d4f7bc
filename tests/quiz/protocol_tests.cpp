// The meeting points of the two threads: the dialog mode set once, refused holds, a run kept whole across dialogs, choices left for the hand-back, the exit and session-end saves, and the answer log written as answers are scored.
#include "quiz/answer_entry.h"
#include "quiz/commands.h"
#include "quiz/protocol.h"
#include "quiz/modes.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "quiz_fixture.h"
#include "settings/data_folder.h"
#include "settings/settings_file.h"
#include "store/fact_log.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
bool is_set(plat::event e) { return plat::wait_event(e, 0); }

class protocol_test : public quiz_test {
protected:
    void SetUp() override
    {
        quiz_test::SetUp();
        text_copy(data_folder, folder.dir().c_str());
        worker_start();
    }

    void TearDown() override
    {
        quiz_test::TearDown();
        data_folder[0] = program_folder[0] = 0;
    }

    void pass(uint32_t ms = 500)
    {
        fake_now += ms;
        worker_pass();
    }

    void answer_right()
    {
        for (char c : std::to_string(quiz.expected_answer))
            enter_digit(static_cast<uint32_t>(c - '0'));
        pass();
        pass();
    }

    std::vector<uint8_t> table() { return read_bytes(folder.path("SUTR.lbf")); }
    std::vector<uint8_t> backup() { return read_bytes(folder.path("SUTR.lbf Bak")); }
};
} // namespace

TEST_F(protocol_test, TheNewUserModeIsSetOnceAtTheHandOverAndNoPassRewritesIt)
{
    open_users({"Kip"});
    hand_over_request(request_add_user);
    EXPECT_EQ(quiz.dialog_mode, dialog_new_user);
    pass();
    // An earlier command 2018 opened the dialog, which stored its new learner while this pass
    // still saw request 5.
    quiz.dialog_mode = 1;
    pass();
    EXPECT_EQ(quiz.dialog_mode, 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"2018", "2018"}));
}

TEST_F(protocol_test, NothingWaitsForABusyWorker)
{
    // The worker is not running here: any wait for it would never end.
    struct {
        uint32_t state, request;
        bool held;
    } cases[] = {
        {state_idle, request_none, true},
        {state_answering, request_none, true},
        {state_quitting, request_none, false},      // the worker may have left for good
        {state_answering, request_scored, false},   // a Results dialog may be open
        {state_answering, request_add_user, false}, // only this thread can open that dialog
        {state_idle, request_dialog_open, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.request));
        quiz.quiz_state = c.state;
        quiz.worker_request = c.request;
        plat::set_event(quiz.idle_event);
        if (c.request != request_none)
            plat::reset_event(quiz.idle_event);
        EXPECT_EQ(hold_worker(), c.held);
        EXPECT_EQ(is_set(quiz.idle_event), c.request == request_none && !c.held);
        if (c.held)
            release_worker();
        // A hand-over stores nothing unless the worker is free.
        quiz.worker_request = c.request;
        EXPECT_EQ(hand_over_request(request_correct), c.held);
        EXPECT_EQ(quiz.worker_request.load(), c.held ? request_correct : c.request);
    }
}

TEST_F(protocol_test, AClickStartsNoProblemWhileTheWorkerHoldsARequest)
{
    open_users({"Kip"});
    show_ready();
    quiz.quiz_state = state_idle;
    quiz.worker_request = request_scored; // the worker is putting the next run in place
    start_problem();
    EXPECT_STREQ(quiz.problem_text, "Ready?");
    EXPECT_EQ(quiz.quiz_state.load(), state_idle);
}

TEST_F(protocol_test, ARunStaysWholeWhateverDialogsOpenInBetween)
{
    open_users({"Kip", "Lu"});
    settings.auto_end = 1;
    settings.advance_mode = 1;
    std::string shown;
    view.on_results = [&] { shown = log_text(); };
    show_ready();
    start_problem();
    for (int i = 0; i < 5; i++)
        answer_right();
    store_options({0, 1, 1, 0, 255});     // Options closed with OK
    edit_user_command();                  // User Details opened and cancelled
    pass();
    ASSERT_TRUE(begin_user_details());
    end_user_details();
    pass();
    for (int i = 0; i < 5; i++)
        answer_right();
    ASSERT_EQ(std::count(view.calls.begin(), view.calls.end(), "results"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2 + 10 + 1) << shown;
    EXPECT_NE(shown.find("Session: 10 of 10 (100%)"), std::string::npos) << shown;
}

TEST_F(protocol_test, TheExitSavesTheTableOnlyOnceTheWorkerHasEnded)
{
    text_copy(program_folder, folder.dir().c_str());
    ASSERT_EQ(load_settings(nullptr), 1); // the table opened as start-up opens it
    settings.current_user = 0;
    show_ready();
    start_problem();
    // A verdict handed over in the same moment as the exit is still scored.
    for (char c : std::to_string(quiz.expected_answer))
        enter_digit(static_cast<uint32_t>(c - '0'));
    begin_quit();
    EXPECT_FALSE(worker_wait());
    worker_finish();
    EXPECT_TRUE(is_set(quiz.worker_ended));
    EXPECT_NE(user_table.map.view, nullptr) << "the worker leaves the table to the interface thread";
    EXPECT_TRUE(finish_exit());
    EXPECT_EQ(user_table.map.view, nullptr);
    EXPECT_EQ(backup(), table());
    store_state saved{};
    text_copy(saved.path, user_table.path);
    ASSERT_EQ(open_store(&saved), 1);
    read_field(&saved, 0, statistics_field(0, 0));
    EXPECT_EQ(saved.scratch_number, 0x00010001u);
    close_store(&saved);
}

TEST_F(protocol_test, ASessionEndSavesTheTableWhereverNobodyElseUsesIt)
{
    text_copy(program_folder, folder.dir().c_str());
    struct {
        const char* state;
        uint32_t request;
        bool results_open, saved;
    } cases[] = {
        {"idle", request_none, false, true},
        {"Results open", request_scored, true, true},
        {"User Details open", request_dialog_open, false, true},
        {"the dialog asked for", request_add_user, false, true},
        {"a verdict that is never scored", request_correct, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        close_store(&user_table);
        plat::delete_file(folder.path("SUTR.lbf Bak").c_str());
        ASSERT_EQ(load_settings(nullptr), 1); // the table opened as start-up opens it
        quiz.worker_request = c.request;
        plat::set_event(quiz.idle_event);
        if (c.request != request_none)
            plat::reset_event(quiz.idle_event);
        quiz.results_open = c.results_open;
        EXPECT_EQ(end_system_session(false), c.saved);
        EXPECT_NE(user_table.map.view, nullptr) << "open again, or never closed";
        EXPECT_FALSE(quiz.parked_in_results) << "let go again";
        close_store(&user_table); // Windows lets nobody else read it while it is open
        EXPECT_TRUE(read_bytes(folder.path("dSumtrail.dat")).size() == 1008);
        if (c.saved)
            EXPECT_EQ(backup(), table());
        else
            EXPECT_TRUE(backup().empty()) << "nothing is copied while the worker may write";
        EXPECT_EQ(is_set(quiz.idle_event), c.request == request_none) << "a held worker is let go again";
        quiz.results_open = false;
    }
}

TEST_F(protocol_test, ChoicesWhileResultsAreOpenTakeEffectAtOnceAndTheirRunFollowsWhenItCloses)
{
    open_users({"Kip", "Lu"});
    settings.auto_end = 1;
    settings.advance_mode = 1;
    show_ready();
    start_problem();
    std::string problem_under_results;
    view.on_results = [&] {
        // The worker is inside request 10: every choice returns at once.
        choose_operation(1);
        choose_user(1);
        store_options({1, 0, 2, 1, 255});
        add_user_command();
        EXPECT_EQ(settings.operation, 1u);
        EXPECT_EQ(settings.current_user, 1u);
        EXPECT_EQ(settings.auto_end, 2u);
        EXPECT_EQ(quiz.worker_request.load(), request_scored);
        problem_under_results = quiz.problem_text;
    };
    for (int i = 0; i < 10; i++)
        answer_right();
    ASSERT_EQ(std::count(view.calls.begin(), view.calls.end(), "results"), 1);
    EXPECT_NE(problem_under_results, "Ready?") << "nothing changes under the open dialog";
    // Closed: the new run under the new mode and learner, then the dialog asked for.
    EXPECT_STREQ(quiz.problem_text, "Ready?");
    EXPECT_STREQ(quiz.mode_label, "Sub 1-10");
    EXPECT_STREQ(quiz.current_user_name, "Lu");
    EXPECT_EQ(quiz.session_answered, 0u);
    EXPECT_EQ(quiz.worker_request.load(), request_add_user);
    EXPECT_EQ(quiz.dialog_mode, dialog_new_user);
    pass();
    EXPECT_EQ(view.calls.back(), "2018");
}

TEST_F(protocol_test, AnAnswerCountsWhereItsProblemWasDrawnWhateverIsChosenBeforeItIsScored)
{
    open_users({"Kip", "Lu"});
    show_ready();
    start_problem();
    for (char c : std::to_string(quiz.expected_answer))
        enter_digit(static_cast<uint32_t>(c - '0'));
    ASSERT_EQ(quiz.worker_request.load(), request_correct);
    choose_operation(2); // before the worker's pass: left for its hand-back
    choose_user(1);
    pass();
    pass();
    EXPECT_EQ(word_of(0, statistics_field(0, 0)), 0x00010001u);
    EXPECT_EQ(word_of(1, statistics_field(2, 0)), 0u);
    EXPECT_STREQ(quiz.mode_label, "Mul 1-10");
    EXPECT_TRUE(keys_accepted());
}

// Every scored answer goes into the answer log, fact by fact, for the learner's own id: drawn at
// the first answer, kept through a sort, and new for a new learner of the same name.
TEST_F(protocol_test, EachAnswerIsLoggedAsShownForTheLearnersId)
{
    open_users({"Kip", "Lu"});
    open_fact_log(&answer_log, user_table.path);
    settings.operation = operation_sub;
    show_ready();
    start_problem();
    uint32_t shown_a = quiz.shown_a, shown_b = quiz.shown_b, expected = quiz.expected_answer;
    for (int i = 0; i < 8; i++) // zeros: never right, and surely wrong after enough of them
        if (quiz.worker_request.load() == request_none)
            enter_digit(0);
    pass();
    pass();
    start_problem();
    answer_right();
    close_fact_log(&answer_log);

    struct : fact_log_reader {
        std::vector<fact_answer> answers;
        std::vector<learner_start> starts;
        void answer(const fact_answer& f) override { answers.push_back(f); }
        void start(const learner_start& s) override { starts.push_back(s); }
    } log;
    read_fact_log((std::string(user_table.path) + " facts").c_str(), &log);
    const std::vector<fact_answer>& logged = log.answers;
    ASSERT_EQ(logged.size(), 2u);
    uint32_t id = word_of(0, field_learner_id);
    EXPECT_NE(id, 0u);
    ASSERT_EQ(log.starts.size(), 1u) << "once, with the first answer";
    EXPECT_EQ(log.starts[0].learner_id, id);
    EXPECT_EQ(log.starts[0].counted_before, 0u);
    EXPECT_EQ(logged[0].learner_id, id);
    EXPECT_EQ(logged[0].operation, operation_sub);
    EXPECT_EQ(logged[0].a, shown_a);
    EXPECT_EQ(logged[0].b, shown_b);
    EXPECT_EQ(logged[0].expected, expected);
    EXPECT_EQ(logged[0].verdict, verdict_wrong);
    EXPECT_EQ(logged[0].typed, 0u);
    EXPECT_GE(logged[0].typed_digits, 3) << "the zeros as typed";
    EXPECT_EQ(logged[1].verdict, verdict_in_time);
    EXPECT_EQ(logged[1].learner_id, id);
    EXPECT_EQ(word_of(1, field_learner_id), 0u) << "no id before the first answer";

    // A sort moves the id with its learner; a new learner of the same name starts with none.
    std::memset(user_table.scratch_text, 0, sizeof user_table.scratch_text);
    text_copy(user_table.scratch_text, "Zed");
    write_field(&user_table, 0, field_user_name);
    sort_records(&user_table, field_user_name);
    EXPECT_EQ(name_of(1), "Zed");
    EXPECT_EQ(word_of(1, field_learner_id), id);
    int32_t current = 0;
    delete_user(&user_table, 1, &current);
    int32_t added = add_new_user(&user_table, &current);
    ASSERT_GE(added, 0);
    EXPECT_EQ(word_of(added, field_learner_id), 0u);
}
