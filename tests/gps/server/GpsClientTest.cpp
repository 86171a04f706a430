// The client's settings getters and setters: defaults written back when a record is missing,
// the stream forms, and what each setter applies.
#include "base/streams/ByteStream.h"
#include "gps/GpsRig.h"
#include "gps/server/GpsClient.h"

using namespace gpstest;

namespace {

// The copy stops at the write position, so the vector's length is exactly the number of bytes
// written. Comparing it with a stored record therefore checks field order, field widths and total
// size at once.
std::vector<uint8_t> Bytes(const std::function<void(tStream&)>& write) {
    tByteStream stream;
    write(stream);
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.WritePosition());
}

// Each getter must do two things on an empty store: fill the caller's value with the default and
// write that default back as a full record.
TEST(GpsClient, GettersOfAnEmptyStoreReturnAndStoreTheDefaults) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        tGpsClient client;
        tGpsPowerSettings power;
        // The caller's struct is made to differ from the defaults first, so the comparison below
        // fails if the getter leaves its argument untouched.
        power.mValues[0] = 7;
        client.GetPowerSettings(&power);
        EXPECT_EQ(power, tGpsPowerSettings{});
        // The first value takes two signed bytes, the second two unsigned ones and the other four
        // take four each: 2 + 2 + 4 * 4 = 20 bytes.
        EXPECT_EQ(settings.Record(81), Bytes([](tStream& s) {
                      s.WriteInt16(0).WriteUInt16(1000).WriteUInt32(400).WriteUInt32(30000);
                      s.WriteUInt32(120000).WriteUInt32(10);
                  }));

        tGpsSimulatorSettings simulator;
        client.GetSimulatorSettings(&simulator);
        EXPECT_EQ(simulator, tGpsSimulatorSettings{});
        // A mile is 1609.344 m and a nautical mile 1852 m, so the speed is held in knots: about
        // 86.8976.
        EXPECT_NEAR(simulator.mSpeed, 100 * 1609.344 / 1852, 1e-9);  // 100 mph
        EXPECT_EQ(settings.Record(23), Bytes([](tStream& s) {
                      s.WriteDouble(0).WriteDouble(0).WriteDouble(0);
                      // The record is compared byte for byte, without the tolerance used above, so
                      // this literal must round to the very double the default holds.
                      s.WriteDouble(86.8976241903323).WriteDouble(0);
                      s.WriteBool(false).WriteBool(true);
                  }));

        struct {
            int32_t record;
            void (tGpsClient::*get)(bool*);
            bool expected;
        } const flags[] = {
            {21, &tGpsClient::GetPositionPinning, false},
            {80, &tGpsClient::GetTrackSmoothing, true},
            {79, &tGpsClient::GetExtPassiveAntenna, false},
        };
        for (const auto& flag : flags) {
            // Starting from the opposite of the expected value proves that the getter wrote its
            // result.
            bool on = !flag.expected;
            (client.*flag.get)(&on);
            EXPECT_EQ(on, flag.expected) << flag.record;
            // The braces make a one-element vector, so the record must be a single byte of 0 or 1.
            EXPECT_EQ(settings.Record(flag.record), std::vector<uint8_t>{flag.expected})
                << flag.record;
        }
    });
}

TEST(GpsClient, ShortRecordKeepsWhatItHoldsAndIsCompleted) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        // Only four of the 20 bytes are there. The getter keeps 1 and 2000, takes 400, 30000,
        // 120000 and 10 from the defaults, and stores the completed record.
        settings.Record(81) = Bytes([](tStream& s) { s.WriteInt16(1).WriteUInt16(2000); });
        tGpsPowerSettings power;
        tGpsClient().GetPowerSettings(&power);
        EXPECT_EQ(power, (tGpsPowerSettings{{1, 2000, 400, 30000, 120000, 10}}));
        EXPECT_EQ(settings.Record(81).size(), 20u);
    });
}

TEST(GpsClient, SettersStoreTheirRecordAndApplyIt) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        std::vector<std::string> trace;
        tTraceOutput output(&trace);
        tGpsClient client;

        // Smoothing defaults to on, so switching it off is the change that can be seen in both the
        // server and the record.
        client.SetTrackSmoothing(false);
        EXPECT_FALSE(GpsServer().TrackSmoothing());
        EXPECT_EQ(settings.Record(80), std::vector<uint8_t>{0});
        client.SetTrackSmoothing(true);

        const int writesBefore = settings.writes;
        client.SetExtPassiveAntenna(true);
        EXPECT_EQ(settings.Record(79), std::vector<uint8_t>{1});
        EXPECT_EQ(settings.writes, writesBefore + 1);
        EXPECT_TRUE(trace.empty());

        client.SetPositionPinning(true);
        EXPECT_EQ(settings.Record(21), std::vector<uint8_t>{1});

        client.SetUseIndoors(true);
        bool indoors = false;
        client.GetUseIndoors(&indoors);
        EXPECT_TRUE(indoors);
        // Indoor use was switched on just before, so this also shows that applying power settings
        // switches it off.
        client.SetPowerSettings(tGpsPowerSettings{{2, 5000, 1, 1, 1, 1}});
        client.GetUseIndoors(&indoors);
        EXPECT_FALSE(indoors);
        // The whole trace is compared: the six values go out in order as one sentence, and the
        // pinning and indoor setters added none.
        EXPECT_EQ(trace, std::vector<std::string>{"$PTSRPWR,2,5000,1,1,1,1"});
        tGpsPowerSettings stored;
        client.GetPowerSettings(&stored);
        EXPECT_EQ(stored.Mode(), 2);
        EXPECT_EQ(stored.UpdatePeriod(), 5000);

        tGpsSimulatorSettings simulator;
        simulator.mLatitude = 0.25;
        simulator.mOn = true;
        client.SetSimulatorSettings(simulator);
        EXPECT_TRUE(GpsServer().SimulatorOn());
        EXPECT_EQ(GpsServer().SimulatorPosition(), tPosition(0.25, 0.0));
        // The same settings with only the switch changed must stop the simulator again.
        simulator.mOn = false;
        client.SetSimulatorSettings(simulator);
        EXPECT_FALSE(GpsServer().SimulatorOn());
    });
}

TEST(GpsClient, DateTimeSetByUserFollowsRecord22) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        tGpsClient client;
        bool set = true;
        client.IsDateTimeSetByUser(&set);
        EXPECT_FALSE(set);
        tDateTime local;
        client.GetDateTime(&local);
        // The time is set to the value just read, so it is the act of setting that counts and not
        // a change of the clock.
        client.SetDateTime(local);
        client.IsDateTimeSetByUser(&set);
        EXPECT_TRUE(set);
        EXPECT_EQ(settings.Record(22).size(), 5u);
        // Emptying the store turns the answer back to false, so it follows the record and is not
        // remembered by the client.
        settings.records.clear();
        client.IsDateTimeSetByUser(&set);
        EXPECT_FALSE(set);
    });
}

}  // namespace
