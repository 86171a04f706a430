// NMEA lines that are not fix data: waypoints and distress calls under "NMEA Input", the
// built-in-test request, receiver commands passed on, and the factory test mode's cold starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../nmea/NmeaTestSentences.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/GpsRig.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/serial/SerialPortSettings.h"
#include "storage/store/DataStorage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/FlashLog.h"
#include "support/KernelHarness.h"
#include "support/gps/ReceivedWaypoints.h"
#include "windows/groups/GroupManager.h"

using gpstest::tGpsRig;
using nmeatest::kDeg;
using nmeatest::Sentence;

namespace {

// The unit's one store on a scratch file, started once; each test begins without waypoints.
void StartStore() {
    // The guard makes the scratch file and the store start-up happen on the first call only. Later
    // calls go straight to the deletion at the end, so all rigs in the process share one running
    // store.
    static bool started = false;
    if (!started) {
        static std::string dir = [] {
            // mkdtemp writes the unique suffix over the X characters in place, so the template has
            // to be a writable array and not a pointer to a literal.
            char path[] = "/tmp/gpsstoreXXXXXX";
            return std::string(mkdtemp(path));
        }();
        // The path is set and the parts are attached before StartUp, so that the store comes up on
        // the scratch file.
        TheFlashLog().SetPath((dir + "/unit.dat").c_str());
        AttachStoreParts();
        TheDataStore().StartUp();
        started = true;
    }
    // Runs on each call, the first included. Without it, waypoints left by an earlier rig would
    // upset the size checks, which expect exactly none or one.
    tDataStorageClient().DeleteAllWaypoints();
}

std::string Text(const tString& text) { return NmeaText(text); }

// Holds copies of the fields the tests compare, so that a result stays usable after the store's
// callback has returned.
struct tStored {
    std::string name;
    std::string note;
    int32_t symbol;
    tPosition position;
    int32_t time;
};

// Copies each waypoint in the order the store visits them. The tests read element 0 only after
// asserting that exactly one waypoint exists, so they don't depend on that order.
std::vector<tStored> Waypoints() {
    std::vector<tStored> out;
    ForEachStoredWaypoint([&](const tWaypoint& waypoint) {
        out.push_back({Text(waypoint.mName), Text(waypoint.mComment), waypoint.mSymbol,
                       tPosition(waypoint.mPosition), waypoint.mTime});
    });
    return out;
}

// A rig whose external port takes NMEA input, with the last time notice at 2026-03-10 12:00.
struct tInputRig : tGpsRig {
    // The base rig is built first, then the store is started and emptied, and only then is
    // waypoint reception set up on it. With false the same set-up runs with NMEA input off.
    explicit tInputRig(bool nmeaInput = true) {
        StartStore();
        SetUpReceivedWaypoints(nmeaInput);
    }
    // Sentence frames the body with "$" and a "*" checksum, while Raw sends its text as given.
    // Mind the different default ports: 1 here, the external port, and 0 in Raw, so receiver
    // sentences sent with Line must name port 0.
    void Line(const std::string& body, int16_t port = 1) { Raw(Sentence(body), port); }
    void Raw(const std::string& line, int16_t port = 0) {
        // Dispatch is called directly instead of posting to a server task, and the drain follows
        // before returning, so a test can look at the trace and the stored waypoints right after
        // the call.
        server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(line), port));
        Drain();
    }
};

// Expected times lie on 10 March 2026, the day of the rig's last time notice, because the
// sentences themselves carry at most hours and minutes. Seconds(20, 19) is what a call's "2019"
// must become.
int32_t Seconds(int16_t hour, int16_t minute) {
    tDateTime when;
    when.mYear = 2026;
    when.mMonth = 3;
    when.mDay = 10;
    when.mHour = hour;
    when.mMinute = minute;
    return when.ToSeconds();
}

}  // namespace

