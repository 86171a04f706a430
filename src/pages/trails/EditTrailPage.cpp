/*
 * Loads a trail's stored values into the controls and writes them back in one place, Close, which
 * deletion, the replay key and the route request all pass through. Deletion only sets mDelete
 * beforehand; Close then removes the trail instead of saving it. Line pattern and colour have no
 * control here and wait in members that the style page edits. Navigate works in two halves: the
 * button sends a request to the query broker, and OnEvent later turns the kept reply into a stored
 * route.
 */
#include "pages/trails/EditTrailPage.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/dialogs/TrailStylePage.h"
#include "pages/gps/GpsPageServices.h"
#include "pages/trails/TrailPageLinks.h"
#include "pages/trails/TrailsPage.h"
#include "search/records/CountedResult.h"
#include "search/records/ResultLists.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MenuActions.h"
#include "windows/actions/NavigateTrail.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kStyleText = TranslatedText("Trail Style");
constexpr tLanguageTexts kNavigateText = TranslatedText("Navigate");
constexpr tLanguageTexts kDeleteText = TranslatedText("Delete Trail");
constexpr tLanguageTexts kVisibleText = TranslatedText("Visible");
constexpr tLanguageTexts kActiveText = TranslatedText("Active");
constexpr tLanguageTexts kMaxPointsText = TranslatedText("Maximum Points");
constexpr tLanguageTexts kNameText = TranslatedText("Name");
constexpr tLanguageTexts kEmptyText = NeutralText("");

using P = tEditTrailPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot          up           down          left          right         param font pct x    y    w    h  caption          help
    {kLayoutButton,      P::kStyle,    P::kNavigate, P::kName,     P::kStyle,    P::kStyle,    0,   11,  0, 5, 209, 174, 25, &kStyleText,     nullptr},
    {kLayoutButton,      P::kNavigate, P::kDelete,   P::kStyle,    P::kNavigate, P::kNavigate, 0,   11,  0, 4, 173, 174, 25, &kNavigateText,  nullptr},
    {kLayoutButton,      P::kDelete,   P::kVisible,  P::kNavigate, P::kDelete,   P::kDelete,   0,   11,  0, 4, 137, 174, 25, &kDeleteText,    nullptr},
    {kLayoutCheckBox,    P::kVisible,  P::kActive,   P::kDelete,   P::kVisible,  P::kVisible,  0,   11,  0, 5, 117, 150, 16, &kVisibleText,   nullptr},
    {kLayoutCheckBox,    P::kActive,   P::kMaxPoints, P::kVisible, P::kActive,   P::kActive,   0,   11,  0, 5,  97, 150, 16, &kActiveText,    nullptr},
    {kLayoutNumberEntry, P::kMaxPoints, P::kName,    P::kActive,   P::kMaxPoints, P::kMaxPoints, 0, 11,  0, 3,  49, 174, 39, &kMaxPointsText, nullptr},
    {kLayoutTextEntry,   P::kName,     P::kNavigate, P::kMaxPoints, P::kName,    P::kName,     0,   11,  0, 3,   5, 174, 39, &kNameText,      nullptr},
    {kLayoutTitle,       P::kTitle,    -1,           -1,           -1,           -1,           0,   11,  0, 0,   0,   0,  0, &kEmptyText,     nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {tEditTrailPage::kRouteFromTrailEvent};

constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kWarning = TranslatedText("Warning");
constexpr tUiText kWorking = TranslatedText("Working...");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kDeleteQuestion = TranslatedText("Delete this trail?");
constexpr tUiText kPleaseWait = TranslatedText("Creating a route from the trail. Please wait.");
constexpr tUiText kNoMoreTrails = TranslatedText(
    "No more trails are allowed. You must delete an existing trail before another can be "
    "added.");

constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kQuestionSymbol = 72;
constexpr int16_t kAnswerYes = 1;
constexpr int16_t kAnswerNo = 2;
constexpr int16_t kNameLength = 20;
// The largest number the entry is given. A stored maximum of 10000 is therefore shown as 9999, and
// Close must not take that for a change by the user.
constexpr int32_t kEntryMaximum = 9999;
// Close compares the parent's window id with this before treating the parent as the Trails page,
// because other windows can open this page as well.
constexpr int32_t kTrailsPageId = 2019;
// Result codes of the store calls below. Zero is success, and these two have their own messages
// for the user.
constexpr int32_t kStoreFull = 2;
constexpr int32_t kLimitReached = 3;

tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

}  // namespace

