/*
 * Brings the whole emulator up in one fixed sequence and then gives the calling thread to the
 * window. Server objects and the map catalogue are built first, then links and pages are
 * registered, the test words applied and the wiring installed; after that the unit is started. The
 * optional driver gets its thread between the start and the window's main function.
 */
#include "app/EmulatorMain.h"

#include <thread>

#include "app/DataSearchWiring.h"
#include "app/EmulatorWiring.h"
#include "app/GpsWiring.h"
#include "app/GroupManagerWiring.h"
#include "app/MapWiring.h"
#include "app/StartUp.h"
#include "app/StaticConstruction.h"
#include "charts/host/ChartHost.h"
#include "events/generator/EventsServices.h"
#include "events/generator/MarkingLinksEvents.h"
#include "events/generator/MenuActionLinksEvents.h"
#include "host/EmulatorWindow.h"
#include "map/catalogue/MapDatabase.h"
#include "pages/PagesUserDataFunctions.h"
#include "pages/charts/ChartPages.h"
#include "pages/gps/GpsPages.h"
#include "pages/mapsetup/MapSetupPages.h"
#include "pages/settings/SettingsPages.h"
#include "pages/setup/SetupPages.h"
#include "pages/tools/ToolsPages.h"
#include "pages/update/UpdatePages.h"
#include "plotter/pages/CompassPage.h"
#include "plotter/pages/DataFieldWindow.h"
#include "plotter/pages/MapPage.h"
#include "plotter/pages/NavigationPage.h"
#include "plotter/pages/SatellitePage.h"
#include "tides/pages/TidesPages.h"
#include "tides/prediction/MapStationPredictor.h"
#include "windows/actions/MenuActions.h"

void RunEmulatorProcess(int argc, char** argv, void (*driver)()) {
    // The server objects come first, in their fixed order, before anything refers to them.
    ConstructServerObjects();
    // The map catalogue, which also serves the map library's lookup of open maps.
    MapDatabase();
    // From here down to InstallDataSearchWiring the calls set up what the running unit looks up,
    // so a new registration belongs above StartEmulator.
    RegisterEventsServices();
    RegisterMarkingLinksEvents();
    RegisterMenuActions();
    RegisterMenuActionLinksEvents();
    RegisterChartHost();
    RegisterPages();
    RegisterToolsPages();
    RegisterSettingsPages();
    RegisterSetupPages();
    RegisterUpdatePages();
    RegisterMapSetupPages();
    RegisterGpsPages();
    tSatellitePage::Register();
    tCompassPage::Register();
    tDataFieldWindow::Register();
    tMapPage::Register();
    tNavigationPage::Register();
    RegisterTidesPages();
    RegisterChartPages();
    // The test words choose how the unit starts, so they must be applied before StartEmulator.
    ApplyTestWords(argc, argv);
    InstallEmulatorWiring();
    InstallGroupManagerWiring();
    InstallGpsWiring();
    InstallMapWiring();
    RegisterMapStationPredictor();
    InstallDataSearchWiring();
    StartEmulator(argv[0]);
    // Detached because nothing joins it: destroying a joinable std::thread would end the process
    // through std::terminate. The driver may already run before the window's main function is
    // entered.
    if (driver) std::thread(driver).detach();
    EmulatorWindowMain(argc, argv);
}