// Each rejected case spoils one thing: the degree range, the hemisphere letter, the all-zero
// position or the length of the latitude field. A new rig per case empties the store, so the count
// belongs to that sentence alone.
TEST(GpsNmeaServices, WaypointSentences) {
    struct tCase {
        const char* body;
        bool created;
    };
    // clang-format off
    const tCase cases[] = {
        {"GPWPL,4807.038,N,01131.000,E,WPTNME", true},
        {"GPWPL,4807.038,S,01131.000,W,SOUTH",  true},
        {"GPWPL,9007.038,N,01131.000,E,POLE",   false},  // latitude degrees above 89
        {"GPWPL,4807.038,X,01131.000,E,HEMI",   false},
        {"GPWPL,0000.000,N,00000.000,E,ZERO",   false},
        {"GPWPL,480,N,01131.000,E,SHORT",       false},
    };
    // clang-format on
    for (const tCase& c : cases) {
        RunInTask([&] {
            tInputRig rig;
            rig.Line(c.body);
            const std::vector<tStored> stored = Waypoints();
            ASSERT_EQ(stored.size(), c.created ? 1u : 0u) << c.body;
            // The line is consumed either way: nothing is stored in a slot.
            EXPECT_TRUE(rig.server.Nmea().Slot(kNmeaWpl).mText.empty());
            // Leaves only this case's lambda; the loop goes on. A rejected sentence has no element
            // 0 to look at.
            if (!c.created) return;
            EXPECT_EQ(stored[0].symbol, 10000);
            // The sentence has no time field, so the waypoint is stamped with the last time
            // notice, 12:00.
            EXPECT_EQ(stored[0].time, Seconds(12, 0));
            // 4807.038 is 48 degrees and 7.038 minutes, or 48.1173 degrees. The absolute value
            // lets the northern and the southern case share one check.
            EXPECT_NEAR(std::abs(stored[0].position.mLatitude) / kDeg, 48 + 7.038 / 60, 1e-5);
        });
    }
}

TEST(GpsNmeaServices, WaypointsNeedNmeaInput) {
    RunInTask([] {
        tInputRig rig(false);
        rig.Line("GPWPL,4807.038,N,01131.000,E,WPTNME");
        rig.Line("CDDSC,12,3380400790,12,10,00,,,,,,S");
        EXPECT_TRUE(Waypoints().empty());
    });
}

TEST(GpsNmeaServices, ManOverboardCallWithoutExpansion) {
    RunInTask([] {
        tInputRig rig;
        // 1423108312 splits into quadrant 1, latitude 42 degrees 31 minutes and longitude 083
        // degrees 12 minutes, and 2019 is 20:19. The closing S means no expansion follows, so the
        // call is stored at once.
        rig.Line("CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,S");
        const std::vector<tStored> stored = Waypoints();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].name, "3380400790");
        EXPECT_EQ(stored[0].symbol, 110);
        EXPECT_EQ(stored[0].note, "Man Over Board");
        EXPECT_EQ(stored[0].time, Seconds(20, 19));
        // Quadrant 1: north and west.
        EXPECT_NEAR(stored[0].position.mLatitude / kDeg, 42 + 31 / 60.0, 1e-5);
        // 83 degrees 12 minutes is 83.2 degrees, negative because quadrant 1 lies west.
        EXPECT_NEAR(stored[0].position.mLongitude / kDeg, -(83 + 12 / 60.0), 1e-5);
    });
}

// In these cases the symbol follows the category, 110 for "12" and 112 for "00", while the note
// follows the nature of the distress.
TEST(GpsNmeaServices, DistressCallNotes) {
    struct tCase {
        const char* category;
        const char* nature;
        int32_t symbol;
        const char* note;
    };
    // clang-format off
    const tCase cases[] = {
        {"12", "00", 110, "Fire, explosion"},
        {"00", "09", 112, "Piracy/Armed robbery attack"},
        {"00", "07", 112, "Undesignated distress"},
        {"00", "5",  112, ""},  // a nature of other than two characters gives no note
    };
    // clang-format on
    for (const tCase& c : cases) {
        RunInTask([&] {
            tInputRig rig;
            // Position and time are left empty, which still has to give one waypoint: a missing
            // position doesn't drop the call, unlike a malformed one.
            rig.Line(std::string("CDDSC,12,3380400790,") + c.category + "," + c.nature +
                     ",00,,,,,,S");
            const std::vector<tStored> stored = Waypoints();
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].symbol, c.symbol);
            EXPECT_EQ(stored[0].note, c.note);
        });
    }
}

// The call's time is a time of the last notice's day: hours past 23, minutes past 59 or other
// than four digits give the call no time, as a call without the field has.
TEST(GpsNmeaServices, CallTimesOutsideTheDayAreNotTaken) {
    // The value of "no time" is taken from a call whose time field is empty, not written as a
    // constant. This run has to come before the table, which copies the value into its entries.
    int32_t none = 0;
    RunInTask([&] {
        tInputRig rig;
        rig.Line("CDDSC,12,3380400790,12,10,00,1423108312,,,,,S");
        const std::vector<tStored> stored = Waypoints();
        ASSERT_EQ(stored.size(), 1u);
        none = stored[0].time;
    });
    // The last three entries are four characters long, so a length check alone would let them
    // through; the sign, the point and the blank must each be refused as not being digits.
    const std::pair<const char*, int32_t> cases[] = {
        {"2359", Seconds(23, 59)}, {"0000", Seconds(0, 0)}, {"2400", none}, {"1260", none},
        {"9999", none},            {"-105", none},          {"1.05", none}, {" 105", none},
    };
    for (const auto& [time, expected] : cases) {
        RunInTask([&] {
            tInputRig rig;
            rig.Line(std::string("CDDSC,12,3380400790,12,10,00,1423108312,") + time + ",,,,S");
            const std::vector<tStored> stored = Waypoints();
            // A bad time costs the call only its time; the waypoint itself is still stored.
            ASSERT_EQ(stored.size(), 1u) << time;
            EXPECT_EQ(stored[0].time, expected) << time;
        });
    }
}

