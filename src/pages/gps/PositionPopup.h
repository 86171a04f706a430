// The "Position" window of the screen groups: the present position in the user's coordinate
// format, redrawn on every navigation update. In its tall form (at least 240 pixels high,
// outside interface variant 2) it also shows the second coordinate format below the first.
#pragma once

#include <cstdint>

#include "base/settings/BaseSettings.h"
#include "base/text/String.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tPositionPopup : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 3000};
    static constexpr tWindowKey kSecondKey{kCategoryApplication, 3001};
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int16_t kTallBox = 110;
    static constexpr int16_t kShortBox = 65;

    explicit tPositionPopup(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnActivated() override;
    void ReloadSettings() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    bool Tall() const { return mBoxHeight == kTallBox; }
    const tString& Caption() const { return mCaption; }
    const tString& Line(int32_t index) const { return mLines[index]; }
    const tString& SecondCaption() const { return mSecondCaption; }
    const tString& SecondLine(int32_t index) const { return mSecondLines[index]; }

private:
    void _FormatPosition();

    tString mCaption;
    tString mLines[2];
    tCoordinateFormat mFormat;
    tString mSecondCaption;
    tString mSecondLines[2];
    tCoordinateFormat mSecondFormat;
    int32_t mUnits[kUnitChoices] = {};
    tDateTimeFormats mDateTimeFormats{};
    int16_t mBoxHeight = kShortBox;
};
