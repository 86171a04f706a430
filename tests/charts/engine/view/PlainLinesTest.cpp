/*
 * Checks the decoder that turns a section's packed coordinate bytes into moves and steps, at
 * different shifts and buffer sizes. A byte holds a small x and y step; at a positive shift the
 * part below a whole unit is carried as a remainder and rounded when the line ends or moves.
 * Decode repeats the call with one cursor and one state until the buffer is no longer reported
 * full, and the tests compare the joined values. The last test goes through a whole chart and its
 * view, to the search for the section.
 */
#include <gtest/gtest.h>

#include <vector>

#include "charts/engine/ChartCellDirectory.h"
#include "charts/engine/ChartStatus.h"
#include "charts/engine/sections/PlainLines.h"
#include "support/charts/ChartBytesSource.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartSectionWriter.h"

namespace {

// 137 is 0x89 and 136 is 0x88, with a sign bit on a zero nibble: as steps they would repeat 0x09
// and 0x00, so using them as commands, like 0x98, costs no step.
constexpr uint8_t kEnd = 137;

tCellGeometry Geometry(int32_t shift) { return {shift, 0, 0, 65535, 65535}; }

// Decodes one line section held at position 0 into one big buffer.
struct tDecoded {
    tChartStatus status = 0;
    std::vector<int32_t> values;
};

tDecoded Decode(const std::vector<uint8_t>& section, int32_t shift, int32_t capacity = 4096) {
    tChartBytesSource source(section);
    tChartCursor cursor;
    ChartCursorInit(cursor, 0, 0);
    tChartLineState state;
    std::vector<int32_t> buffer(static_cast<size_t>(capacity));
    tDecoded out;
    for (int32_t calls = 0; calls < 1000; ++calls) {
        // A fresh state starts the section and afterwards holds the place in it, so it must
        // outlive the loop's passes, as must the cursor.
        out.status = DecodePlainLines(cursor, Geometry(shift), state, buffer.data(), capacity);
        out.values.insert(out.values.end(), buffer.begin() + 1, buffer.begin() + 1 + buffer[0]);
        if (out.status != kChartListFull) break;
    }
    return out;
}

// Three zeros, then the point. Since zero steps are not emitted, the pair (0, 0) can mark a move
// without being mistaken for a step.
std::vector<int32_t> Move(int32_t x, int32_t y) { return {0, 0, 0, x, y}; }

std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct tLineCase {
    const char* rule;
    int32_t shift;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> values;  // after the move to (1024, 2048) at that shift
};

TEST(PlainLines, CoordinateBytesAtEachShift) {
    // Remainders at s = 2 are quarters, and halves round away from zero: two 0x11 leave 2/4 and
    // give 1, one leaves 1/4 and gives 0, and 0x9A is (-1, -2), giving (0, -1). After the 136, the
    // bytes 0x00 0x08 are 2048, low byte first, and 2048 >> 2 = 512.
    const tLineCase cases[] = {
        {"0x92 at s = 0 is (-1, 2)", 0, {0x92, kEnd}, {-1, 2}},
        {"152 with sign-magnitude bytes", 0, {0x98, 0x85, 0x03, kEnd}, {-5, 3}},
        {"four 0x11 at s = 2 carry (1, 1) before the next byte", 2,
         {0x11, 0x11, 0x11, 0x11, 0x70, kEnd}, {1, 1, 1, 0, 1, 0}},
        {"four 0x11 then the end carry once", 2, {0x11, 0x11, 0x11, 0x11, kEnd}, {1, 1}},
        {"two 0x11 round into (1, 1) at the end", 2, {0x11, 0x11, kEnd}, {1, 1}},
        {"one 0x11 rounds to nothing", 2, {0x11, kEnd}, {}},
        {"negative remainders round back", 2, {0x9A, kEnd}, {0, -1}},
        {"whole steps and remainders", 1, {0x98, 0x07, 0x85, kEnd}, {3, -2, 1, -1}},
        {"s < 0 shifts the steps left", -2, {0x92, kEnd}, {-4, 8}},
        {"zero steps are not emitted", 0, {0x00, 0x80, 0x08, kEnd}, {}},
        {"136 rounds and moves", 2, {0x22, 136, 0x00, 0x08, 0x00, 0x04, 0x30, kEnd},
         {1, 1, 0, 0, 0, 512, 256, 1, 0}},
    };
    for (const tLineCase& c : cases) {
        const tDecoded d = Decode(LineSection(1, {{1024, 2048, c.bytes}}), c.shift);
        EXPECT_EQ(d.status, kChartSuccess) << c.rule;
        // The line's first point is scaled like its steps: at s = 2 the move is to (256, 512), at
        // s = -2 to (4096, 8192).
        const int32_t x = c.shift >= 0 ? 1024 >> c.shift : 1024 << -c.shift;
        const int32_t y = c.shift >= 0 ? 2048 >> c.shift : 2048 << -c.shift;
        EXPECT_EQ(d.values, Join({Move(x, y), c.values})) << c.rule;
    }
}

TEST(PlainLines, LinesOutsideTheCellAreSkippedByTheirLink) {
    tCellGeometry g{0, 0, 0, 300, 300};
    // 600 is past the limit of 300, so the decoder has to reach the second line by the first one's
    // link; the output holds nothing of the first.
    tChartBytesSource source(LineSection(1, {{600, 10, {0x11, kEnd}}, {10, 20, {0x12, kEnd}}}));
    tChartCursor cursor;
    ChartCursorInit(cursor, 0, 0);
    tChartLineState state;
    std::vector<int32_t> buffer(64);
    EXPECT_EQ(DecodePlainLines(cursor, g, state, buffer.data(), 64), kChartSuccess);
    EXPECT_EQ(std::vector<int32_t>(buffer.begin() + 1, buffer.begin() + 1 + buffer[0]),
              Join({Move(10, 20), {1, 2}}));
}

TEST(PlainLines, AFullBufferResumesWhereItStopped) {
    std::vector<tPlainLineSpec> lines;
    for (int32_t i = 0; i < 30; ++i) {
        // Lines of 1 to 30 short steps, each followed by a three-byte step, make the small buffer
        // fill up at different places in a line.
        std::vector<uint8_t> bytes(static_cast<size_t>(i + 1), 0x12);
        bytes.push_back(0x98), bytes.push_back(0x81), bytes.push_back(0x82);
        bytes.push_back(kEnd);
        lines.push_back({static_cast<uint16_t>(i * 3), 7, bytes});
    }
    const std::vector<uint8_t> section = LineSection(1, lines);
    const tDecoded whole = Decode(section, 0);
    const tDecoded pieces = Decode(section, 0, 16);
    EXPECT_EQ(whole.status, kChartSuccess);
    EXPECT_EQ(pieces.status, kChartSuccess);
    EXPECT_EQ(pieces.values, whole.values);
    // 30 moves of five values, then two values for each of the 465 steps from 0x12 and the 30 from
    // 0x98: 150 + 990 = 1140.
    EXPECT_EQ(whole.values.size(), size_t{30 * 5 + 2 * (30 * 31 / 2 + 30)});
}

// One pass may add nine values (a carried step, a rounded step and a move) after the count
// word: at every fill level the last of them must land inside the buffer.
TEST(PlainLines, NoPassWritesPastTheCapacity) {
    // At s = 2 two 0x33 leave remainders of 6: the next pass carries (1, 1), and the 136 then
    // rounds the remaining 2 into another (1, 1) before its move.
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < 12; ++i) {
        // The point differs from group to group, (256 + i, 512) once shifted, so a group lost or
        // repeated at a resume shows in the values.
        bytes.insert(bytes.end(), {0x33, 0x33, 136, static_cast<uint8_t>(4 * i), 0x04, 0x00, 0x08});
    }
    bytes.push_back(kEnd);
    const std::vector<uint8_t> section = LineSection(1, {{1024, 2048, bytes}});
    const tDecoded whole = Decode(section, 2);
    ASSERT_EQ(whole.status, kChartSuccess);
    ASSERT_EQ(whole.values.size(), size_t{5 + 12 * 9});
    constexpr int32_t kGuard = 0x5A5A5A5A;
    // Starts at 10, which holds the count word and the nine values of one pass.
    for (int32_t capacity = 10; capacity <= 40; ++capacity) {
        tChartBytesSource source(section);
        tChartCursor cursor;
        ChartCursorInit(cursor, 0, 0);
        tChartLineState state;
        // The four extra words hold the guard value and reveal a write past the capacity that the
        // decoder is given.
        std::vector<int32_t> buffer(static_cast<size_t>(capacity) + 4, kGuard);
        std::vector<int32_t> values;
        tChartStatus status = kChartListFull;
        for (int32_t calls = 0; calls < 200 && status == kChartListFull; ++calls) {
            status = DecodePlainLines(cursor, Geometry(2), state, buffer.data(), capacity);
            ASSERT_LE(buffer[0], capacity - 1) << capacity;
            for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], kGuard) << "capacity " << capacity << " slot " << i;
            values.insert(values.end(), buffer.begin() + 1, buffer.begin() + 1 + buffer[0]);
        }
        EXPECT_EQ(status, kChartSuccess) << capacity;
        EXPECT_EQ(values, whole.values) << capacity;
    }
}