// Each line differs from the good call in one field: no caller number, quadrant 9, longitude 181
// degrees 12 minutes, and latitude minutes of 61. Here the whole call is refused, not just the bad
// field.
TEST(GpsNmeaServices, BadDistressCallsAreDropped) {
    for (const char* body : {"CDDSC,12,,12,10,00,1423108312,2019,,,,S",
                             "CDDSC,12,3380400790,12,10,00,1923108312,2019,,,,S",
                             "CDDSC,12,3380400790,12,10,00,1423118112,2019,,,,S",
                             "CDDSC,12,3380400790,12,10,00,1426108312,2019,,,,S"}) {
        RunInTask([&] {
            tInputRig rig;
            rig.Line(body);
            EXPECT_TRUE(Waypoints().empty()) << body;
        });
    }
}

TEST(GpsNmeaServices, ExpansionCompletesTheCallAndReplacesItsEarlierWaypoint) {
    RunInTask([] {
        tInputRig rig;
        // An earlier report of the same call, already stored without its expansion.
        rig.Line("CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,S");
        // Makes sure there is an earlier waypoint to replace; otherwise a count of one at the end
        // would not tell replacing from adding.
        ASSERT_EQ(Waypoints().size(), 1u);
        rig.Line("CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,E");
        EXPECT_EQ(Waypoints().size(), 1u);  // pending until the expansion ends
        // Another station's expansion changes nothing and goes on to its slot.
        rig.Line("CDDSE,1,1,A,3380400999,00,45894494");
        EXPECT_EQ(Waypoints().size(), 1u);
        // Sentence 1 of 2 from the right station. Its data are collected, but the stored waypoint
        // stays as it was until sentence 2 arrives.
        rig.Line("CDDSE,2,1,A,3380400790,00,45894494,02,1234A");
        EXPECT_EQ(Waypoints().size(), 1u);
        rig.Line("CDDSE,2,2,A,3380400790,03,2705A,06,4");
        const std::vector<tStored> stored = Waypoints();
        // Still one: the completed call has taken the place of the waypoint from the first report.
        ASSERT_EQ(stored.size(), 1u);
        // The lines follow the order in which the codes came, 02, 03 and 06, across both
        // sentences. The trailing letter of 1234A and 2705A is not carried into the note.
        EXPECT_EQ(stored[0].note,
                  "Man Over Board\nVessel Speed:  1234 Knots\nVessel Course (true):  2705 Degs\n"
                  "Number of People on vessel:  4");
        // The eight digits 45894494 are two groups of decimal minutes: 0.4589 is added to the
        // latitude's 31 and 0.4494 to the longitude's 12. The sign is applied after the sum, so a
        // western longitude grows away from zero.
        EXPECT_NEAR(stored[0].position.mLatitude / kDeg, 42 + (31 + 0.4589) / 60.0, 1e-5);
        EXPECT_NEAR(stored[0].position.mLongitude / kDeg, -(83 + (12 + 0.4494) / 60.0), 1e-5);
        EXPECT_EQ(stored[0].symbol, 110);
    });
}

TEST(GpsNmeaServices, ShortExpansionDataIsSafe) {
    RunInTask([] {
        tInputRig rig;
        rig.Line("CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,E");
        // Enhanced position data under 8 characters is ignored; empty speed and course data
        // are kept empty.
        rig.Line("CDDSE,1,1,A,3380400790,00,4589,02,,03,");
        const std::vector<tStored> stored = Waypoints();
        ASSERT_EQ(stored.size(), 1u);
        // With an empty value the label and the unit are still written, with only blanks between
        // them. No line for people on board appears, as code 06 was not sent.
        EXPECT_EQ(stored[0].note,
                  "Man Over Board\nVessel Speed:   Knots\nVessel Course (true):   Degs");
        // The four characters 4589 don't refine anything, so the latitude remains at the call's
        // own 42 degrees 31 minutes.
        EXPECT_NEAR(stored[0].position.mLatitude / kDeg, 42 + 31 / 60.0, 1e-5);
    });
}

