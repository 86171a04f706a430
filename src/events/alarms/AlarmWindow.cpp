#include "events/alarms/AlarmWindow.h"

#include "base/text/TextCatalogue.h"
#include "events/alarms/Alarms.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/text/Font.h"
#include "windows/base/WindowAlarmLink.h"

namespace {

constexpr tTextArray kAlarmTitle = TranslatedText("Alarm");

constexpr int32_t kTextFont = 11;
constexpr int32_t kWarningSymbol = 69;
constexpr int16_t kNormalWrap = 138;  // beside the warning sign
constexpr int16_t kWideWrap = 174;    // the whole popup width, without the sign
constexpr int16_t kNormalMaxHeight = 120;
constexpr int16_t kFitHeight = 228;

class tAlarmDismissLink : public tWindowAlarmLink {
public:
    void DismissFrontAlarm(const tMailboxAddress&) override { Alarms().DismissFront(); }
};

}  // namespace

tAlarmWindow::tAlarmWindow(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 1, 1}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mSelectable = 1;
}

tRefPtr<tWindow> tAlarmWindow::Make(const tWindowArgs& args) {
    return tRefPtr<tWindow>(MakeRef<tAlarmWindow>(args));
}

void tAlarmWindow::InitControls() {
    mTitle = tString(kAlarmTitle[mLanguage]);
    mFont = kTextFont;
    mWide = 0;
    if (Alarms().Count() <= 0) {
        mAlarmId = -1;
        mText = tString();
        mX = mY = mW = mH = 0;
        mRight = mBottom = -1;
        return;
    }
    mAlarmId = Alarms().IdAt(0);
    mText = Alarms().FrontText();
    if (mText.IsEmpty()) return;

    tString wrapped;
    tScreenSize size;
    if (GraphicsWrapText(mFont, mText, kNormalWrap, &wrapped, &size) != 0) {
        // No font to show it in: the alarm goes, the popup stays 1 x 1 until it is closed.
        Alarms().Clear(mAlarmId);
        return;
    }
    if (size.h > kNormalMaxHeight) {
        mWide = 1;
        GraphicsWrapText(mFont, mText, kWideWrap, &wrapped, &size);
    }
    if (size.h > kFitHeight) {
        int32_t font = mFont;
        GraphicsFitText(mFont, mText, mWide ? kWideWrap : kNormalWrap, kFitHeight, &font,
                        &wrapped, &size);
        mFont = font;
    }
    mText = wrapped;
    if (mWide)
        _Place(static_cast<int16_t>(size.w + 9), static_cast<int16_t>(size.h + 18));
    else
        _Place(static_cast<int16_t>(size.w + 40),
               static_cast<int16_t>((size.h > 31 ? size.h : 31) + 18));
}

void tAlarmWindow::_Place(int16_t width, int16_t height) {
    mW = width;
    mH = height;
    mX = static_cast<int16_t>((mSurfaceWidth - width) >> 1);
    mY = static_cast<int16_t>((mSurfaceHeight - height) >> 1);
    if (mW > kLcdWidth) mW = kLcdWidth, mX = 0;
    if (mH > kLcdHeight) mH = kLcdHeight, mY = 0;
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + mH - 1);
}

void tAlarmWindow::Paint() {
    if (mW <= 0) return;
    DrawFrame(1, 0, -1);
    mContext.SelectFont(mFont);
    const int32_t textY = mY + ((mH - 12) >> 1) + 12;
    if (mWide) {
        mContext.DrawText(mX + 6, textY, mText, kTextBlockCentreY, 0);
    } else {
        mContext.DrawSymbol(mX + 3, mY + 15, kWarningSymbol, false, false);
        mContext.DrawText(mX + 37, textY, mText, kTextBlockCentreY, 0);
    }
}

void tAlarmWindow::OnEnterKey(bool) {}

void tAlarmWindow::OnExitKey(bool pressed) {
    if (!pressed) Alarms().Clear(mAlarmId);
}

void RegisterAlarmWindow() {
    static tAlarmDismissLink link;
    RegisterWindowAlarmLink(&link);
    TheWindowFactory().Register(kCategoryAlarm, 0, 0, &tAlarmWindow::Make);
}
