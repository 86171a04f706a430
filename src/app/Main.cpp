// The emulator executable: its own name chooses the product model (and "Stretch" in it the
// plain resizable window); the arguments "TEST", "LCDTEST" and "TUNINGTEST" choose a factory
// test mode; --help and --version answer without starting the unit.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/EmulatorMain.h"

int main(int argc, char** argv) {
    const int32_t answered = AnswerOptions(argc, argv, stdout, stderr);
    if (answered != kStartTheUnit) return answered;
    RunEmulatorProcess(argc, argv);
}