TEST(GpsNmeaServices, ExpansionWithoutPendingCallIsStored) {
    RunInTask([] {
        tInputRig rig;
        rig.Line("CDDSE,1,1,A,3380400790,00,45894494");
        EXPECT_TRUE(Waypoints().empty());
        // With no call waiting, the sentence is not consumed but kept in its slot like other
        // stored sentences.
        EXPECT_FALSE(rig.server.Nmea().Slot(kNmeaDse).mText.empty());
    });
}

TEST(GpsNmeaServices, BuiltInTestAnswers) {
    // The answer waits one kernel tick: the test thread gives the ticks.
    tKernelHarness harness;
    harness.Start(10, "Test", [] {
        tInputRig rig(false);
        rig.Raw("$PRWIIBIT,1\r\n");
        EXPECT_TRUE(rig.trace.empty());  // only while the burn-in test runs
        // From here the same request is answered, so the flag alone accounts for the difference
        // from the empty trace above.
        TestsServer().SetBurnInFlag(1);
        rig.Raw("$PRWIIBIT,1\r\n");
        ASSERT_EQ(rig.trace.size(), 1u);
        EXPECT_EQ(rig.trace[0], std::string("port1 ") + tGpsServer::kBuiltInTestAbsent);
        rig.Line("GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,", 0);
        // Removes the first answer and whatever the RMC line caused, so that the count below
        // covers the second answer only.
        rig.trace.clear();
        rig.Raw("$PRWIIBIT,1\r\n");
        ASSERT_EQ(rig.trace.size(), 1u);
        EXPECT_EQ(rig.trace[0], std::string("port1 ") + tGpsServer::kBuiltInTestPresent);
        // Compares with a literal as well, since the check above uses the constant on both sides
        // and would follow a change to its text.
        EXPECT_TRUE(std::string(tGpsServer::kBuiltInTestPresent).find("0000,0001,0,0") !=
                    std::string::npos);
    });
    // Two of the three requests are answered, each after one tick, so four ticks are enough for
    // the task to finish.
    for (int32_t i = 0; i < 4; ++i) harness.Tick();
    harness.Finish();
}

TEST(GpsNmeaServices, ReceiverCommandIsForwardedWithTheVersionReport) {
    RunInTask([] {
        tInputRig rig(false);
        // This receiver sentence supplies the text that the version report repeats at the end.
        rig.Line("PTSRE,3.5,,,,,Build: 2.1.7", 0);
        rig.Line("GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,", 0);
        rig.trace.clear();
        const std::string command = Sentence("PSRF100,1,9600,8,1,0");
        rig.Raw(command, 1);
        ASSERT_EQ(rig.trace.size(), 2u);
        // rfind with position 0 is a prefix test. It stops at the "*", so the checksum digits are
        // not compared.
        EXPECT_EQ(rig.trace[0].rfind("forward $PSRF100,1,9600,8,1,0*", 0), 0u) << rig.trace[0];
        EXPECT_EQ(rig.trace[1], "version Build: 2.1.7");
    });
}

TEST(GpsNmeaServices, FactoryTestModeColdStartsUntilReported) {
    RunInTask([] {
        // The mode is set before the rig exists and put back after the inner block has destroyed
        // it. Only EXPECT checks stand in between, so a failed check can't skip the reset and
        // leave the mode to later tests.
        GroupManager().SetStartupMode(kStartupFactoryTest);
        {
            tInputRig rig(false);
            auto coldStarts = [&] {
                int32_t n = 0;
                for (const std::string& line : rig.trace) n += line.rfind("$PSRF104,", 0) == 0;
                return n;
            };
            const std::string gga = "GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
            // Makes the output tell the server that its version report was not written, which
            // keeps the cold starts coming with each GGA.
            rig.output.mVersionWritten = false;
            rig.Line(gga, 0);
            rig.Line(gga, 0);
            EXPECT_EQ(coldStarts(), 2);  // the report did not go out: again
            rig.output.mVersionWritten = true;
            rig.Line(gga, 0);
            rig.Line(gga, 0);
            // The third GGA causes one more cold start, and its report goes out; the fourth
            // therefore adds none.
            EXPECT_EQ(coldStarts(), 3);
            // A receiver that reports its version gets one more cold start and report.
            rig.Line("PTSRE,3.5,,,,,Build: 2.1.7", 0);
            rig.Line("GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,", 0);
            // The version and RMC sentences send nothing themselves; the extra cold start waits
            // for the next GGA.
            EXPECT_EQ(coldStarts(), 3);
            rig.trace.clear();
            rig.Line(gga, 0);
            EXPECT_EQ(coldStarts(), 1);
            // The report is the last trace entry, so it comes after the cold start.
            EXPECT_EQ(rig.trace.back(), "version Build: 2.1.7");
            rig.Line(gga, 0);
            EXPECT_EQ(coldStarts(), 1);
        }
        GroupManager().SetStartupMode(kStartupNormal);
    });
}