std::span<const tWindowLayoutRecord> tEditTrailPage::LayoutTable() { return kLayout; }

tEditTrailPage::tEditTrailPage(const tRefPtr<tWindow>& parent, uint16_t trail)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1), mTrail(trail) {
    // The window keeps a pointer to the list and not a copy, which is why kEvents has static
    // storage.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

// The signed index of the registry becomes the unsigned one used here, so -1 turns into 0xFFFF,
// which is kNewTrail. Without a parent no page is made.
void tEditTrailPage::Make(const tRefPtr<tWindow>& parent, int16_t trail) {
    if (!parent) return;
    MakeRef<tEditTrailPage>(parent, static_cast<uint16_t>(trail));
}

void tEditTrailPage::CreateControls() {
    // The base class works on the arrays of this class. They are handed over before BuildControls,
    // which receives nothing but the layout table.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// A missing control, or one of another type, counts as unchecked. Close relies on this when it
// reads Active and Visible.
bool tEditTrailPage::_Checked(int16_t slot) const {
    const auto* box = dynamic_cast<const tCheckBoxControl*>(mSlots[slot].get());
    return box && box->mChecked;
}

void tEditTrailPage::_ShowError(const tUiText& text) {
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kError, mLanguage), UiText(text, mLanguage),
                   kErrorSymbol, 0, 1, 0, tString());
}

void tEditTrailPage::InitControls() {
    mZoomCount = 0;
    tString name;
    // These values stand for a new trail. For an existing trail the reads below replace them.
    uint16_t maximum = kDefaultMaxPoints;
    bool active = false;
    uint8_t visible = 1;
    mPattern = 0xFFFF;
    mColor = 0;
    tDataStorageClient store(&mOwner);
    if (mTrail == kNewTrail) {
        // A new trail has no stored points to make a route from. OnButtonPressed tests for the
        // same case again.
        if (mSlots[kNavigate]) mSlots[kNavigate]->mEnabled = false;
        active = true;
        uint16_t count = 0, limit = 0;
        store.GetTrailCount(&count);
        tDataStorageClient::GetMaxTrails(&limit);
        // With a limit of 20, the twentieth trail can still be made, but opening the page for
        // another one ends here.
        if (count >= limit) {
            // Nothing is written when the page closes.
            mDelete = 1;
            Close();
            _ShowError(kNoMoreTrails);
            return;
        }
        store.MakeNewTrailName(mLanguage, &name);
    } else {
        const int16_t trail = static_cast<int16_t>(mTrail);
        store.ReadTrailName(trail, &name);
        store.GetTrailMaxPoints(trail, &maximum);
        store.GetTrailVisible(trail, &visible);
        store.GetTrailStyle(trail, &mPattern, &mColor);
        // One settings record names the trail being recorded, so the box is ticked only if that
        // record holds this trail's index.
        active = TrailPageLinks().ActiveTrail() == mTrail;
    }
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get())) {
        entry->mLanguage = mLanguage;
        entry->SetLength(0, kNameLength);
        entry->SetText(name);
    }
    // Keeps what the entry displays, not what the store holds. Close compares the entry with this
    // value to find out whether the user edited it.
    mShownMaximum = std::min<int32_t>(maximum, kEntryMaximum);
    if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kMaxPoints].get())) {
        entry->SetRange(0, kEntryMaximum, 0, false);
        entry->SetIntValue(mShownMaximum);
    }
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kActive].get())) box->mChecked = active;
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[kVisible].get()))
        box->mChecked = visible != 0;
}

