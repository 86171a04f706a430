// The Find By popup on the window base with the real record store: its two offered buttons and
// their focus walk, its shortened window, the check for the user's own waypoints, and what each
// button opens and closes; and the find pages' registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "events/requests/DataSearchLinks.h"
#include "pages/find/FindByPage.h"
#include "pages/find/FindPages.h"
#include "pages/find/FindResultsPage.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// Narrows each character code to one byte so that tString values compare with plain literals. A
// code above 255 would lose its high bits.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// One recorded call of the maker below, its strings already narrowed. The mode starts at -1, which
// neither the category path (1) nor the menu path (0) gives.
struct tNameCall {
    int32_t mode = -1;
    std::string category;
    std::string subcategory;
    bool hasSubcategory = false;
    std::string requestLabel;
};
// The maker is registered as a plain function pointer and has no fixture to write to, so its calls
// collect here. SetUp empties the list, which keeps the counts per test.
std::vector<tNameCall> gNameCalls;

// Takes the place of the Find By Name maker: it records the call and pushes no window, so a press
// on the name button leaves nothing but close commands in the queue.
void FindByName(const tRefPtr<tWindow>&, int32_t mode, const tPointRequest& request, int32_t,
                const tString& category, const tString& subcategory, bool hasSubcategory) {
    gNameCalls.push_back(
        {mode, Plain(category), Plain(subcategory), hasSubcategory, Plain(request.actionLabel)});
}

// The body is empty because the registration test compares the address and nothing else.
void EditRoute(const tRefPtr<tWindow>&, int16_t) {}

class FindByPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        mStore.DeleteAllWaypoints();
        RegisterDataSearchLinks(&mSearch);
        gNameCalls.clear();
        PageRegistry().Clear();
        tPageRegistry::tMakers makers;
        makers.findByName = &FindByName;
        PageRegistry().SetMakers(makers);
        // The page from which a category search starts. Its key turns up in the drained commands
        // as "close 1/2121".
        mSelectPoint =
            MakeRef<tWindow>(tWindowKey{kCategoryPage, 2121}, tWindowRect{0, 0, 180, 240}, 1,
                             kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // Windows and held messages are released before the base fixture goes, because the windows
    // were built on its mutex and context. The search link is unregistered while mSearch still
    // exists, since the registration holds its address.
    void TearDown() override {
        mPage = nullptr;
        mSelectPoint = nullptr;
        mPushed.clear();
        mHeld.clear();
        RegisterDataSearchLinks(nullptr);
        PageRegistry().Clear();
        mStore.DeleteAllWaypoints();
        tWindowTest::TearDown();
    }
    // Kind 0 makes the waypoint one of the user's own; the tests use 1 and 2 for the others. A
    // failed ASSERT here ends this helper, not the calling test.
    void StoreWaypoint(const char* name, int32_t kind) {
        tWaypoint waypoint;
        waypoint.mName = tString(name);
        waypoint.mKind = kind;
        uint16_t slot = 0;
        ASSERT_EQ(mStore.CreateWaypoint(waypoint, &slot), 0);
    }
    // The factory's page, as the "My Waypoints" menu item has it built.
    void OpenFromMenu() {
        tWindowArgs args;
        args.key = tFindByPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tFindByPage::Make(args);
        mPage->HandleEvent(kEventOpen);
    }
    // The page is not taken from a return value but from the push command, so the queue has to be
    // drained before LastPushed can give it. A null subcategory is passed on as an empty string
    // with the given flag false, which keeps "none given" apart from an empty name.
    void OpenForCategory(const char* category, const char* subcategory) {
        tPointRequest request(tString("Use"), tString(), mSelectPoint, nullptr, nullptr);
        tFindByPage::MakeForCategory(mSelectPoint, tString(category),
                                     tString(subcategory ? subcategory : ""),
                                     subcategory != nullptr, request);
        Drain();
        mPage = LastPushed();
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
    }
    void Press(int32_t key) {
        mPage->HandleEvent(key);
        mPage->HandleEvent(ReleaseEvent(key));
    }
    // Empties the group manager's queue and returns its commands as text, in order. A push becomes
    // "push 1/2038" and its window goes to mPushed; redraw, invalidate and key repeat messages
    // give no line, so expected lists need not name them.
    std::vector<std::string> Drain() {
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                // A push whose handle no longer leads to a window adds neither a line nor an entry
                // in mPushed.
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle)) {
                    mPushed.push_back(window);
                    lines.push_back("push " + KeyText(window->mKey));
                }
            } else if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw &&
                       message->mId != kGmSetKeyRepeat) {
                lines.push_back(CommandText(*message));
            }
            // Messages that gave no line are held as well, until TearDown.
            mHeld.push_back(message);
        }
        return lines;
    }
    tRefPtr<tWindow> LastPushed() { return mPushed.empty() ? tRefPtr<tWindow>() : mPushed.back(); }

    tDataStorageClient mStore;
    tDataSearchLinks mSearch;
    tRefPtr<tWindow> mSelectPoint;
    tRefPtr<tWindow> mPage;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

