/*
 * Offers three ways to delete map icons: all of them after a question, those with a chosen symbol,
 * or one at a time on the map. OnButtonPressed starts each way, and the first two finish in a
 * later call, OnMessageBoxAnswer or DeleteBySymbol. Both of these change the store and then post
 * an event so that others learn of it. The third way closes the page and switches the map window
 * noted in InitControls into its delete mode.
 */
#include "pages/symbols/DeleteIconsPage.h"

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/requests/MapPlotterLinks.h"
#include "pages/symbols/SelectSymbolPage.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Icon.h"
#include "windows/base/MessageBox.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kFromMap = TranslatedText("Delete From Map");
constexpr tLanguageTexts kBySymbol = TranslatedText("Delete By Symbol");
constexpr tLanguageTexts kAll = TranslatedText("Delete All Icons");
constexpr tLanguageTexts kTitleText = TranslatedText("Delete Icons");

// clang-format off
constexpr tWindowLayoutRecord kLayout[tDeleteIconsPage::kSlotCount] = {
    //type          slot up down left right param font pct  x   y    w    h  caption     help
    {kLayoutButton, 2,   1,  0,   2,   2,   0,   11,  0,  8, 81, 148, 25, &kFromMap,   nullptr},
    {kLayoutButton, 1,   0,  2,   1,   1,   0,   11,  0,  8, 49, 148, 25, &kBySymbol,  nullptr},
    {kLayoutButton, 0,   2,  1,   0,   0,   0,   11,  0,  8, 17, 148, 25, &kAll,       nullptr},
    {kLayoutTitle,  3,  -1, -1,  -1,  -1,   0,   11,  0,  0,  0,   0,  0, &kTitleText, nullptr},
};
// clang-format on

constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kDeleteAllQuestion = TranslatedText("Delete all the icons?");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kNotice = TranslatedText("Notice");
constexpr tUiText kDeletedBySymbol =
    TranslatedText("All icons with the selected symbol have been deleted.");
constexpr tUiText kInstructions = TranslatedText("Instructions");
constexpr tUiText kFromMapInstructions =
    TranslatedText("Move the cursor over an icon and press the ENT key to delete it.");

constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kQuestionSymbol = 72;
// Passed for the notice and the instructions; the delete question passes 0 in the same place.
constexpr int32_t kNoticeTimeMs = 5000;
constexpr int32_t kUserDataChangedEvent = 34;
constexpr int32_t kDeleteIconViewMode = 2;

// Called back by the symbol page. The cast is unchecked, so the window must be a tDeleteIconsPage,
// as it is when OnButtonPressed passes this page as the parent. The window's mutex is held while
// the page works.
void OnSymbolChosen(const tRefPtr<tWindow>& window, int32_t symbol) {
    if (!window) return;
    tWindowLock lock(window->Mutex());
    static_cast<tDeleteIconsPage&>(*window).DeleteBySymbol(symbol);
}

}  // namespace

std::span<const tWindowLayoutRecord> tDeleteIconsPage::LayoutTable() { return kLayout; }

tDeleteIconsPage::tDeleteIconsPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 164, 114}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tDeleteIconsPage::Make(const tWindowArgs& args) {
    return MakeRef<tDeleteIconsPage>(args);
}

// Sets the base class pointers to the page's own arrays first, since BuildControls fills the page
// through them.
void tDeleteIconsPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tDeleteIconsPage::InitControls() {
    {
        // The mutex is held only while the number is copied and is released before the map plotter
        // is called. The copy also means that a later "Delete From Map" acts on the map window
        // that was active when the page opened.
        tMutexLock lock(EventGenerator().Mutex());
        mMapWindow = static_cast<uint16_t>(EventGenerator().mActiveMapWindow);
    }
    // Mode 0 lies outside the range tested below, so the button stays enabled unless a busy mode
    // is read.
    int32_t mode = 0, route = -1;
    MapPlotterLinks().ReadMapViewMode(mMapWindow, &mode, &route);
    // The map is busy with another pick (a route point, a route preview).
    if (mode >= 4 && mode <= 8 && mControls[kDeleteFromMap])
        mControls[kDeleteFromMap]->mEnabled = false;
}

void tDeleteIconsPage::OnButtonPressed(int16_t slot) {
    switch (slot) {
        case kDeleteAll:
            // Nothing is deleted here; the icons go when OnMessageBoxAnswer receives answer 1.
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kWarning, mLanguage),
                           UiText(kDeleteAllQuestion, mLanguage), kQuestionSymbol, 0, 1, 2,
                           UiText(kYes, mLanguage), UiText(kNo, mLanguage));
            RequestRedraw();
            return;
        case kDeleteBySymbol:
            // The choice comes back through OnSymbolChosen, so the page stays open until then.
            MakeRef<tSelectSymbolPage>(tRefPtr<tWindow>(this), tSelectSymbolPage::kFirstSymbol,
                                       &OnSymbolChosen);
            return;
        case kDeleteFromMap:
            // The page and the menus are closed first to clear the way to the map, where the rest
            // of the work happens. Only then do the instructions appear and the map change its
            // mode.
            Close();
            tMenuServerClient(mOwner).CloseAllMenus();
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kInstructions, mLanguage),
                           UiText(kFromMapInstructions, mLanguage), kNoticeSymbol, kNoticeTimeMs, 1,
                           0, tString());
            MapPlotterLinks().SetMapViewMode(mMapWindow, kDeleteIconViewMode);
            RequestRedraw();
            return;
        default:
            return;
    }
}

void tDeleteIconsPage::OnMessageBoxAnswer(int16_t answer) {
    // Answer 1 is the first button, "Yes"; any other answer leaves the icons and the page as they
    // are.
    if (answer != 1) return;
    tDataStorageClient(&mOwner).DeleteAllIcons();
    EventGenerator().PostEvent(kUserDataChangedEvent);
    Close();
}

void tDeleteIconsPage::DeleteBySymbol(int32_t symbol) {
    Close();
    tDataStorageClient store(&mOwner);
    uint16_t count = 0;
    // The count is read once and then kept in step by hand, going down with each deletion.
    store.GetIconCount(&count);
    // With symbols 5, 7, 7, 9 and 7 chosen, position 0 is kept, position 1 is deleted twice as the
    // icons move down, and then holds 9. The count is now 2, so the loop ends after that icon.
    for (int16_t position = 0; position < count;) {
        tIcon icon;
        store.ReadIcon(position, &icon);
        if (icon.mSymbol == symbol) {
            // The following icons move down by one: the same position is looked at again.
            store.DeleteIcon(position);
            --count;
        } else {
            ++position;
        }
    }
    // Posted once after the loop and not for each icon, so listeners see the finished result. It
    // is also posted when no icon had the symbol.
    EventGenerator().PostEvent(kUserDataChangedEvent);
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kNotice, mLanguage),
                   UiText(kDeletedBySymbol, mLanguage), kNoticeSymbol, kNoticeTimeMs, 1, 0,
                   tString());
}
