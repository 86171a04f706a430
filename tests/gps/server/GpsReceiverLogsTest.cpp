// Real receivers' NMEA logs through the line assembly and the GPS server, checked against
// gpsd's decoding of the same lines (the .chk file beside each log): every fix published valid
// agrees with the TPV gpsd reports after the same RMC line, and no epoch without a position
// in gpsd's view is published valid. The malformed log must only pass without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "gps/GpsRig.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/serial/LineAssembler.h"
#include "support/ToolProcess.h"

using gpstest::tGpsRig;

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kMetresPerFoot = 0.3048;

struct tTpv {
    int32_t mode = 0;
    bool hasPosition = false;
    double lat = 0.0;
    double lon = 0.0;
    bool hasAltitude = false;
    double altMsl = 0.0;
    std::string time;
};

std::filesystem::path LogFolder() {
    return std::filesystem::path(SHARED_DATA_DIR) / "receiver-logs";
}

bool Number(const std::string& json, const std::string& key, double* out) {
    const double value = JsonNumber(json, key);
    if (std::isnan(value)) return false;
    *out = value;
    return true;
}

// The TPV that gpsd reports after each RMC line, by the line.
std::map<std::string, tTpv> TpvAfterRmc(const std::filesystem::path& chk) {
    std::map<std::string, tTpv> out;
    std::ifstream in(chk);
    std::string line;
    std::string rmc;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '$') {
            rmc = line.size() > 6 && line.compare(3, 3, "RMC") == 0 ? line : std::string();
            continue;
        }
        if (rmc.empty() || line.find("\"class\":\"TPV\"") == std::string::npos) continue;
        tTpv tpv;
        double mode = 0;
        Number(line, "mode", &mode);
        tpv.mode = static_cast<int32_t>(mode);
        tpv.hasPosition = Number(line, "lat", &tpv.lat) && Number(line, "lon", &tpv.lon);
        tpv.hasAltitude = Number(line, "altMSL", &tpv.altMsl);
        tpv.time = JsonText(line, "time");
        out[rmc] = tpv;
        rmc.clear();
    }
    return out;
}

struct tFeed {
    tGpsRig* rig;
    std::string last;
};

void OnLine(void* context, const uint8_t* line, int32_t length) {
    auto* feed = static_cast<tFeed*>(context);
    feed->last.assign(reinterpret_cast<const char*>(line), static_cast<size_t>(length));
    feed->rig->server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(feed->last + "\r\n"), 0));
}

// Seconds of the day in an ISO time "....THH:MM:SS.sssZ".
double DaySeconds(const std::string& iso) {
    size_t t = iso.find('T');
    if (t == std::string::npos || iso.size() < t + 9) return -1;
    return std::stoi(iso.substr(t + 1, 2)) * 3600.0 + std::stoi(iso.substr(t + 4, 2)) * 60.0 +
           std::stod(iso.substr(t + 7));
}

int32_t CheckLog(const std::string& name, bool compare) {
    const std::filesystem::path log = LogFolder() / name;
    const std::map<std::string, tTpv> tpvs =
        compare ? TpvAfterRmc(LogFolder() / (name + ".chk")) : std::map<std::string, tTpv>();
    int32_t compared = 0;
    RunInTask([&] {
        tGpsRig rig;
        tFeed feed{&rig, {}};
        tLineAssembler assembler;
        std::ifstream in(log, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '#') continue;
            line += "\r\n";
            const size_t fixesBefore = rig.fixes.size();
            assembler.Add(reinterpret_cast<const uint8_t*>(line.data()),
                          static_cast<int32_t>(line.size()), &OnLine, &feed);
            rig.Drain();
            if (feed.last.size() > 6 && feed.last.compare(3, 3, "RMC") == 0) gpstest::gNow += 1000;
            if (!compare || rig.fixes.size() == fixesBefore) continue;
            const tGpsFix& fix = rig.fixes.back();
            auto found = tpvs.find(feed.last);
            if (found == tpvs.end()) continue;
            const tTpv& tpv = found->second;
            if (tpv.mode < 2 || !tpv.hasPosition) {
                EXPECT_EQ(fix.mValid, 0) << name << ": " << feed.last;
                continue;
            }
            if (!fix.mValid) continue;
            ++compared;
            EXPECT_NEAR(fix.mPosition.mLatitude / kDeg, tpv.lat, 1e-7) << name << ": " << feed.last;
            EXPECT_NEAR(fix.mPosition.mLongitude / kDeg, tpv.lon, 1e-7)
                << name << ": " << feed.last;
            if (tpv.hasAltitude && fix.mThreeD) {
                EXPECT_NEAR(fix.mAltitude * kMetresPerFoot, tpv.altMsl, 0.01)
                    << name << ": " << feed.last;
            }
            // The unit's time is the second the receiver's stamp falls in.
            if (!tpv.time.empty()) {
                const tDateTime& utc = rig.server.Nmea().mUtc;
                double ours = utc.mHour * 3600.0 + utc.mMinute * 60.0 + utc.mSecond;
                EXPECT_EQ(ours, std::floor(DaySeconds(tpv.time))) << name << ": " << feed.last;
            }
        }
    });
    return compared;
}

}  // namespace

TEST(GpsReceiverLogs, NmeaLogsAgreeWithGpsd) {
    if (!std::filesystem::exists(LogFolder())) GTEST_SKIP() << "no receiver logs";
    int32_t compared = 0;
    for (const char* name : {"nmea-01.log", "nmea-02.log", "nmea-03.log", "nmea-04.log",
                             "nmea-05.log", "nmea-06.log", "nmea-07.log"}) {
        SCOPED_TRACE(name);
        compared += CheckLog(name, true);
    }
    // Some logs hold no valid fix at all (status "V" throughout); the others must agree.
    EXPECT_GT(compared, 20);
}

TEST(GpsReceiverLogs, MalformedLogPassesWithoutHarm) {
    if (!std::filesystem::exists(LogFolder())) GTEST_SKIP() << "no receiver logs";
    CheckLog("nmea-malformed.log", false);
}
