// Record 16, the header of a cell-indexed chart.
#include <gtest/gtest.h>

#include <string>

#include "charts/engine/ChartHeaderRecord.h"
#include "charts/engine/ChartRecord.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

constexpr int32_t kHandle = ChartHandle(0, 0);
// Offset of the first letter of mText1 within the record: 4 + 4 + 1 + 2 + 4 + 14 = 29. The head is
// a 16-bit tag and a 16-bit length, so the sum holds only for a two-byte length.
constexpr size_t kText1At = 4 + 4 + 1 + 2 + 4 + 14;  // head, magic, byte, u16, u32, 7 x u16

TEST(ChartHeaderRecord, FieldsOfTheSample) {
    tChartRig rig;
    rig.LoadChart("HEAD.NV2", WriteIndexedChart(SampleIndexedChart()));
    tChartHeaderRecord header;
    ASSERT_EQ(ReadChartHeaderRecord(kHandle, &header), kChartSuccess);
    EXPECT_EQ(header.mByte0, 1);
    EXPECT_EQ(header.mWord0, 2);
    EXPECT_EQ(header.mValue0, 3u);
    EXPECT_EQ(header.mWords1[6], 16);
    EXPECT_STREQ(header.mText1, "CHART001");
    EXPECT_STREQ(header.mText2, "EDITION1");
    EXPECT_EQ(header.mSouthWest.x, -200000);
    EXPECT_EQ(header.mSouthWest.y, -200000);
    EXPECT_EQ(header.mNorthEast.x, 200000);
    EXPECT_EQ(header.mNorthEast.y, 200000);
    EXPECT_EQ(header.mWords3[9], 39);
    EXPECT_EQ(header.mBytes2[1], 6);
    EXPECT_EQ(header.mValues6[6], 56u);
    EXPECT_EQ(header.mValue8, 61u);
    EXPECT_EQ(header.mWord9, 62);
}

TEST(ChartHeaderRecord, Statuses) {
    const std::vector<uint8_t> sample = WriteIndexedChart(SampleIndexedChart());
    // Head and data make 134 bytes, which cuts the header record alone out of the sample.
    const size_t headerBytes = 4 + 130;

    tIndexedChartSpec shortHeader = SampleIndexedChart();
    shortHeader.header.dataBytes = 129;

    // A first record without the key flag, then the keyed record 16 further on.
    tChartBytes chained;
    chained.Bytes(std::vector<uint8_t>(sample.begin(), sample.begin() + headerBytes));
    // Byte 1 is the high half of the little-endian tag; clearing its top bit removes the key flag
    // and leaves code and width alone.
    chained.mBytes[1] &= 0x7F;
    chained.Bytes(std::vector<uint8_t>(sample.begin(), sample.begin() + headerBytes));
    // 134 + 29 = 163 is the first letter in the second copy, so an X shows which of the two
    // records was read.
    chained.mBytes[headerBytes + kText1At] = 'X';
    AppendChartContinuation(chained, kChartChainEnd);
    chained.PadTo(600);

    // The keyed first record is not record 16.
    std::vector<uint8_t> otherCode = sample;
    // 0xC0 keeps the two width bits while the low six bits become code 17: 0x50 turns into 0x51
    // and the length still reads correctly.
    otherCode[0] = static_cast<uint8_t>((otherCode[0] & 0xC0) | 17);

    std::vector<uint8_t> wrongMagic = sample;
    wrongMagic[7] = 0;

    struct {
        const char* rule;
        std::vector<uint8_t> bytes;
        tChartStatus status;
        char firstLetter;
    } const cases[] = {
        {"fewer than 130 data bytes", WriteIndexedChart(shortHeader), kChartShortHeader, 0},
        {"looked up along the chain", chained.mBytes, kChartSuccess, 'X'},
        {"another code", otherCode, kChartNoHeader, 0},
        {"a wrong magic", wrongMagic, kChartWrongIndexedMagic, 0},
    };
    tChartRig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        rig.LoadChart("HEAD.NV2", c.bytes);
        tChartHeaderRecord header;
        EXPECT_EQ(ReadChartHeaderRecord(kHandle, &header), c.status);
        // After a failure the text has to be empty, also for the wrong magic, where the record
        // does hold a text.
        EXPECT_EQ(header.mText1[0], c.firstLetter);
    }
}

}  // namespace
