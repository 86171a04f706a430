// Position jumps through the whole fix chain: the GPS server's jump filter, Navigation's
// message and the navigation monitor that keeps the odometer, the trip computer and the values
// the trail and the NMEA output are made of. A jump the filter rejects is never travelled: the
// monitor holds the last accepted position, and the move to the first fix accepted after the
// jump is not counted either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "events/navigation/NavigationMonitor.h"
#include "gps/GpsRig.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/serial/LineAssembler.h"
#include "kernel/servers/ServerRegistry.h"

using namespace gpstest;

namespace {

// The navigation monitor's servers: only the distance total is kept.
class tOdometerLinks : public tNavigationLinks {
public:
    tOdometerLinks() { RegisterNavigationLinks(this); }
    ~tOdometerLinks() override { RegisterNavigationLinks(nullptr); }

    void AddDistanceTotal(double nm) override { mOdometer += nm; }
    void SaveLastPosition(const tLastPosition&) override {}
    void SaveTripData(const tTripComputer&) override {}
    void SaveAlarmLatches(const tAlarmLatches&) override {}
    void RaiseAlarm(int32_t) override {}
    void ClearAlarm(int32_t) override {}
    void OpenWindow(int32_t, int32_t) override {}
    void CloseWindow(int32_t, int32_t) override {}
    void PostEvent(int32_t) override {}
    int32_t InterfaceVariant() override { return 0; }
    bool DemoModeOn() override { return false; }
    bool IsDateTimeSetByUser() override { return true; }

    double mOdometer = 0.0;  // nautical miles
};

// GPS server, Navigation and the navigation monitor, joined as in the unit: every published
// fix goes through Navigation to the monitor.
class tChain {
public:
    tChain() {
        ServerRegistry().Clear();
        navigation.Start(own.Address());
        navigation.Subscribe(5, recorder.Address());
        monitor.mTrip.Apply(true, 0.0);
    }
    ~tChain() { ServerRegistry().Clear(); }

    // The fixes the GPS server published since the last call, on to the monitor.
    void Forward() {
        rig.Drain();
        for (; forwarded < rig.fixes.size(); ++forwarded) {
            navigation.Dispatch(*MakeRef<tGpsFixMessage>(uint16_t{0}, rig.fixes[forwarded]));
            tRefPtr<tMessage> message;
            while (recorder.Get(&message) == kMailboxOk) {
                const auto& m = static_cast<const tNavigationMessage&>(*message);
                monitor.OnNavigationUpdate(m.mValues, m.mLegStart, m.mLegDestination);
                shown.push_back(monitor.mValues.mPosition);
            }
        }
    }
    void Epoch(const tGpsFix& fix) {
        rig.Epoch(fix);
        gNow += 1000;
        Forward();
    }

    tOdometerLinks links;
    tGpsRig rig;
    tMailbox own;
    tMailbox recorder;
    tNavigationServer navigation;
    tNavigationMonitor monitor;
    size_t forwarded = 0;
    std::vector<tPosition> shown;  // the monitor's position after each update
};

double Nm(const tPosition& a, const tPosition& b) { return a.ApproxDistanceNm(b); }

tPosition At(double latitude, double longitude) {
    return tPosition(latitude * kDeg, longitude * kDeg);
}

// A fix moving at 10 knots due east from the place, seconds on.
tPosition Moving(const tPosition& from, int32_t seconds) {
    const double radians = 10.0 * seconds * tGpsServer::kRadiansPerKnotSecond;
    return tPosition(from.mLatitude, from.mLongitude + radians / std::cos(from.mLatitude));
}

}  // namespace

