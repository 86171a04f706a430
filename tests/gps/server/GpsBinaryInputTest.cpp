// The binary receiver protocol through the GPS server: the configuration at the first message,
// the position status, channel summary, visible satellites and differential status messages,
// and a real receiver's frames checked against gpsd's decoding of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "events/generator/EventGeneratorClient.h"
#include "gps/GpsRig.h"
#include "gps/serial/BinarySplitter.h"
#include "gps/serial/SerialPortSettings.h"
#include "support/ToolProcess.h"

using gpstest::kDeg;
using gpstest::tGpsRig;

namespace {

constexpr double kMetresPerFoot = 0.3048;

tReceiverMessage Message(uint16_t id, const std::vector<uint16_t>& words) {
    tReceiverMessage message = tReceiverMessage::Zeros(id, static_cast<uint16_t>(words.size()));
    for (size_t i = 0; i < words.size(); ++i) message.mWords[static_cast<int32_t>(i)] = words[i];
    return message;
}

void Put32(std::vector<uint16_t>* words, int32_t index, int32_t value) {
    (*words)[index] = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
    (*words)[index + 1] = static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16);
}

// A position status message of chosen values.
struct tPositionStatus {
    double latitude = 52.0;  // degrees
    double longitude = 5.0;
    int32_t heightCm = 5535;
    int16_t separationCm = 4712;
    uint16_t validity = 0;
    uint16_t solution = 0;
    uint32_t speedCmPerS = 0;
    uint16_t courseMilliradians = 0;
    uint32_t errorCm = 500;
    int16_t hour = 20;
    int16_t minute = 42;
    int16_t second = 20;

    tReceiverMessage Make() const {
        std::vector<uint16_t> w(49, 0);
        w[4] = validity;
        w[5] = solution;
        const int16_t date[6] = {13, 6, 2005, hour, minute, second};
        for (int32_t i = 0; i < 6; ++i) w[13 + i] = static_cast<uint16_t>(date[i]);
        Put32(&w, 21, static_cast<int32_t>(std::lround(latitude * kDeg * 1e8)));
        Put32(&w, 23, static_cast<int32_t>(std::lround(longitude * kDeg * 1e8)));
        Put32(&w, 25, heightCm);
        w[27] = static_cast<uint16_t>(separationCm);
        Put32(&w, 28, static_cast<int32_t>(speedCmPerS));
        w[30] = courseMilliradians;
        Put32(&w, 34, static_cast<int32_t>(errorCm));
        return Message(1000, w);
    }
};

void Send(tGpsRig& rig, const tReceiverMessage& message) {
    rig.server.Dispatch(*MakeRef<tGpsBinaryMessage>(message));
    rig.Drain();
}

std::vector<uint16_t> Ids(const std::vector<tReceiverMessage>& messages) {
    std::vector<uint16_t> ids;
    for (const tReceiverMessage& message : messages) ids.push_back(message.mId);
    return ids;
}

std::vector<uint16_t> Words(const tReceiverMessage& message) {
    std::vector<uint16_t> words;
    for (int32_t i = 0; i < message.mWords.Count(); ++i) words.push_back(message.mWords[i]);
    return words;
}

}  // namespace

TEST(GpsBinaryInput, ConfigurationGoesOutOnceAtTheFirstMessageWhateverItsId) {
    const std::vector<uint16_t> expected = {1221, 1217, 1005, 1214};
    for (uint16_t first : {uint16_t{1108}, uint16_t{1001}, uint16_t{1000}, uint16_t{1002}}) {
        RunInTask([&] {
            tGpsRig rig;
            rig.output.mNmea = false;
            Send(rig, first == 1000 ? tPositionStatus().Make() : Message(first, {}));
            ASSERT_EQ(Ids(rig.output.mBinary), expected) << first;
            const std::vector<tReceiverMessage>& sent = rig.output.mBinary;
            EXPECT_EQ(Words(sent[0]), (std::vector<uint16_t>{0, 4, 0, 0, 0, 0, 0, 0, 0}));
            EXPECT_EQ(Words(sent[1]), (std::vector<uint16_t>{0, 0, 0, 10000, 0, 15000, 0}));
            EXPECT_EQ(Words(sent[2]), (std::vector<uint16_t>{0, 1, 0}));
            EXPECT_EQ(sent[2].mFlags, 0x6000);
            EXPECT_EQ(Words(sent[3]), (std::vector<uint16_t>{0, 1, 60}));
            Send(rig, tPositionStatus().Make());
            Send(rig, Message(1108, {}));
            EXPECT_EQ(rig.output.mBinary.size(), expected.size());
        });
    }
}