TEST_F(FindByPageTest, FocusMovesBetweenNearestAndNameOnlyWrapping) {
    // Without a waypoint of kind 0 the menu's page would close itself on opening, and there would
    // be no focus to walk.
    StoreWaypoint("HOME", 0);
    OpenFromMenu();
    EXPECT_EQ(mPage->mFocus, tFindByPage::kNearest);
    const int32_t keys[] = {kEventDown, kEventDown, kEventUp, kEventUp};
    // Two steps down go to the name button and wrap back to nearest; two steps up wrap to the name
    // button first and then return. The hidden identifier and city buttons are passed over both
    // ways.
    const int16_t expected[] = {tFindByPage::kName, tFindByPage::kNearest, tFindByPage::kName,
                                tFindByPage::kNearest};
    for (size_t i = 0; i < std::size(keys); ++i) {
        Press(keys[i]);
        EXPECT_EQ(mPage->mFocus, expected[i]) << i;
    }
    EXPECT_FALSE(mPage->ControlAt(tFindByPage::kIdentifier)->mVisible);
    EXPECT_FALSE(mPage->ControlAt(tFindByPage::kCity)->mVisible);
}

TEST_F(FindByPageTest, TheWindowEndsBelowNameAt82Pixels) {
    StoreWaypoint("HOME", 0);
    OpenFromMenu();
    EXPECT_EQ(mPage->mH, 82);
    EXPECT_EQ(mPage->mW, 131);
    // mBottom is the last row inside the window, hence the added 1: with a top of 0 the bottom is
    // 81 and the height 82.
    EXPECT_EQ(mPage->mBottom - mPage->mY + 1, 82);
}

TEST_F(FindByPageTest, WithoutAUserWaypointTheMessageShowsAndNoPageRemains) {
    struct tCase {
        std::vector<int32_t> kinds;
        bool message;
    };
    // An empty store and a store with only kinds 1 and 2 both bring the message. In the last case
    // one waypoint of kind 0 beside a kind 2 is enough to keep the page.
    const tCase cases[] = {{{}, true}, {{1, 2}, true}, {{2, 0}, false}};
    for (const tCase& c : cases) {
        mStore.DeleteAllWaypoints();
        for (int32_t kind : c.kinds) StoreWaypoint("WPT", kind);
        // Drops the windows of the case before, so that LastPushed cannot return its message box.
        mPushed.clear();
        OpenFromMenu();
        const std::vector<std::string> commands = Drain();
        const bool closed =
            std::find(commands.begin(), commands.end(), "close 1/2037") != commands.end();
        EXPECT_EQ(closed, c.message) << c.kinds.size();
        auto* box = dynamic_cast<tMessageBox*>(LastPushed().Get());
        ASSERT_EQ(box != nullptr, c.message) << c.kinds.size();
        if (box) {
            box->HandleEvent(kEventOpen);
            std::string text = Plain(box->Layout().text);
            // The box wraps its text to its width; turning the breaks into blanks keeps the
            // comparison independent of where the lines end.
            std::replace(text.begin(), text.end(), '\n', ' ');
            EXPECT_EQ(Plain(box->mTitle), "Error");
            EXPECT_EQ(text, "There are no user waypoints saved.");
            EXPECT_FALSE(box->Layout().noIcon);
        }
    }
}

