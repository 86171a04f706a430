#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "app/TaskTable.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventsServices.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/tasks/Scheduler.h"
#include "support/KernelHarness.h"
#include "windows/groups/GroupManager.h"

namespace {

TEST(StartUp, TestWordsSelectTheFactoryTestMode) {
    const struct {
        std::vector<const char*> arguments;
        int32_t mode;
    } cases[] = {
        {{}, 0},
        {{"TEST"}, 1},
        {{"LCDTEST"}, 2},
        {{"TUNINGTEST"}, 3},
        {{"test"}, 0},
        {{"lcdtest"}, 0},
        {{"xxTESTyy"}, 1},
        {{"-v", "LCDTEST"}, 2},
        {{"TUNINGTEST", "LCDTEST"}, 3},  // the later word of the list wins, not of the line
        {{"TUNING", "TEST"}, 1},         // words are looked for in the arguments' text
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("emu")};
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(StartupModeFromArguments(static_cast<int>(argv.size()), argv.data()), c.mode)
            << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

TEST(StartUp, TestWordTurnsAlarmsOffAndRecordsTheMode) {
    char program[] = "emu", word[] = "LCDTEST";
    char* argv[] = {program, word};
    RegisterEventsServices();
    Alarms().SetEnabled(true);
    GroupManager().SetStartupMode(0);
    ApplyTestWords(1, argv);
    EXPECT_TRUE(Alarms().Enabled());
    EXPECT_EQ(GroupManager().StartupMode(), 0);
    ApplyTestWords(2, argv);
    EXPECT_FALSE(Alarms().Enabled());
    EXPECT_EQ(GroupManager().StartupMode(), 2);
    Alarms().SetEnabled(true);
    GroupManager().SetStartupMode(0);
}

TEST(TaskTable, HasTheTwentyFiveRowsWithAnEntryEach) {
    const std::span<const tTaskRow> rows = TaskTable();
    ASSERT_EQ(rows.size(), 25u);
    int tasks = 0;
    for (const tTaskRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.stackSize > 0) {
            ++tasks;
            EXPECT_NE(row.taskEntry, nullptr);
        } else {
            EXPECT_NE(row.serverEntry, nullptr);
        }
    }
    EXPECT_EQ(tasks, 15);
    EXPECT_STREQ(rows[0].name, "Idle");
    EXPECT_EQ(rows[0].priority, 0);
    EXPECT_STREQ(rows[1].name, "ComponentServer");
    EXPECT_EQ(rows[1].priority, 255);
}

// A walk of a table shaped like the real one, whose entries only note that they ran.
std::vector<std::string> gNotes;
std::vector<tRefPtr<tMailbox>> gServerMailboxes;

void _NoteTask(int32_t) { gNotes.push_back(std::string("task ") + CurrentTask()->Name()); }

void _NoteMessage(tRefPtr<tMessage>* message) {
    gNotes.push_back("handled " + std::to_string((*message)->mId));
}

// Registers a mailbox forwarded into the shared one; the first server also posts itself a
// message at once, which must wait until the whole table has been walked.
void _NoteServer(tStacklessServerRecord* record) {
    const int16_t index = static_cast<int16_t>(gServerMailboxes.size());
    gNotes.push_back("server " + std::to_string(index));
    tRefPtr<tMailbox> mailbox = MakeRef<tMailbox>();
    const tMailboxAddress shared = record->mSharedMailbox->Address();
    mailbox->ForwardTo(&shared);
    record->mSlot = mailbox->Address().mSlot;
    record->mHandler = _NoteMessage;
    if (index == 0) {
        const tMailboxAddress own = mailbox->Address();
        tRefPtr<tMessage> message = MakeRef<tMessage>(99, int16_t{7});
        EXPECT_EQ(tMailbox::Post(&own, &message, 0), kMailboxOk);
    }
    gServerMailboxes.push_back(mailbox);
}

// Leaves the slot at -1: no dispatch entry.
void _SilentServer(tStacklessServerRecord*) { gNotes.push_back("silent server"); }

TEST(TaskTable, WalkStartsEveryRowAndServesTheSharedMailboxAfterwards) {
    std::vector<tTaskRow> rows;
    for (const tTaskRow& row : TaskTable()) {
        tTaskRow copy = row;
        if (row.stackSize > 0) {
            copy.taskEntry = _NoteTask;
        } else {
            copy.serverEntry = _NoteServer;
        }
        rows.push_back(copy);
    }
    rows.push_back({0, nullptr, _SilentServer, 0, "Silent"});
    gNotes.clear();
    {
        tKernelHarness harness;
        harness.Start(kInitializationPriority, "Initialization",
                      [&rows] { RunTaskTable(rows, 1); });
        harness.Finish();
    }

    // Every row ran once.
    for (const tTaskRow& row : TaskTable()) {
        if (row.stackSize > 0) {
            EXPECT_EQ(std::count(gNotes.begin(), gNotes.end(), std::string("task ") + row.name), 1)
                << row.name;
        }
    }
    EXPECT_EQ(gServerMailboxes.size(), 10u);
    EXPECT_EQ(std::count(gNotes.begin(), gNotes.end(), "silent server"), 1);
    // The message posted during the walk was handled after the last stackless entry, and
    // before the tasks below the Initialization task's priority ran.
    const auto handled = std::find(gNotes.begin(), gNotes.end(), "handled 7");
    ASSERT_NE(handled, gNotes.end());
    EXPECT_EQ(std::find(gNotes.begin(), gNotes.end(), "silent server") + 1, handled);
    EXPECT_EQ(std::find(gNotes.begin(), gNotes.end(), "task ComponentServer") < handled, true);
    EXPECT_EQ(std::find(gNotes.begin(), gNotes.end(), "task Audio") > handled, true);
    gServerMailboxes.clear();
}

}  // namespace
