// The popup help of the menu rows whose pages give it: the English text each row shows.
#include <gtest/gtest.h>

#include <string>

#include "windows/menus/MenuItem.h"

namespace {

TEST(MenuItemHelp, RowsShowTheHelpTheirPagesGive) {
    const struct {
        int32_t item;
        const char* help;
    } cases[] = {
        {12, "Allows you to adjust the widths of the two windows."},
        {2001, "Turn GPS alarms on or off and change alarm thresholds."},
        {2007,
         "Select the coordinate system to use when displaying and entering position "
         "coordinates."},
        {2010, "Select the datum to use when displaying and entering position coordinates."},
        {2012, "Configure a communications port to send or receive data."},
        {2013, "Produce a simulated GPS position."},
        {2018, "View the differential GPS status information."},
        {2058,
         "Select the alternate coordinate system to use when displaying position "
         "coordinates."},
        {2065, "To calibrate the compass."},
        {2071, "To calibrate the altimeter."},
    };
    for (const auto& c : cases) {
        const tMenuItemRecord* record = FindMenuItemRecord(c.item);
        ASSERT_NE(record, nullptr) << c.item;
        EXPECT_EQ(std::string(record->help[0]), c.help) << c.item;
    }
}

}  // namespace