TEST_F(FindByPageTest, ACategoryNeverReadsTheWaypointStore) {
    // SetUp left the store empty, so a check for user waypoints would close this page and push the
    // error box. Neither may happen when a category is given.
    OpenForCategory("Food", nullptr);
    const std::vector<std::string> commands = Drain();
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), "close 1/2037") == commands.end());
    EXPECT_EQ(dynamic_cast<tMessageBox*>(LastPushed().Get()), nullptr);
}

TEST_F(FindByPageTest, NearestClosesSelectPointAndOpensTheResultsForTheCategory) {
    OpenForCategory("Food", "Pizza");
    // Throws away what opening the page queued, so the list below holds just the commands of the
    // key press.
    Drain();
    Press(kEventEnter);
    const std::vector<std::string> commands = Drain();
    // The order is part of the check: the popup closes itself, then the page it was opened from,
    // and the results are pushed last.
    const std::vector<std::string> expected = {"close 1/2037", "close 1/2121", "push 1/2038"};
    EXPECT_EQ(commands, expected);
    auto* results = dynamic_cast<tFindResultsPage*>(LastPushed().Get());
    ASSERT_NE(results, nullptr);
    results->HandleEvent(kEventOpen);
    EXPECT_EQ(Plain(results->Subcategory()), "Pizza");
    // The popup has been told to close, yet it is still the parent of the results page.
    EXPECT_EQ(results->Parent().Get(), mPage.Get());
    results->Detach();
}

TEST_F(FindByPageTest, NameHandsTheSearchToTheFindByNameMaker) {
    OpenForCategory("Food", "Pizza");
    Drain();
    Press(kEventDown);
    Press(kEventEnter);
    ASSERT_EQ(gNameCalls.size(), 1u);
    // A search that began with a category arrives with mode 1, and the one opened from the menu
    // further down with mode 0.
    EXPECT_EQ(gNameCalls[0].mode, 1);
    EXPECT_EQ(gNameCalls[0].category, "Food");
    EXPECT_EQ(gNameCalls[0].subcategory, "Pizza");
    EXPECT_TRUE(gNameCalls[0].hasSubcategory);
    EXPECT_EQ(gNameCalls[0].requestLabel, "Use");
    const std::vector<std::string> commands = Drain();
    EXPECT_EQ(commands, (std::vector<std::string>{"close 1/2037", "close 1/2121"}));

    // The menu's page needs a user waypoint to stay open, unlike the category page above.
    StoreWaypoint("HOME", 0);
    OpenFromMenu();
    Press(kEventDown);
    Press(kEventEnter);
    ASSERT_EQ(gNameCalls.size(), 2u);
    EXPECT_EQ(gNameCalls[1].mode, 0);
}

TEST(FindPagesRegistrationTest, RegistersFindByAndTheMakersKeepingTheOthers) {
    // The registry is shared by the whole process, so it is cleared before and after the test.
    PageRegistry().Clear();
    tPageRegistry::tMakers makers;
    // Set before RegisterFindPages, which must add its own makers to the present set and not
    // replace the set.
    makers.editRoute = &EditRoute;
    PageRegistry().SetMakers(makers);
    RegisterFindPages();
    EXPECT_TRUE(PageRegistry().HasPage(tFindByPage::kKey));
    const tPageRegistry::tMakers after = PageRegistry().Makers();
    EXPECT_EQ(after.findResults, &tFindResultsPage::Make);
    EXPECT_EQ(after.findBy, &tFindByPage::MakeForCategory);
    EXPECT_EQ(after.editRoute, &EditRoute);
    PageRegistry().Clear();
}

}  // namespace
