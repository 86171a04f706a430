// The window that shows one data field in large type (0, 2000..2025 and 2027..2035): its title,
// value and unit, and for some fields a graphic (course deviation indicator, steer and heading
// arrow, battery gauge, weather symbol, pressure and altitude history). The arrow keys drive the
// history graph, whose mode, cursor and hidden detail flag all data-field windows share.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "graphics/engine/GraphicsTypes.h"
#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataFieldItem.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tDrawingContext;

// The chevron of the steer-arrow field turned by angle degrees about a point below centre.
void DrawHeadingArrow(tDrawingContext& context, int32_t angle, tScreenPoint centre, int32_t size);
// A battery outline with its fill for a supply level in hundredths of a volt (2.00 V empty,
// 2.90 V full), laid along the longer side of the box.
void DrawBatteryGauge(tDrawingContext& context, int32_t level, tScreenPoint topLeft,
                      tScreenPoint bottomRight);

// The history graph's state, one for all data-field windows.
struct tHistoryGraphState {
    int32_t mode = 0;  // 0 pressure, 1 altitude
    int32_t cursor = 0;
    int16_t sequence = 0;
    bool detail = false;
};

class tDataFieldWindow : public tWindow {
public:
    static constexpr int32_t kPressureHistory = 2032;
    static constexpr int32_t kAltitudeHistory = 2033;
    static constexpr int32_t kWeather = 2034;

    explicit tDataFieldWindow(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // Registers ids 2000 to 2025 and 2027 to 2035.
    static void Register();

    static tHistoryGraphState& HistoryGraph();

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnActivated() override;
    void InitControls() override;
    void Paint() override;

    int32_t FieldId() const { return mKey.mWindowId; }
    int32_t SampleCount() const { return mSampleCount; }
    const tDataFieldItem& Item() const { return mItem; }

private:
    void _SwitchMode(int32_t from, int16_t firstStep);
    bool _OnBatteries();
    void _PaintTitle(bool onBatteries);
    // Draws the value text in the width left, from the largest font down.
    void _PaintValue(const tString& value, int32_t largestFont, int16_t width);
    void _PaintHistoryGraph();
    int16_t _ValueBottom(int32_t font) const;

    tDataFieldItem mItem;
    int16_t mRow = 0;
    int16_t mValueEnd = 0;
    tString mTexts[4];
    int32_t mValueKind = 0;
    int32_t mSampleCount = 0;
    bool mDateKnown = false;
};
