// The User Details dialog (browsing, storing, adding and deleting learners) and the Results dialog that shares its procedure.
#include "quiz/session.h"
#include "quiz/worker.h"
#include "report/levels.h"
#include "report/report_text.h"
#include "report/session_end.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "text/text.h"
#include "ui/dialogs_fixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

namespace {
using names = std::vector<std::string>;

// Their record order is also their name order, so a list position and a record index name the same
// learner.
const names four_learners = {"Ann", "Bob", "Cid", "Dee"};

// Each test builds its own user table with open_learners and opens the dialog with
// open_user_details.
class user_details_test : public dialog_test {
protected:
    // Replaces the user table with a new file holding one record per name, in the given order. A
    // failing ASSERT here returns only from this helper.
    void open_learners(const names& learners)
    {
        close_store(&user_table);
        user_table = store_state{};
        text_copy(user_table.path, folder.path("SUTR.lbf").c_str());
        ASSERT_NE(create_user_table(&user_table), 0);
        for (const std::string& name : learners) {
            int32_t r = add_record(&user_table);
            ASSERT_GE(r, 0);
            reset_user_record(&user_table, r, name.c_str());
        }
    }

    // Opens the dialog on mode as command 2018 does: the worker parked at request 999.
    modal_run open_user_details(int32_t mode, std::vector<dialog_step> steps)
    {
        // dialog_mode picks the record shown first, or dialog_new_user to add one.
        quiz.dialog_mode = mode;
        quiz.worker_request = request_dialog_open;
        return run_modal([this] { run_user_details_dialog({nullptr, &app, &user_details_open}); }, std::move(steps));
    }

    // Names of records 0 to live_count - 1, in record order, not list order.
    names learners()
    {
        names all;
        for (int32_t r = 0; r < static_cast<int32_t>(user_table.live_count); r++)
            all.push_back(name_of(r));
        return all;
    }

    std::string notes_of(int32_t record)
    {
        // "?" marks a failed read, apart from empty notes.
        return read_field(&user_table, record, field_user_notes) >= 0 ? user_table.scratch_text : "?";
    }
};

// A step that only posts a click on one control.
dialog_step press(int id)
{
    return [id](HWND d) { click(d, id); };
}
} // namespace

TEST_F(user_details_test, ShowsTheLearnersReportLevelAndNotes)
{
    open_learners(four_learners);
    // The packed word reads 11 correct of 11 answered.
    set_word(1, statistics_field(0, 6), 11u << 16 | 11); // all 15 points of "Add 101-999"
    // Cleared first, so the notes field gets nothing of earlier text after the new one.
    std::memset(user_table.scratch_text, 0, sizeof user_table.scratch_text);
    text_copy(user_table.scratch_text, "Counts on fingers");
    write_field(&user_table, 1, field_user_notes);
    char report[report_text_size];
    // The report the dialog should show, built by the same function for record 1.
    build_report_text(1, report, sizeof report);

    std::string name, level, shown_report, notes, selected;
    // Opened on record 1, Bob; both the edit part of the name box and the list's selection show
    // him.
    open_user_details(1, {[&](HWND d) {
        name = text_of(d, IDC_USER_LIST);
        selected = selected_entry(d, IDC_USER_LIST);
        level = text_of(d, IDC_LEVEL_LINE);
        shown_report = text_of(d, IDC_REPORT);
        notes = text_of(d, IDC_NOTES);
        click(d, IDCANCEL);
    }});
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(selected, "Bob");
    EXPECT_EQ(level, "Level 1, D Grade");
    EXPECT_EQ(shown_report, report);
    EXPECT_EQ(notes, "Counts on fingers");
    EXPECT_EQ(quiz.worker_request.load(), request_dialog_open); // moved on by the command, not the dialog
}