TEST(PlainLines, TruncatedSectionsEndWithAnError) {
    // The last line without its 137: zero bytes to the chart's end decode as (0, 0).
    std::vector<uint8_t> last = LineSection(1, {{10, 10, {0x11, 0x11}}});
    // Zero steps produce no output, so these bytes do not fill the buffer and the decoder runs on
    // until the data end.
    last.resize(last.size() + 300, 0);
    EXPECT_EQ(Decode(last, 0).status, kChartSectionBroken);
    // A line whose link ends it before its 137.
    std::vector<uint8_t> linked = LineSection(1, {{10, 10, {0x11, 0x11}}, {5, 5, {kEnd}}});
    linked[0] = 8;  // the link now ends the first line after one coordinate byte
    EXPECT_EQ(Decode(linked, 0).status, kChartSectionBroken);
    // A link shorter than a line's head.
    std::vector<uint8_t> shortLink = LineSection(1, {{10, 10, {kEnd}}, {5, 5, {kEnd}}});
    shortLink[0] = 3;
    EXPECT_EQ(Decode(shortLink, 0).status, kChartSectionBroken);
    // A chart that ends inside a 136's point.
    EXPECT_EQ(Decode(LineSection(1, {{10, 10, {136, 1}}}), 0).status, kChartSectionBroken);
}

