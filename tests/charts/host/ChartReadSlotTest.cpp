// The engine's reads through the host's read slots: one slot per context, each with its own
// stream and position, sequential reads without a seek.
#include <gtest/gtest.h>

#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartTextSets.h"
#include "charts/host/ChartMapChoice.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartRig.h"

namespace {

// A started rig on one chart whose byte n is n & 0xFF.
class ChartReadSlots : public ::testing::Test {
protected:
    // Each byte tells its own offset modulo 256, so a value read shows where it came from. The
    // 4096 bytes are well over the 512 that a file must exceed to be taken as a chart.
    ChartReadSlots() {
        std::vector<uint8_t> bytes(4096);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
        mRig.AddFile("COUNT.001", bytes);
        mRig.ChooseMap(kMapKindVectorCharts);
        mRig.Host().Start();
    }

    const tChartReadSlot& Slot(int16_t n) { return mRig.Host().ReadSlot(n); }

    tChartRig mRig;
};

TEST_F(ChartReadSlots, SequentialReadsSeekOnce) {
    ASSERT_EQ(mRig.Host().ChartCount(), 1);
    // The start has already read through the slots, so the tests compare differences and not
    // absolute counts.
    const int32_t seeks = Slot(0).Seeks();
    tChartCursor cursor;
    ChartCursorInit(cursor, ChartHandle(0, 0), 10);
    // Values are little-endian: bytes 0x0A and 0x0B at positions 10 and 11 give 0x0B0A.
    EXPECT_EQ(ChartReadU16(cursor), 0x0B0A);
    EXPECT_EQ(ChartReadU16(cursor), 0x0D0C);
    EXPECT_EQ(cursor.mPosition, 14);
    // The second read begins at 12, where the first one left the stream, so only the first had to
    // seek.
    EXPECT_EQ(Slot(0).Seeks() - seeks, 1);
    EXPECT_EQ(Slot(0).LastPosition(), 14);
    EXPECT_EQ(Slot(0).LastChart(), 0);
    // A jump seeks again; the file is not opened again.
    const int32_t opens = Slot(0).Opens();
    ChartCursorSetPosition(cursor, 100);
    EXPECT_EQ(ChartReadU32(cursor), 0x67666564u);
    EXPECT_EQ(Slot(0).Seeks() - seeks, 2);
    EXPECT_EQ(Slot(0).Opens(), opens);
}

TEST_F(ChartReadSlots, EachContextReadsThroughItsOwnSlot) {
    tChartCursor first;
    ChartCursorInit(first, ChartHandle(0, 0), 10);
    ChartReadU16(first);
    tChartCursor other;
    ChartCursorInit(other, ChartHandle(2, 0), 300);
    // 300 & 0xFF is 44, and reading that one byte leaves slot 2 at 301 while slot 0 stays at 12.
    EXPECT_EQ(ChartReadU8(other), 300 & 0xFF);
    EXPECT_EQ(Slot(0).LastPosition(), 12);
    EXPECT_EQ(Slot(2).LastPosition(), 301);
    // A slot is opened by its first read, and context 1 has not read anything yet.
    EXPECT_FALSE(Slot(1).IsOpen());
    // Slot 0 goes on where it stopped, without a seek.
    const int32_t seeks = Slot(0).Seeks();
    EXPECT_EQ(ChartReadU16(first), 0x0D0C);
    EXPECT_EQ(Slot(0).Seeks(), seeks);

    mRig.Host().CloseReadSlot(2);
    EXPECT_FALSE(Slot(2).IsOpen());
    // Closing a slot also forgets its position and its chart.
    EXPECT_EQ(Slot(2).LastPosition(), 0);
    EXPECT_EQ(Slot(2).LastChart(), -1);
    EXPECT_TRUE(Slot(0).IsOpen());
}

// A handle without a chart or slot leaves the cursor in place, while a bad position in a known
// chart still moves it by the size of the read. At 4095 one byte is left, yet the result is 0 and
// not that byte, and the cursor goes to 4097.
TEST_F(ChartReadSlots, ReadsOutsideTheChartTableOrFileGiveZero) {
    struct {
        const char* rule;
        int32_t handle;
        int32_t position;
        int32_t movedTo;  // the cursor's position after a u16 read
    } const cases[] = {
        {"a chart index beyond the count leaves the cursor", ChartHandle(0, 1), 8, 8},
        {"a slot beyond the three leaves the cursor", ChartHandle(3, 0), 8, 8},
        {"past the file's end", ChartHandle(1, 0), 4095, 4097},
        {"before the file's start", ChartHandle(1, 0), -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        tChartCursor cursor;
        ChartCursorInit(cursor, c.handle, c.position);
        EXPECT_EQ(ChartReadU16(cursor), 0);
        EXPECT_EQ(cursor.mPosition, c.movedTo);
    }
    // The slot reads on correctly after a failed read.
    tChartCursor cursor;
    // This uses the same slot as the failed reads above, now on the last two bytes of the file,
    // 0xFE and 0xFF.
    ChartCursorInit(cursor, ChartHandle(1, 0), 4094);
    EXPECT_EQ(ChartReadU16(cursor), 0xFFFE);
}

TEST_F(ChartReadSlots, ImageReadsFindNothingAndFileReadsIgnoreTheMode) {
    tChartCursor cursor;
    ChartCursorInit(cursor, ChartHandle(0, 0), 20);
    ChartCursorSetMode(cursor, kChartModeImage);
    EXPECT_EQ(ChartReadU16(cursor), 0);
    // The image read finds no data but still moves the cursor from 20 to 22, so the file read
    // below starts at byte 0x16.
    EXPECT_EQ(cursor.mPosition, 22);
    EXPECT_EQ(ChartFileReadU16(cursor), 0x1716);
    EXPECT_EQ(ChartFileReadU8(cursor), 0x18);
}

TEST_F(ChartReadSlots, BuiltInTextsReadNothing) {
    const int32_t opens = Slot(0).Opens();
    const int32_t seeks = Slot(0).Seeks();
    tChartSelection selection;
    uint8_t text[64];
    // The length goes in as the room in the buffer and comes back as the number of bytes written.
    int32_t length = sizeof(text);
    EXPECT_EQ(ChartEngineGetText(mRig.Context(0)->mSelection, 5, text, &length), kChartBuiltInText);
    // Four bytes are just enough for "Data", so no room is needed for an ending zero, and the
    // string below is built from the returned length.
    length = 4;
    EXPECT_EQ(ChartEngineGetText(selection, 1, text, &length), kChartBuiltInText);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), length), "Data");
    // Unchanged counts show that neither text touched the chart file.
    EXPECT_EQ(Slot(0).Opens(), opens);
    EXPECT_EQ(Slot(0).Seeks(), seeks);
}

}  // namespace
