#include "search/userdata/UserDataFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "kernel/messages/MailboxAddress.h"
#include "search/userdata/UserDataStore.h"
#include "search/userdata/UserDataTransfer.h"

namespace userdatatest {

tFormBytes& tFormBytes::U16(uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
}

tFormBytes& tFormBytes::I32(int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
    return *this;
}

tFormBytes& tFormBytes::Bool(bool value) {
    bytes.push_back(value ? (mBlock ? 0xFF : 0x01) : 0x00);
    return *this;
}

tFormBytes& tFormBytes::Text(const std::string& markup) {
    std::string codes = markup;
    if (mBlock) {
        codes.clear();
        for (size_t i = 0; i < markup.size(); ++i) {
            if (markup[i] == '|' && i + 2 < markup.size() && markup[i + 2] == '|') {
                i += 2;
                continue;
            }
            codes += markup[i];
        }
    }
    I32(static_cast<int64_t>(codes.size()));
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    return *this;
}

tFormBytes& tFormBytes::Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

tFormBytes& tFormBytes::Waypoint(int32_t y, int32_t x, int32_t altitude, const std::string& name,
                                 const std::string& note, int32_t time, int32_t symbol,
                                 uint16_t kind) {
    return I32(y).I32(x).I32(altitude).Text(name).Text(note).I32(time).I32(symbol).U16(kind);
}

namespace {

struct tPointSpec {
    int32_t y, x;
    bool joined;
};

// The small store's trail: a diagonal walk with a break at point 300.
std::vector<tPointSpec> TrailSpec() {
    std::vector<tPointSpec> points;
    for (int32_t i = 0; i < 450; ++i)
        points.push_back({1000 + 7 * i, -2000 + 3 * i, i != 0 && i != 300});
    return points;
}

tWaypoint MakeWaypoint(int32_t y, int32_t x, int32_t altitude, const char* name, const char* note,
                       int32_t time, int32_t symbol, int32_t kind) {
    tWaypoint w;
    w.mPosition = tMercatorPoint(y, x);
    w.mAltitude = altitude;
    w.mName = tString(name);
    w.mComment = tString(note);
    w.mTime = time;
    w.mSymbol = symbol;
    w.mKind = kind;
    return w;
}

constexpr const char* kSecondName = "Ok|1|ab|0|c";

}  // namespace

void BuildSmallStore(tDataStorageClient& store) {
    uint16_t slot = 0;
    ASSERT_EQ(store.CreateWaypoint(
                  MakeWaypoint(123456, -654321, -10000, "Alpha", "Note~two", 7200, 18, 0), &slot),
              0);
    ASSERT_EQ(slot, 0);
    ASSERT_EQ(store.CreateWaypoint(MakeWaypoint(-5000, 70000, 350, kSecondName, "", 86400, 8246, 1),
                                   &slot),
              0);
    ASSERT_EQ(slot, 1);
    uint16_t route = 0;
    ASSERT_EQ(store.CreateRoute(tString(), &route), 0);
    ASSERT_EQ(store.RenameRoute(static_cast<int16_t>(route), tString("Loop")), 0);
    const int16_t points[] = {0, 1, 0};
    for (int16_t k = 0; k < 3; ++k)
        ASSERT_EQ(store.InsertRouteWaypoint(static_cast<int16_t>(route), k, points[k]), 0);
    ASSERT_EQ(store.SaveRoute(static_cast<int16_t>(route)), 0);
    uint16_t position = 0;
    tIcon icon;
    icon.mPosition = tMercatorPoint(42, -42);
    icon.mSymbol = 8199;
    ASSERT_EQ(store.CreateIcon(icon, &position), 0);

    uint16_t trail = 0;
    ASSERT_EQ(store.CreateTrail(&trail), 0);
    const auto t = static_cast<int16_t>(trail);
    ASSERT_EQ(store.RenameTrail(t, tString("Track")), 0);
    ASSERT_EQ(store.SetTrailMaxPoints(t, 2000), 0);
    const std::vector<tPointSpec> spec = TrailSpec();
    tTrailPoints list;
    list.SetCount(static_cast<int16_t>(spec.size()));
    for (size_t i = 0; i < spec.size(); ++i) {
        list.Points()[i] = tMercatorPoint(spec[i].y, spec[i].x);
        list.SetPointFlag(static_cast<int16_t>(i), spec[i].joined);
    }
    ASSERT_EQ(store.AppendTrailPoint(t, list), 0);
    ASSERT_EQ(store.SetTrailVisible(t, 1), 0);
    ASSERT_EQ(store.SaveTrail(t), 0);
}

std::vector<uint8_t> SmallStoreBytes(bool block) {
    tFormBytes f(block);
    f.U16(2).U16(0);
    f.U16(2);
    f.U16(0).Waypoint(123456, -654321, -10000, "Alpha", "Note~two", 7200, 18, 0);
    f.U16(1).Waypoint(-5000, 70000, 350, kSecondName, "", 86400, 8246, 1);
    f.U16(1).Text("Loop").U16(3).Bool(false);
    f.Waypoint(123456, -654321, -10000, "Alpha", "Note~two", 7200, 18, 0);
    f.Waypoint(-5000, 70000, 350, kSecondName, "", 86400, 8246, 1);
    f.Waypoint(123456, -654321, -10000, "Alpha", "Note~two", 7200, 18, 0);
    f.U16(1).I32(42).I32(-42).I32(8199);
    f.U16(1).Text("Track").Bool(true).U16(450).U16(2000);
    const std::vector<tPointSpec> spec = TrailSpec();
    for (size_t first = 0; first < spec.size(); first += 200) {
        const size_t n = std::min<size_t>(200, spec.size() - first);
        f.U16(static_cast<uint32_t>(n));
        for (size_t i = first; i < first + n; ++i)
            f.I32(spec[i].y).I32(spec[i].x).Bool(spec[i].joined);
    }
    return f.bytes;
}

namespace {

std::string Text(const tString& text) {
    tRefPtr<char> markup;
    const int32_t n = text.ToMarkupText(&markup);
    return std::string(markup.Get() ? markup.Get() : "", static_cast<size_t>(n));
}

}  // namespace

std::string DumpStore(tDataStorageClient& store) {
    std::ostringstream out;
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        uint16_t slot = 0;
        tWaypoint w;
        store.GetWaypointIndexAt(i, &slot);
        store.ReadWaypoint(static_cast<int16_t>(slot), &w);
        out << "W" << slot << " " << w.mPosition.mY << "," << w.mPosition.mX << " " << w.mAltitude
            << " [" << Text(w.mName) << "] [" << Text(w.mComment) << "] " << w.mTime << " "
            << w.mSymbol << " " << w.mKind << "\n";
    }
    store.GetRouteCount(&count);
    for (int16_t j = 0; j < static_cast<int16_t>(count); ++j) {
        uint16_t route = 0, n = 0;
        uint8_t reversed = 0;
        tString name;
        store.GetRouteIndexAt(j, &route);
        store.ReadRouteName(static_cast<int16_t>(route), &name);
        store.GetRouteWaypointCount(static_cast<int16_t>(route), &n);
        store.GetRouteReversed(static_cast<int16_t>(route), &reversed);
        out << "R" << route << " [" << Text(name) << "] " << int{reversed} << ":";
        for (int16_t k = 0; k < static_cast<int16_t>(n); ++k) {
            uint16_t slot = 0;
            store.GetRouteWaypoint(static_cast<int16_t>(route), k, &slot);
            out << " " << slot;
        }
        out << "\n";
    }
    store.GetIconCount(&count);
    for (int16_t i = 0; i < static_cast<int16_t>(count); ++i) {
        tIcon icon;
        store.ReadIcon(i, &icon);
        out << "I " << icon.mPosition.mY << "," << icon.mPosition.mX << " " << icon.mSymbol << "\n";
    }
    store.GetTrailCount(&count);
    for (int16_t j = 0; j < static_cast<int16_t>(count); ++j) {
        uint16_t trail = 0, n = 0, maximum = 0;
        uint8_t visible = 0;
        tString name;
        store.GetTrailIndexAt(j, &trail);
        const auto t = static_cast<int16_t>(trail);
        store.ReadTrailName(t, &name);
        store.GetTrailVisible(t, &visible);
        store.GetTrailPointCount(t, &n);
        store.GetTrailMaxPoints(t, &maximum);
        out << "T" << trail << " [" << Text(name) << "] " << int{visible} << " " << n << "/"
            << maximum << ":";
        // The points as a hash, with the breaks listed.
        uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](int64_t value) {
            hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull;
        };
        for (int32_t first = 0; first < n; first += 200) {
            const auto c = static_cast<int16_t>(std::min<int32_t>(200, n - first));
            tTrailPoints points;
            store.ReadTrailPoints(t, static_cast<int16_t>(first), c, &points);
            for (int16_t i = 0; i < points.Count(); ++i) {
                mix(points.Points()[i].mY);
                mix(points.Points()[i].mX);
                if (!points.GetPointFlag(i)) out << " break@" << first + i;
            }
        }
        out << " hash " << std::hex << hash << std::dec << "\n";
    }
    return out.str();
}