void tEditTrailPage::OnButtonPressed(int16_t slot) {
    switch (slot) {
        case kDelete:
            // Nothing is deleted yet. The answer arrives in OnMessageBoxAnswer, and the deletion
            // itself happens in Close.
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kWarning, mLanguage),
                           UiText(kDeleteQuestion, mLanguage), kQuestionSymbol, 0, 1, kAnswerNo,
                           UiText(kYes, mLanguage), UiText(kNo, mLanguage));
            return;
        case kNavigate: {
            if (mTrail == kNewTrail) return;
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kWorking, mLanguage),
                           UiText(kPleaseWait, mLanguage), kNoticeSymbol, 0, 0, 0, tString());
            // Set before the request goes out, so that the reply event can never find it clear and
            // be ignored.
            mAwaitingRoute = 1;
            tSearchQuery query;
            query.mTrailIndex = mTrail;
            Broker().RequestSingle(tQueryBroker::kRouteFromTrail, query);
            return;
        }
        case kStyle:
            // The style page receives the addresses of both members, so they must stay valid while
            // it is open. The store gets the values only when this page closes.
            MakeRef<tTrailStylePage>(tRefPtr<tWindow>(this), &mPattern, &mColor);
            return;
        default:
            return;
    }
}

// Any answer but yes leaves the page open with its edits intact. The flag has to be set before
// Close, which decides between saving and deleting by it.
void tEditTrailPage::OnMessageBoxAnswer(int16_t answer) {
    if (answer != kAnswerYes) return;
    mDelete = 1;
    Close();
}

void tEditTrailPage::OnZoomInKey(bool pressed) {
    if (!pressed) return;
    // Only presses count, not releases, and only the fifth one since InitControls starts the
    // replay. Testing for equality keeps a sixth press from starting it again.
    if (++mZoomCount != kZoomPressesForReplay) return;
    tGpsSimulatorSettings settings;
    GpsPageServices().GetSimulatorSettings(&settings);
    settings.mOn = true;
    // The replay sets each position; the simulator does not move on by itself meanwhile.
    settings.mAutoMove = false;
    // The simulator is switched on with its own movement off before the replay starts to feed it
    // positions.
    GpsPageServices().SetSimulatorSettings(settings);
    TrailPageLinks().StartTrailReplay(&mOwner, static_cast<int16_t>(mTrail));
    Close();
}

void tEditTrailPage::OnEvent(int32_t event) {
    // Navigate Trail of the menu asks for routes from trails too: only this page's own request
    // makes a route here.
    if (event != kRouteFromTrailEvent || !mAwaitingRoute) return;
    mAwaitingRoute = 0;
    // Closing first saves the user's edits, so the name read from the store further down is the
    // one just typed.
    Close();
    int32_t time = 0;
    {
        // The time is copied in its own block. This lock is released before the broker's is taken,
        // so the two are never held together.
        tMutexLock lock(NavigationMonitor().Mutex());
        time = NavigationMonitor().mLocalTime.ToSeconds();
    }
    std::vector<tMercatorPoint> points;
    {
        tQueryBroker& broker = Broker();
        tMutexLock lock(broker.Mutex());
        const tQueryBroker::tKept& kept = broker.SingleResult(tQueryBroker::kRouteFromTrail);
        if (!kept.ready) return;
        const tTrailPointList* list = kept.reply ? ResultOf<tTrailPointList>(*kept.reply) : nullptr;
        // The smaller of the stated count and the real list length bounds the loop: a count of 50
        // with 40 items copies 40. A missing reply or list gives no points.
        const int32_t count = list ? std::min<int32_t>(list->mCount, list->mItems.Count()) : 0;
        // Copying the points out lets the slow store work below run without holding the broker's
        // lock.
        for (int32_t i = 0; i < count; ++i) points.push_back(list->mItems[i]);
    }
    // Takes down the "please wait" box by its key, as this page kept no reference to it. This
    // comes before any error box is shown.
    tGroupManagerClient(mOwner).PostCloseWindow(tMessageBox::kKey);

    tDataStorageClient store(&mOwner);
    tString trailName;
    store.ReadTrailName(static_cast<int16_t>(mTrail), &trailName);
    uint16_t route = 0;
    const int32_t created = store.CreateRoute(tString(), &route);
    if (created == kStoreFull) return ShowMenuError(*this, kTextOutOfSpace);
    if (created == kLimitReached) return ShowMenuError(*this, kTextNoMoreRoutes);
    if (created != 0) return;
    const int16_t routeIndex = static_cast<int16_t>(route);
    // The route is named after its trail in brackets, so a trail called "Lake" gives "(Lake)". The
    // waypoint names are updated only once the points are stored.
    store.RenameRoute(routeIndex, tString("(") + trailName + tString(")"));
    StoreTrailRoutePoints(*this, store, routeIndex, points, time, false);
    UserDataFunctions().UpdateRouteWaypointNames(routeIndex, &mOwner);
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    // The maker may be unset; the route is stored by then and just isn't opened.
    if (makers.editRoute) makers.editRoute(tRefPtr<tWindow>(this), routeIndex);
}

