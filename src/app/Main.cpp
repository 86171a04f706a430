// The emulator executable: its own name chooses the product model (and "Stretch" in it the
// plain resizable window); the arguments "TEST", "LCDTEST" and "TUNINGTEST" choose a factory
// test mode.
#include "app/EmulatorWiring.h"
#include "app/StartUp.h"
#include "host/EmulatorWindow.h"

int main(int argc, char** argv) {
    ApplyTestWords(argc, argv);
    InstallEmulatorWiring();
    StartEmulator(argv[0]);
    EmulatorWindowMain(argc, argv);
}
