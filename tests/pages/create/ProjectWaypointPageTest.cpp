// The Project Waypoint page: the great-circle projection against GeographicLib, the bearing
// taken modulo 360 and turned true from magnetic, the reference from the cursor, the fix or
// Select Point, compass following until the bearing is edited, and "Project".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/geo/MagneticModel.h"
#include "base/time/DateTime.h"
#include "graphics/controls/NumberEntryControl.h"
#include "pages/create/CreatePagesFixture.h"
#include "pages/create/ProjectWaypointPage.h"
#include "pages/points/SelectPointPage.h"
#include "pages/waypoints/WaypointInfoPage.h"

using namespace createtest;

namespace {

// Pi divided by 180. tPosition takes radians while the tables and tests are written in degrees, so
// angles are multiplied by this on the way in.
constexpr double kDegrees = 0.017453292519943295;

// The direct geodesic problem on the sphere where one arc minute is one nautical mile, from
// GeographicLib, for references given in map units (read back as the unit reads them):
//   echo "lat1 lon1 bearing metres" | GeodSolve -e 6366707.0195 0 -p 9
// with metres = nautical miles × 1852; the expected latitude and longitude in degrees.
struct tGeodCase {
    // The reference is in integer map units, as the page holds it, while the expected result is in
    // degrees and has to be converted before comparison.
    int32_t northing, easting;
    double distanceNm;
    int32_t bearing;
    double latitude, longitude;
};
// The rows start in both hemispheres and run from 41.06 to 2983.61 nautical miles. The row with
// bearing 7 starts in the west and ends at 104.95 degrees east after some 45 degrees of arc, so
// its path passes close by the pole, where a flat approximation would fail.
constexpr tGeodCase kGeodCases[] = {
    {8353584, -13052264, 2911.89, 121, 22.307788080, -73.677313806},
    {7326244, -7589406, 2012.51, 87, 44.337737680, -17.919066068},
    {125064, -13511371, 2883.46, 326, 39.026654538, -154.154989228},
    {-5755092, -15058934, 1417.66, 265, -43.071421888, -168.863367945},
    {-10222728, 14709638, 2855.00, 330, -22.105412787, 109.104267230},
    {-6012697, -11471953, 236.34, 279, -46.795465280, -109.088699605},
    {-811754, -19186565, 1193.60, 156, -25.325847259, -164.128096332},
    {7461617, -5496474, 2701.50, 7, 78.451563663, 104.950138136},
    {-3108595, -8364554, 1280.24, 353, -5.766478423, -77.947289337},
    {1727130, -12167343, 1796.13, 15, 43.994147278, -99.326310436},
    {1173678, 3158913, 41.06, 127, 10.106880328, 29.027604167},
    {-6531263, 5860036, 1349.10, 250, -52.856922888, 16.292827180},
    {10547417, 13834600, 1108.73, 289, 66.934552555, 74.795620027},
    {6756766, -13580551, 428.08, 278, 52.312675282, -134.012670781},
    {3487685, -6278268, 1421.75, 185, 6.348385817, -58.608027938},
    {608215, 15831140, 214.39, 8, 9.011863097, 143.195153562},
    {4037128, -1805074, 2160.02, 113, 15.323205406, 17.855665264},
    {2202213, -6680550, 2052.30, 68, 28.302664964, -23.915870631},
    {9246970, -15799274, 830.56, 61, 67.210681391, -109.704781818},
    {10649031, 19614476, 2903.87, 248, 31.171794806, 122.665641138},
    {8780918, 2826743, 2512.87, 207, 22.023121978, 6.395697395},
    {8764451, -1361349, 2983.61, 324, 59.508557304, -130.162631183},
    {-4000879, -4973520, 703.24, 86, -32.292576034, -30.957974097},
    {-5821054, 12514049, 111.30, 206, -48.035886383, 111.577789858},
};

// Checks each axis on its own, with the limit included. Northings are subtracted directly. The
// easting difference is widened to 64 bits, since two int32 values far apart could overflow, and
// then wrapped, so that points just either side of 180 degrees count as neighbours.
void ExpectNear(const tMercatorPoint& actual, const tMercatorPoint& expected, int32_t units,
                const std::string& what) {
    EXPECT_LE(std::abs(actual.mY - expected.mY), units) << what;
    EXPECT_LE(std::abs(int64_t{tMercatorPoint::WrapDeltaX(int64_t{actual.mX} - expected.mX)}),
              units)
        << what;
}

// The last two arguments, false and 0, leave the bearing as true, matching the table. Both points
// are rounded to whole map units, the expected one after starting from decimal degrees, hence the
// tolerance of 2 units.
TEST(ProjectWaypointTest, ProjectionMatchesGeodesicsOnTheNauticalMileSphere) {
    for (const tGeodCase& c : kGeodCases) {
        const tMercatorPoint result = tProjectWaypointPage::Project(
            tMercatorPoint(c.northing, c.easting), c.distanceNm, c.bearing, false, 0);
        const tMercatorPoint expected(tPosition(c.latitude * kDegrees, c.longitude * kDegrees));
        ExpectNear(result, expected, 2,
                   std::to_string(c.northing) + "," + std::to_string(c.easting) + " " +
                       std::to_string(c.bearing));
    }
}

// The equator is used for the eastward cases because a course of 90 degrees stays on it, which
// makes the expected longitude simple arithmetic.
TEST(ProjectWaypointTest, SpecialDistancesAndBearings) {
    const tMercatorPoint reference(1234567, -2345678);
    // With distance 0 the bearing of 77 must not matter. One unit is allowed because the reference
    // passes through latitude and longitude and back.
    ExpectNear(tProjectWaypointPage::Project(reference, 0.0, 77, false, 0), reference, 1,
               "distance 0");
    // East along the equator: one arc minute of longitude per nautical mile.
    const tMercatorPoint equator = tProjectWaypointPage::Project({0, 0}, 60.0, 90, false, 0);
    // 60 nautical miles are 60 arc minutes, so the result is exactly one degree east, without a
    // tolerance.
    EXPECT_EQ(equator, tMercatorPoint(tPosition(0.0, 1.0 * kDegrees)));
    // Past 180 degrees the longitude comes back on the other side.
    const tMercatorPoint nearLine(tPosition(0.0, 179.5 * kDegrees));
    // 179.5 plus 1 degree gives 180.5, which has to come out as -179.5.
    ExpectNear(tProjectWaypointPage::Project(nearLine, 60.0, 90, false, 0),
               tMercatorPoint(tPosition(0.0, -179.5 * kDegrees)), 1, "date line");
    // 360 to 399 degrees are taken modulo 360.
    for (int32_t bearing : {360, 370, 399})
        EXPECT_EQ(tProjectWaypointPage::Project(reference, 321.0, bearing, false, 0),
                  tProjectWaypointPage::Project(reference, 321.0, bearing - 360, false, 0))
            << bearing;
}

// Besides the common fixture state, these tests change the compass calibration and the UTC time,
// both held by objects that outlive the test.
class ProjectWaypointPageTest : public tCreatePagesTest {
protected:
    void TearDown() override {
        mPage = nullptr;
        tSensorCalibration sensors;
        EventGenerator().ApplySensorCalibration(sensors);
        {
            // The block gives the mutex back before the base TearDown runs, because SetFix there
            // locks the same one.
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mUtcTime = tDateTime();
        }
        tCreatePagesTest::TearDown();
    }
    // The page is built directly on mParent with a default request, not through the window
    // factory. The reference is picked at opening, so the cursor, the fix, the units and the
    // product flags have to be set before this call.
    void OpenPage() {
        mPage = MakeRef<tProjectWaypointPage>(mParent, tPointRequest());
        mPage->HandleEvent(kEventOpen);
        Drain();
    }
    // Gives null when the slot holds another kind of control, so it is meant only for the distance
    // and bearing slots.
    tNumberEntryControl* Entry(int16_t slot) {
        return dynamic_cast<tNumberEntryControl*>(mPage->ControlAt(slot));
    }
    // The user's entry of a value, as the window base reports it.
    void Enter(int16_t slot, int32_t value, bool decimals = false) {
        // The value is set and then reported while the page's lock is held. Setting it alone is
        // not enough: OnControlChanged is what tells the page of a user's edit. The distance is
        // entered as a float, the bearing as an integer, so the flag must fit the slot.
        tWindowLock lock(mPage->Mutex());
        if (decimals)
            Entry(slot)->SetFloatValue(static_cast<float>(value));
        else
            Entry(slot)->SetIntValue(value);
        mPage->OnControlChanged(slot);
    }
    void Press(int16_t slot) {
        // Goes straight to the button handler, past focus and keys, and so takes the lock itself.
        tWindowLock lock(mPage->Mutex());
        mPage->OnButtonPressed(slot);
    }
    // Starts from a default time and sets only the year and month. A test that works out an
    // expected value must fill its own tDateTime the same way to get the same seconds.
    void SetUtc(int32_t year, int32_t month) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mUtcTime = tDateTime();
        NavigationMonitor().mUtcTime.mYear = static_cast<int16_t>(year);
        NavigationMonitor().mUtcTime.mMonth = static_cast<int16_t>(month);
    }
    std::string Label(int16_t slot) { return PlainText(mPage->ControlAt(slot)->mCaption); }

