#include <gtest/gtest.h>

#include <vector>

#include "base/streams/ByteStream.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/Waypoint.h"

namespace {

tWaypoint _Waypoint() {
    tWaypoint w;
    w.mPosition = tMercatorPoint(5000000, -8000000);
    w.mAltitude = 123;
    w.mName = tString("HOME");
    w.mComment = tString("Front door~Blue gate");
    w.mTime = 164199300;
    w.mSymbol = 18;
    w.mKind = 0;
    return w;
}

struct tParts {
    tString p0, p1, p2;
};

tParts _Parts(const char* comment) {
    tWaypoint w;
    w.mComment = tString(comment);
    tParts parts{tString("x"), tString("x"), tString("x")};  // each part empties its output
    w.GetCommentPart0(&parts.p0);
    w.GetCommentPart1(&parts.p1);
    w.GetCommentPart2(&parts.p2);
    return parts;
}

}  // namespace

TEST(Waypoint, CommentSplitsIntoThreeParts) {
    struct {
        const char* comment;
        const char* p0;
        const char* p1;
        const char* p2;
    } cases[] = {
        {"A~B~C", "A", "B", "C"},
        {"A", "A", "", ""},
        {"~X~Y", "", "X", "Y"},
        {"A~B", "A", "", ""},
        {"A~B~C~D", "A", "B", "C"},
        {"A~~C", "A", "", "C"},
        {"A~B~", "A", "B", ""},
        {"", "", "", ""},
        {"A|1|~|0|B~C", "A|1|~|0|B", "", ""},  // "~" of glyph set 1 does not separate
    };
    for (const auto& c : cases) {
        const tParts parts = _Parts(c.comment);
        EXPECT_EQ(parts.p0, tString(c.p0)) << c.comment;
        EXPECT_EQ(parts.p1, tString(c.p1)) << c.comment;
        EXPECT_EQ(parts.p2, tString(c.p2)) << c.comment;
    }
}

TEST(Waypoint, EqualityTakesEveryField) {
    const tWaypoint a = _Waypoint();
    EXPECT_EQ(a, _Waypoint());
    tWaypoint b = _Waypoint();
    b.mComment = tString("Front door");
    EXPECT_FALSE(a == b);
    b = _Waypoint();
    b.mName = tString("home");
    EXPECT_FALSE(a == b);
    b = _Waypoint();
    b.mPosition.mX += 1;
    EXPECT_FALSE(a == b);
    b = _Waypoint();
    b.mKind = 1;
    EXPECT_FALSE(a == b);
    b = _Waypoint();
    b.mTime += 1;
    EXPECT_FALSE(a == b);
}

TEST(Waypoint, StreamFormRoundTripsWithASixteenBitKind) {
    struct {
        int32_t kind;
        int32_t expected;
    } cases[] = {{0, 0}, {300, 300}, {70000, 4464}, {-2, -2}, {0x18000, -32768}};
    for (const auto& c : cases) {
        tWaypoint w = _Waypoint();
        w.mKind = c.kind;
        tByteStream out;
        SerializeWaypoint(out, w);
        // 8 position + 4 altitude + (4 + 4) name + (4 + 20) comment + 4 time + 4 symbol + 2 kind
        EXPECT_EQ(out.WritePosition(), 54);

        tByteStream in;
        in.SetBuffer(const_cast<uint8_t*>(out.Data()), out.WritePosition());
        tWaypoint back;
        DeserializeWaypoint(in, &back);
        EXPECT_EQ(back.mKind, c.expected) << c.kind;
        back.mKind = w.mKind;
        EXPECT_EQ(back, w);
        EXPECT_FALSE(in.EndOfData());
    }
}

TEST(Waypoint, StreamLayoutIsFieldByField) {
    tWaypoint w;
    w.mPosition = tMercatorPoint(1, 2);
    w.mAltitude = 3;
    w.mName = tString("|1|A");
    w.mTime = 4;
    w.mSymbol = 5;
    w.mKind = 6;
    tByteStream out;
    SerializeWaypoint(out, w);
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 2,   0,   0,   0,   3, 0, 0, 0,  // position y, x; altitude
        4, 0, 0, 0, '|', '1', '|', 'A', 0, 0, 0, 0,  // name with its markup; empty comment
        4, 0, 0, 0, 5,   0,   0,   0,   6, 0,        // time, symbol, kind
    };
    EXPECT_EQ(std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition()), expected);
}

TEST(Icon, StreamFormRoundTrips) {
    const tIcon icon{{-100, 200}, 42};
    tByteStream out;
    SerializeIcon(out, icon);
    const std::vector<uint8_t> expected = {0x9C, 0xFF, 0xFF, 0xFF, 200, 0, 0, 0, 42, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition()), expected);
    tByteStream in;
    in.SetBuffer(const_cast<uint8_t*>(out.Data()), out.WritePosition());
    tIcon back;
    DeserializeIcon(in, &back);
    EXPECT_EQ(back, icon);
}
