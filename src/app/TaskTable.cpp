#include "app/TaskTable.h"

#include "app/StartUp.h"
#include "base/servers/KeyServer.h"
#include "base/servers/TestsServer.h"
#include "events/alarms/Alarms.h"
#include "events/audio/Audio.h"
#include "events/generator/EventGenerator.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/serial/SerialServer.h"
#include "gps/server/GpsServer.h"
#include "graphics/engine/Graphics.h"
#include "kernel/servers/ComponentServer.h"
#include "map/server/DatabaseDrawingTask.h"
#include "map/server/DatabaseTask.h"
#include "plotter/server/PlotterDrawing.h"
#include "plotter/server/PlotterTask.h"
#include "search/server/DataSearchTask.h"
#include "storage/flash/FlashServer.h"
#include "storage/store/Compaction.h"
#include "storage/store/DataStorage.h"
#include "tides/sunmoon/SunMoon.h"
#include "windows/base/WindowCalculation.h"
#include "windows/groups/GroupManagerTask.h"
#include "windows/groups/ModeServer.h"
#include "windows/menus/MenuServer.h"

namespace {

// clang-format off
// priority  task entry                   stackless entry     stack  name
constexpr tTaskRow kTaskTable[] = {
    {0,   IdleTask,                   nullptr,            3000,  "Idle"},
    {255, ComponentServerTask,        nullptr,            600,   "ComponentServer"},
    {210, AudioTask,                  nullptr,            8192,  "Audio"},
    {200, nullptr,                    KeyServerEntry,     0,     "KeyServer"},
    {70,  nullptr,                    TestsEntry,         0,     "Tests"},
    {180, nullptr,                    GraphicsServerEntry, 0,    "Graphics"},
    {160, DataStorageTask,            nullptr,            4608,  "DataStorage"},
    {150, nullptr,                    MenuServerEntry,    0,     "MenuServer"},
    {150, nullptr,                    ModeServerEntry,    0,     "ModeServer"},
    {145, FlashTaskMain,              nullptr,            4096,  "Flash"},
    {140, EventGeneratorTask,         nullptr,            12000, "EventGenerator"},
    {130, nullptr,                    AlarmsEntry,        0,     "Alarms"},
    {125, PlotterTask,                nullptr,            4096,  "Plotter"},
    {100, GroupManagerTask,           nullptr,            12000, "GroupManager"},
    {100, nullptr,                    SerialServerEntry,  0,     "SerialServer"},
    {100, nullptr,                    GpsEntry,           0,     "GPS"},
    {100, nullptr,                    NavigationEntry,    0,     "Navigation"},
    {90,  FlashProgrammerMain,        nullptr,            2048,  "FlashProgrammer"},
    {62,  WindowCalculationTask,      nullptr,            10240, "WindowCalculation"},
    {60,  nullptr,                    SunMoonEntry,       0,     "SunMoon"},
    {55,  DatabaseTask,               nullptr,            20240, "Database"},
    {30,  PlotterDrawingTask,         nullptr,            10240, "PlotterDrawing"},
    {30,  DatabaseDrawingTask,        nullptr,            33000, "DatabaseDrawing"},
    {30,  Compaction,                 nullptr,            4096,  "Compaction"},
    {20,  DataSearchTask,             nullptr,            40000, "DataSearch"},
};
static_assert(std::size(kTaskTable) == 25);
// clang-format on

}  // namespace

std::span<const tTaskRow> TaskTable() { return kTaskTable; }