TEST(GpsBinaryInput, ConfigurationFollowsPinningAndThePortSettings) {
    RunInTask([] {
        tGpsRig rig;
        rig.output.mNmea = false;
        rig.server.SetPositionPinning(true);
        tSerialPortSettings ports;
        ports.mCorrectionInput18 = true;
        SaveSerialPortSettings(ports);
        rig.output.mBinary.clear();
        Send(rig, Message(1001, {}));
        ASSERT_EQ(rig.output.mBinary.size(), 4u);
        EXPECT_EQ(rig.output.mBinary[0].Word(1), 0);
        EXPECT_EQ(rig.output.mBinary[3].Word(1), 2);
    });
}

TEST(GpsBinaryInput, PositionStatusGivesTheFixAndEndsDemoMode) {
    RunInTask([] {
        tGpsRig rig;
        tEventGeneratorClient().SetDemoMode(true);
        tGpsSimulatorSettings simulator;
        simulator.mOn = true;
        rig.server.ApplySimulatorSettings(simulator);
        tPositionStatus status;
        status.latitude = -33.5;
        status.longitude = 151.25;
        status.solution = 0x0004;  // differential, 3D
        status.speedCmPerS = 1000;
        status.courseMilliradians = 1500;
        Send(rig, status.Make());
        ASSERT_EQ(rig.fixes.size(), 1u);
        const tGpsFix& fix = rig.fixes[0];
        EXPECT_EQ(fix.mValid, 1);
        EXPECT_EQ(fix.mPresent, 1);
        EXPECT_EQ(fix.mThreeD, 1);
        EXPECT_EQ(fix.mDifferential, 1);
        EXPECT_EQ(fix.mDifferentialKind, 2);
        EXPECT_EQ(fix.mSixthFlag, 1);
        EXPECT_EQ(fix.mSimulated, 0);
        // The message carries whole units of 1e-8 radian.
        EXPECT_NEAR(fix.mPosition.mLatitude, std::lround(-33.5 * kDeg * 1e8) * 1e-8, 1e-15);
        EXPECT_NEAR(fix.mPosition.mLongitude, std::lround(151.25 * kDeg * 1e8) * 1e-8, 1e-15);
        EXPECT_NEAR(fix.mAltitude * kMetresPerFoot, 8.23, 1e-9);
        EXPECT_NEAR(fix.mSpeed, 10.0 * 1.943844492446589, 1e-9);
        EXPECT_TRUE(rig.server.IsReceiverPresent());
        EXPECT_FALSE(rig.server.SimulatorOn());
        bool demo = true;
        tEventGeneratorClient().LoadDemoMode(&demo);
        EXPECT_FALSE(demo);
    });
}

TEST(GpsBinaryInput, SlowSpeedAndTwoDimensionalSolution) {
    RunInTask([] {
        tGpsRig rig;
        tPositionStatus status;
        status.solution = 0x0002;
        status.speedCmPerS = 15;  // 0.29 knots
        Send(rig, status.Make());
        ASSERT_EQ(rig.fixes.size(), 1u);
        EXPECT_EQ(rig.fixes[0].mThreeD, 0);
        EXPECT_EQ(rig.fixes[0].mDifferentialKind, 0);
        EXPECT_EQ(rig.fixes[0].mSpeed, 0.0);
    });
}

TEST(GpsBinaryInput, NonzeroValidityRepublishesTheOldPositionInvalid) {
    RunInTask([] {
        tGpsRig rig;
        Send(rig, tPositionStatus().Make());
        tPositionStatus bad;
        bad.latitude = 10.0;
        bad.validity = 0x0001;
        bad.second = 21;
        Send(rig, bad.Make());
        ASSERT_EQ(rig.fixes.size(), 2u);
        EXPECT_EQ(rig.fixes[1].mValid, 0);
        EXPECT_EQ(rig.fixes[1].mPresent, 1);
        EXPECT_NEAR(rig.fixes[1].mPosition.mLatitude / kDeg, 52.0, 1e-7);
        // Each fix carries the time of the message it came from.
        tDateTime utc(0);
        utc.mYear = 2005;
        utc.mMonth = 6;
        utc.mDay = 13;
        utc.mHour = 20;
        utc.mMinute = 42;
        utc.mSecond = 20;
        EXPECT_EQ(rig.fixes[0].mTime, utc.ToSeconds());
        EXPECT_EQ(rig.fixes[1].mTime, utc.ToSeconds() + 1);
    });
}