void tEditTrailPage::Close() {
    // Close can be reached more than once, and a second pass would create or delete a trail again.
    if (mCloseRequested) return;
    tWindow::Close();
    tDataStorageClient store(&mOwner);
    tTrailPageLinks& links = TrailPageLinks();
    // Worked out before anything changes: creating a trail replaces mTrail, and the record may be
    // rewritten below.
    const bool recorded = mTrail != kNewTrail && links.ActiveTrail() == mTrail;
    const bool active = _Checked(kActive);
    bool exists = mTrail != kNewTrail;
    if (mDelete) {
        if (exists) {
            store.DeleteTrail(static_cast<int16_t>(mTrail));
            // The record must not go on naming a deleted trail, so -1 is stored to mean that none
            // is recorded.
            if (recorded) links.SaveActiveTrail(&mOwner, -1);
        }
    } else {
        bool written = true;
        // Remembered separately because exists turns true as soon as the trail has been created.
        const bool created = !exists;
        if (created) {
            uint16_t slot = 0;
            const int32_t result = store.CreateTrail(&slot);
            if (result == kLimitReached) _ShowError(kNoMoreTrails);
            if (result == kStoreFull) ShowMenuError(*this, kTextOutOfSpace);
            if (result == 0) {
                // From here on the page stands for the stored trail, and the calls below and the
                // final selection use its index.
                mTrail = slot;
                exists = true;
            }
            written = result == 0;
        }
        if (written) {
            const int16_t trail = static_cast<int16_t>(mTrail);
            // Recording stops only if this very trail was being recorded. An unticked box on
            // another trail leaves the record alone.
            if (!active && recorded) links.SaveActiveTrail(&mOwner, -1);
            tString name;
            if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kName].get()))
                entry->GetText(&name);
            int32_t maximum = mShownMaximum;
            if (auto* entry = dynamic_cast<tNumberEntryControl*>(mSlots[kMaxPoints].get()))
                maximum = entry->GetIntValue();
            // If the new name doesn't fit, the remaining values are not tried.
            if (store.RenameTrail(trail, name) == kStoreFull) {
                written = false;
            } else {
                // A trail made here always takes the entry's maximum; an existing one only when
                // the user changed it.
                if (created || maximum != mShownMaximum)
                    store.SetTrailMaxPoints(trail, static_cast<uint16_t>(maximum));
                store.SetTrailVisible(trail, _Checked(kVisible) ? 1 : 0);
                store.SetTrailStyle(trail, mPattern, mColor);
                written = store.SaveTrail(trail) != kStoreFull;
            }
            if (!written) {
                // At this point the flag only keeps the Trails page from being told to select this
                // trail.
                mDelete = 1;
                ShowMenuError(*this, kTextOutOfSpace);
            } else if (active) {
                // The trail becomes the recorded one only after its data has been saved.
                links.SaveActiveTrail(&mOwner, trail);
            }
        }
    }
    int32_t record = kActiveTrailRecord;
    // Reached after saving, deleting and failing alike, so a changed active trail is committed and
    // the display redrawn in each case.
    store.CommitSettingsRecord(record, 0);
    tGroupManagerClient(mOwner).PostRefreshDisplay();
    const tRefPtr<tWindow>& parent = Parent();
    // The parent is checked by id before it is handed over as a Trails page. A deleted trail, or
    // one never created, has no row to select.
    if (!mDelete && exists && parent && parent->mKey.mWindowId == kTrailsPageId)
        tTrailsPage::SetTrailToSelect(parent, mTrail);
}
