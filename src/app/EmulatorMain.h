// The emulator process, for the executable and for whole-emulator tests: registers the
// subsystems' links, applies the factory test words, starts the unit and runs its window until
// the unit switches off (the process then ends).
#pragma once

// driver, when given, runs on its own thread once the unit has started (tests drive the keys
// and read the LCD from it).
void RunEmulatorProcess(int argc, char** argv, void (*driver)() = nullptr);
