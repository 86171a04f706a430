// The catalog of the 36 data fields (ids 2000 to 2035): their groups, names, widths, value
// kinds and formatters, and the rule that decides which fields a settings page may offer. The
// data-field page, the overlay data boxes and the settings pages read it.
#pragma once

#include <cstdint>

#include "base/text/Languages.h"

struct tDataFieldItem;

// How a field's value is laid out by the displaying code.
enum tDataFieldValueKind : int32_t {
    kValueHeading = 4,
    kValueDistance = 0,
    kValueSpeed = 6,
    kValueAltitude = 2,
    kValueDuration = -2,
    kValueTimeOfDay = -1,
    kValueDate = -3,
    kValueHoursCounter = -4,
    kValuePressure = 5,
    kValueVoltage = 7,
    kValueGraphic = -5,
};

// Layouts handed to a formatter: 0 an overlay box (unit inside the value), 3 the data-field
// page (unit in a column of its own).
inline constexpr int32_t kLayoutBox = 0;
inline constexpr int32_t kLayoutPage = 3;

using tDataFieldFormatter = void (*)(tDataFieldItem* item, const int32_t* layout);

struct tDataFieldDef {
    int32_t id;
    int32_t group;
    int8_t widthClass;
    int8_t decimals;
    int32_t valueKind;
    tTextArray name;
    tTextArray abbreviation;
    tTextArray description;
    tDataFieldFormatter formatter;
};

struct tDataFieldGroup {
    int32_t id;
    tTextArray name;
};

inline constexpr int32_t kFirstDataField = 2000;
inline constexpr int32_t kLastDataField = 2035;
inline constexpr int32_t kDataFieldCount = 36;
inline constexpr int32_t kDataFieldGroupCount = 6;

// Field ids the catalog code itself names.
enum tDataFieldId : int32_t {
    kFieldTrack = 2000,
    kFieldOffCourse = 2017,
    kFieldCdi = 2018,
    kFieldDestination = 2020,
    kFieldSteerArrow = 2021,
    kFieldPosition = 2026,
    kFieldLocalTime = 2014,
    kFieldDate = 2016,
    kFieldVoltage = 2035,
};

bool IsDataFieldId(int32_t id);
// The row of a catalog id; the caller checks the id first (IsDataFieldId).
const tDataFieldDef& DataFieldDef(int32_t id);
const tDataFieldGroup& DataFieldGroupRow(int32_t index);  // 0..5

// Whether a field may be offered: pageKind is the active-window value of the current window
// group, place the calling settings page's own number, dateKnown the navigation monitor's
// date-valid byte. group, category and windowId are not looked at.
bool DataFieldAvailable(int32_t id, int32_t pageKind, int32_t group, int32_t category,
                        int32_t windowId, int32_t place, uint8_t dateKnown);