    tRefPtr<tProjectWaypointPage> mPage;
};

// The first case has both sources valid and shows that the cursor wins; the second hides the
// cursor and falls back on the fix. The no-reference case comes last on purpose, because its page
// is the one used after the loop.
TEST_F(ProjectWaypointPageTest, TheReferenceIsTheCursorElseTheFixElseNone) {
    const tMercatorPoint cursor(700000, -800000);
    const tPosition fix(0.4, 0.5);
    struct tCase {
        bool cursorShown, fixValid;
        bool set;
        tMercatorPoint reference;
    };
    const tCase cases[] = {
        {true, true, true, cursor},
        {false, true, true, tMercatorPoint(fix)},
        {false, false, false, tMercatorPoint()},
    };
    for (const tCase& c : cases) {
        SetCursor(c.cursorShown, cursor);
        SetFix(fix, 0.0, c.fixValid, true);
        OpenPage();
        EXPECT_EQ(mPage->ReferenceSet(), c.set);
        // Without a reference its value carries no meaning, so only the flag is checked.
        if (c.set) {
            EXPECT_EQ(mPage->Reference(), c.reference);
        }
        EXPECT_FALSE(Label(tProjectWaypointPage::kLatitude).empty());
    }
    // Without a reference "Project" explains and stays.
    Press(tProjectWaypointPage::kProject);
    EXPECT_EQ(BoxText(), "Error: You have not chosen a waypoint to project from.");
    EXPECT_EQ(Commands().find("close 1/2021"), std::string::npos);
    EXPECT_EQ(WaypointCount(), 0);
}

