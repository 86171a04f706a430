/*
 * Supplies what the layer tests share: a canvas that records instead of drawing, a store to run
 * against, and builders for points, views, waypoints, routes and trails. Each canvas call appends
 * one line of text to calls, in order, and tests compare these strings exactly, so their wording
 * is part of the contract. Code that needs stored objects runs inside OnStore and passes its
 * client on to the builders.
 */
#include "LayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "base/geo/Position.h"
#include "base/text/Char16.h"
#include "support/KernelHarness.h"
#include "support/store/ScratchStore.h"

namespace layertest {

namespace {

std::string _Point(tPoint16 p) { return std::to_string(p.mX) + "," + std::to_string(p.mY); }

}  // namespace

void tRecordingCanvas::SetPaletteColor(int32_t reg, int32_t logical) {
    calls.push_back("palette " + std::to_string(reg) + "=" + std::to_string(logical));
}

void tRecordingCanvas::SetColor(int32_t reg, int32_t value) {
    calls.push_back("colour " + std::to_string(reg) + ":=" + std::to_string(value));
}

void tRecordingCanvas::SetLinePattern(uint32_t bits, int32_t period) {
    char text[40];
    // Eight hexadecimal digits with leading zeros, so equal patterns always give equal text.
    std::snprintf(text, sizeof text, "pattern %08X/%d", bits, period);
    calls.push_back(text);
}

void tRecordingCanvas::SelectFont(int32_t font) { calls.push_back("font " + std::to_string(font)); }

void tRecordingCanvas::SelectSymbolSet(int32_t set) {
    calls.push_back("symbolset " + std::to_string(set));
}

void tRecordingCanvas::DrawLine(tPoint16 from, tPoint16 to, int32_t style) {
    calls.push_back("line " + _Point(from) + " " + _Point(to) + " s" + std::to_string(style));
}

void tRecordingCanvas::DrawCircle(tPoint16 centre, int32_t radius, int32_t style) {
    calls.push_back("circle " + _Point(centre) + " r" + std::to_string(radius) + " s" +
                    std::to_string(style));
}

void tRecordingCanvas::DrawSymbol(tPoint16 at, int32_t symbol, bool halo) {
    calls.push_back("symbol " + _Point(at) + " " + std::to_string(symbol) + (halo ? " halo" : ""));
    // Runs after the call is recorded, so a hook that looks at calls already finds this symbol
    // there. It may be left unset.
    if (onSymbol) onSymbol();
}

void tRecordingCanvas::DrawText(tPoint16 at, const tString& text, int32_t flags, int32_t angle) {
    char f[16];
    // Flags are written in hexadecimal without a prefix, while the angle after them is decimal.
    std::snprintf(f, sizeof f, "%X", flags);
    calls.push_back("text " + _Point(at) + " " + Ascii(text) + " " + f + " " +
                    std::to_string(angle));
}

void tRecordingCanvas::UseSecondSurface() { calls.push_back("second"); }

// Keeps the calls that start with prefix, in drawing order. The prefix "symbol" also matches
// "symbolset" lines; add a blank to tell them apart.
std::vector<std::string> tRecordingCanvas::Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

std::string Ascii(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        // Cells from another glyph set, or with codes from 128 up such as the degree sign, become
        // '?', so the result keeps one character per cell.
        const bool plain = tChar16::GlyphSet(cell) == 0 && tChar16::Code(cell) < 128;
        out += plain ? static_cast<char>(tChar16::Code(cell)) : '?';
    }
    return out;
}

// Runs body against an empty store inside the harness. A fatal assertion in body returns only from
// body, so the store is still emptied afterwards.
void OnStore(const std::function<void(tDataStorageClient&)>& body) {
    tKernelHarness harness;
    harness.Start(100, "Layers", [&] {
        storetest::StartStoreOnce();
        tDataStorageClient store;
        storetest::EmptyStore(store);
        body(store);
        storetest::EmptyStore(store);
    });
    // Called while body is still in scope, as the lambda above holds it by reference.
    harness.Finish();
}

tMercatorPoint At(double latitudeDegrees, double longitudeDegrees) {
    constexpr double kDegree = M_PI / 180.0;
    return tMercatorPoint(tPosition(latitudeDegrees * kDegree, longitudeDegrees * kDegree));
}

// A failed creation marks the test as failed but does not stop it, so a slot is returned either
// way.
int16_t Waypoint(tDataStorageClient& store, const tMercatorPoint& position, int32_t kind,
                 const char* name, int32_t symbol) {
    tWaypoint w;
    w.mPosition = position;
    w.mKind = kind;
    w.mName = tString(name);
    w.mSymbol = symbol;
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateWaypoint(w, &slot), 0);
    return static_cast<int16_t>(slot);
}

int16_t Route(tDataStorageClient& store, const std::vector<int16_t>& points) {
    uint16_t slot = 0;
    EXPECT_EQ(store.CreateRoute(tString("R"), &slot), 0);
    // Inserts each point at its own index, so the route keeps the order of the list.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(store.InsertRouteWaypoint(static_cast<int16_t>(slot), static_cast<int16_t>(i),
                                            points[i]),
                  0);
    return static_cast<int16_t>(slot);
}

int16_t Trail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
              const std::vector<size_t>& breaks, uint16_t pattern, bool visible) {
    const int16_t trail = storetest::MakeTrail(store, points, breaks, visible);
    // The style is a separate step because MakeTrail is not given the pattern.
    EXPECT_EQ(store.SetTrailStyle(trail, pattern, 7), 0);
    return trail;
}

// The centre is halfway between the projected corners, not the mean latitude, since Mercator
// stretches towards the poles.
tMapView View(double south, double west, double north, double east, int16_t width, int16_t height) {
    const tMercatorPoint sw = At(south, west);
    const tMercatorPoint ne = At(north, east);
    const tMercatorPoint centre((sw.mY + ne.mY) / 2, (sw.mX + ne.mX) / 2);
    return tMapView(sw, ne, tPoint16{width, height}, 0, centre, 1.0f, false, tPoint16{0, 0});
}

tMapObjectOptions Options() {
    tMapObjectOptions options;
    // Switches everything on first; the exceptions must follow, or this loop would undo them.
    for (bool& option : options.options) option = true;
    options.options[kShowGrid] = false;
    options.options[kTrailsOnSecondPicture] = false;
    options.options[kMapObjectOptionSpare] = false;
    return options;
}

}  // namespace layertest
