// The month, year and day lists that the Sun/Moon and tide pages choose their date with.
#pragma once

#include <cstdint>
#include <memory>

#include "base/time/DateTime.h"
#include "graphics/controls/DropDownControl.h"

// The years the lists offer.
constexpr int32_t kDateListFirstYear = 2000;
constexpr int32_t kDateListLastYear = 2064;

// The control as a drop-down list, or null.
tDropDownControl* AsDropDown(const std::unique_ptr<tControl>& control);

// Fills the three lists (each may be null) and selects the date's month, year and day; a year
// beyond the lists selects the first.
void FillDateDropDowns(tDropDownControl* month, tDropDownControl* year, tDropDownControl* day,
                       const tDateTime& date, int32_t language);
