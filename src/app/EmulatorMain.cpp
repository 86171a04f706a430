#include "app/EmulatorMain.h"

#include <thread>

#include "app/DataSearchWiring.h"
#include "app/EmulatorWiring.h"
#include "app/GpsWiring.h"
#include "app/GroupManagerWiring.h"
#include "app/StartUp.h"
#include "app/StaticConstruction.h"
#include "events/generator/EventsServices.h"
#include "events/generator/MarkingLinksEvents.h"
#include "events/generator/MenuActionLinksEvents.h"
#include "host/EmulatorWindow.h"
#include "pages/PagesUserDataFunctions.h"
#include "windows/actions/MenuActions.h"

void RunEmulatorProcess(int argc, char** argv, void (*driver)()) {
    // The server objects come first, in their fixed order, before anything refers to them.
    ConstructServerObjects();
    RegisterEventsServices();
    RegisterMarkingLinksEvents();
    RegisterMenuActions();
    RegisterMenuActionLinksEvents();
    RegisterPages();
    ApplyTestWords(argc, argv);
    InstallEmulatorWiring();
    InstallGroupManagerWiring();
    InstallGpsWiring();
    InstallDataSearchWiring();
    StartEmulator(argv[0]);
    if (driver) std::thread(driver).detach();
    EmulatorWindowMain(argc, argv);
}