TEST(GpsBinaryInput, PropagatedSolutionNeitherMovesNorStepsTheClock) {
    RunInTask([] {
        tGpsRig rig;
        Send(rig, tPositionStatus().Make());
        EXPECT_EQ(tDateTime(rig.server.UtcSeconds()).mMinute, 42);
        tPositionStatus propagated;
        propagated.solution = 0x0008;
        propagated.latitude = 10.0;
        propagated.minute = 50;
        Send(rig, propagated.Make());
        EXPECT_TRUE(rig.server.IsReceiverPresent());
        EXPECT_EQ(tDateTime(rig.server.UtcSeconds()).mMinute, 42);
        ASSERT_EQ(rig.fixes.size(), 2u);
        EXPECT_EQ(rig.fixes[1].mValid, 0);
        EXPECT_EQ(rig.fixes[1].mPresent, 1);
        EXPECT_NEAR(rig.fixes[1].mPosition.mLatitude / kDeg, 52.0, 1e-7);
    });
}

TEST(GpsBinaryInput, WrongWordCountIsIgnored) {
    RunInTask([] {
        tGpsRig rig;
        tReceiverMessage shortStatus = Message(1000, std::vector<uint16_t>(48, 0));
        Send(rig, shortStatus);
        Send(rig, Message(1003, std::vector<uint16_t>(44, 0)));
        EXPECT_TRUE(rig.fixes.empty());
        EXPECT_FALSE(rig.server.IsReceiverPresent());
    });
}

TEST(GpsBinaryInput, ChannelSummaryFillsTheChannelsAndSendsTheNotice) {
    RunInTask([] {
        tGpsRig rig;
        std::vector<uint16_t> w(45, 0);
        // Channel 0: tracked and used with corrections; channel 1: tracked only.
        w[9] = 0x000D;
        w[10] = 17;
        w[11] = 44;
        w[12] = 0x0001;
        w[13] = 5;
        w[14] = 30;
        Send(rig, Message(1002, w));
        ASSERT_FALSE(rig.trace.empty());
        EXPECT_EQ(rig.trace.back(), "satellites 0");
        const tGpsSatelliteData& data = rig.server.Satellites();
        EXPECT_EQ(data.mChannels[0].mUsed, 1);
        EXPECT_EQ(data.mChannels[0].mTracked, 1);
        EXPECT_EQ(data.mChannels[0].mDifferential, 1);
        EXPECT_EQ(data.mChannels[0].mNumber, 17);
        EXPECT_EQ(data.mChannels[0].mSignal, 44);
        EXPECT_EQ(data.mChannels[1].mUsed, 0);
        EXPECT_EQ(data.mChannels[1].mTracked, 1);
        EXPECT_EQ(data.mChannels[1].mNumber, 5);
    });
}

TEST(GpsBinaryInput, VisibleSatellitesWithoutANotice) {
    struct tCase {
        uint16_t count;
        int16_t inView;
    };
    for (const tCase& c : {tCase{3, 3}, tCase{12, 12}, tCase{13, 0}, tCase{0xFFFF, 0}}) {
        RunInTask([&] {
            tGpsRig rig;
            std::vector<uint16_t> w(45, 0);
            for (int32_t i = 0; i < 5; ++i) w[3 + i] = static_cast<uint16_t>(100 * (i + 1));
            w[8] = c.count;
            w[9] = 12;
            w[10] = static_cast<uint16_t>(-15708);  // -pi/2
            w[11] = 7854;                           // pi/4
            Send(rig, Message(1003, w));
            EXPECT_TRUE(std::none_of(rig.trace.begin(), rig.trace.end(), [](const std::string& s) {
                return s.rfind("satellites", 0) == 0;
            }));
            const tGpsSatelliteData& data = rig.server.Satellites();
            EXPECT_EQ(data.mInView, c.inView) << c.count;
            EXPECT_FLOAT_EQ(data.mDilution.mGdop, 1.0f);
            EXPECT_FLOAT_EQ(data.mDilution.mHdop, 3.0f);
            EXPECT_FLOAT_EQ(data.mDilution.mTdop, 5.0f);
            if (c.inView > 0) {
                EXPECT_EQ(data.mSatellites[0].mNumber, 12);
                EXPECT_NEAR(data.mSatellites[0].mAzimuth, -1.5708, 1e-9);
                EXPECT_NEAR(data.mSatellites[0].mElevation, 0.7854, 1e-9);
            }
        });
    }
}

TEST(GpsBinaryInput, DifferentialStatusSendsTheStatusNotice) {
    RunInTask([] {
        tGpsRig rig;
        std::vector<uint16_t> w(19, 0);
        w[3] = 1;
        w[4] = 402;
        w[5] = 7;
        Send(rig, Message(1005, w));
        ASSERT_FALSE(rig.trace.empty());
        EXPECT_EQ(rig.trace.back().rfind("status ", 0), 0u);
    });
}

// ---- A real receiver ------------------------------------------------------------------------

