// The unit's NMEA output after a receiver's lines, for the tests: the lines go through the GPS
// server, Navigation and the navigation monitor, whose output round, paced by the clock's next
// second as in the unit, goes out after each epoch; and gpsd's own decoder reads the output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/Checksum.h"
#include "events/navigation/NavigationFake.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "events/navigation/NavigationMonitor.h"
#include "gps/GpsRig.h"
#include "gps/navigation/NavigationServer.h"
#include "gps/nmea/NmeaOutput.h"
#include "gps/nmea/NmeaSentence.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/PlainText.h"
#include "support/ToolProcess.h"

namespace nmeatest {

// Field n of a sentence (the formatter is field 0).
inline std::string OutputField(const std::string& sentence, int32_t n) {
    std::string rest = sentence;
    std::string field;
    for (int32_t i = 0; i < n; ++i) field = NextNmeaField(&rest);
    return field;
}

// The sentences of the flagged output rounds, with their checksums: one round after each RMC
// line of the received lines (each a whole line with its checksum and line end), at the
// second after the time of the epoch the RMC ends.
inline std::vector<std::string> OutputAfterEachEpoch(const std::vector<std::string>& lines,
                                                     int32_t flags) {
    std::vector<std::string> out;
    RunInTask([&] {
        navtest::tFakeLinks links;
        tNavigationMonitor monitor;
        gpstest::tGpsRig rig;
        ServerRegistry().Clear();
        tMailbox own;
        tMailbox recorder;
        tNavigationServer navigation;
        navigation.Start(own.Address());
        navigation.Subscribe(5, recorder.Address());
        for (const std::string& line : lines) {
            const size_t fixesBefore = rig.fixes.size();
            rig.server.Dispatch(*MakeRef<tGpsSentenceMessage>(NmeaString(line), int16_t{0}));
            rig.Drain();
            if (ClassifyNmeaSentence(line) != kNmeaRmc) continue;
            gpstest::gNow += 1000;
            tGpsSatelliteData satellites;
            tDateTime utc;
            {
                tMutexLock lock(rig.server.Mutex());
                satellites = rig.server.Satellites();
                utc = rig.server.Nmea().mUtc;
            }
            monitor.OnGpsSatellites(satellites);
            if (!rig.statuses.empty()) monitor.OnGpsStatus(rig.statuses.back());
            ASSERT_GT(rig.fixes.size(), fixesBefore) << line;
            navigation.Dispatch(*MakeRef<tGpsFixMessage>(uint16_t{0}, rig.fixes.back()));
            tRefPtr<tMessage> message;
            while (recorder.Get(&message) == kMailboxOk) {
                const auto& m = static_cast<const tNavigationMessage&>(*message);
                monitor.OnNavigationUpdate(m.mValues, m.mLegStart, m.mLegDestination);
            }
            // The fix came in the second it names; the output goes at the next.
            const tDateTime next(utc.ToSeconds() + 1);
            monitor.OnGpsTime(next, next);
            monitor.SendNmeaOutput(flags);
            ASSERT_FALSE(links.mNmeaRounds.empty());
            tNmeaOutput::Send(links.mNmeaRounds.back().flags, links.mNmeaRounds.back().in,
                              [&](const tString& sentence) {
                                  tString complete = sentence;
                                  AppendNmeaChecksum(complete);
                                  out.push_back(PlainText(complete));
                              });
        }
        GpsServer().Unsubscribe(tGpsServer::kFixNotice, tNavigationServer::kFixKey, own.Address());
        ServerRegistry().Clear();
    });
    return out;
}

inline bool GpsdecodeInstalled() {
    return std::system("command -v gpsdecode >/dev/null 2>&1") == 0;
}

// gpsdecode's TPV records, as it reads the sentences one after another.
inline std::vector<std::string> GpsdecodeReports(const std::vector<std::string>& sentences) {
    std::vector<std::string> reports;
    char dir[] = "/tmp/nmea_outputXXXXXX";
    if (mkdtemp(dir) == nullptr) {
        ADD_FAILURE() << "no folder for gpsdecode's files";
        return reports;
    }
    const std::string input = std::string(dir) + "/unit.nmea";
    const std::string output = std::string(dir) + "/decoded.json";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& sentence : sentences) out << sentence;
    }
    {
        tRunningTool decode({"gpsdecode"}, output, input);
        EXPECT_TRUE(decode.Started()) << "gpsdecode did not start";
        EXPECT_EQ(decode.Wait(5), 0) << "gpsdecode did not end well within 5 s";
    }
    std::istringstream records(FileText(output));
    std::filesystem::remove_all(dir);
    for (std::string line; std::getline(records, line);)
        if (line.find("\"class\":\"TPV\"") != std::string::npos) reports.push_back(line);
    return reports;
}

}  // namespace nmeatest
