// Every caption of every registered page layout and every menu row title, in every language,
// measured with the unit's own fonts the way its control draws it: built by the window's
// layout builder, fitted by the control (down its font ladder and into lines where the control
// does that), and then compared with the room the control really draws the caption in (a
// check box's caption starts right of its square, a frame's sits in a gap of its border, a
// window title is clipped to the title bar and never fitted). A failure lists, per language,
// each text that does not fit. The English texts are the unit's own and the page gallery checks
// them on the real frames: where an English text itself does not fit, its translations are
// held to what the English needs (never worse) and listed rather than failed. A height is
// judged against the English one too, since one line of a font needs the same height in every
// language and the controls clip the font's empty rows; a translation fails on height only
// when it wraps to more lines than the room holds. With the environment variable
// TEXT_FIT_REPORT naming a file, the whole list is also written there for the translators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/Languages.h"
#include "base/text/String.h"
#include "graphics/controls/CharacterEntryControl.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/ColumnList.h"
#include "graphics/controls/Control.h"
#include "graphics/controls/FieldControl.h"
#include "graphics/controls/LayoutTables.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/SelectorControl.h"
#include "graphics/controls/SliderControl.h"
#include "graphics/controls/SpinControl.h"
#include "graphics/controls/TextView.h"
#include "graphics/controls/TreeListControl.h"
#include "graphics/text/Font.h"
#include "pages/PagesUserDataFunctions.h"
#include "pages/charts/ChartPages.h"
#include "pages/gps/GpsPages.h"
#include "pages/mapsetup/MapSetupPages.h"
#include "pages/settings/SettingsPages.h"
#include "pages/setup/SetupPages.h"
#include "pages/tools/ToolsPages.h"
#include "pages/update/UpdatePages.h"
#include "tides/pages/TidesPages.h"
#include "windows/base/WindowLayoutBuilder.h"
#include "windows/menus/MenuItem.h"

