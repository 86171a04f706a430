// The unit's twelve keys as the window shows them: for each key its skin pictures, the PC keys
// that press it (kept as the virtual-key numbers of the original tables) and its rectangle on
// the skin. Kind-4 products use the second table.
#pragma once

#include <Qt>
#include <cstdint>
#include <span>

enum tUnitKey : int32_t {
    kUnitKeyUp = 0,
    kUnitKeyDown = 1,
    kUnitKeyLeft = 2,
    kUnitKeyRight = 3,
    kUnitKeyMenu = 4,
    kUnitKeyExit = 5,
    kUnitKeyEnter = 6,
    kUnitKeyWaypoint = 7,
    kUnitKeyPages = 8,
    kUnitKeyZoomOut = 9,
    kUnitKeyZoomIn = 10,
    kUnitKeyPower = 11,
};

struct tKeyRow {
    const char* name;
    int32_t controlNumber;
    const char* upPicture;    // resource path of the up picture
    const char* downPicture;  // resource path of the down picture
    int32_t firstPcKey;       // virtual-key code
    int32_t secondPcKey;
    int32_t unitKey;
    int32_t secondUnitKey;  // -1 for none
    int32_t x, y, width, height;
};

constexpr int32_t kKeyRowCount = 12;

// The table of the product kind: the second for kind 4.
std::span<const tKeyRow> KeyTable(bool kindIs4);
// The skin picture's resource path for the product kind.
const char* SkinPicture(bool kindIs4);

// The virtual-key code of a Qt key event, or 0 for keys the unit does not use.
int32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
