// The emulator executable: its own name chooses the product model (and "Stretch" in it the
// plain resizable window); the arguments "TEST", "LCDTEST" and "TUNINGTEST" choose a factory
// test mode.
#include "app/EmulatorWiring.h"
#include "app/GroupManagerWiring.h"
#include "app/StartUp.h"
#include "events/EventsServices.h"
#include "events/MarkingLinksEvents.h"
#include "events/MenuActionLinksEvents.h"
#include "host/EmulatorWindow.h"
#include "windows/MenuActions.h"

int main(int argc, char** argv) {
    RegisterEventsServices();
    RegisterMarkingLinksEvents();
    RegisterMenuActions();
    RegisterMenuActionLinksEvents();
    ApplyTestWords(argc, argv);
    InstallEmulatorWiring();
    InstallGroupManagerWiring();
    StartEmulator(argv[0]);
    EmulatorWindowMain(argc, argv);
}
