// The control types of every page's layout table, as the subsystems register their pages: one
// title row, no row left untyped but the group frames meant as such, and the types of the
// pages listed below as they appear in their tables (a page not registered yet is skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/controls/LayoutTables.h"
#include "pages/PagesUserDataFunctions.h"
#include "pages/mapsetup/MapSetupPages.h"
#include "pages/gps/GpsPages.h"
#include "pages/setup/SetupPages.h"
#include "tides/pages/TidesPages.h"

namespace {

// Rows that are group frames on purpose: (page, slot).
const std::vector<std::pair<std::string, int>> kIntendedFrames = {
    {"tCreateWaypointPage", 8},
    {"tTidePage", 7},
    {"tTidePage", 24},
    {"tCurrentPage", 12},
    {"tCurrentPage", 29},
    {"tConfigureMapFixPage", 4},
    {"tTrailStylePage", 2},
};

constexpr int L = kLayoutLabel, P = kLayoutProgress, B = kLayoutButton, C = kLayoutCheckBox,
              R = kLayoutRadioButton, D = kLayoutDropDown, CL = kLayoutColumnList,
              A = kLayoutSelector, V = kLayoutTextView, N = kLayoutNumberEntry,
              E = kLayoutTextEntry, F = kLayoutFrame, T = kLayoutTitle, LB = kLayoutListBox,
              TE = kLayoutTimeEntry, TL = kLayoutTreeList;

// Each page's rows in table order: {slot, type}.
using tRows = std::vector<std::pair<int, int>>;
const std::map<std::string, tRows> kExpected = {
    {"tSoftwareUpdateWindow", {{3, P}, {2, L}, {1, L}, {0, T}}},
    {"tFindAddressPage", {{3, B}, {2, E}, {1, E}, {0, N}, {4, T}}},
    {"tAddressesPage", {{0, CL}, {1, T}}},
    {"tAverageWaypointPage", {{0, B}, {5, L}, {4, L}, {3, L}, {2, L}, {1, T}}},
    {"tFindByNamePage", {{1, CL}, {0, E}, {2, T}}},
    {"tFindResultsPage", {{1, D}, {0, E}, {6, L}, {2, CL}, {4, L}, {3, T}, {5, L}}},
    {"tCreateWaypointPage",
     {{1, R}, {0, B}, {6, R}, {5, R}, {4, R}, {3, R}, {2, R}, {8, F}, {7, T}}},
    {"tEditRoutePage", {{0, A}, {4, L}, {3, L}, {1, CL}, {2, T}, {5, L}}},
    {"tEditTrailPage", {{7, B}, {5, B}, {4, B}, {3, C}, {2, C}, {1, N}, {0, E}, {6, T}}},
    {"tTransferMyDataPage", {{3, B}, {0, D}, {1, E}, {5, P}, {2, B}, {4, T}}},
    {"tHighwayExitPage", {{1, CL}, {0, A}, {3, V}, {2, T}}},
    {"tFindByPage", {{3, B}, {2, B}, {0, B}, {1, B}, {4, T}}},
    {"tFindExitPage", {{1, CL}, {0, E}, {2, T}}},
    {"tDeleteIconsPage", {{2, B}, {1, B}, {0, B}, {3, T}}},
    {"tIntersectionsPage", {{0, CL}, {1, T}}},
    {"tProjectWaypointPage",
     {{3, B}, {8, L}, {7, L}, {2, B}, {6, L}, {5, L}, {1, N}, {0, N}, {4, T}}},
    {"tRoutesPage", {{4, L}, {3, L}, {1, CL}, {0, A}, {2, T}}},
    {"tEditRouteWaypointsPage", {{6, B}, {4, B}, {3, B}, {2, B}, {1, B}, {0, B}, {5, T}}},
    {"tExitServicesPage", {{0, V}, {2, V}, {1, T}}},
    {"tStreetsFoundPage", {{0, CL}, {1, T}}},
    {"tFindIntersectionPage", {{4, B}, {3, B}, {2, E}, {1, E}, {0, E}, {5, T}}},
    {"tTrailOptionsPage", {{7, L}, {0, C}, {2, D}, {1, C}, {6, L}, {4, N}, {3, N}, {5, T}}},
    {"tTrailsPage", {{0, A}, {1, CL}, {2, T}}},
    {"tWaypointInfoPage", {{0, A}, {1, V}, {2, T}}},
    {"tComPortPage",
     {{0, D}, {1, C}, {2, C}, {3, C}, {4, B}, {5, C}, {6, C}, {7, C}, {8, B}, {9, T}}},
    {"tConfigureNmeaPage", {{0, C}, {1, C}, {2, C}, {3, C}, {4, C}, {5, T}}},
    {"tConfigureDgpsPage", {{0, N}, {5, L}, {1, D}, {6, L}, {2, C}, {3, B}, {4, T}}},
    {"tDgpsStatusPage",
     {{1, N}, {4, L}, {10, N}, {5, N}, {6, L}, {2, N}, {7, L}, {8, N}, {9, L}, {3, N}, {0, T}}},
    {"tCoordSystemPage", {{0, LB}, {4, L}, {5, L}, {1, B}, {2, B}, {3, T}}},
    {"tMapDatumPage", {{0, LB}, {1, T}}},
    {"tConfigureLoranPage", {{0, D}, {1, D}, {2, D}, {3, T}}},
    {"tConfigureMapFixPage", {{0, N}, {3, L}, {1, B}, {4, F}, {5, L}, {6, L}, {2, T}}},
    {"tTimeSettingsPage", {{0, TE}, {1, D}, {2, D}, {3, D}, {5, B}, {7, L}, {6, L}, {4, T}}},
    {"tDaylightSavingPage", {{0, D}, {2, L}, {3, L}, {1, T}}},
    {"tMapDataPage", {{0, D}, {1, C}, {2, C}, {3, C}, {4, C}, {5, C}, {6, D}, {7, T}}},
    {"tMapOrientationPage", {{0, R}, {1, R}, {2, R}, {3, R}, {4, T}}},
    {"tMapCategoriesPage", {{0, CL}, {1, T}, {2, A}}},
    {"tCustomizeWindowPage", {{0, LB}, {1, T}}},
    {"tDataViewerPage", {{0, TL}, {1, T}}},
    {"tUseIndoorsPage", {{0, B}, {1, B}, {2, T}, {3, L}}},
    {"tPowerSavePage", {{0, kLayoutSlider}, {1, T}, {2, L}, {3, L}, {4, L}}},
    {"tGpsStatusPage", {{0, CL}, {1, T}, {2, L}, {3, L}, {4, L}, {5, L}, {6, L}, {7, L}}},
    {"tAltitudeCalibrationPage", {{0, N}, {1, C}, {2, B}, {3, T}}},
};

class LayoutTypesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterPages();
        RegisterSetupPages();
        RegisterMapSetupPages();
        RegisterGpsPages();
        RegisterTidesPages();
    }
};

}  // namespace

TEST_F(LayoutTypesTest, EveryTableHasOneTitleAndOnlyItsIntendedFrames) {
    ASSERT_GE(LayoutTables().size(), 2u);
    for (const tLayoutTable& table : LayoutTables()) {
        SCOPED_TRACE(table.page);
        int titles = 0;
        for (const tWindowLayoutRecord& row : table.rows) {
            if (row.type == kLayoutTitle) ++titles;
            if (row.type != kLayoutFrame) continue;
            const std::pair<std::string, int> frame{table.page, row.index};
            EXPECT_NE(std::find(kIntendedFrames.begin(), kIntendedFrames.end(), frame),
                      kIntendedFrames.end())
                << "slot " << int{row.index} << " is untyped";
        }
        EXPECT_EQ(titles, 1);
    }
}

TEST_F(LayoutTypesTest, ThePagesListedHaveTheirTypesInTableOrder) {
    for (const tLayoutTable& table : LayoutTables()) {
        const auto expected = kExpected.find(table.page);
        if (expected == kExpected.end()) continue;
        SCOPED_TRACE(table.page);
        tRows rows;
        for (const tWindowLayoutRecord& row : table.rows) rows.push_back({row.index, row.type});
        EXPECT_EQ(rows, expected->second);
    }
}