TEST(GpsJump, ARejectedJumpIsNeverTravelled) {
    const tPosition hamilton = At(-37.7848, 175.3149);
    const tPosition bend = At(44.0689, -121.3143);
    const tPosition oslo = At(60.0, 10.0);
    struct tCase {
        const char* name;
        std::vector<tPosition> fixes;            // one a second
        std::vector<int> rejected;               // the fixes the filter rejects
        std::vector<std::pair<int, int>> moves;  // the moves travelled, fix to fix
    } const cases[] = {
        {"stationary, one fix far off and back",
         {hamilton, hamilton, bend, hamilton, hamilton, hamilton},
         {2, 3},
         {}},
        {"stationary, then stationary elsewhere", {hamilton, hamilton, bend, bend, bend}, {2}, {}},
        {"moving at 10 knots, one fix far off",
         {oslo, Moving(oslo, 1), Moving(oslo, 2), At(61.0, 10.0), Moving(oslo, 4), Moving(oslo, 5),
          Moving(oslo, 6)},
         {3, 4},
         {{0, 1}, {1, 2}, {2, 5}, {5, 6}}},
        {"moving at 10 knots, then moving elsewhere",
         {oslo, Moving(oslo, 1), Moving(oslo, 2), hamilton, Moving(hamilton, 1),
          Moving(hamilton, 2)},
         {3},
         {{0, 1}, {1, 2}, {4, 5}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunInTask([&] {
            tChain chain;
            tPosition accepted;
            for (size_t i = 0; i < c.fixes.size(); ++i) {
                SCOPED_TRACE(i);
                chain.Epoch(ValidFix(c.fixes[i].mLatitude, c.fixes[i].mLongitude));
                ASSERT_EQ(chain.rig.fixes.size(), i + 1);
                const bool rejected = std::find(c.rejected.begin(), c.rejected.end(),
                                                static_cast<int>(i)) != c.rejected.end();
                EXPECT_EQ(chain.rig.fixes[i].mValid, rejected ? 0 : 1);
                if (!rejected) accepted = c.fixes[i];
                // The held fix is shown valid at the last accepted position; the NMEA output
                // and the trail take it from there.
                EXPECT_EQ(chain.monitor.mValues.mValid, 1);
                EXPECT_EQ(chain.shown.back(), accepted);
            }
            double travelled = 0.0;
            for (const auto& [from, to] : c.moves) travelled += Nm(c.fixes[from], c.fixes[to]);
            EXPECT_NEAR(chain.links.mOdometer, travelled, 1e-9);
            EXPECT_NEAR(chain.monitor.mTrip.mTripDistance, travelled, 1e-9);
        });
    }
}

// Real receivers' logs one after the other, as when a unit is switched from one receiver to
// another far away: the odometer gains what the logs travel alone (the second but its first
// move, whose start the filter rejected) and nothing for the jump.
TEST(GpsJump, OneLogAfterAnotherAddsNothingForTheJump) {
    const std::filesystem::path folder = std::filesystem::path(SHARED_DATA_DIR) / "receiver-logs";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no receiver logs";
    struct tFeed {
        tChain* chain;
    };
    auto feed = [&](tChain& chain, const char* name) {
        tLineAssembler assembler;
        tFeed context{&chain};
        std::ifstream in(folder / name, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            line += "\r\n";
            assembler.Add(
                reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()),
                [](void* self, const uint8_t* text, int32_t length) {
                    std::string sentence(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(length));
                    auto* c = static_cast<tFeed*>(self)->chain;
                    c->rig.server.Dispatch(
                        *MakeRef<tGpsSentenceMessage>(NmeaString(sentence + "\r\n"), 0));
                    if (sentence.size() > 6 && sentence.compare(3, 3, "RMC") == 0) gNow += 1000;
                },
                &context);
            chain.Forward();
        }
    };
    auto alone = [&](const char* name) {
        double odometer = 0.0;
        RunInTask([&] {
            tChain chain;
            feed(chain, name);
            odometer = chain.links.mOdometer;
        });
        return odometer;
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"nmea-01.log", "nmea-02.log"},  // New Zealand, then Oregon
        {"nmea-02.log", "nmea-01.log"},
        {"nmea-07.log", "nmea-04.log"},  // the Netherlands, then New Mexico at 5 knots
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::string(first) + " then " + second);
        const double firstAlone = alone(first);
        const double secondAlone = alone(second);
        RunInTask([&] {
            tChain chain;
            feed(chain, first);
            feed(chain, second);
            EXPECT_GE(chain.links.mOdometer, firstAlone - 1e-9);
            EXPECT_LE(chain.links.mOdometer, firstAlone + secondAlone + 1e-9);
        });
    }
}
