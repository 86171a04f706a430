/*
 * Turns a date into the selections of three drop-down lists whose positions count from 0: the
 * pages read a choice back by adding 1 to the day and month positions and kDateListFirstYear to
 * the year's.
 */
#include "tides/pages/DateDropDowns.h"

#include "base/time/MonthName.h"

tDropDownControl* AsDropDown(const std::unique_ptr<tControl>& control) {
    return dynamic_cast<tDropDownControl*>(control.get());
}

void FillDateDropDowns(tDropDownControl* month, tDropDownControl* year, tDropDownControl* day,
                       const tDateTime& date, int32_t language) {
    if (month) {
        month->Clear();
        for (int32_t m = 1; m <= 12; ++m) month->AddItem(tString(MonthName(language, m)));
        month->SetSelection(static_cast<int16_t>(date.mMonth - 1));
    }
    if (year) {
        year->Clear();
        for (int32_t y = kDateListFirstYear; y <= kDateListLastYear; ++y) {
            tString text;
            text.AppendInt(y);
            year->AddItem(text);
        }
        // The position is the distance from the first year: 2024 selects 24, while 2065 falls back
        // to 0.
        year->SetSelection(static_cast<int16_t>(
            date.mYear > kDateListLastYear ? 0 : date.mYear - kDateListFirstYear));
    }
    if (day) {
        day->Clear();
        for (int32_t d = 1; d <= 31; ++d) {
            tString text;
            text.AppendInt(d);
            day->AddItem(text);
        }
        day->SetSelection(static_cast<int16_t>(date.mDay - 1));
    }
}