namespace {

constexpr const char* kLanguageNames[kLanguageCount] = {
    "English", "French", "German", "Spanish", "Italian", "Danish",
    "Swedish", "Russian", "Czech", "Dutch", "Finnish"};

// The window title: font 9 from 4 pixels in, clipped 3 pixels before the window's right edge.
constexpr int32_t kTitleFont = 9;
constexpr int16_t kTitleRoom = 7;
constexpr int16_t kScreenWidth = 180;
// Windows narrower than the screen, whose titles have less room.
const std::map<std::string, int16_t> kWindowWidths = {
    {"tMapOrientationPage", 122}, {"tFindByPage", 131},      {"tConfigureNmeaPage", 148},
    {"tSelectPointPage", 160},    {"tDeleteIconsPage", 164}, {"tStorageUsedPage", 160},
    {"tTrailStylePage", 156},     {"tEditNamePage", 140},    {"tEditAltitudePage", 140},
};

// A menu row: 176 pixels from 3 pixels into the 180-pixel list, its title in font 11 from one
// pixel in; a submenu row's arrow stands 8 pixels before its right edge; an on/off row is a
// check box one pixel in from both sides.
constexpr int32_t kMenuFont = 11;
constexpr int16_t kMenuRowWidth = 176;
constexpr int16_t kMenuRowHeight = 17;
constexpr int16_t kSubmenuArrowRoom = 9;

// A check box or radio button draws its caption 13 pixels in, right of its square; a frame
// draws its caption 5 pixels in and needs one more pixel of border after it.
constexpr int16_t kToggleCaptionX = 13;
constexpr int16_t kFrameCaptionRoom = 6;

struct tMisfit {
    bool fails;  // false: listed only, as its English does not fit either
    int32_t language;
    std::string where;
    std::string english;
    std::string text;  // the language's text as UTF-8
    tScreenSize needed;
    tScreenSize available;
};

// The unit's 8-bit markup as UTF-8: glyph set 0 is Latin-1, glyph set 1 the Windows-1251
// Cyrillic letters, and a letter in glyph set 2 the Czech letter with its caron (u: ring).
std::string Utf8(const char* markup) {
    std::string out;
    auto put = [&out](uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    const std::string caron = "cdenrstzuCDENRSTZU";
    const uint32_t withCaron[] = {0x10D, 0x10F, 0x11B, 0x148, 0x159, 0x161, 0x165, 0x17E, 0x16F,
                                  0x10C, 0x10E, 0x11A, 0x147, 0x158, 0x160, 0x164, 0x17D, 0x16E};
    int32_t set = 0;
    for (const char* p = markup; *p; ++p) {
        if (p[0] == '|' && p[1] >= '0' && p[1] <= '9' && p[2] == '|') {
            set = p[1] - '0';
            p += 2;
            continue;
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (set == 1 && byte >= 0xC0) {
            put(0x410 + (byte - 0xC0));
        } else if (set == 1 && (byte == 0xA8 || byte == 0xB8)) {
            put(byte == 0xA8 ? 0x401 : 0x451);
        } else if (set == 2 && caron.find(static_cast<char>(byte)) != std::string::npos) {
            put(withCaron[caron.find(static_cast<char>(byte))]);
        } else if (byte == '\n') {
            out += "\\n";
        } else {
            put(byte);
        }
    }
    return out;
}

tScreenSize Measure(int32_t font, const tString& text) {
    tScreenSize size{};
    GraphicsGetTextWidth(font, text, &size);
    return size;
}

// Whether the control draws its caption at all.
bool DrawsCaption(const tWindowLayoutRecord& row, tControl& control) {
    switch (row.type) {
        case kLayoutScrollBar:
        case kLayoutLevel:
        case kLayoutGraph:
            return false;
        case kLayoutListBox:
            return static_cast<tListBoxControl&>(control).mCaptionRow;
        case kLayoutColumnList:
            return static_cast<tColumnList&>(control).mCaptionRow;
        case kLayoutSelector:
            return static_cast<tSelectorControl&>(control).mCaptionRow;
        case kLayoutSpin:
            return static_cast<tSpinControl&>(control).mCaptionRow;
        case kLayoutTextView:
            return static_cast<tTextView&>(control).mHasCaption;
        case kLayoutTreeList:
            return static_cast<tTreeListControl&>(control).mHasCaption;
        case kLayoutSlider:
            return static_cast<tSliderControl&>(control).mShowCaption;
        case kLayoutFormattedEntry:
        case kLayoutNumberEntry:
        case kLayoutCoordinateEntry:
        case kLayoutTimeEntry:
        case kLayoutTextEntry:
            return static_cast<tCharacterEntryControl&>(control).mHasCaption;
        default:
            return true;
    }
}

// The room a built control's caption has: the area the control fits it into (its width and
// height less one, a push button 4 less again, a field its percentage of the width or, with
// the caption on top, half the height), narrowed to where the control draws it.
tScreenSize CaptionRoom(const tWindowLayoutRecord& row, const tControl& control,
                        int8_t firstTopMargin) {
    int16_t w = static_cast<int16_t>(row.width - 1);
    int16_t h = static_cast<int16_t>(row.height + firstTopMargin - 1);
    if (control.mPushStyle) {
        w = static_cast<int16_t>(w - 4);
        h = static_cast<int16_t>(h - 4);
    }
    if (const auto* field = dynamic_cast<const tFieldControl*>(&control)) {
        if (field->mUsePercent)
            w = static_cast<int16_t>(row.width * field->mPercent / 100 - 1);
        else if (field->mCaptionOnTop)
            h = static_cast<int16_t>(h >> 1);
    }
    if (row.type == kLayoutCheckBox || row.type == kLayoutRadioButton)
        w = std::min<int16_t>(w, static_cast<int16_t>(row.width - kToggleCaptionX));
    if (row.type == kLayoutFrame)
        w = std::min<int16_t>(w, static_cast<int16_t>(row.width - kFrameCaptionRoom));
    return {w, h};
}

int8_t TopMargin(int32_t font) {
    int16_t height = 0;
    int8_t topMargin = 0, capHeight = 0, outline = 0;
    GraphicsGetFontMetrics(font, &height, &topMargin, &capHeight, &outline);
    return topMargin;
}

bool Fits(tScreenSize needed, tScreenSize room) {
    return needed.w <= room.w && needed.h <= room.h;
}

// The room a translation is held to: the control's, widened to what the English text needs
// where the English itself is wider or taller.
tScreenSize HeldTo(tScreenSize room, tScreenSize english) {
    return {std::max(room.w, english.w), std::max(room.h, english.h)};
}

class TextFitTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterPages();
        RegisterToolsPages();
        RegisterSettingsPages();
        RegisterSetupPages();
        RegisterUpdatePages();
        RegisterMapSetupPages();
        RegisterGpsPages();
        RegisterTidesPages();
        RegisterChartPages();
    }

    // Records the text's measure: English texts are listed, translations fail when they need
    // more than the room and more than their English.
    void Judge(int32_t language, const std::string& where, const tTextArray& texts,
               tScreenSize needed, tScreenSize room) {
        if (language == 0) mEnglish[where] = needed;
        if (Fits(needed, room)) return;
        const bool fails = language != 0 && !Fits(needed, HeldTo(room, mEnglish[where]));
        mMisfits.push_back({fails, language, where, texts[0], Utf8(texts[language]), needed, room});
    }

    // One layout row in one language, built and fitted as the window's builder does it.
    void CheckRow(const std::string& page, const tWindowLayoutRecord& row, int32_t language) {
        if (!row.caption) return;
        const char* text = (*row.caption)[language];
        if (!text || !*text) return;
        const std::string where = page + " slot " + std::to_string(row.index);
        if (row.type == kLayoutTitle) {
            const auto width = kWindowWidths.find(page);
            const int16_t window = width == kWindowWidths.end() ? kScreenWidth : width->second;
            const tScreenSize room{static_cast<int16_t>(window - kTitleRoom), 12};
            const tScreenSize needed = Measure(kTitleFont, tString(text));
            // A vertical title runs up the window's side, which the screen's width bounds.
            if (row.param == 0)
                Judge(language, where + " (title)", *row.caption, {needed.w, room.h}, room);
            return;
        }
        if (!tWindowLayoutBuilder::MakesControl(row.type)) return;
        tDrawingContext context;
        std::unique_ptr<tControl> control(
            tWindowLayoutBuilder::CreateControl(row, {0, 0}, context));
        ASSERT_NE(control, nullptr) << where;
        if (auto* field = dynamic_cast<tFieldControl*>(control.get())) {
            field->mPercent = row.percent;
            field->mUsePercent = row.percent != 0;
        }
        control->SetFont(row.font);
        const int8_t firstTopMargin = TopMargin(row.font);
        control->SetText(tString(text));
        if (!DrawsCaption(row, *control)) return;
        const tScreenSize needed{control->mCaptionWidth,
                                 static_cast<int16_t>(control->mCaptionHeight +
                                                      control->mFontMetricA)};
        const tScreenSize room = CaptionRoom(row, *control, firstTopMargin);
        Judge(language, where, *row.caption, needed, room);
    }

    // One menu row's title in one language, as its row window draws it.
    void CheckMenuItem(int32_t id, int32_t language) {
        const tMenuItemRecord* record = FindMenuItemRecord(id);
        if (!record || !record->title[language] || !*record->title[language]) return;
        const std::string where = "menu item " + std::to_string(id);
        tString title(record->title[language]);
        if (record->kind == kMenuOnOff) {
            tDrawingContext context;
            tCheckBoxControl box({1, 0}, {static_cast<int16_t>(kMenuRowWidth - 2), kMenuRowHeight},
                                 context);
            box.SetFont(kMenuFont);
            const int8_t firstTopMargin = TopMargin(kMenuFont);
            box.SetText(title);
            const tScreenSize needed{box.mCaptionWidth,
                                     static_cast<int16_t>(box.mCaptionHeight + box.mFontMetricA)};
            const tScreenSize room{
                static_cast<int16_t>(kMenuRowWidth - 2 - kToggleCaptionX),
                static_cast<int16_t>(kMenuRowHeight + firstTopMargin - 1)};
            Judge(language, where, record->title, needed, room);
            return;
        }
        if (record->kind == kMenuOpensPage) title += tString("...");
        int16_t room = kMenuRowWidth - 1;
        if (record->kind == kMenuSubmenu) room = static_cast<int16_t>(room - kSubmenuArrowRoom);
        const tScreenSize needed = Measure(kMenuFont, title);
        Judge(language, where, record->title, {needed.w, kMenuRowHeight}, {room, kMenuRowHeight});
    }

    // The misfits of one language that fail (or those listed only), one per line.
    std::string Listing(int32_t language, bool failing) const {
        std::ostringstream out;
        for (const tMisfit& misfit : mMisfits) {
            if (misfit.language != language || misfit.fails != failing) continue;
            out << "  " << misfit.where << ": \"" << misfit.text << "\"";
            if (language != 0)
                out << " (\"" << Utf8(misfit.english.c_str()) << "\" needs "
                    << mEnglish.at(misfit.where).w << " x " << mEnglish.at(misfit.where).h << ")";
            out << " needs " << misfit.needed.w << " x " << misfit.needed.h << " px, has "
                << misfit.available.w << " x " << misfit.available.h << "\n";
        }
        return out.str();
    }

    std::vector<tMisfit> mMisfits;
    std::map<std::string, tScreenSize> mEnglish;  // what each place's English text needs
};

TEST_F(TextFitTest, EveryCaptionAndMenuRowFitsItsControlInEveryLanguage) {
    ASSERT_FALSE(LayoutTables().empty());
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (const tLayoutTable& table : LayoutTables())
            for (const tWindowLayoutRecord& row : table.rows) CheckRow(table.page, row, language);
        for (int32_t id = 0; id < kFirstMenuItems; ++id) CheckMenuItem(id, language);
        for (int32_t id = kSecondMenuItemBase; id < kSecondMenuItemBase + kSecondMenuItems; ++id)
            CheckMenuItem(id, language);
    }

    std::ostringstream report;
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        const std::string failing = Listing(language, true);
        const std::string listed = Listing(language, false);
        if (!failing.empty())
            ADD_FAILURE() << "Texts that do not fit in " << kLanguageNames[language] << ":\n"
                          << failing;
        if (!failing.empty()) report << kLanguageNames[language] << ":\n" << failing << "\n";
        if (!listed.empty())
            report << kLanguageNames[language] << ", as wide or high as the English:\n"
                   << listed << "\n";
    }
    if (const char* path = std::getenv("TEXT_FIT_REPORT")) {
        std::ofstream file(path);
        file << (report.str().empty() ? std::string("Every text fits.\n") : report.str());
    }
}

}  // namespace
