// Start-up of the emulated unit: the test words of the command line, the file names, the first
// task "Initialization", which identifies the product, walks the task table and then serves the
// stackless servers' shared mailbox for ever, and the Idle task.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/TaskTable.h"

// The factory test mode the arguments after the program name select: "TEST" 1, "LCDTEST" 2,
// "TUNINGTEST" 3 (case-sensitive substrings, later words win); 0 for a normal start.
int32_t StartupModeFromArguments(int argc, char** argv);
// Hands the start-up mode of the test words to GroupManager and turns alarms off; nothing
// without a test word.
void ApplyTestWords(int argc, char** argv);

// Turns the kernel lock on, sets up the emulator's files (their folders made, the files of
// earlier versions moved there; what was done said on standard error), builds the shared
// objects, starts the Initialization task and the tick thread.
void StartEmulator(const char* argv0);

inline constexpr uint8_t kInitializationPriority = 250;
inline constexpr int32_t kInitializationStack = 10240;

void InitializationTask(int32_t argument);
// Creates every row's task or runs every stackless entry, then serves the shared mailbox
// (messageCount messages; -1 for ever). Runs in the Initialization task.
void RunTaskTable(std::span<const tTaskRow> rows, int32_t messageCount);

// Sets the idle-ran flag and sleeps 50 ms on the host, for ever.
void IdleTask(int32_t argument);
// Reads and clears the idle-ran flag (the event generator's load estimate).
bool TakeIdleRan();