TEST_F(user_details_test, StepsStoreTheEditsOnTheLearnerLeftBehind)
{
    // At an end (record 3 with Next, record 0 with Previous) the dialog stays put and stores
    // nothing. Otherwise the edits go to the record left and the one beside it is shown: start 1
    // with Next stores Zed and the notes on record 1, shows Cid and sets mode 2.
    struct {
        int32_t start;
        int button;
        int32_t shown_after;
        int32_t stored_on; // -1: nothing stored
    } cases[] = {
        {3, IDC_NEXT_USER, 3, -1},
        {0, IDC_PREVIOUS_USER, 0, -1},
        {1, IDC_NEXT_USER, 2, 1},
        {2, IDC_PREVIOUS_USER, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.button == IDC_NEXT_USER ? " >" : " <"));
        open_learners(four_learners);
        std::string shown_name;
        names list;
        // Step one types and clicks; the posted click is handled before step two reads the dialog
        // a tick later.
        modal_run run = open_user_details(c.start, {
                                                       [&](HWND d) {
                                                           set_text(d, IDC_USER_LIST, "Zed");
                                                           set_text(d, IDC_NOTES, "Likes sums");
                                                           click(d, c.button);
                                                       },
                                                       [&](HWND d) {
                                                           shown_name = text_of(d, IDC_USER_LIST);
                                                           list = list_entries(d, IDC_USER_LIST);
                                                           click(d, IDCANCEL);
                                                       },
                                                   });
        EXPECT_FALSE(run.left_open);
        // The mode is the record shown after the step: unchanged at an end, one along otherwise.
        EXPECT_EQ(quiz.dialog_mode, c.shown_after);
        // The list keeps the text it was filled with until a new learner or a deletion rebuilds it.
        EXPECT_EQ(list, four_learners);
        names expected = four_learners;
        if (c.stored_on >= 0) {
            expected[c.stored_on] = "Zed";
            EXPECT_EQ(notes_of(c.stored_on), "Likes sums");
            EXPECT_EQ(shown_name, four_learners[c.shown_after]);
        } else {
            EXPECT_EQ(shown_name, "Zed"); // still the unsaved edit, dropped by Cancel
        }
        // learners() reads the table, so it shows what was stored whatever the list's text says.
        EXPECT_EQ(learners(), expected);
    }
}

TEST_F(user_details_test, ARenamedLearnerShownAgainKeepsItsNewName)
{
    open_learners(four_learners);
    std::string after_back, after_pick;
    // Bob becomes Zed and is stored by Next. When he is shown again, by Previous and by picking
    // list entry 1 (whose text is still Bob), the edit field shows Zed, so the name comes from the
    // table.
    open_user_details(1, {
                             [](HWND d) {
                                 set_text(d, IDC_USER_LIST, "Zed");
                                 click(d, IDC_NEXT_USER);
                             },
                             press(IDC_PREVIOUS_USER),
                             [&](HWND d) {
                                 after_back = text_of(d, IDC_USER_LIST);
                                 click(d, IDC_NEXT_USER);
                             },
                             [](HWND d) { pick_entry(d, IDC_USER_LIST, 1); },
                             [&](HWND d) {
                                 after_pick = text_of(d, IDC_USER_LIST);
                                 click(d, IDOK);
                             },
                         });
    EXPECT_EQ(after_back, "Zed");
    EXPECT_EQ(after_pick, "Zed");
    // The final OK keeps the stored rename.
    EXPECT_EQ(learners(), (names{"Ann", "Zed", "Cid", "Dee"}));
}

TEST_F(user_details_test, PickingFromTheListStoresTheEditsAndShowsThePick)
{
    open_learners(four_learners);
    std::string shown;
    // Picking Cid stores the notes typed on Ann, record 0, and moves the mode to 2.
    open_user_details(0, {
                             [](HWND d) {
                                 set_text(d, IDC_NOTES, "Ann's notes");
                                 pick_entry(d, IDC_USER_LIST, 2);
                             },
                             [&](HWND d) {
                                 shown = text_of(d, IDC_USER_LIST);
                                 click(d, IDCANCEL);
                             },
                         });
    EXPECT_EQ(quiz.dialog_mode, 2);
    EXPECT_EQ(shown, "Cid");
    EXPECT_EQ(notes_of(0), "Ann's notes");
}

