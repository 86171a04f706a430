// The line assembly and the binary splitter alone: what they hand on, what they keep and what
// they drop, for chunks of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gps/serial/BinarySplitter.h"
#include "gps/serial/LineAssembler.h"

namespace {

using tBytes = std::vector<uint8_t>;

tBytes Bytes(const std::string& s) { return tBytes(s.begin(), s.end()); }

struct tLines {
    std::vector<std::string> lines;
    tLineAssembler assembler;

    bool Add(const std::string& chunk) {
        return assembler.Add(reinterpret_cast<const uint8_t*>(chunk.data()),
                             static_cast<int32_t>(chunk.size()), &_OnLine, this);
    }
    static void _OnLine(void* context, const uint8_t* line, int32_t length) {
        static_cast<tLines*>(context)->lines.emplace_back(reinterpret_cast<const char*>(line),
                                                          static_cast<size_t>(length));
    }
};

TEST(LineAssembler, CutsSentencesFromDollarToCarriageReturn) {
    struct {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        int32_t held;
    } const cases[] = {
        {{"xy$GPGLL,1*00\r\n"}, {"$GPGLL,1*00"}, 0},
        {{"$GPGLL,1", "*00\r"}, {"$GPGLL,1*00"}, 0},
        {{"$A\r$B\r\n$C"}, {"$A", "$B"}, 3},  // the line feed stays until the next cut
        {{"$" + std::string(99, 'a')}, {}, tLineAssembler::kKeep},
        {{"noise only\r\n"}, {}, 0},
        {{"$A$B\r"}, {"$A$B"}, 0},
    };
    for (const auto& c : cases) {
        tLines lines;
        for (const auto& chunk : c.chunks) lines.Add(chunk);
        EXPECT_EQ(lines.lines, c.lines) << c.chunks[0];
        EXPECT_EQ(lines.assembler.Length(), c.held) << c.chunks[0];
    }
}

TEST(LineAssembler, KeepsTheLast82BytesOfAnUnendedSentence) {
    tLines lines;
    const std::string tail = std::string(60, 'b') + std::string(22, 'c');
    lines.Add("$" + std::string(17, 'a') + tail);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lines.assembler.Data()),
                          lines.assembler.Length()),
              tail);
}

// A reader thread can deliver more than the buffer holds: the chunk is taken in pieces.
TEST(LineAssembler, LargeChunkLosesNoSentence) {
    std::string burst;
    std::vector<std::string> sent;
    for (int i = 0; burst.size() < 4096; ++i) {
        sent.push_back("$GPGGA,sentence number " + std::to_string(i) + ",*00");
        burst += sent.back() + "\r\n";
    }
    tLines lines;
    EXPECT_TRUE(lines.Add(burst));
    EXPECT_EQ(lines.lines, sent);
}

TEST(LineAssembler, ReportsWhetherADollarIsHeld) {
    tLines lines;
    EXPECT_TRUE(lines.Add("junk"));
    EXPECT_FALSE(lines.Add("$GP"));
    EXPECT_TRUE(lines.Add("\r"));
}

// A frame of the binary receiver protocol: header words, header check, data words, data check.
tBytes Frame(uint16_t id, const std::vector<uint16_t>& data, uint16_t flags = 0) {
    tBytes bytes;
    auto put = [&](uint16_t w) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    const uint16_t header[4] = {0x81FF, id, static_cast<uint16_t>(data.size()), flags};
    uint16_t sum = 0;
    for (uint16_t w : header) {
        put(w);
        sum = static_cast<uint16_t>(sum + w);
    }
    put(static_cast<uint16_t>(-sum));
    if (data.empty()) return bytes;
    sum = 0;
    for (uint16_t w : data) {
        put(w);
        sum = static_cast<uint16_t>(sum + w);
    }
    put(static_cast<uint16_t>(-sum));
    return bytes;
}

class tFrames : public tBinarySplitter::tSink {
public:
    void OnFrame(const uint8_t* frame, int32_t length) override {
        ids.push_back(frame[2] | frame[3] << 8);
        lengths.push_back(length);
    }
    bool MayLeaveBinary() override { return mayLeave; }

    bool Add(const tBytes& bytes) {
        return splitter.Add(bytes.data(), static_cast<int32_t>(bytes.size()), *this);
    }

    std::vector<int32_t> ids;
    std::vector<int32_t> lengths;
    bool mayLeave = false;
    tBinarySplitter splitter;
};

TEST(BinarySplitter, CutsFramesWhoseChecksHold) {
    tBytes noise = {0x00, 0xFF, 0x12};
    tBytes stream = noise;
    const tBytes good = Frame(1000, {1, 2, 3});
    const tBytes empty = Frame(1002, {});
    tBytes bad = Frame(1001, {7, 8});
    bad[12] ^= 1;  // a data word
    for (const tBytes& part : {good, bad, empty, good})
        stream.insert(stream.end(), part.begin(), part.end());
    tFrames frames;
    // Byte by byte and in one chunk alike.
    for (uint8_t b : stream) frames.Add({b});
    EXPECT_EQ(frames.ids, (std::vector<int32_t>{1000, 1002, 1000}));
    EXPECT_EQ(frames.lengths, (std::vector<int32_t>{18, 10, 18}));
    tFrames whole;
    whole.Add(stream);
    EXPECT_EQ(whole.ids, frames.ids);
}

TEST(BinarySplitter, HeaderOf500DataBytesIsDropped) {
    tFrames frames;
    frames.Add(Frame(5, std::vector<uint16_t>(250, 1)));
    frames.Add(Frame(6, std::vector<uint16_t>(249, 1)));
    EXPECT_EQ(frames.ids, std::vector<int32_t>{6});
}

TEST(BinarySplitter, DollarEndsBinaryOnlyWhenAllowed) {
    tFrames frames;
    EXPECT_FALSE(frames.Add(Bytes("$GPGGA,1*00\r\n")));
    EXPECT_EQ(frames.splitter.Length(), 1);  // dropped byte by byte
    frames.mayLeave = true;
    EXPECT_TRUE(frames.Add(Bytes("x$GPGGA")));
    EXPECT_EQ(frames.splitter.Length(), 0);
}

TEST(BinarySplitter, LargeChunkLosesNoFrame) {
    tBytes burst;
    std::vector<int32_t> sent;
    for (uint16_t id = 0; burst.size() < 4096; ++id) {
        const tBytes frame = Frame(id, std::vector<uint16_t>(id % 40, id));
        burst.insert(burst.end(), frame.begin(), frame.end());
        sent.push_back(id);
    }
    tFrames frames;
    frames.Add(burst);
    EXPECT_EQ(frames.ids, sent);
}

}  // namespace
