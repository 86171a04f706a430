// Shared by the layer suites: a canvas that records every call as a line of text, the unit's
// record store started once per program (with its settings records), writers of the user data
// the layers read, and views around a given place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "map/view/MapView.h"
#include "plotter/layers/LayerCanvas.h"
#include "plotter/layers/LayerJob.h"
#include "storage/store/DataStorageClient.h"

namespace layertest {

class tRecordingCanvas : public tLayerCanvas {
public:
    void SetPaletteColor(int32_t reg, int32_t logical) override;
    void SetColor(int32_t reg, int32_t value) override;
    void SetLinePattern(uint32_t bits, int32_t period) override;
    void SelectFont(int32_t font) override;
    void SelectSymbolSet(int32_t set) override;
    void DrawLine(tPoint16 from, tPoint16 to, int32_t style) override;
    void DrawCircle(tPoint16 centre, int32_t radius, int32_t style) override;
    void DrawSymbol(tPoint16 at, int32_t symbol, bool halo) override;
    void DrawText(tPoint16 at, const tString& text, int32_t flags, int32_t angle) override;
    void UseSecondSurface() override;

    // The recorded lines that begin with the prefix ("line", "text", "symbol", ...).
    std::vector<std::string> Calls(const std::string& prefix) const;
    int Count(const std::string& prefix) const { return static_cast<int>(Calls(prefix).size()); }

    std::vector<std::string> calls;
    std::function<void()> onSymbol;  // called after every symbol
};

// An ASCII rendering of a text (cells above 127 as '?').
std::string Ascii(const tString& text);

// Runs body in a kernel task on the started store and empties the store afterwards.
void OnStore(const std::function<void(tDataStorageClient&)>& body);

tMercatorPoint At(double latitudeDegrees, double longitudeDegrees);

int16_t Waypoint(tDataStorageClient& store, const tMercatorPoint& position, int32_t kind,
                 const char* name, int32_t symbol = 10);
int16_t Route(tDataStorageClient& store, const std::vector<int16_t>& points);
// A trail of the points, each joined to the one before it unless listed in breaks.
int16_t Trail(tDataStorageClient& store, const std::vector<tMercatorPoint>& points,
              const std::vector<size_t>& breaks = {}, uint16_t pattern = 0xFFFF,
              bool visible = true);

// A north-up view whose south-west and north-east corners are the given places.
tMapView View(double south, double west, double north, double east, int16_t width, int16_t height);

// Every option on but the grid, the second picture and the spare.
tMapObjectOptions Options();

}  // namespace layertest