TEST_F(user_details_test, AddedLearnerStaysAfterCancelWithNothingOfTheSlotsFormerLearner)
{
    open_learners({"Ann", "Bob", "Cid", "Dee", "Eve"});
    // Eve's slot, freed by a deletion, is the first free one and is taken by the new learner.
    for (uint32_t k = first_statistics_field; k <= last_statistics_field; k++)
        set_word(4, k, 0x00050007);
    set_status(&user_table, 4, status_deleted);

    names list;
    std::string shown, selected;
    // With dialog_new_user the record is added as the dialog opens, in the freed slot 4, which the
    // mode then names.
    modal_run run = open_user_details(dialog_new_user, {[&](HWND d) {
                                          list = list_entries(d, IDC_USER_LIST);
                                          shown = text_of(d, IDC_USER_LIST);
                                          selected = selected_entry(d, IDC_USER_LIST);
                                          click(d, IDCANCEL);
                                      }});
    EXPECT_FALSE(run.left_open);
    EXPECT_EQ(list, (names{"Ann", "Bob", "Cid", "Dee", "New User"}));
    EXPECT_EQ(shown, "New User");
    EXPECT_EQ(selected, "New User");
    EXPECT_EQ(quiz.dialog_mode, 4);
    // Cancel left the added learner in the table.
    EXPECT_EQ(learners(), (names{"Ann", "Bob", "Cid", "Dee", "New User"}));
    EXPECT_EQ(notes_of(4), "");
    for (uint32_t k = first_statistics_field; k <= last_statistics_field; k++)
        EXPECT_EQ(word_of(4, k), 0u) << "field " << k;
    EXPECT_EQ(quiz.worker_request.load(), request_dialog_open); // moved on by the command, not the dialog
}

TEST_F(user_details_test, NewUserButtonAddsAndShowsTheNewLearner)
{
    open_learners(four_learners);
    names list;
    std::string shown;
    // The rename to Bobby is stored before the new learner is added, and the list is rebuilt with
    // both.
    open_user_details(1, {
                             [](HWND d) {
                                 set_text(d, IDC_USER_LIST, "Bobby");
                                 click(d, IDC_NEW_USER);
                             },
                             [&](HWND d) {
                                 list = list_entries(d, IDC_USER_LIST);
                                 shown = text_of(d, IDC_USER_LIST);
                                 click(d, IDOK);
                             },
                         });
    EXPECT_EQ(list, (names{"Ann", "Bobby", "Cid", "Dee", "New User"}));
    EXPECT_EQ(shown, "New User");
    EXPECT_EQ(learners(), (names{"Ann", "Bobby", "Cid", "Dee", "New User"}));
}

