#include "host/KeyTable.h"

namespace {

// Virtual-key codes of the PC keys used by the tables.
constexpr int32_t kVkEnter = 13, kVkEscape = 27, kVkEnd = 35, kVkLeft = 37, kVkUp = 38,
                  kVkRight = 39, kVkDown = 40, kVkA = 65, kVkZ = 90, kVkAdd = 107,
                  kVkSubtract = 109, kVkF1 = 112, kVkF2 = 113, kVkF3 = 114;

#define KEY_PICTURES(table, name) \
    ":/keys/t" #table "_" #name "_up.png", ":/keys/t" #table "_" #name "_down.png"

// clang-format off
// name         control pictures                  PC keys                 unit key         2nd   x    y    w   h
constexpr tKeyRow kKeyTable1[kKeyRowCount] = {
    {"ZOUT",       1032, KEY_PICTURES(1, zout),    kVkSubtract, kVkA,      kUnitKeyZoomOut, -1,  87, 556,  63, 45},
    {"ZIN",        1031, KEY_PICTURES(1, zin),     kVkAdd,      kVkZ,      kUnitKeyZoomIn,  -1, 151, 556,  58, 45},
    {"PAGES",      1033, KEY_PICTURES(1, pages),   kVkF1,       kVkF1,     kUnitKeyPages,   -1,  44, 464,  56, 45},
    {"WAYPOINT",   1038, KEY_PICTURES(1, waypoint), kVkF3,       kVkF3,     kUnitKeyWaypoint, -1, 198, 464,  54, 45},
    {"MENU",       1034, KEY_PICTURES(1, menu),    kVkF2,       kVkF2,     kUnitKeyMenu,    -1,  44, 510,  56, 45},
    {"EXIT",       1036, KEY_PICTURES(1, exit),    kVkEscape,   kVkEscape, kUnitKeyExit,    -1, 198, 510,  54, 45},
    {"ENTER",      1035, KEY_PICTURES(1, enter),   kVkEnter,    kVkEnter,  kUnitKeyEnter,   -1, 210, 556,  42, 45},
    {"POWER",      1037, KEY_PICTURES(1, power),   kVkEnd,      kVkEnd,    kUnitKeyPower,   -1,  44, 556,  42, 45},
    {"UPARROW",    1029, KEY_PICTURES(1, up),      kVkUp,       kVkUp,     kUnitKeyUp,      -1, 101, 482,  96, 19},
    {"DOWNARROW",  1030, KEY_PICTURES(1, down),    kVkDown,     kVkDown,   kUnitKeyDown,    -1, 101, 536,  96, 19},
    {"LEFTARROW",  1027, KEY_PICTURES(1, left),    kVkLeft,     kVkLeft,   kUnitKeyLeft,    -1, 101, 479,  26, 76},
    {"RIGHTARROW", 1028, KEY_PICTURES(1, right),   kVkRight,    kVkRight,  kUnitKeyRight,   -1, 171, 479,  26, 76},
};

constexpr tKeyRow kKeyTable2[kKeyRowCount] = {
    {"ZOUT",       1032, KEY_PICTURES(2, zout),    kVkSubtract, kVkA,      kUnitKeyZoomOut, -1,  97, 558,  53, 46},
    {"ZIN",        1031, KEY_PICTURES(2, zin),     kVkAdd,      kVkZ,      kUnitKeyZoomIn,  -1, 151, 558,  53, 46},
    {"PAGES",      1033, KEY_PICTURES(2, pages),   kVkF1,       kVkF1,     kUnitKeyPages,   -1,  43, 464,  53, 46},
    {"WAYPOINT",   1038, KEY_PICTURES(2, waypoint), kVkF3,       kVkF3,     kUnitKeyWaypoint, -1, 205, 464,  53, 46},
    {"MENU",       1034, KEY_PICTURES(2, menu),    kVkF2,       kVkF2,     kUnitKeyMenu,    -1,  43, 511,  53, 46},
    {"EXIT",       1036, KEY_PICTURES(2, exit),    kVkEscape,   kVkEscape, kUnitKeyExit,    -1, 205, 511,  53, 46},
    {"ENTER",      1035, KEY_PICTURES(2, enter),   kVkEnter,    kVkEnter,  kUnitKeyEnter,   -1, 205, 558,  53, 46},
    {"POWER",      1037, KEY_PICTURES(2, power),   kVkEnd,      kVkEnd,    kUnitKeyPower,   -1,  43, 558,  53, 46},
    {"UPARROW",    1029, KEY_PICTURES(2, up),      kVkUp,       kVkUp,     kUnitKeyUp,      -1,  97, 478, 107, 24},
    {"DOWNARROW",  1030, KEY_PICTURES(2, down),    kVkDown,     kVkDown,   kUnitKeyDown,    -1,  97, 533, 107, 24},
    {"LEFTARROW",  1027, KEY_PICTURES(2, left),    kVkLeft,     kVkLeft,   kUnitKeyLeft,    -1,  97, 478,  31, 79},
    {"RIGHTARROW", 1028, KEY_PICTURES(2, right),   kVkRight,    kVkRight,  kUnitKeyRight,   -1, 173, 478,  31, 79},
};

#undef KEY_PICTURES
// clang-format on

}  // namespace

std::span<const tKeyRow> KeyTable(bool kindIs4) {
    return kindIs4 ? std::span<const tKeyRow>(kKeyTable2) : std::span<const tKeyRow>(kKeyTable1);
}

const char* SkinPicture(bool kindIs4) {
    return kindIs4 ? ":/skins/skin2.png" : ":/skins/skin1.png";
}

int32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kVkEnter;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_End:
            return kVkEnd;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Up:
            return kVkUp;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_Down:
            return kVkDown;
        case Qt::Key_A:
            return kVkA;
        case Qt::Key_Z:
            return kVkZ;
        case Qt::Key_Plus:
            return keypad ? kVkAdd : 0;
        case Qt::Key_Minus:
            return keypad ? kVkSubtract : 0;
        case Qt::Key_F1:
            return kVkF1;
        case Qt::Key_F2:
            return kVkF2;
        case Qt::Key_F3:
            return kVkF3;
        default:
            return 0;
    }
}
