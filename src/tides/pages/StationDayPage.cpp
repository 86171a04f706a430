/*
 * Keeps one station's day for the pages built on it: the derived class supplies the layout table
 * and the request, and this code builds the controls from the one and triggers the other. The
 * local time fills mDate and the lists; a changed list writes all three parts back into mDate and
 * calls RequestDay. Labels are blanked by way of the layout table, and texts can be tried against
 * a label's size before they are set. The drawing helpers leave the palette changed, so a caller
 * sets its own colours after them.
 */
#include "tides/pages/StationDayPage.h"

#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/text/Font.h"
#include "tides/pages/DateDropDowns.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tUiText kNoData = TranslatedText("No Data");
constexpr tUiText kWorking = TranslatedText("Working");
constexpr int32_t kPen = 0, kText = 1, kFill = 5, kLineGap = 17;
constexpr int32_t kDottedStyle = 4;
constexpr int32_t kTitleFont = 11;
constexpr int32_t kMinutesPerDay = 1440;

}  // namespace

tStationDayPage::tStationDayPage(const tRefPtr<tWindow>& parent, const tWindowKey& key,
                                 const tCountedHandle& station)
    : tWindow(parent, key, tWindowRect{0, 0, 180, 240}, 0), mStation(station) {}

void tStationDayPage::CreateControls() {
    const std::span<const tWindowLayoutRecord> layout = Layout();
    mControls = mSlots;
    mNeighbours = mRows;
    // The count is capped at kMostSlots, the size of both arrays.
    mControlCount = static_cast<int16_t>(std::min<size_t>(layout.size(), kMostSlots));
    BuildControls(layout.data());
}

void tStationDayPage::InitControls() {
    {
        // Only the copy is made under the navigation lock; the lists are filled after its release.
        tMutexLock lock(NavigationMonitor().Mutex());
        mDate = NavigationMonitor().mLocalTime;
    }
    FillDateDropDowns(AsDropDown(mSlots[kMonth]), AsDropDown(mSlots[kYear]),
                      AsDropDown(mSlots[kDay]), mDate, mLanguage);
}

void tStationDayPage::ReloadSettings() {
    LoadUnitsSettings(&mOwner, mUnits);
    LoadDateTimeFormats(&mOwner, &mFormats);
}

void tStationDayPage::OnControlChanged(int16_t slot) {
    if (slot != kDay && slot != kMonth && slot != kYear) return;
    const tDropDownControl* day = AsDropDown(mSlots[kDay]);
    const tDropDownControl* month = AsDropDown(mSlots[kMonth]);
    const tDropDownControl* year = AsDropDown(mSlots[kYear]);
    if (!day || !month || !year) return;
    // The day is not checked against the month: 31 February is the day its seconds name.
    mDate.mDay = static_cast<int16_t>(day->GetSelection() + 1);
    // All three parts are taken from the lists whichever one changed, so mDate matches what they
    // show. Its time of day stays as it was.
    mDate.mMonth = static_cast<int16_t>(month->GetSelection() + 1);
    mDate.mYear = static_cast<int16_t>(year->GetSelection() + kDateListFirstYear);
    RequestDay();
}

void tStationDayPage::BlankLabels() {
    for (const tWindowLayoutRecord& row : Layout())
        if (row.type == kLayoutLabel && row.index >= 0 && row.index < kMostSlots &&
            mSlots[row.index])
            mSlots[row.index]->SetText(tString());
    RequestRedraw();
}

void tStationDayPage::FitTitle(const tString& name) {
    int32_t font = kTitleFont;
    tString title;
    tScreenSize size{};
    GraphicsFitText(kTitleFont, name, static_cast<int16_t>(mW - 5), 16, &font, &title, &size);
    mTitle = title;
    SetTitleFont(font);
}

tString tStationDayPage::TimeText(const tDateTime& time) const {
    tString text;
    time.FormatTime(&text, mFormats.timeFormat, ' ', true);
    // Removes characters 5 to 7, both included: " 9:05:30" becomes " 9:05". The blank padding
    // keeps the hour two characters wide, which these fixed positions depend on.
    text.DeleteRange(5, 7);
    return text;
}

tString tStationDayPage::FirstOnOneLine(int16_t slot, std::initializer_list<tString> texts) const {
    const tControl* label = slot >= 0 && slot < kMostSlots ? mSlots[slot].get() : nullptr;
    int32_t font = -1;
    for (const tWindowLayoutRecord& row : Layout())
        if (row.index == slot) font = row.font;
    // Without a control or a layout row there is no size or font to test against, so the first
    // text is returned untested.
    if (!label || font < 0) return *texts.begin();
    int16_t height = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &topMargin, &capHeight, &outline);
    for (const tString& text : texts) {
        int32_t fittedFont = font;
        tString fitted;
        tScreenSize size;
        GraphicsFitText(font, text, static_cast<int16_t>(label->mWidth - 1),
                        static_cast<int16_t>(label->mHeight + topMargin - 1), &fittedFont, &fitted,
                        &size);
        // Fitting may pick a smaller font or change the text, and both are limited here: with
        // layout font 8 a result in font 7 passes and one in font 6 does not, and the text has to
        // come back unchanged.
        if (fittedFont >= font - 1 && fitted == text && size.w <= label->mWidth - 1) return text;
    }
    return *(texts.end() - 1);
}

tString tStationDayPage::FixedText(double value, int32_t decimals) {
    uint16_t cells[24];
    const int32_t count = FormatFixedCells(cells, value, decimals);
    tString text;
    for (int32_t i = 0; i < count; ++i) text += cells[i];
    return text;
}

void tStationDayPage::DrawGraphBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    mContext.SetPaletteColor(kPen, 1);
    mContext.SetPaletteColor(kFill, 1);
    mContext.DrawBox(left, top, right, bottom, 21, 0);
    mContext.SetPaletteColor(kFill, 6);
    mContext.SetPaletteColor(kLineGap, 6);
    // Sets the clip to the whole window, so what a page draws next may reach past the box but not
    // past the window.
    mContext.SetClipRect({mX, mY, static_cast<int16_t>(mX + mW), static_cast<int16_t>(mY + mH)});
}

void tStationDayPage::DrawDotted(int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    mContext.SetPaletteColor(kPen, colour);
    mContext.SetColor(kLineGap, 0xff);
    mContext.SetLinePattern(3, 4);
    mContext.DrawLine(x1, y1, x2, y2, kDottedStyle, true, 0);
}

void tStationDayPage::DrawNoSamples(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    int32_t samples) {
    mContext.SelectFont(kTitleFont);
    mContext.SetPaletteColor(kText, 4);
    mContext.DrawText((left + right) / 2, (top + bottom) / 2,
                      UiText(samples == 0 ? kNoData : kWorking, mLanguage),
                      kTextCentreX | kTextBlockCentreY, 0);
}

int32_t tStationDayPage::NowColumn(int32_t left, int32_t samples) {
    tDateTime now;
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        now = NavigationMonitor().mLocalTime;
    }
    // Integer division rounds down: with 87 samples 18:00 is 1080 * 87 / 1440 = 65, and 23:59
    // gives 86, still the last column.
    return left + (now.mHour * 60 + now.mMinute) * samples / kMinutesPerDay;
}