TEST_F(ProjectWaypointPageTest, ProjectStoresTheProjectedPointWithAltitudeZero) {
    SetUnits({1, 0, 0, 0, 0, 0});  // nautical miles, true bearings
    // The map origin is a full reference: the shown flag decides, not the coordinates being other
    // than zero.
    SetCursor(true, tMercatorPoint(0, 0));
    OpenPage();
    EXPECT_EQ(Label(tProjectWaypointPage::kDistanceUnit), "nm");
    EXPECT_EQ(Label(tProjectWaypointPage::kReferenceName), "true");
    Enter(tProjectWaypointPage::kDistance, 60, true);
    Enter(tProjectWaypointPage::kBearing, 90);
    // 60 nautical miles due east from the origin make one degree of longitude. The projection is
    // already current after the entries, before the button is pressed.
    EXPECT_EQ(mPage->Projected(), tMercatorPoint(tPosition(0.0, 1.0 * kDegrees)));
    Press(tProjectWaypointPage::kProject);
    EXPECT_NE(Commands().find("close 1/2021"), std::string::npos);
    ASSERT_EQ(WaypointCount(), 1);
    EXPECT_EQ(Stored(0).mPosition, mPage->Projected());
    EXPECT_EQ(Stored(0).mAltitude, 0);
    tWaypointInfoPage* info = LastPushed<tWaypointInfoPage>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Parent().Get(), mPage.Get());
    // In contrast to the Create Waypoint page, which posts event 34, a projected waypoint posts
    // nothing.
    EXPECT_TRUE(mMarking.events.empty());
}

// The page converts the typed kilometres to nautical miles before projecting: 1852 km divided by
// about 1.852 gives about 1000.
TEST_F(ProjectWaypointPageTest, DistancesAreTypedInTheDisplayUnit) {
    SetUnits({2, 0, 0, 0, 0, 0});  // kilometres
    SetCursor(true, tMercatorPoint(0, 0));
    OpenPage();
    EXPECT_EQ(Label(tProjectWaypointPage::kDistanceUnit), "km");
    Enter(tProjectWaypointPage::kBearing, 90);
    Enter(tProjectWaypointPage::kDistance, 1852, true);
    // The tolerance is 0, so the divisor has to be written with these exact digits; a rounded
    // 1.852 is a slightly different number.
    ExpectNear(mPage->Projected(),
               tProjectWaypointPage::Project({0, 0}, 1852 / 1.8519999999942989, 90, false, 0), 0,
               "km");
}

