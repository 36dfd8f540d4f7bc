// The meeting points of the two threads: the dialog mode set once, refused claims, a run kept whole across dialogs, the exit and session-end saves.
#include "quiz/answer_entry.h"
#include "quiz/protocol.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "quiz_fixture.h"
#include "settings/data_folder.h"
#include "settings/settings_file.h"
#include "text/text.h"

#include <algorithm>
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

TEST_F(protocol_test, NothingWaitsForAWorkerThatCannotComeBack)
{
    struct {
        uint32_t state, request;
        bool claimed;
    } cases[] = {
        {state_idle, request_none, true},
        {state_quitting, request_none, false},   // the worker may have left for good
        {state_answering, request_add_user, false}, // only this thread can open that dialog
        {state_idle, request_edit_user, false},
    };
    for (const auto& c : cases) {
        quiz.quiz_state = c.state;
        quiz.worker_request = c.request;
        plat::set_event(quiz.idle_event);
        if (c.request != request_none)
            plat::reset_event(quiz.idle_event);
        EXPECT_EQ(claim_worker(), c.claimed) << c.state << " " << c.request;
        if (c.claimed)
            release_worker();
    }
    // A hand-over once quitting stores nothing.
    quiz.quiz_state = state_quitting;
    quiz.worker_request = request_none;
    hand_over_request(request_edit_user);
    EXPECT_EQ(quiz.worker_request.load(), request_none);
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
    {
        worker_claim hold; // Options closed with OK
        load_user_scores();
    }
    hand_over_request(request_edit_user); // User Details opened and cancelled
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

TEST_F(protocol_test, ASessionEndSavesTheTableOnlyWithTheWorkerParked)
{
    text_copy(program_folder, folder.dir().c_str());
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        close_store(&user_table);
        plat::delete_file(folder.path("SUTR.lbf Bak").c_str());
        ASSERT_EQ(load_settings(nullptr), 1); // the table opened as start-up opens it
        plat::set_event(quiz.idle_event);
        if (busy)
            plat::reset_event(quiz.idle_event); // a Results dialog is open on the worker
        EXPECT_EQ(save_for_session_end(false), !busy);
        EXPECT_NE(user_table.map.view, nullptr) << "open again, or never closed";
        close_store(&user_table); // Windows lets nobody else read it while it is open
        EXPECT_TRUE(read_bytes(folder.path("dSumtrail.dat")).size() == 1008);
        if (busy)
            EXPECT_TRUE(backup().empty()) << "nothing is copied while the worker may write";
        else
            EXPECT_EQ(backup(), table());
        EXPECT_EQ(is_set(quiz.idle_event), !busy) << "a parked worker is let go again";
    }
}
