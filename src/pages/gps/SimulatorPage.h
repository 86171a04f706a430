// "Simulator": the GPS simulator on or off, its track, speed, altitude and start point, and the
// button that hands over to the steering overlay. The settings (record 23) are written when the
// page closes (EXIT, "Steer w/ Arrows", or a child ending with result 2).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "base/settings/BaseSettings.h"
#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/server/GpsSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSimulatorPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2014};
    static constexpr tWindowKey kOverlayKey{kCategorySimulator, 0};
    enum tSlot : int16_t {
        kOn = 0,
        kSteer = 1,
        kTrack = 2,
        kSpeed = 3,
        kAltitude = 4,
        kSelectStart = 5,
        kTitle = 6,
        kHeadingUnit = 7,
        kSpeedUnit = 8,
        kAltitudeUnit = 9,
    };
    static constexpr int16_t kSlotCount = 10;

    explicit tSimulatorPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The Select Point page's hand-back: the chosen point becomes the start.
    static void OnStartChosen(tRefPtr<tWindow> requester, tMercatorPoint position, tString name);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    const tGpsSimulatorSettings& Settings() const { return mSettings; }
    bool StartPicked() const { return mStartPicked; }

private:
    bool _Checked(int16_t slot) const;
    int32_t _Entered(int16_t slot) const;
    void _Apply();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tGpsSimulatorSettings mSettings;
    tCoordinateSettings mCoordinates;
    tCoordinateFormat mFormat;
    int32_t mUnits[kUnitChoices] = {};
    bool mWasOn = false;
    bool mSteerRequested = false;
    bool mTrackEdited = false;
    bool mStartPicked = false;
};