TEST_F(ProjectWaypointPageTest, MagneticBearingsAreTurnedByTheDeclinationAtTheReference) {
    // Compared with the true-bearing test only the fifth entry differs, and it switches the
    // bearing to magnetic.
    SetUnits({1, 0, 0, 0, 1, 0});  // nautical miles, magnetic bearings
    const tMercatorPoint reference(tPosition(45.0 * kDegrees, -100.0 * kDegrees));
    SetCursor(true, reference);
    SetUtc(2004, 6);
    OpenPage();
    EXPECT_EQ(Label(tProjectWaypointPage::kReferenceName), "mag");
    Enter(tProjectWaypointPage::kDistance, 500, true);
    Enter(tProjectWaypointPage::kBearing, 30);

    tMagneticModel model;
    tDateTime utc;
    utc.mYear = 2004;
    utc.mMonth = 6;
    // The model needs both the time and the position before it is asked for a declination.
    model.SetTime(utc.ToSeconds());
    model.SetPosition(tPosition(reference));
    // Guards the test itself: with a declination near zero, a page that ignored it would pass as
    // well.
    ASSERT_GT(std::fabs(model.Declination()), 1.0 * kDegrees);
    tPosition expected(reference);
    // The model works in radians, so the 30 degrees are converted before they are turned to true.
    expected.Project(500.0, model.MagneticToTrue(30 * kDegrees));
    ExpectNear(mPage->Projected(), tMercatorPoint(expected), 0, "magnetic");

    // The UTC date counts: another year gives another declination.
    SetUtc(2009, 6);
    // The same bearing is entered again to make the page calculate anew. With distance and
    // reference unchanged, a different point can only come from the new date.
    Enter(tProjectWaypointPage::kBearing, 30);
    EXPECT_NE(mPage->Projected(), tMercatorPoint(expected));
}

TEST_F(ProjectWaypointPageTest, TheCompassFillsTheBearingUntilItIsEdited) {
    // Static, because SetProductFlags receives only a pointer and the flags have to stay valid
    // after the call.
    static const tProductFlags kSensors{0, true, false, false, false};
    SetProductFlags(&kSensors);
    tSensorCalibration sensors;
    sensors.compassOn = 1;
    sensors.compassHeading = 123;
    EventGenerator().ApplySensorCalibration(sensors);
    SetCursor(true, tMercatorPoint(0, 0));
    OpenPage();
    EXPECT_TRUE(mPage->FollowsCompass());
    // The paint event is what brings the current heading into the entry, so it is sent before the
    // value is read.
    mPage->HandleEvent(kEventPaintActive);
    EXPECT_EQ(Entry(tProjectWaypointPage::kBearing)->GetIntValue(), 123);

    Enter(tProjectWaypointPage::kBearing, 45);
    EXPECT_FALSE(mPage->FollowsCompass());
    // The heading moves from 123 to 200 after the user typed 45. The entry keeps 45 through the
    // next paint, so the edit has ended the following for this page.
    sensors.compassHeading = 200;
    EventGenerator().ApplySensorCalibration(sensors);
    mPage->HandleEvent(kEventPaintActive);
    EXPECT_EQ(Entry(tProjectWaypointPage::kBearing)->GetIntValue(), 45);

    // Without the sensors the compass is not followed.
    SetProductFlags(nullptr);
    static const tProductFlags kPlain{};
    // The calibration still has the compass on with heading 200, and the new page has not been
    // edited. Only the product flags can therefore account for the bearing staying at 0.
    SetProductFlags(&kPlain);
    OpenPage();
    mPage->HandleEvent(kEventPaintActive);
    EXPECT_EQ(Entry(tProjectWaypointPage::kBearing)->GetIntValue(), 0);
}

TEST_F(ProjectWaypointPageTest, SetReferenceAsksSelectPointAndTakesItsAnswer) {
    // SetUp left no cursor and no fix, so the page opens without a reference and the answer below
    // is the only source of one.
    OpenPage();
    EXPECT_FALSE(mPage->ReferenceSet());
    Press(tProjectWaypointPage::kSetReference);
    auto* select = LastPushed<tSelectPointPage>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->Parent().Get(), mPage.Get());
    EXPECT_EQ(Commands().find("close 1/2021"), std::string::npos);

    const tMercatorPoint chosen(tPosition(0.3, -0.2));
    // The answer is delivered directly through the static callback, which gets the page as a plain
    // window reference and has to find its own type again. Unlike in Enter and Press, the test
    // takes no lock around the call.
    tProjectWaypointPage::OnReferenceChosen(tRefPtr<tWindow>(mPage.Get()), chosen, tString("CAMP"));
    EXPECT_TRUE(mPage->ReferenceSet());
    EXPECT_EQ(mPage->Reference(), chosen);
    // Distance and bearing are still 0, yet the projection must follow the new reference at once.
    // The expected value goes through Project as well, so any rounding on the way is the same and
    // the two can be compared exactly.
    EXPECT_EQ(mPage->Projected(), tProjectWaypointPage::Project(chosen, 0.0, 0, false, 0));
}

}  // namespace
