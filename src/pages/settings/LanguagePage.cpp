#include "pages/settings/LanguagePage.h"

#include <iterator>

#include "base/text/TextCatalogue.h"
#include "graphics/controls/ListBoxControl.h"
#include "windows/groups/GroupManagerClient.h"

namespace {

constexpr tLanguageTexts kTitleText = TranslatedText("Language");

// Each language under its own name; language 7's name is in glyph set 1.
// clang-format off
#define OWN_NAMES                                                                  \
    {"English", "Fran\xE7" "ais", "Deutsch", "Espa\xF1" "ol", "Italiano", "Dansk", \
     "Svenska", "|1|\xD0\xF3\xF1\xF1\xEA\xE8\xE9|0|", "|2|C|0|esk\xFD",         \
     "Nederlands", "Suomi"}
// clang-format on
// [interface language][language]: every row shows the names as the English row does.
constexpr tTextArray kNames[kLanguageCount] = {
    OWN_NAMES, OWN_NAMES, OWN_NAMES, OWN_NAMES, OWN_NAMES, OWN_NAMES,
    OWN_NAMES, OWN_NAMES, OWN_NAMES, OWN_NAMES, OWN_NAMES,
};
#undef OWN_NAMES

using S = tLanguagePage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type           slot      up  down left right param font pct x   y    w    h  caption      help
    {kLayoutListBox, S::kList, -1, -1,  -1,  -1,   0,    11,  0,  8, 16, 165, 177, nullptr,     nullptr},
    {kLayoutTitle,   S::kTitle, -1, -1, -1,  -1,   0,    11,  0,  0,  0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

}  // namespace

tLanguagePage::tLanguagePage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tLanguagePage::Make(const tWindowArgs& args) {
    return MakeRef<tLanguagePage>(args);
}

std::span<const tWindowLayoutRecord> tLanguagePage::LayoutTable() { return kLayout; }

const char* tLanguagePage::LanguageName(int32_t interfaceLanguage, int32_t language) {
    if (interfaceLanguage < 0 || interfaceLanguage >= kLanguageCount) return nullptr;
    if (language < 0 || language >= kLanguageCount) return nullptr;
    return kNames[interfaceLanguage][language];
}

void tLanguagePage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tLanguagePage::InitControls() {
    auto* list = dynamic_cast<tListBoxControl*>(ControlAt(kList));
    if (!list) return;
    for (int16_t row = 0; row < static_cast<int16_t>(std::size(kRowLanguages)); ++row) {
        list->AddItem(tString(LanguageName(mLanguage, kRowLanguages[row])), true);
        if (kRowLanguages[row] == mLanguage) list->SetSelection(row, true);
    }
}

void tLanguagePage::Close() {
    auto* list = dynamic_cast<tListBoxControl*>(ControlAt(kList));
    const int16_t row = list ? list->mSelection : -1;
    if (row >= 0 && row < static_cast<int16_t>(std::size(kRowLanguages)) &&
        kRowLanguages[row] != mLanguage) {
        // GroupManager closes every window, this page too, and restarts in the new language.
        tGroupManagerClient(mOwner).SetLanguage(kRowLanguages[row]);
        return;
    }
    tWindow::Close();
}
