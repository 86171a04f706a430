// Damaged receiver input through port 0's binary splitter and the line assembly into the GPS
// server, with every input setting on: random bytes, log lines and frames with one byte
// changed. None of it may crash or hang the server, and none of it gives a valid fix (a
// changed byte always breaks a sentence's checksum or a frame's check).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../nmea/NmeaTestSentences.h"
#include "gps/GpsRig.h"
#include "gps/nmea/NmeaSentence.h"
#include "gps/serial/BinarySplitter.h"
#include "gps/serial/LineAssembler.h"
#include "gps/serial/SerialPortSettings.h"

using gpstest::tGpsRig;

namespace {

// The built-in sentences are always there; the logs add to them where the data folder exists. The
// list's length feeds the random choice in the test, so a run repeats exactly only with the same
// set of lines.
std::vector<std::string> LogLines() {
    std::vector<std::string> lines = {
        nmeatest::Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,000.0,084.4,100326,,"),
        nmeatest::Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        nmeatest::Sentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"),
        nmeatest::Sentence("GPWPL,4807.038,N,01131.000,E,WPTNME"),
        nmeatest::Sentence("CDDSC,12,3380400790,12,10,00,1423108312,2019,,,,E"),
        nmeatest::Sentence("CDDSE,1,1,A,3380400790,00,45894494"),
        nmeatest::Sentence("PSRF100,1,9600,8,1,0"),
    };
    const std::filesystem::path folder = std::filesystem::path(SHARED_DATA_DIR) / "receiver-logs";
    if (!std::filesystem::exists(folder)) return lines;
    for (const char* name : {"nmea-01.log", "nmea-03.log", "nmea-malformed.log"}) {
        // Binary mode keeps the carriage return, which is stripped so that each line gets exactly
        // one CR LF below. A log that can't be opened just adds no lines.
        std::ifstream in(folder / name, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            lines.push_back(line + "\r\n");
        }
    }
    return lines;
}

// Builds an undamaged frame of little-endian 16-bit words: four header words and their check word,
// then the data and a check word of its own. Without data the frame ends after the header, at 10
// bytes.
std::string Frame(uint16_t id, const std::vector<uint16_t>& data) {
    std::string out;
    auto put = [&out](uint16_t word) {
        out.push_back(static_cast<char>(word & 0xFF));
        out.push_back(static_cast<char>(word >> 8));
    };
    const uint16_t header[4] = {0x81FF, id, static_cast<uint16_t>(data.size()), 0};
    uint16_t sum = 0;
    for (uint16_t word : header) {
        put(word);
        sum = static_cast<uint16_t>(sum + word);
    }
    // The check word is the negated sum, so the words add up to zero modulo 65536. For id 1001
    // without data, 0x81FF + 0x03E9 = 0x85E8, and the check word is 0x7A18.
    put(static_cast<uint16_t>(-sum));
    if (data.empty()) return out;
    sum = 0;
    for (uint16_t word : data) {
        put(word);
        sum = static_cast<uint16_t>(sum + word);
    }
    put(static_cast<uint16_t>(-sum));
    return out;
}

// Receives the output of both parsers and passes it to the same server: frames as binary messages,
// assembled lines as sentences from the current port.
struct tFeed : tBinarySplitter::tSink {
    explicit tFeed(tGpsRig* rig) : rig(rig) {}
    void OnFrame(const uint8_t* frame, int32_t length) override {
        auto word = [frame](int32_t index) {
            return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
        };
        const uint16_t count = word(2);
        tReceiverMessage message = tReceiverMessage::Zeros(word(1), count, word(3));
        // Data starts at word 5, after the header and its check word. The second condition keeps
        // the high byte of each word inside the frame: with 12 bytes, word 5 ends at index 11 and
        // is read, while word 6 would need index 13. Words not read stay zero.
        for (int32_t i = 0; i < count && 2 * (5 + i) + 1 < length; ++i)
            message.mWords[i] = word(5 + i);
        rig->server.Dispatch(*MakeRef<tGpsBinaryMessage>(message));
    }
    bool MayLeaveBinary() override { return true; }
    // Static because the assembler takes a plain function and a context pointer. The line end is
    // put back, since the server drops a sentence without one.
    static void OnLine(void* context, const uint8_t* line, int32_t length) {
        auto* feed = static_cast<tFeed*>(context);
        std::string text(reinterpret_cast<const char*>(line), static_cast<size_t>(length));
        feed->rig->server.Dispatch(
            *MakeRef<tGpsSentenceMessage>(NmeaString(text + "\r\n"), feed->port));
    }

    tGpsRig* rig;
    int16_t port = 0;
};

}  // namespace

TEST(GpsInputRobustness, DamagedInputGivesNoFix) {
    const std::vector<std::string> lines = LogLines();
    std::vector<uint16_t> status(49, 0);
    status[21] = 0x2C5C;
    status[23] = 0xD888;
    // The frames are whole here and damaged only when picked. The last one has no data, which
    // covers the header-only form.
    const std::vector<std::string> frames = {
        Frame(1000, status), Frame(1002, std::vector<uint16_t>(45, 0x000D)),
        Frame(1003, std::vector<uint16_t>(45, 13)), Frame(1005, std::vector<uint16_t>(19, 1)),
        Frame(1001, {})};
    RunInTask([&] {
        tGpsRig rig;
        tSerialPortSettings ports;
        // With these inputs off, sentences from port 1 would be turned away before they were
        // parsed, and half the rounds would test little.
        ports.mNmeaGpsInput = true;
        ports.mNmeaInput = true;
        SaveSerialPortSettings(ports);
        // The fixed seed gives the same sequence of damage on every run, so a failure can be
        // repeated.
        std::mt19937 random(48);
        tFeed feed(&rig);
        for (int32_t round = 0; round < 300; ++round) {
            std::string chunk;
            switch (random() % 3) {
                case 0:
                    for (uint32_t n = random() % 200; n > 0; --n)
                        chunk.push_back(static_cast<char>(random() & 0xFF));
                    break;
                case 1:
                    chunk = lines[random() % lines.size()];
                    break;
                default:
                    chunk = frames[random() % frames.size()];
                    break;
            }
            // The random case can draw a length of 0, which leaves no byte to damage.
            if (chunk.empty()) continue;
            // The damage falls before a sentence's line end: a sentence whose end alone is
            // damaged is still whole, and may rightly give a fix.
            const size_t body = chunk.ends_with("\r\n") ? chunk.size() - 2 : chunk.size();
            // The mask is between 1 and 255 and never 0, so the chosen byte always changes.
            chunk[random() % body] ^= static_cast<char>(1 + random() % 255);
            const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
            const auto size = static_cast<int32_t>(chunk.size());
            feed.port = static_cast<int16_t>(random() % 2);
            // Both parsers start fresh each round, so half a frame or line can't spill into the
            // next chunk. The server is kept, so its state builds up over all the rounds.
            tBinarySplitter splitter;
            splitter.Add(bytes, size, feed);
            // The same bytes take the line path too, whatever kind of chunk they are. From here to
            // the end of the round, this name hides the list of log lines.
            tLineAssembler lines;
            lines.Add(bytes, size, &tFeed::OnLine, &feed);
            rig.Drain();
            // A quarter of a second passes per round, so the server's time limits also come into
            // play during the run.
            gpstest::gNow += 250;
        }
        // Fixes may be published, but none may be valid; a run that publishes nothing passes as
        // well.
        for (const tGpsFix& fix : rig.fixes) EXPECT_EQ(fix.mValid, 0);
    });
}
