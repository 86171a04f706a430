// Real receivers' NMEA logs through the line assembly and the GPS server, checked against
// gpsd's decoding of the same lines (the .chk file beside each log): every epoch that gpsd
// reports as a fix after its RMC line is published valid at gpsd's position, in three
// dimensions with gpsd's altitude where gpsd's fix is 3D, carrying gpsd's time; no epoch
// without a position in gpsd's view is published valid; and the satellite table holds gpsd's
// GPS and SBAS satellites with their use. Every log must also pass without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// What gpsd reports of the epoch an RMC line ends: the TPV after the line, and the last sky
// with satellites before it. That sky's use of the satellites is the one in force at the RMC
// unless a GSA came after it (gpsd lists satellites only with a whole GSV set).
struct tEpochReport {
    bool hasTpv = false;
    tTpv tpv;
    std::string sky;
    bool skyUseCurrent = false;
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

bool IsRmc(const std::string& line) { return line.size() > 6 && line.compare(3, 3, "RMC") == 0; }

// gpsd's reports by the RMC line that ends each epoch.
std::map<std::string, tEpochReport> ReportsByRmc(const std::filesystem::path& chk) {
    std::map<std::string, tEpochReport> out;
    std::ifstream in(chk);
    std::string line;
    std::string rmc;
    std::string sky;
    bool gsaSinceSky = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '$') {
            rmc = IsRmc(line) ? line : std::string();
            if (!rmc.empty()) {
                out[rmc].sky = sky;
                out[rmc].skyUseCurrent = !gsaSinceSky;
            }
            gsaSinceSky = gsaSinceSky || (line.size() > 6 && line.compare(3, 3, "GSA") == 0);
            continue;
        }
        if (line.find("\"class\":\"SKY\"") != std::string::npos &&
            line.find("\"satellites\"") != std::string::npos) {
            sky = line;
            gsaSinceSky = false;
        }
        if (rmc.empty() || line.find("\"class\":\"TPV\"") == std::string::npos) continue;
        tTpv tpv;
        double mode = 0;
        Number(line, "mode", &mode);
        tpv.mode = static_cast<int32_t>(mode);
        tpv.hasPosition = Number(line, "lat", &tpv.lat) && Number(line, "lon", &tpv.lon);
        tpv.hasAltitude = Number(line, "altMSL", &tpv.altMsl);
        tpv.time = JsonText(line, "time");
        out[rmc].tpv = tpv;
        out[rmc].hasTpv = true;
        rmc.clear();
    }
    return out;
}

// The GPS and SBAS satellites of a gpsd sky (gnssid 0 and 1), by PRN: whether each is used.
std::map<int32_t, bool> GpsSatellites(const std::string& sky) {
    std::map<int32_t, bool> out;
    const size_t list = sky.find("\"satellites\"");
    for (size_t at = sky.find('{', list); at != std::string::npos; at = sky.find('{', at + 1)) {
        const std::string satellite = sky.substr(at, sky.find('}', at) - at + 1);
        const double system = JsonNumber(satellite, "gnssid");
        if (system != 0 && system != 1) continue;
        out[static_cast<int32_t>(JsonNumber(satellite, "PRN"))] =
            satellite.find("\"used\":true") != std::string::npos;
    }
    return out;
}

// The unit's satellites as gpsd numbers them (SBAS by its PRN), by PRN: whether each is used.
std::map<int32_t, bool> UnitSatellites(const tGpsSatelliteData& data) {
    std::map<int32_t, bool> out;
    for (int32_t i = 0; i < data.mInView && i < tGpsSatelliteData::kCount; ++i) {
        const int32_t number = data.mSatellites[i].mNumber;
        const int32_t prn = number >= 33 && number <= 64 ? number + 87 : number;
        out[prn] = data.mChannels[i].mNumber == number && data.mChannels[i].mUsed;
    }
    return out;
}