namespace {

std::filesystem::path LogFolder() {
    return std::filesystem::path(SHARED_DATA_DIR) / "receiver-logs";
}

struct tTpv {
    double lat = 0.0;
    double lon = 0.0;
    double altMsl = NAN;
    int32_t mode = 0;
};

// gpsd's TPV reports by their second of the day.
std::map<int32_t, tTpv> TpvBySecond(const std::filesystem::path& chk) {
    std::map<int32_t, tTpv> out;
    std::ifstream in(chk);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
        const std::string time = JsonText(line, "time");
        const size_t t = time.find('T');
        if (t == std::string::npos || time.size() < t + 9) continue;
        tTpv tpv;
        tpv.lat = JsonNumber(line, "lat");
        tpv.lon = JsonNumber(line, "lon");
        tpv.altMsl = JsonNumber(line, "altMSL");
        tpv.mode = static_cast<int32_t>(JsonNumber(line, "mode"));
        out[std::stoi(time.substr(t + 1, 2)) * 3600 + std::stoi(time.substr(t + 4, 2)) * 60 +
            std::stoi(time.substr(t + 7, 2))] = tpv;
    }
    return out;
}

// Frames from the splitter become messages as the SerialServer makes them.
class tRigSink : public tBinarySplitter::tSink {
public:
    explicit tRigSink(tGpsRig* rig) : mRig(rig) {}
    void OnFrame(const uint8_t* frame, int32_t length) override {
        auto word = [frame](int32_t index) {
            return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
        };
        std::vector<uint16_t> words;
        for (int32_t i = 5; i < 5 + word(2) && 2 * i + 1 < length; ++i) words.push_back(word(i));
        ids.push_back(word(1));
        tReceiverMessage message = Message(word(1), words);
        message.mFlags = word(3);
        if (word(1) == 1000 && words.size() == 49) {
            lastSecond = words[16] * 3600 + words[17] * 60 + words[18];
            char time[24];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", words[16], words[17], words[18]);
            lastTime = time;
        }
        const size_t before = mRig->fixes.size();
        Send(*mRig, message);
        if (mRig->fixes.size() > before) fixSeconds.push_back(lastSecond);
    }
    bool MayLeaveBinary() override { return false; }

    std::vector<uint16_t> ids;
    std::vector<int32_t> fixSeconds;  // UTC second of the day of each published fix
    int32_t lastSecond = 0;
    std::string lastTime;

private:
    tGpsRig* mRig;
};

}  // namespace

TEST(GpsBinaryInput, ReceiverLogAgreesWithGpsd) {
    if (!std::filesystem::exists(LogFolder())) GTEST_SKIP() << "no receiver logs";
    std::ifstream in(LogFolder() / "binary-01.log", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The comment header: whole lines beginning with "#".
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        ++at;
    }
    const std::map<int32_t, tTpv> tpvs = TpvBySecond(LogFolder() / "binary-01.log.chk");
    ASSERT_FALSE(tpvs.empty());
    RunInTask([&] {
        tGpsRig rig;
        rig.output.mNmea = false;
        tRigSink sink(&rig);
        tBinarySplitter splitter;
        for (size_t i = at; i < bytes.size(); i += 64) {
            const size_t n = std::min<size_t>(64, bytes.size() - i);
            splitter.Add(bytes.data() + i, static_cast<int32_t>(n), sink);
        }
        ASSERT_FALSE(sink.ids.empty());
        EXPECT_EQ(sink.ids[0], 1108);
        EXPECT_EQ(Ids(rig.output.mBinary), (std::vector<uint16_t>{1221, 1217, 1005, 1214}));
        int32_t compared = 0;
        for (size_t i = 0; i < rig.fixes.size(); ++i) {
            const tGpsFix& fix = rig.fixes[i];
            // gpsd stamps each report of this receiver one second after the UTC fields the
            // message carries (its time comes from the GPS time of week); the unit's clock
            // takes the UTC fields. The last report has no TPV after it.
            auto found = tpvs.find(sink.fixSeconds[i] + 1);
            if (found == tpvs.end()) continue;
            if (found->second.mode < 2) {
                EXPECT_EQ(fix.mValid, 0) << sink.fixSeconds[i];
                continue;
            }
            if (!fix.mValid) continue;
            ++compared;
            EXPECT_NEAR(fix.mPosition.mLatitude / kDeg, found->second.lat, 1e-7);
            EXPECT_NEAR(fix.mPosition.mLongitude / kDeg, found->second.lon, 1e-7);
            if (!std::isnan(found->second.altMsl)) {
                EXPECT_NEAR(fix.mAltitude * kMetresPerFoot, found->second.altMsl, 0.01);
            }
        }
        EXPECT_GT(compared, 5);
        // The unit clock follows the receiver's time.
        const tDateTime utc(rig.server.UtcSeconds());
        EXPECT_EQ(utc.mYear, 2005);
        EXPECT_EQ(utc.mMonth, 6);
        EXPECT_EQ(utc.mDay, 13);
    });
}
