/*
 * Draws a boxed notice whose size follows its wrapped text. InitControls sets title and text,
 * SetNoticeText works out the box and the text position, and Paint only uses the results, so a new
 * text must go through SetNoticeText.
 */
#include "pages/storage/IconNoticePopup.h"

#include "base/text/TextCatalogue.h"
#include "graphics/text/Font.h"
#include "pages/storage/StorageTexts.h"

namespace {

// The notice is English in every language; its title follows the language.
constexpr tUiText kNotice = NeutralText("Unrecognized MMC card format");

}  // namespace

tIconNoticePopup::tIconNoticePopup(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 30, 30}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tIconNoticePopup::Make(const tWindowArgs& args) {
    return MakeRef<tIconNoticePopup>(args);
}

void tIconNoticePopup::InitControls() {
    mTitle = UiText(storagetexts::kError, mLanguage);
    SetNoticeText(UiText(kNotice, mLanguage));
}

// Half the text size is added on each side of a fixed middle. A wrapped text of 100 by 30 gives x
// 33 to 147 and y 100 to 152, so a box of 115 by 53.
void tIconNoticePopup::SetNoticeText(const tString& text) {
    tScreenSize size{0, 0};
    GraphicsWrapText(kFont, text, kWrapWidth, &mText, &size);
    const int32_t halfW = size.w / 2;
    const int32_t halfH = size.h / 2;
    mX = static_cast<int16_t>(83 - halfW);
    mRight = static_cast<int16_t>(97 + halfW);
    mY = static_cast<int16_t>(115 - halfH);
    mBottom = static_cast<int16_t>(137 + halfH);
    mW = static_cast<int16_t>(mRight - mX + 1);
    mH = static_cast<int16_t>(mBottom - mY + 1);
    // The halves cancel out, so the text point is (90, 132) for any size.
    mTextX = static_cast<int16_t>((mX + mRight) / 2);
    mTextY = static_cast<int16_t>((mY + mBottom) / 2 + 6);
}

void tIconNoticePopup::Paint() {
    tWindow::Paint();
    mContext.SelectFont(kFont);
    mContext.DrawText(mTextX, mTextY, mText, kTextCentreX | kTextBlockCentreY, 0);
}
