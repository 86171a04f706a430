// The GPS status page: a sky view, twelve signal bars, the fix state, the estimated position
// error and the GPS time. Window (0, 3004) is the page of the pages list, (1, 2071) the same
// page opened from a menu. Its hidden key sequences open the GPS set-up pages.
#pragma once

#include <cstdint>

#include "base/settings/BaseSettings.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

// One satellite as the page draws it: a column of the signal bars and a place in the sky.
struct tSkySatellite {
    int16_t prn = 0;        // 0: an empty column
    int32_t elevation = 0;  // degrees
    int32_t azimuth = 0;    // degrees
    int32_t signal = 0;     // 0 when too weak to show
    bool strong = false;    // drawn dark: a strong signal, or used in the receiver's fix
    bool corrected = false;  // the symbol above the bar: differential corrections
};

struct tGpsSatelliteData;

class tSatellitePage : public tWindow {
public:
    static constexpr tWindowKey kPageKey{kCategoryApplication, 3004};
    static constexpr tWindowKey kPopupKey{kCategoryPage, 2071};
    static constexpr tWindowKey kInitializeGpsKey{kCategoryPage, 2032};
    static constexpr tWindowKey kGpsStatusKey{kCategoryPage, 2031};
    static constexpr tWindowKey kTripCalculatorKey{kCategoryPage, 2014};
    static constexpr int32_t kSkyCount = 12;

    explicit tSatellitePage(const tWindowArgs& args);
    // The window factory's constructor for both keys.
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // Registers both keys with the page registry.
    static void Register();

    // Satellite i (0..11) of the simulator's sky, which the page shows while simulating or
    // while no receiver reports one.
    static tSkySatellite SkySatellite(int32_t i);
    // The receiver's satellites in columns: those of its sky table in view, then tracked
    // channels the table lacks; the columns after the last are empty. A satellite is strong
    // when the fix uses it.
    static void ReceiverSky(const tGpsSatelliteData& data, tSkySatellite out[kSkyCount]);
    // The height in pixels of a signal's bar; negative when no bar is drawn.
    static int32_t BarHeight(int32_t signal);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnActivated() override;
    void ReloadSettings() override;
    void InitControls() override;
    void Paint() override;

private:
    void _PaintSky();
    // A message centred on the page at the message line, over the signal bars.
    void _PaintMessage(const tString& text, int32_t font);
    void _PaintFixState(int16_t width);
    void _PaintSatellite(int32_t column, const tSkySatellite& s);
    void _PaintLegend();

    int16_t mUpCount = 0;
    int16_t mDownCount = 0;
    bool mUseIndoors = false;
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mFormats{};
    tCoordinateFormat mCoordinates;
};
