/*
 * Draws the power window from values it asks the services for on every paint. The title adds the
 * update interval when the power mode is not 0. The body shows either the external power text or a
 * gauge whose bar BarWidth computes from the supply level, and a symbol is added while the
 * backlight is on.
 */
#include "pages/gps/PowerStatusPopup.h"

#include <algorithm>

#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "graphics/engine/Graphics.h"
#include "graphics/pictures/BuiltinPictures.h"
#include "pages/gps/GpsPageServices.h"

namespace {

constexpr tTextArray kPower = TranslatedText("Power");
constexpr tTextArray kSecondUpdates = TranslatedText("{seconds} second updates");
constexpr tTextArray kExternalPower = TranslatedText("External Power");
constexpr int32_t kEvents[] = {1};
constexpr int32_t kEmptyLevel = 200;
constexpr int32_t kFullLevel = 290;
constexpr int32_t kBarPixels = 120;
constexpr int32_t kFont = 11;
constexpr int32_t kGaugeColour = 7;
constexpr int32_t kBackColour = 6;
constexpr int32_t kFrameFill = 5;
constexpr int32_t kFrameStyle = 21;
constexpr int32_t kBacklightSymbol = 190;

}  // namespace

tPowerStatusPopup::tPowerStatusPopup(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tPowerStatusPopup::Make(const tWindowArgs& args) {
    return MakeRef<tPowerStatusPopup>(args);
}

// The level is held to 200 to 290 and spread over 120 pixels: 245 gives 45 * 120 / 90 = 60, and
// 150 gives 0. The multiplication must come first, as 45 / 90 in whole numbers is already 0.
int32_t tPowerStatusPopup::BarWidth(int32_t level) {
    level = std::clamp(level, kEmptyLevel, kFullLevel);
    return (level - kEmptyLevel) * kBarPixels / (kFullLevel - kEmptyLevel);
}

void tPowerStatusPopup::InitControls() {}

void tPowerStatusPopup::Paint() {
    tGpsPageServices& services = GpsPageServices();
    tGpsPowerSettings power;
    services.GetPowerSettings(&power);
    mTitle = tString(kPower[mLanguage]);
    // Mode 0 keeps the plain title. Otherwise a period of 3000 ms gives "Power - 3 second updates"
    // in English; the division drops part seconds.
    if (power.Mode() != 0) {
        tString seconds;
        seconds.AppendInt(power.UpdatePeriod() / 1000);
        mTitle += tString(" - ");
        mTitle += FillSentence(tString(kSecondUpdates[mLanguage]), {{"seconds", seconds}});
    }
    // The raised frame fills the body, so that nothing the screen showed before stays under
    // the gauge.
    DrawFrame(1, 0, -1, 0);

    int32_t level = 0;
    bool external = false;
    services.GetSupplyLevel(&level, &external);
    mContext.SelectFont(kFont);
    if (external) {
        mContext.DrawText(mX + 80, mY + 29, tString(kExternalPower[mLanguage]), 3, 0);
    } else {
        mContext.SetPaletteColor(kPenRegister, kGaugeColour);
        mContext.SetPaletteColor(kFillRegister, kFrameFill);
        mContext.DrawText(mX + 7, mY + 21, tString("E"), 0, 0);
        mContext.DrawText(mX + 146, mY + 21, tString("F"), 0, 0);
        mContext.DrawBox(mX + 20, mY + 19, mX + 141, mY + 39, kFrameStyle, 0);
        mContext.SetPaletteColor(kFillRegister, kGaugeColour);
        const int32_t bar = BarWidth(level);
        // A full bar runs from 21 to 140, just inside the frame's edges at 20 and 141. A width of
        // 0 would put the right edge at 20, left of the start, so no box is drawn.
        if (bar > 0) mContext.DrawBox(mX + 21, mY + 20, mX + 20 + bar, mY + 38, 0, 0);
        mContext.SetPaletteColor(kTextRegister, kGaugeColour);
        mContext.SetPaletteColor(kFillRegister, kBackColour);
    }
    bool backlight = false;
    GraphicsGetBacklight(&backlight);
    if (backlight) {
        mContext.SelectSymbolSet(kUiSymbolSet);
        mContext.DrawSymbol(mX + 161, mY + 20, kBacklightSymbol, false, false);
    }
}