std::vector<int32_t> Numbers(const std::map<int32_t, bool>& satellites) {
    std::vector<int32_t> out;
    for (const auto& [number, used] : satellites) out.push_back(number);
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

// Seconds since 2000 of an ISO time "YYYY-MM-DDTHH:MM:SS.sssZ", the fraction dropped; -1 when
// it is not one.
int32_t UnitSeconds(const std::string& iso) {
    tDateTime t(0);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute,
                    &second) != 6)
        return -1;
    t.mYear = static_cast<int16_t>(year);
    t.mMonth = static_cast<int16_t>(month);
    t.mDay = static_cast<int16_t>(day);
    t.mHour = static_cast<int16_t>(hour);
    t.mMinute = static_cast<int16_t>(minute);
    t.mSecond = static_cast<int16_t>(second);
    return t.ToSeconds();
}

// One epoch's fix against gpsd's TPV: a fix where gpsd has one, at its position, in three
// dimensions with its altitude where gpsd's is 3D, and carrying its time.
void CheckFix(const tGpsFix& fix, const tTpv& tpv, const tDateTime& utc) {
    if (tpv.mode < 2 || !tpv.hasPosition) {
        EXPECT_EQ(fix.mValid, 0);
        return;
    }
    ASSERT_EQ(fix.mValid, 1);
    EXPECT_NEAR(fix.mPosition.mLatitude / kDeg, tpv.lat, 1e-7);
    EXPECT_NEAR(fix.mPosition.mLongitude / kDeg, tpv.lon, 1e-7);
    EXPECT_EQ(fix.mThreeD, tpv.mode == 3 ? 1 : 0);
    if (tpv.hasAltitude && fix.mThreeD) {
        EXPECT_NEAR(fix.mAltitude * kMetresPerFoot, tpv.altMsl, 0.01);
    }
    if (tpv.time.empty()) return;
    // The unit's time is the second the receiver's stamp falls in.
    EXPECT_EQ(fix.mTime, UnitSeconds(tpv.time));
    EXPECT_EQ(utc.ToSeconds(), UnitSeconds(tpv.time));
}

int32_t CheckLog(const std::string& name, bool compare) {
    const std::filesystem::path log = LogFolder() / name;
    const std::map<std::string, tEpochReport> reports =
        compare ? ReportsByRmc(LogFolder() / (name + ".chk"))
                : std::map<std::string, tEpochReport>();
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
            if (!IsRmc(feed.last)) continue;
            gpstest::gNow += 1000;
            auto found = reports.find(feed.last);
            if (!compare || found == reports.end()) continue;
            SCOPED_TRACE(feed.last);
            const tEpochReport& report = found->second;
            if (!report.sky.empty()) {
                tGpsSatelliteData satellites;
                {
                    tMutexLock lock(rig.server.Mutex());
                    satellites = rig.server.Satellites();
                }
                const std::map<int32_t, bool> ours = UnitSatellites(satellites);
                const std::map<int32_t, bool> gpsds = GpsSatellites(report.sky);
                if (report.skyUseCurrent) {
                    EXPECT_EQ(ours, gpsds) << report.sky;
                } else {
                    EXPECT_EQ(Numbers(ours), Numbers(gpsds)) << report.sky;
                }
            }
            if (!report.hasTpv) continue;
            // No fix published: the epoch had no position at all.
            if (rig.fixes.size() == fixesBefore) {
                EXPECT_FALSE(report.tpv.mode >= 2 && report.tpv.hasPosition);
                continue;
            }
            CheckFix(rig.fixes.back(), report.tpv, rig.server.Nmea().mUtc);
            compared += rig.fixes.back().mValid;
        }
    });
    return compared;
}

}  // namespace

TEST(GpsReceiverLogs, NmeaLogsAgreeWithGpsd) {
    if (!std::filesystem::exists(LogFolder())) GTEST_SKIP() << "no receiver logs";
    int32_t compared = 0;
    for (const char* name : {"nmea-01.log", "nmea-02.log", "nmea-03.log", "nmea-04.log",
                             "nmea-05.log", "nmea-06.log", "nmea-07.log", "nmea-malformed.log"}) {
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