std::vector<uint8_t> FileOf(uint16_t sections) {
    tVectorStream stream;
    EXPECT_EQ(WriteUserDataFile(UnitUserDataStore(), sections, stream, kNoMailbox), 0);
    return stream.Written();
}

std::vector<uint8_t> BlockOf() {
    tByteBlock block;
    if (WriteUserDataBlock(UnitUserDataStore(), &block, kNoMailbox) != 0) return {};
    EXPECT_EQ(block.mTag, 15);
    return std::vector<uint8_t>(block.mBuffer.Get(), block.mBuffer.Get() + block.mLength);
}

int32_t Load(const std::vector<uint8_t>& bytes, bool block, uint16_t sections) {
    return ReadUserDataBytes(UnitUserDataStore(), block, sections, bytes.data(),
                             static_cast<int32_t>(bytes.size()), kNoMailbox);
}

void OnStore(const std::function<void(tDataStorageClient&)>& body) {
    storedtest::tFakeSettings settings;
    storedtest::OnStore(settings, [&](tDataStorageClient& store) {
        // Deleted records leave the log only by compaction, which no task runs here.
        storedtest::EmptyStore(store);
        store.CompactNow();
        body(store);
        storedtest::EmptyStore(store);
        store.CompactNow();
    });
}

}  // namespace userdatatest