TEST(PlainLines, SplitTableFollowsTheRule) {
    // 0 to 6 are the shifts in use; the chart test below expects 7, from zoom 19, to be refused.
    for (int32_t s = 0; s < 7; ++s) {
        for (int32_t b = 0; b < 256; ++b) {
            const tLineSplit& split = LineSplit(s, static_cast<uint8_t>(b));
            const int32_t dx = (b & 0x80) ? -((b >> 4) & 7) : (b >> 4) & 7;
            const int32_t dy = (b & 0x08) ? -(b & 7) : b & 7;
            // The split truncates toward zero: at s = 2 the byte 0xF5 is (-7, 5), with steps (-1,
            // 1) and remainders (-3, 1). From s = 3 on the steps are zero, as 7 is less than 8.
            EXPECT_EQ(split.mStepX * (1 << s) + split.mRemainderX, dx) << s << " " << b;
            EXPECT_EQ(split.mStepY * (1 << s) + split.mRemainderY, dy) << s << " " << b;
            EXPECT_LT(std::abs(split.mRemainderX), 1 << s);
            EXPECT_TRUE(split.mRemainderX == 0 || (split.mRemainderX < 0) == (dx < 0));
        }
    }
}

// A plain chart of one cell at scale unit g whose data hold the sections.
std::vector<uint8_t> Chart(uint16_t g, const std::vector<tCellSectionSpec>& sections,
                           tChartViewRecord* view, int32_t zoom) {
    tPlainChartSpec spec;
    tPlainCellSpec cell;
    cell.scaleUnit = g;
    cell.data = PlainCellData(sections);
    spec.cells = {cell};
    tPlainChartLayout layout;
    std::vector<uint8_t> bytes = WritePlainChart(spec, &layout);
    *view = tChartViewRecord{};
    view->mCell.mHandle = 0;
    view->mCell.mScale = g * 4096;
    view->mCell.mResolutionShift = 12;
    view->mCell.mCellValue = static_cast<int32_t>(layout.cellData[0]);
    view->mZoom = zoom;
    return bytes;
}

TEST(PlainLines, GetLinesFindsTheSectionAndChecksTheCell) {
    const std::vector<uint8_t> section = LineSection(17, {{100, 200, {0x92, kEnd}}});
    struct tCase {
        const char* rule;
        uint16_t g;
        int32_t zoom;
        int32_t type;
        tChartStatus status;
    } cases[] = {
        {"type 17 at s = 0", 512, 12, 17, kChartSuccess},
        {"another list type", 512, 12, 18, kChartNoSection},
        {"not a list type", 512, 12, 2, kChartNotSectionKind},
        {"cell below 256 units", 255, 12, 17, kChartCellTooSmall},
        {"shift above 6", 512, 19, 17, kChartShiftRange},
    };
    for (const tCase& c : cases) {
        tChartViewRecord view;
        // Chart fills view while the source is being built, so view has to be declared first. The
        // section of type 3 stands ahead of 17 and must be passed over in the search.
        tChartBytesSource source(Chart(c.g, {{3, {1, 2, 3}}, {17, section}}, &view, c.zoom));
        tChartCursor cursor;
        tChartLineState state;
        std::vector<int32_t> buffer(64);
        EXPECT_EQ(ChartEngineGetLines(view, cursor, state, true, c.type, buffer.data(), 64),
                  c.status)
            << c.rule;
        if (c.status == kChartSuccess) {
            EXPECT_EQ(std::vector<int32_t>(buffer.begin() + 1, buffer.begin() + 1 + buffer[0]),
                      Join({Move(100, 200), {-1, 2}}));
        }
    }
}

}  // namespace
