// The emulator executable: its own name chooses the product model (and "Stretch" in it the
// plain resizable window); the arguments "TEST", "LCDTEST" and "TUNINGTEST" choose a factory
// test mode.
#include "app/EmulatorMain.h"

int main(int argc, char** argv) { RunEmulatorProcess(argc, argv); }
