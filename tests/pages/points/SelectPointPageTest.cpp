// The Select Point page: three buttons, or four in the aviation variant with the window 36
// pixels taller, and each button closing the page and opening its search with the request.
#include <gtest/gtest.h>

#include "pages/exits/ExitPagesTestSupport.h"
#include "pages/exits/FindExitPage.h"
#include "pages/points/PointPages.h"
#include "pages/points/SelectPointPage.h"
#include "windows/registry/PageRegistry.h"

using namespace exittest;

namespace {

// Tests the page that offers the ways to pick a point, by replacing the makers of three searches
// with functions that write down how they were called. Makers are plain function pointers and
// cannot carry a fixture, so their results go into the global gOpened. The fixture registers the
// real pages, swaps in the three recorders, and puts the earlier makers back at the end. A test
// opens the page, presses a button and checks the commands sent and the recorded call.
struct tOpened {
    std::vector<std::string> calls;
    tRefPtr<tWindow> parent;
    tPointRequest request;
} gOpened;

void OnMapPlaces(const tRefPtr<tWindow>& parent, const tPointRequest& request, int32_t flag) {
    // The flag becomes part of the text, so one string comparison covers both the search opened
    // and the value passed to it.
    gOpened.calls.push_back("places flag " + std::to_string(flag));
    gOpened.parent = parent;
    gOpened.request = request;
}

void OnWaypoints(const tRefPtr<tWindow>& parent, const tPointRequest& request) {
    gOpened.calls.push_back("waypoints");
    gOpened.parent = parent;
    gOpened.request = request;
}

void OnFindBy(const tRefPtr<tWindow>& parent, const tString& category, const tString& sub,
              bool hasSub, const tPointRequest& request) {
    // An empty subcategory leaves nothing between the slash and the space, and the bool prints as
    // 0 or 1, as in "find by Aviation/ 0".
    gOpened.calls.push_back("find by " + Plain(category) + "/" + Plain(sub) + " " +
                            std::to_string(hasSub));
    gOpened.parent = parent;
    gOpened.request = request;
}

class SelectPointPageTest : public tExitPagesTest {
protected:
    void SetUp() override {
        tExitPagesTest::SetUp();
        gOpened = {};
        // Taken before RegisterPointPages changes the registry, so that TearDown restores the
        // state from before this test.
        mSaved = PageRegistry().Makers();
        RegisterPointPages();
        // A copy of the registered makers with three replaced; the others, such as selectPoint,
        // stay real.
        tPageRegistry::tMakers makers = PageRegistry().Makers();
        makers.mapPlaces = &OnMapPlaces;
        makers.findByWaypoints = &OnWaypoints;
        makers.findBy = &OnFindBy;
        PageRegistry().SetMakers(makers);
        mRequest = tPointRequest(tString("Use"), tString("Pick one"), mParent, nullptr, nullptr);
    }
    void TearDown() override {
        PageRegistry().SetMakers(mSaved);
        // gOpened, mPage and mRequest hold references to windows, so they are released before the
        // base teardown.
        gOpened = {};
        mPage = nullptr;
        mRequest = tPointRequest();
        tExitPagesTest::TearDown();
    }
    void OpenPage(int32_t flag = 0) {
        PageRegistry().Makers().selectPoint(mParent, mRequest, flag);
        // The maker's result is not used here; the page is picked up from where it was pushed, by
        // its key.
        mPage = tRefPtr<tSelectPointPage>(Pushed<tSelectPointPage>(tSelectPointPage::kKey));
        ASSERT_NE(mPage.Get(), nullptr);
        Open(*mPage);
        // Reads off the commands sent by opening, so that a later check sees just those caused by
        // the press.
        Commands();
    }
    void Press(int16_t slot) {
        mPage->mFocus = slot;
        Key(*mPage, kEventEnter);
    }

    tPageRegistry::tMakers mSaved;
    tPointRequest mRequest;
    tRefPtr<tSelectPointPage> mPage;
};

TEST_F(SelectPointPageTest, AviationWaypointsOnlyInTheAviationVariant) {
    SetVariant(2);
    OpenPage();
    EXPECT_TRUE(mPage->ControlAt(tSelectPointPage::kAviation)->mVisible);
    // Kept now because the second opening replaces mPage with the shorter page.
    const int16_t tall = mPage->mH;
    EXPECT_EQ(Plain(mPage->ControlAt(tSelectPointPage::kHighwayExits)->mCaption),
              "Highway Exits");

    SetVariant(0);
    OpenPage();
    EXPECT_FALSE(mPage->ControlAt(tSelectPointPage::kAviation)->mVisible);
    EXPECT_EQ(tall - mPage->mH, 36);
}

TEST_F(SelectPointPageTest, EachButtonClosesThePageAndOpensItsSearchWithTheRequest) {
    SetVariant(2);
    struct tCase {
        int16_t slot;
        const char* call;
        bool onParent;
    };
    // Map Places opens on the page's parent, the other two on the page itself. The 7 given on
    // opening reaches Map Places alone; the other makers take no flag.
    const tCase cases[] = {
        {tSelectPointPage::kMyWaypoints, "waypoints", false},
        {tSelectPointPage::kMapPlaces, "places flag 7", true},
        {tSelectPointPage::kAviation, "find by Aviation/ 0", false},
    };
    for (const tCase& c : cases) {
        gOpened = {};
        // A press closes the page, so each case opens a new one. mPage still holds a reference
        // after the close, which keeps the parent comparison below valid.
        OpenPage(7);
        Press(c.slot);
        EXPECT_NE(Commands().find("close 1/2055"), std::string::npos) << c.call;
        ASSERT_EQ(gOpened.calls.size(), 1u) << c.call;
        EXPECT_EQ(gOpened.calls[0], c.call);
        EXPECT_EQ(gOpened.parent.Get(), c.onParent ? mParent.Get() : mPage.Get()) << c.call;
        EXPECT_EQ(Plain(gOpened.request.actionLabel), "Use");
        EXPECT_EQ(gOpened.request.requester.Get(), mParent.Get());
    }
}

TEST_F(SelectPointPageTest, HighwayExitsOpensFindExitOnTheRequester) {
    OpenPage();
    Press(tSelectPointPage::kHighwayExits);
    // Kept in a string because reading the commands uses them up and two are looked for.
    const std::string commands = Commands();
    EXPECT_NE(commands.find("close 1/2055"), std::string::npos) << commands;
    EXPECT_NE(commands.find("push 1/2052"), std::string::npos) << commands;
    auto* findExit = Pushed<tFindExitPage>(tFindExitPage::kKey);
    ASSERT_NE(findExit, nullptr);
    // The exit search is the real page here, not a recorder. Its parent must be the window that
    // asked for the point, since the page that was pressed is closing.
    EXPECT_EQ(findExit->Parent().Get(), mParent.Get());
}

}  // namespace
