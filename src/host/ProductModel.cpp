/*
 * Matches the executable's base name against a constant table of name prefixes and answers
 * questions about the model from the row it finds. The kind, metric, sensor, interface and scale
 * getters share one row, looked up on first use and kept in gProduct for the rest of the run. The
 * GPS menu and voltage getters search the table again on each call and leave gProduct alone. Both
 * paths fall back to kNoProduct when no prefix fits.
 */
#include "host/ProductModel.h"

#include <strings.h>

#include <mutex>

#include "host/HostFileNames.h"

namespace {

// clang-format off
// name prefix           kind hides voltage metric sensors interface extended
constexpr tProductRow kProducts[] = {
    {"WayfellTrek10",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek20",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek30",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek40",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek50",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek60C",    0, 0, 1, 0, 1, 0, 0},
    {"WayfellTrek60",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek6",      0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek70",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrek80",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellRoad3",      1, 1, 1, 0, 0, 0, 0},
    {"WayfellRoad4",      1, 1, 1, 0, 0, 0, 0},
    {"WayfellRoad5",      1, 1, 1, 0, 0, 0, 0},
    {"WayfellRoad7",      1, 1, 1, 0, 0, 0, 0},
    {"WayfellRoadCity",   1, 1, 1, 0, 0, 1, 0},
    {"WayfellRoadTruck",  1, 1, 1, 0, 0, 0, 0},
    {"WayfellRoad",       1, 1, 1, 0, 0, 0, 0},
    {"WayfellTrail1",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrail2",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrail3",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrail5",     0, 0, 1, 0, 0, 0, 0},
    {"WayfellTrailPro",   0, 0, 1, 0, 1, 0, 0},
    {"WayfellHike2",      0, 0, 1, 0, 0, 0, 0},
    {"WayfellHike3",      0, 0, 1, 0, 0, 0, 0},
    {"WayfellHike4",      0, 0, 1, 0, 0, 0, 0},
    {"WayfellHikeSun",    0, 0, 1, 0, 1, 0, 0},
    {"WayfellHike",       0, 0, 1, 0, 0, 0, 0},
    {"WayfellAero1",      2, 1, 0, 0, 0, 0, 1},
    {"WayfellAero",       2, 1, 0, 0, 0, 0, 1},
    {"WayfellSail2",      3, 1, 0, 0, 0, 0, 0},
    {"WayfellSail3",      3, 0, 0, 0, 0, 0, 0},
    {"WayfellSail",       3, 0, 0, 0, 0, 0, 0},
    {"Quillmoor100",      0, 0, 1, 0, 0, 0, 0},
    {"Quillmoor200",      0, 0, 1, 0, 0, 0, 0},
    {"Quillmoor300",      0, 0, 1, 0, 0, 0, 0},
    {"Quillmoor400",      0, 0, 1, 0, 0, 0, 0},
    {"Quillmoor500",      0, 0, 1, 0, 0, 0, 0},
    {"QuillmoorLite",     0, 0, 1, 0, 0, 1, 0},
    {"QuillmoorPlus",     0, 0, 1, 0, 1, 0, 0},
    {"QuillmoorDrive1",   1, 1, 1, 0, 0, 0, 0},
    {"QuillmoorDrive2",   1, 1, 1, 0, 0, 0, 0},
    {"QuillmoorDrive3",   1, 1, 1, 0, 0, 0, 0},
    {"QuillmoorDrive",    1, 0, 1, 0, 0, 0, 0},
    {"Tessmark4",         0, 0, 1, 1, 0, 0, 0},
    {"Tessmark5",         0, 0, 1, 1, 0, 0, 0},
    {"Tessmark6",         0, 0, 1, 0, 0, 0, 0},
    {"Tessmark7",         0, 0, 1, 0, 0, 0, 0},
    {"TessmarkDuo",       0, 0, 1, 1, 0, 0, 0},
    {"TessmarkSolo",      0, 0, 1, 1, 0, 0, 0},
    {"WayfellMarine8",    4, 2, 0, 0, 0, 0, 0},
    {"WayfellMarine9",    4, 2, 0, 0, 0, 0, 0},
    {"WayfellMarineFish", 4, 2, 0, 0, 0, 0, 0},
    {"WayfellMarinePro",  4, 2, 0, 0, 0, 0, 0},
    {"WayfellMarine",     4, 2, 0, 0, 0, 0, 0},
    {"TessmarkCar2",      1, 0, 0, 0, 0, 0, 0},
    {"TessmarkCar3",      1, 0, 1, 0, 0, 0, 0},
    {"TessmarkCar",       1, 0, 1, 0, 0, 0, 0},
    {"BrindleAuto",       1, 1, 1, 0, 0, 0, 0},
    {"BrindleMoto",       1, 1, 1, 0, 0, 0, 0},
    {"Brindle12",         0, 0, 1, 0, 0, 0, 0},
    {"Brindle24",         0, 0, 1, 0, 0, 0, 0},
    {"BrindleX",          0, 0, 1, 0, 0, 0, 0},
    {"Quillmoor",         0, 0, 1, 0, 0, 0, 0},
    {"Tessmark",          0, 0, 1, 1, 0, 0, 0},
    {"Brindle",           0, 0, 1, 0, 0, 0, 0},
};
// Row order matters because the first match wins: a longer prefix must stand before a shorter one
// that it begins with. "WayfellTrek60C" comes before "WayfellTrek60" and "WayfellTrek6"; after
// either of them it would never be reached, and its sensor flag would be lost. The bare family
// names close the table for the same reason. Adding or removing a row means changing this count
// too.
static_assert(std::size(kProducts) == 65);
// clang-format on

constexpr tProductRow kNoProduct = {"", 0, 0, 1, 0, 1, 0, 1};

std::once_flag gIdentifyOnce;
// Never null: it starts at the fallback row and is written only inside the call_once below.
// Readers call IdentifyProduct first, which also makes the write visible to their thread.
const tProductRow* gProduct = &kNoProduct;

}  // namespace

const tProductRow* FindProductRow(std::string_view baseName) {
    for (const tProductRow& row : kProducts) {
        const size_t length = std::char_traits<char>::length(row.namePrefix);
        // The size test comes first so that the comparison stays inside the view, which need not
        // end in a zero byte. An empty name matches nothing, since no prefix in the table is
        // empty.
        if (baseName.size() >= length && strncasecmp(baseName.data(), row.namePrefix, length) == 0)
            return &row;
    }
    return nullptr;
}

const tProductRow& NoProductRow() { return kNoProduct; }

const tProductRow& ProductRow(int32_t index) { return kProducts[index]; }

int32_t ProductRowCount() { return static_cast<int32_t>(std::size(kProducts)); }

const std::string& ExecutableBaseName() { return HostFileNames().baseName; }

bool IdentifyProduct() {
    // Threads that arrive during the first call wait here until the row is stored. The name is
    // read just once, so the choice then stays fixed.
    std::call_once(gIdentifyOnce, [] {
        const tProductRow* row = FindProductRow(ExecutableBaseName());
        gProduct = row ? row : &kNoProduct;
    });
    // The fallback row has kind 0, so an unknown name answers false.
    return gProduct->kind == 4;
}

int32_t ProductKind() {
    // Called for its effect on gProduct; the result is not needed here.
    IdentifyProduct();
    return gProduct->kind;
}
bool ProductKindIs4() { return IdentifyProduct(); }
bool ProductMetric() {
    IdentifyProduct();
    return gProduct->metric != 0;
}
bool ProductHasSensors() {
    IdentifyProduct();
    return gProduct->hasSensors != 0;
}
bool ProductInterfaceMode() {
    IdentifyProduct();
    return gProduct->interfaceMode != 0;
}
bool ProductHasExtendedScale() {
    IdentifyProduct();
    // True for the Aero rows and also for an unknown name, because the fallback row sets this
    // column.
    return gProduct->extendedScale != 0;
}

// Returns the column's number and not a bool, because it has three values: "WayfellMarine8" gives
// 2, "WayfellRoad3" gives 1 and "WayfellTrek10" gives 0.
int32_t ProductHidesGpsMenuItems() {
    const tProductRow* row = FindProductRow(ExecutableBaseName());
    return (row ? *row : kNoProduct).hidesGpsMenuItems;
}

int32_t ProductHasVoltage() {
    const tProductRow* row = FindProductRow(ExecutableBaseName());
    return (row ? *row : kNoProduct).hasVoltage;
}

bool HostFeatureStub() { return false; }
int32_t HostBatteryVoltage() { return 5000; }
// A constant of its own, not taken from kProducts, so it does not follow a change in the number of
// rows there.
int32_t FirmwareLayoutRowCount() { return 66; }

void GetWindowsVersion(int32_t* platform, tHostVersion* /*version*/) { *platform = 0; }