TEST_F(user_details_test, WithoutALearnerOnlyOkAndCancelAct)
{
    // Neither case puts a learner in the dialog: the read-only table leaves add mode with nothing
    // added, and mode 7 lies past the four records.
    struct {
        const char* what;
        int32_t mode;
        bool read_only; // no learner can be added
    } cases[] = {
        {"add mode with no room", dialog_new_user, true},
        {"a record that holds no learner", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_learners(four_learners);
        if (c.read_only) {
            close_store(&user_table);
            user_table.writable = false;
            ASSERT_NE(open_store(&user_table), 0);
        }
        names list;
        std::string shown;
        modal_run run = open_user_details(c.mode, {
                                                      [&](HWND d) {
                                                          list = list_entries(d, IDC_USER_LIST);
                                                          shown = text_of(d, IDC_USER_LIST);
                                                          set_text(d, IDC_USER_LIST, "Zed");
                                                          // All four clicks are posted and handled in turn
                                                          // after the step returns; none of them acts, and no
                                                          // delete prompt opens.
                                                          click(d, IDC_NEXT_USER);
                                                          click(d, IDC_PREVIOUS_USER);
                                                          click(d, IDC_NEW_USER);
                                                          click(d, IDC_DELETE_USER);
                                                      },
                                                      press(IDOK),
                                                  });
        EXPECT_EQ(run.dialogs, 1); // no delete prompt
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(quiz.dialog_mode, -1);
        EXPECT_EQ(list, four_learners);
        EXPECT_EQ(shown, "");
        EXPECT_EQ(learners(), four_learners);
        EXPECT_EQ(user_table.live_count, 4u);
        EXPECT_EQ(quiz.worker_request.load(), request_dialog_open); // moved on by the command, not the dialog
    }
}

TEST_F(user_details_test, DeletePromptAnswers)
{
    // The prompt is the newest dialog, so top_dialog hands it to step two. Enter and Esc go to its
    // focused control or to the prompt itself, and the third step gets the details dialog again
    // once the prompt has gone.
    struct {
        const char* how;
        dialog_step answer;
        names left;
    } cases[] = {
        {"Yes, delete user", press(IDOK), {"Ann", "Cid"}},
        {"Enter", [](HWND d) { press_key(d, VK_RETURN); }, {"Ann", "Cid"}},
        {"No, do not delete", press(IDCANCEL), {"Ann", "Bob", "Cid"}},
        {"Esc", [](HWND d) { press_key(d, VK_ESCAPE); }, {"Ann", "Bob", "Cid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open_learners({"Ann", "Bob", "Cid"});
        std::string message, first, second;
        // Set in step one so that step two can compare the prompt's owner with the details dialog.
        HWND prompt_owner = nullptr, details = nullptr;
        names list;
        modal_run run = open_user_details(1, {
                                                 [&](HWND d) {
                                                     details = d;
                                                     click(d, IDC_DELETE_USER);
                                                 },
                                                 [&](HWND prompt) {
                                                     message = text_of(prompt, IDC_PROMPT_MESSAGE);
                                                     first = text_of(prompt, IDOK);
                                                     second = text_of(prompt, IDCANCEL);
                                                     prompt_owner = GetWindow(prompt, GW_OWNER);
                                                     c.answer(prompt);
                                                 },
                                                 [&](HWND d) {
                                                     list = list_entries(d, IDC_USER_LIST);
                                                     click(d, IDCANCEL);
                                                 },
                                             });
        // Two dialogs: the details dialog and its delete prompt.
        EXPECT_EQ(run.dialogs, 2);
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(message, "Delete this user? This cannot be undone.");
        EXPECT_EQ(first, "Yes, delete user");
        EXPECT_EQ(second, "No, do not delete");
        EXPECT_EQ(prompt_owner, details);
        EXPECT_EQ(list, c.left);
        EXPECT_EQ(learners(), c.left);
    }
}

TEST_F(user_details_test, AfterADeletionTheLearnerNowAtThatPositionIsShown)
{
    // After a deletion the list is rebuilt in name order, and the learner now at the deleted
    // position is shown, or the new last when the last was deleted. Deleting Dee from Dee, Ann,
    // Cid, Bob leaves Ann, Bob, Cid and shows Ann at position 0.
    struct {
        names before; // in record order
        int32_t deleted;
        names list;
        std::string shown;
    } cases[] = {
        {four_learners, 1, {"Ann", "Cid", "Dee"}, "Cid"},
        {four_learners, 0, {"Bob", "Cid", "Dee"}, "Bob"},
        {four_learners, 3, {"Ann", "Bob", "Cid"}, "Cid"}, // the last position: the new last
        {{"Dee", "Ann", "Cid", "Bob"}, 0, {"Ann", "Bob", "Cid"}, "Ann"}, // rebuilt in name order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before[c.deleted]);
        open_learners(c.before);
        names list;
        std::string shown, level;
        // Delete, then the prompt's IDOK, then the reading step on the details dialog.
        open_user_details(c.deleted, {
                                         press(IDC_DELETE_USER),
                                         press(IDOK),
                                         [&](HWND d) {
                                             list = list_entries(d, IDC_USER_LIST);
                                             shown = text_of(d, IDC_USER_LIST);
                                             level = text_of(d, IDC_LEVEL_LINE);
                                             click(d, IDCANCEL);
                                         },
                                     });
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(shown, c.shown);
        // Fresh records with no answers show this level.
        EXPECT_EQ(level, "Level 0, D Grade");
        EXPECT_EQ(learners(), c.list);
    }
}

TEST_F(user_details_test, TheCurrentLearnerStaysCurrentAcrossDeletions)
{
    // Deleting a learner before the current one moves it down one: current 2 (Cid) with Ann
    // deleted becomes record 1, still Cid. In the last case Dee, current at 0, ends at record 2
    // once Cid is deleted and Ann, Bob, Dee are sorted.
    struct {
        names before;
        uint32_t current;
        int32_t deleted;
        const char* current_after;
    } cases[] = {
        {four_learners, 2, 0, "Cid"},                // a learner before it: it moves down one
        {four_learners, 1, 3, "Bob"},                // a learner after it: it stays
        {four_learners, 2, 2, "Dee"},                // itself: the learner now at its position
        {four_learners, 3, 3, "Cid"},                // itself, the last: the new last
        {{"Dee", "Ann", "Cid", "Bob"}, 0, 2, "Dee"}, // moved by the sort that follows the deletion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current_after);
        open_learners(c.before);
        settings.current_user = c.current;
        // Delete, confirm in the prompt, then cancel the details dialog.
        open_user_details(c.deleted, {press(IDC_DELETE_USER), press(IDOK), press(IDCANCEL)});
        EXPECT_EQ(name_of(static_cast<int32_t>(settings.current_user)), c.current_after);
        // What the worker does once the dialog has closed (request 7).
        follow_current_user();
        // The worker's follow-up keeps the same learner and copies its name.
        EXPECT_EQ(name_of(static_cast<int32_t>(settings.current_user)), c.current_after);
        EXPECT_STREQ(quiz.current_user_name, c.current_after);
    }
}

TEST_F(user_details_test, TheLastLearnerCannotBeDeleted)
{
    open_learners({"Kip"});
    // With one learner the delete click opens no prompt, and IDOK then closes the dialog.
    modal_run run = open_user_details(0, {press(IDC_DELETE_USER), press(IDOK)});
    EXPECT_EQ(run.dialogs, 1); // no prompt
    EXPECT_FALSE(run.left_open);
    EXPECT_EQ(learners(), names{"Kip"});
}

TEST_F(user_details_test, LongNamesAndNotesAreCut)
{
    // Names keep 59 characters and notes 299, however much longer the typed text is.
    struct {
        int id;
        size_t typed;
        size_t stored;
    } cases[] = {
        {IDC_USER_LIST, 60, 59},
        {IDC_USER_LIST, 59, 59},
        {IDC_NOTES, 300, 299},
        {IDC_NOTES, 299, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + ": " + std::to_string(c.typed));
        open_learners(four_learners);
        std::string typed;
        // The letters cycle from a to z, so a cut at the wrong length changes the compared text.
        for (size_t i = 0; i < c.typed; i++)
            typed += static_cast<char>('a' + i % 26);
        open_user_details(1, {[&](HWND d) {
            set_text(d, c.id, typed);
            click(d, IDOK);
        }});
        // Reads back record 1's name for the name box and its notes otherwise.
        std::string stored = c.id == IDC_NOTES ? notes_of(1) : name_of(1);
        EXPECT_EQ(stored, typed.substr(0, c.stored));
    }
}

TEST_F(user_details_test, OneUserDetailsDialogAtATime)
{
    open_learners(four_learners);
    bool open_inside = false, second_ran = true;
    // The second call is made inside the first dialog's step, while user_details_open is set.
    modal_run run = open_user_details(0, {[&](HWND d) {
        open_inside = user_details_open;
        second_ran = run_user_details_dialog({nullptr, &app, &user_details_open});
        click(d, IDOK);
    }});
    EXPECT_TRUE(open_inside);
    // It returns false without opening a dialog, and the flag is cleared once the first dialog
    // closes.
    EXPECT_FALSE(second_ran);
    EXPECT_EQ(run.dialogs, 1);
    EXPECT_FALSE(user_details_open);
}

TEST_F(user_details_test, TooltipsOfTheUserDetailsDialog)
{
    open_learners(four_learners);
    const struct {
        int id;
        const char* text;
    } tips[] = {
        {IDC_NEXT_USER, "Show the next user"},
        {IDC_PREVIOUS_USER, "Show the previous user"},
        {IDC_USER_LIST, "The user's name"},
        {IDC_DELETE_USER, "Delete this user (This cannot be undone)"},
        {IDC_NEW_USER, "Add a new user"},
        {IDC_NOTES, "Notes about this user"},
        {IDC_REPORT, ""},
    };
    open_user_details(0, {[&](HWND d) {
        for (const auto& tip : tips)
            EXPECT_EQ(tooltip_text(app.tooltip_window, GetDlgItem(d, tip.id)), tip.text) << tip.id;
        click(d, IDCANCEL);
    }});
}

TEST_F(user_details_test, ResultsShowTheLogAndEitherKeyStartsANewSession)
{
    // end_session reaches the results through view.on_results, which drives the dialog with
    // run_modal. OK, Enter and Esc each close it and start the new session the same way.
    struct {
        const char* how;
        dialog_step close;
    } cases[] = {
        {"OK", press(IDOK)},
        {"Enter", [](HWND d) { press_key(d, VK_RETURN); }},
        {"Esc", [](HWND d) { press_key(d, VK_ESCAPE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open_learners({"Kip"});
        show_ready();
        text_append(quiz.session_log, session_log_size, "3 + 4 = 7 Correct! 2.100 Scs\r\n");
        quiz.session_answered = 10;
        quiz.session_correct = 9;
        // 65123 ms is shown as 1 Mns, 5 Scs, and over 10 answers as an average of 6.512 Scs.
        quiz.session_time_ms = 65123;
        text_copy(quiz.session_score_text, "9 of 10 (90%)");
        quiz.quiz_state = state_answering;
        quiz.worker_request = request_scored;
        std::string shown, tip, title;
        // Starts non-null, so the null expected below proves the step read the owner.
        HWND owner = reinterpret_cast<HWND>(1);
        modal_run run;
        view.on_results = [&] {
            run = run_modal([this] { run_results_dialog({&app}); }, {[&](HWND d) {
                                shown = text_of(d, IDC_RESULTS_TEXT);
                                HWND box = GetDlgItem(d, IDC_RESULTS_TEXT);
                                // The results box's tip is looked up in whichever tooltip window
                                // on its thread holds a tool for it, not in the fixture's.
                                tip = tooltip_text(tooltip_window_of(box), box);
                                char caption[64] = "";
                                GetWindowTextA(d, caption, sizeof caption);
                                title = caption;
                                owner = GetWindow(d, GW_OWNER);
                                c.close(d);
                            }});
        };
        // The results are shown before the session is reset, so the checks after this call see
        // both.
        end_session();
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(title, "Results");
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(shown, "Mode: Add 1-10\r\n\r\n3 + 4 = 7 Correct! 2.100 Scs\r\n\r\n"
                         "Session: 9 of 10 (90%)  Total Time: 1 Mns, 5 Scs  Average Time: 6.512 Scs");
        EXPECT_EQ(tip, "Notes about this user");
        EXPECT_EQ(quiz.worker_request.load(), request_scored) << "the worker moves on, not the dialog";
        EXPECT_STREQ(quiz.problem_text, "Ready?");
        EXPECT_EQ(quiz.quiz_state.load(), state_idle);
        EXPECT_EQ(quiz.session_answered, 0u);
        // The new log keeps only its mode header.
        EXPECT_EQ(log_text(), "Mode: Add 1-10\r\n\r\n");
    }
}

TEST_F(user_details_test, ResultsOnTheWorkerThreadShowTheirTipAndNeverWaitForTheInterfaceThread)
{
    // end_session runs on a worker thread, so the results dialog and its tooltip window live
    // there. The interface thread either pumps or only sleeps, and in both cases the worker must
    // end within 5 seconds.
    struct {
        const char* interface_thread;
        bool pumping;
    } cases[] = {
        {"handling its messages", true},
        {"waiting for the worker, as a hand-over does", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interface_thread);
        open_learners({"Kip"});
        show_ready();
        quiz.session_answered = 10;
        std::string tip;
        HWND tip_window = nullptr;
        bool shown = false;
        modal_run run;
        view.on_results = [&] {
            // The mouse comes to rest on the log; a tip waits for that half a second by default.
            std::vector<dialog_step> steps = {[&](HWND d) {
                // In a corner and above everything: the program runs under test in other processes
                // at the same time, centred on the same screen, and the mouse must rest on the log.
                SetWindowPos(d, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
                HWND box = GetDlgItem(d, IDC_RESULTS_TEXT);
                tip_window = tooltip_window_of(box);
                // Read on the first tick, since the tip text does not wait for the mouse.
                tip = tooltip_text(tip_window, box);
                RECT r;
                GetWindowRect(box, &r);
                // SetCursorPos takes screen coordinates, while WM_MOUSEMOVE takes coordinates
                // within the box, here half its window size.
                SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                PostMessageA(box, WM_MOUSEMOVE, 0, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
            }};
            // Up to 150 more ticks, about 2.25 s at 15 ms each, poll for the tip to show. OK is
            // clicked once, the first time it shows; if it never shows, the script ends with the
            // dialog open.
            for (int tick = 0; tick < 150; tick++)
                steps.push_back([&](HWND d) {
                    if (!shown && IsWindowVisible(tooltip_window_of(GetDlgItem(d, IDC_RESULTS_TEXT)))) {
                        shown = true;
                        click(d, IDOK);
                    }
                });
            run = run_modal([this] { run_results_dialog({&app}); }, steps);
        };
        // Atomic because the interface thread reads it while the worker sets it.
        std::atomic<bool> done = false;
        auto started = std::chrono::steady_clock::now();
        std::thread worker([&] {
            end_session();
            done = true;
        });
        auto pump_until_done = [&] {
            while (!done) {
                MSG msg;
                // PeekMessageA also delivers messages that other threads send to this one, so a
                // worker that sends to it is not held.
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                Sleep(5);
            }
        };
        if (c.pumping) {
            pump_until_done();
        } else {
            // Sleeping handles no messages sent by other threads, just as a wait for an event.
            for (int waited = 0; !done && waited < 10000; waited += 10)
                Sleep(10);
            EXPECT_TRUE(done) << "the worker waits for the interface thread";
            pump_until_done(); // releases a worker that waits, so that the test itself ends
        }
        // Joined only after done is set, so the worker has returned from end_session.
        worker.join();
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(run.dialogs, 1);
        EXPECT_FALSE(run.left_open);
        // The 5 s bound covers the tip's delay and both interface-thread cases.
        EXPECT_LT(seconds, 5.0);
        EXPECT_EQ(tip, "Notes about this user");
        EXPECT_TRUE(shown) << "the tip shows";
        EXPECT_FALSE(IsWindow(tip_window)) << "its tooltip window goes with the dialog";
        EXPECT_STREQ(quiz.problem_text, "Ready?");
    }
}
