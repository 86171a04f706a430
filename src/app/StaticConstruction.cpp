#include "app/StaticConstruction.h"

#include "base/servers/KeyServer.h"
#include "base/servers/TestsServer.h"
#include "charts/engine/raster/ChartRaster.h"
#include "events/audio/Audio.h"
#include "events/generator/EventGenerator.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsServer.h"
#include "graphics/controls/EntryCharacterSets.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "kernel/memory/Heap.h"
#include "kernel/servers/ServerRegistry.h"
#include "map/file/QV7Library.h"
#include "plotter/server/Plotter.h"
#include "search/server/SearchGlobals.h"
#include "storage/flash/FlashServer.h"
#include "windows/base/WindowCalculation.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/ModeServer.h"
#include "windows/menus/MenuServer.h"

namespace {

template <class T>
tStaticObject _Instance() {
    return {MemNew<T>(), [](void* object) { MemDelete(static_cast<T*>(object)); }};
}

using enum tStaticWhen;

// clang-format off
constexpr tStaticRow kRows[] = {
    {1,  "Graphics mailbox reference",         kEmptyReference, nullptr, nullptr},
    {2,  "shared off-screen pixel buffer",     kInsideGraphics, nullptr, nullptr},
    {3,  "shared off-screen plane buffer",     kInsideGraphics, nullptr, nullptr},
    {4,  "blit lock",                          kInsideGraphics, nullptr, nullptr},
    {5,  "tGraphics",                          kBuilt, [] { Graphics(); }, _Instance<tGraphics>},
    {6,  "tGroupManager",                      kBuilt, [] { GroupManager(); },
                                               _Instance<tGroupManager>},
    {7,  "GPS mailbox reference",              kEmptyReference, nullptr, nullptr},
    {8,  "receiver message table",             kWithSubsystem, nullptr, nullptr},
    {9,  "tGpsServer",                         kBuilt, [] { GpsServer(); }, _Instance<tGpsServer>},
    {10, "KeyServer mailbox reference",        kEmptyReference, nullptr, nullptr},
    {11, "tKeyServer",                         kBuilt, [] { KeyServer(); }, _Instance<tKeyServer>},
    {12, "tMenuServer",                        kBuilt, [] { TheMenuServer(); },
                                               _Instance<tMenuServer>},
    {13, "ModeServer mailbox reference",       kEmptyReference, nullptr, nullptr},
    {14, "tModeServer",                        kBuilt, [] { TheModeServer(); },
                                               _Instance<tModeServer>},
    {15, "Navigation mailbox reference",       kEmptyReference, nullptr, nullptr},
    {16, "tNavigationServer",                  kBuilt, [] { NavigationServer(); },
                                               _Instance<tNavigationServer>},
    {17, "tPlotter",                           kBuilt, [] { Plotter(); }, _Instance<tPlotter>},
    {18, "SerialServer mailbox reference",     kEmptyReference, nullptr, nullptr},
    {19, "tSerialServer",                      kBuilt, [] { SerialServer(); },
                                               _Instance<tSerialServer>},
    {20, "SunMoon mailbox reference",          kEmptyReference, nullptr, nullptr},
    {21, "Tests mailbox reference",            kEmptyReference, nullptr, nullptr},
    {22, "tTestsServer",                       kBuilt, [] { TestsServer(); },
                                               _Instance<tTestsServer>},
    {23, "tWindowCalculation",                 kBuilt, [] { WindowCalculation(); },
                                               _Instance<tWindowCalculation>},
    {24, "UI symbol pictures 69 to 72",        kWithUiSymbols, nullptr, nullptr},
    // The layout tables are constant data that carry their control types: nothing to run.
    {25, "page layout control types",          kBuilt, nullptr, nullptr},
};
// clang-format on
static_assert(std::size(kRows) == 25);

}  // namespace

std::span<const tStaticRow> StaticConstructionTable() { return kRows; }

void ConstructServerObjects() {
    for (const tStaticRow& row : kRows)
        if (row.constructGlobal) row.constructGlobal();
    // Not a row of the table: the search mutex, the label cache and the nearest-search state.
    SearchGlobals();
}

void ConstructSharedObjects() {
    // Reached under the kernel lock: the registry by the window's Screen Copy and close, the
    // event generator by the tick, the Audio object by its task as it starts, the one-entry
    // cache of map feature definitions (emptied here, which builds it) by every task that
    // draws or searches maps.
    ServerRegistry();
    EventGenerator();
    Audio();
    tQV7Library::ForgetCachedDefinitions();
    // Built under the kernel lock and shared by tasks: the storage manager with its devices
    // (card reads in any task, the tick's poll) inside the server of the Flash and
    // FlashProgrammer tasks; the built-in pictures (GroupManager's UI symbols, Database's map
    // icons); the character sets of every entry field; the chart engine's built-in symbol
    // pictures (the Database and drawing tasks as a chart view starts).
    FlashServer();
    BuiltinPicture(0);
    EntryCharacterSet(0, 0);
    RegisterBuiltInRasterData();
}

tServerObjects::tServerObjects(std::vector<int16_t>* log) : mLog(log) {
    for (const tStaticRow& row : kRows) {
        if (!row.makeInstance) continue;
        mObjects.push_back({row.order, row.makeInstance()});
        if (mLog) mLog->push_back(row.order);
    }
}

tServerObjects::~tServerObjects() {
    for (auto entry = mObjects.rbegin(); entry != mObjects.rend(); ++entry) {
        if (entry->object.object) entry->object.destroy(entry->object.object);
        if (mLog) mLog->push_back(static_cast<int16_t>(-entry->order));
    }
}
