// One row of a window's static layout table: the control of a slot, its focus neighbours,
// its place and its texts. Windows build their controls from these rows.
#pragma once

#include <cstdint>

#include "base/text/Languages.h"

// A user-visible text in each of the eleven languages.
using tLanguageTexts = tTextArray;

struct tWindowLayoutRecord {
    int8_t type;                   // layout type 0..22
    int8_t index;                  // slot in the control array and the neighbour table
    int8_t up, down, left, right;  // focus neighbours; -1 is the window's edge
    int8_t param;                  // meaning per type
    int8_t font;
    int8_t percent;               // caption share of a field control's width; 0 for none
    int16_t x, y, width, height;  // relative to the window's client origin
    const tLanguageTexts* caption;
    const tLanguageTexts* help;  // null for none
};

// Layout types of the control classes.
enum tLayoutType : int8_t {
    kLayoutFrame = 0,
    kLayoutLabel = 1,
    kLayoutProgress = 2,
    kLayoutScrollBar = 3,
    kLayoutButton = 4,
    kLayoutCheckBox = 5,
    kLayoutRadioButton = 6,
    kLayoutDropDown = 7,
    kLayoutListBox = 8,
    kLayoutColumnList = 9,
    kLayoutSlider = 10,
    kLayoutSelector = 11,
    kLayoutTextView = 12,
    kLayoutLevel = 13,
    kLayoutSpin = 14,
    kLayoutFormattedEntry = 15,
    kLayoutNumberEntry = 16,
    kLayoutCoordinateEntry = 17,
    kLayoutTimeEntry = 18,
    kLayoutTextEntry = 19,
    kLayoutTitle = 20,
    kLayoutGraph = 21,
    kLayoutTreeList = 22,
};
