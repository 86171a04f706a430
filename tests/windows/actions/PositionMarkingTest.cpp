// ENTER, the zoom chord, the Home answer and quick save on an application window, against
// fakes of the event side and the user-data functions and the real record store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/geo/MercatorPoint.h"
#include "base/text/Char16.h"
#include "windows/actions/MarkingLinks.h"
#include "windows/actions/PositionMarking.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// The text of glyph-set-0 cells as plain characters.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

class tFakeMarkingLinks : public tMarkingLinks {
public:
    tMarkingPosition ReadPosition() override { return position; }
    void RequestEventZero(int32_t delayMs) override {
        notes.push_back("event zero " + std::to_string(delayMs));
    }
    void PostEvent(int32_t event) override { notes.push_back("event " + std::to_string(event)); }
    bool DemoMode() override { return demo; }
    void GoToWaypoint(int16_t number) override {
        notes.push_back("go to " + std::to_string(number));
    }
    void GoToManOverboardWaypoint(int16_t number) override {
        notes.push_back("man overboard " + std::to_string(number));
    }
    int32_t CurrentTimeSeconds() override { return 777; }

    tMarkingPosition position;
    bool demo = false;
    std::vector<std::string> notes;
};

// Creates the waypoint in the store as the user-data pages do, or answers a set result.
class tFakeUserData : public tUserDataFunctions {
public:
    int32_t CreateWaypointRecord(const tMailboxAddress*, int32_t, int32_t x, int32_t y,
                                 int32_t altitude, int16_t* index, tWaypoint* waypoint) override {
        notes.push_back("create " + std::to_string(x) + "," + std::to_string(y) + " alt " +
                        std::to_string(altitude));
        *index = -1;
        if (result != kWaypointCreated) return result;
        waypoint->mPosition = tMercatorPoint(y, x);
        waypoint->mAltitude = altitude;
        waypoint->mName = tString("WPT001");
        waypoint->mSymbol = 18;
        uint16_t slot = 0;
        if (tDataStorageClient().CreateWaypoint(*waypoint, &slot) != 0) return kWaypointStoreFull;
        *index = static_cast<int16_t>(slot);
        return kWaypointCreated;
    }
    bool OpenSymbolPicker(const tRefPtr<tWindow>& parent, int32_t symbol,
                          tSymbolChosenFn chosen) override {
        notes.push_back("picker " + std::to_string(symbol));
        pickerParent = parent;
        pickerAnswer = chosen;
        return true;
    }

    int32_t result = kWaypointCreated;
    std::vector<std::string> notes;
    tRefPtr<tWindow> pickerParent;
    tSymbolChosenFn pickerAnswer = nullptr;
};

class tRecordingMarking : public tPositionMarking {
public:
    std::vector<std::string> boxes;

protected:
    void ShowBox(tWindow&, tMarkingBox box, const tString& text) override {
        static constexpr const char* kKinds[] = {"notice", "error", "question"};
        boxes.push_back(std::string(kKinds[static_cast<int>(box)]) + ": " + Plain(text));
    }
};

constexpr tMarkingPosition kFixOnly{0, 0, 0, 1, 5000, -7000, 123};
constexpr tMarkingPosition kCursorOnly{1, 900, 800, 0, 5000, -7000, 123};
constexpr tMarkingPosition kNothing{0, 0, 0, 0, 5000, -7000, 123};

class PositionMarkingTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        ClearStore();
        RegisterPositionMarking(&mMarking);
        RegisterMarkingLinks(&mEvents);
        RegisterUserDataFunctions(&mUserData);
        SetRememberedIconSymbol(0);
        mWindow =
            MakeRef<tWindow>(tWindowKey{kCategoryApplication, 3002}, tWindowRect{0, 0, 180, 240}, 0,
                             kNoMailbox, &mMutex, mContext, nullptr, 0);
        mWindow->HandleEvent(kEventOpen);
        Take();
    }
    void TearDown() override {
        mUserData.pickerParent = nullptr;
        mWindow = nullptr;
        RegisterUserDataFunctions(nullptr);
        RegisterMarkingLinks(nullptr);
        RegisterWindowMarkingLink(&mLinks);
        SetProductFlags(nullptr);
        ClearStore();
        tWindowTest::TearDown();
    }
    void ClearStore() {
        mStore.DeleteAllWaypoints();
        mStore.DeleteAllIcons();
        mStore.DeleteSettingsRecord(26);
    }
    void Use(int32_t kind, bool easyMode, bool gpsHidden = false, bool altMainGroup = false) {
        mProduct = {kind, false, altMainGroup, false, false};
        SetProductFlags(&mProduct);
        tByteStream stream;
        for (uint8_t b : {uint8_t(easyMode), uint8_t(gpsHidden), uint8_t(0), uint8_t(0), uint8_t(0),
                          uint8_t(0), uint8_t(0), uint8_t(0)})
            stream.WriteUInt8(b);
        mStore.WriteSettingsRecord(26, 0, stream);
    }
    // Everything the operations did since the last call: event side | user data | boxes |
    // GroupManager commands.
    std::string Take() {
        std::string text = Join(mEvents.notes) + " | " + Join(mUserData.notes) + " | " +
                           Join(mMarking.boxes) + " | " + mGroupManager->Take();
        const std::string links = mLinks.Take();
        if (!links.empty()) text += " | " + links;
        mEvents.notes.clear();
        mUserData.notes.clear();
        mMarking.boxes.clear();
        return text;
    }

    tProductFlags mProduct;
    tDataStorageClient mStore;
    tRecordingMarking mMarking;
    tFakeMarkingLinks mEvents;
    tFakeUserData mUserData;
    tRefPtr<tWindow> mWindow;
};

const std::string kNoPositionText = "error: The current position has not yet been acquired.";
const std::string kHomeQuestionText = "question: Save as Home waypoint?";

TEST_F(PositionMarkingTest, EnterShortOrHeldOpensTheCreatePageThePickerOrTheHomeQuestion) {
    struct tCase {
        int32_t kind;
        bool easy;
        bool held;  // the delayed event 0 arrives before the release
        std::string press, release;
    };
    const tCase cases[] = {
        {0, false, false, "event zero 1000 |  |  | invalidate 0 2", " |  |  | open 1/2003"},
        {0, false, true, "event zero 1000 |  |  | invalidate 0 2", " | picker 0 |  | "},
        {0, true, false, " |  |  | invalidate 0 2", " |  |  | "},
        {0, true, true, " |  |  | invalidate 0 2", " |  |  | "},
        {1, true, false, "event zero 1000 |  |  | invalidate 0 2",
         " |  | " + kHomeQuestionText + " | "},
        {1, true, true, "event zero 1000 |  |  | invalidate 0 2", " | picker 0 |  | "},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.easy ? " easy" : "") + (c.held ? " held" : ""));
        Use(c.kind, c.easy);
        mEvents.position = kCursorOnly;
        mWindow->HandleEvent(kEventEnter);
        EXPECT_EQ(Take(), c.press);
        if (c.held) {
            mWindow->DeliverEvent(kEventOpen);
            Take();
        }
        mWindow->HandleEvent(kEventEnter + 1);
        EXPECT_EQ(Take(), c.release);
        EXPECT_FALSE(mWindow->mWaypointNotice || mWindow->mIconNotice);
    }
}

TEST_F(PositionMarkingTest, HeldEnterSavesAnIconAtTheCursorWithTheChosenSymbol) {
    Use(0, false);
    mEvents.position = kCursorOnly;
    mWindow->HandleEvent(kEventEnter);
    mWindow->DeliverEvent(kEventOpen);
    EXPECT_TRUE(mWindow->mIconNotice);
    mWindow->HandleEvent(kEventEnter + 1);
    Take();
    ASSERT_TRUE(mUserData.pickerAnswer);
    mUserData.pickerAnswer(mUserData.pickerParent, 42);
    EXPECT_EQ(Take(), "event 34 |  |  | ");
    EXPECT_EQ(RememberedIconSymbol(), 42);
    tIcon icon;
    ASSERT_EQ(mStore.ReadIcon(0, &icon), 0);
    EXPECT_EQ(icon.mPosition, tMercatorPoint(800, 900));
    EXPECT_EQ(icon.mSymbol, 42);

    // The next picker starts at the remembered symbol.
    mWindow->HandleEvent(kEventEnter);
    mWindow->DeliverEvent(kEventOpen);
    mWindow->HandleEvent(kEventEnter + 1);
    EXPECT_EQ(Join(mUserData.notes), "picker 42");
}

TEST_F(PositionMarkingTest, AnIconAtTheIconLimitIsRefusedWithAMessage) {
    uint16_t max = 0;
    tDataStorageClient::GetMaxIcons(&max);
    uint16_t position = 0;
    for (uint16_t i = 0; i < max; ++i) ASSERT_EQ(mStore.CreateIcon({{1, 2}, 3}, &position), 0);
    mWindow->mIconX = 10;
    mWindow->mIconY = 20;
    OnIconSymbolChosen(mWindow, 5);
    EXPECT_EQ(Take(),
              " |  | error: No more icons are allowed. You must delete an existing icon before "
              "another can be added. | ");
}

TEST_F(PositionMarkingTest, BothZoomKeysMarkManOverboardOrOfferHome) {
    struct tCase {
        const char* name;
        int32_t kind;
        bool gpsHidden, altMain;
        tMarkingPosition position;
        int32_t createResult;
        std::string expected;
    };
    const std::string closeAll = "close all | close menus";
    const tCase cases[] = {
        {"hidden", 0, true, false, kFixOnly, 0, " |  |  | beep"},
        {"no fix", 0, false, false, kCursorOnly, 0, " |  | " + kNoPositionText + " | " + closeAll},
        {"man overboard", 0, false, false, kFixOnly, 0,
         "man overboard 0 | create 5000,-7000 alt 123 | notice: Man Overboard Activated | "
         "close all, select 1/2 | close menus"},
        {"alternative main group", 0, false, true, kFixOnly, 0,
         "man overboard 0 | create 5000,-7000 alt 123 | notice: Man Overboard Activated | "
         "close all, select 2/2 | close menus"},
        {"store full", 0, false, false, kFixOnly, 2,
         " | create 5000,-7000 alt 123 | error: Out of data storage space. Delete waypoints, "
         "routes, icons, or trails to free storage. | " +
             closeAll},
        {"limit", 0, false, false, kFixOnly, 3,
         " | create 5000,-7000 alt 123 | error: No more waypoints are allowed. You must delete "
         "an existing waypoint before another can be added. | " +
             closeAll},
        {"other result", 0, false, false, kFixOnly, 1,
         " | create 5000,-7000 alt 123 |  | " + closeAll},
        {"home offered on cursor", 1, false, false, kCursorOnly, 0,
         " |  | " + kHomeQuestionText + " | " + closeAll},
        {"home without position", 1, false, false, kNothing, 0,
         " |  | " + kNoPositionText + " | " + closeAll},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.kind, false, c.gpsHidden, c.altMain);
        mEvents.position = c.position;
        mUserData.result = c.createResult;
        mWindow->HandleEvent(kEventBothZoom);
        mWindow->HandleEvent(kEventBothZoom + 1);
        EXPECT_EQ(Take(), c.expected);
        mStore.DeleteAllWaypoints();
    }
}

TEST_F(PositionMarkingTest, ManOverboardWaypointIsRenamedAndGivenItsSymbol) {
    Use(0, false);
    mEvents.position = kFixOnly;
    mWindow->HandleEvent(kEventBothZoom);
    tWaypoint stored;
    ASSERT_EQ(mStore.ReadWaypoint(0, &stored), 0);
    EXPECT_EQ(Plain(stored.mName), "Man Overboard");
    EXPECT_EQ(stored.mSymbol, 10019);
    EXPECT_EQ(stored.mPosition, tMercatorPoint(-7000, 5000));
    EXPECT_EQ(stored.mAltitude, 123);
}

TEST_F(PositionMarkingTest, HomeAnswerStoresHomeOnlyForYes) {
    struct tCase {
        int32_t kind;
        int16_t answer;
        tMarkingPosition position;
        std::string expected;
        bool stored;
    };
    const tCase cases[] = {
        {1, 1, kFixOnly, "event 34, go to 0 |  |  | ", true},
        {0, 1, kCursorOnly, "event 34 |  |  | ", true},
        {1, 2, kFixOnly, " |  |  | ", false},
        {1, 0, kFixOnly, " |  |  | ", false},
        {1, 1, kNothing, " |  | " + kNoPositionText + " | ", false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " answer " + std::to_string(c.answer));
        Use(c.kind, false);
        mEvents.position = c.position;
        mWindow->DeliverMessageBoxAnswer(c.answer);
        EXPECT_EQ(Take(), c.expected);
        tWaypoint home;
        uint16_t slot = 0;
        const bool found = mStore.FindHomeWaypoint(0, &home, &slot) == 0;
        EXPECT_EQ(found, c.stored);
        if (found) {
            EXPECT_EQ(home.mSymbol, 10003);
            EXPECT_EQ(home.mTime, 777);
            EXPECT_EQ(home.mPosition, tMercatorPoint(c.position.Y(), c.position.X()));
            EXPECT_EQ(home.mAltitude, c.position.Altitude());
        }
        mStore.DeleteAllWaypoints();
    }
}

TEST_F(PositionMarkingTest, QuickSaveNamesTheSourceAndRefusesInDemoMode) {
    struct tCase {
        tMarkingPosition position;
        bool demo;
        int32_t result;
        std::string expected;
    };
    const tCase cases[] = {
        {kCursorOnly, false, 0,
         "event 34 | create 900,800 alt 0 | notice: The cursor position has been saved as "
         "WPT001. | "},
        {kFixOnly, false, 0,
         "event 34 | create 5000,-7000 alt 123 | notice: The current position has been saved "
         "as WPT001. | "},
        {kNothing, false, 0, " |  | " + kNoPositionText + " | "},
        {kFixOnly, true, 0,
         " |  | error: Cannot create waypoints in Demo Mode.\n\nTo exit Demo Mode, connect a "
         "GPS module to the unit. | "},
        {kCursorOnly, false, 3,
         " | create 900,800 alt 0 | error: No more waypoints are allowed. You must delete an "
         "existing waypoint before another can be added. | "},
    };
    for (const tCase& c : cases) {
        mEvents.position = c.position;
        mEvents.demo = c.demo;
        mUserData.result = c.result;
        mWindow->QuickSaveWaypoint();
        EXPECT_EQ(Take(), c.expected);
        mStore.DeleteAllWaypoints();
    }
}

TEST_F(PositionMarkingTest, RefusalsAreMessageBoxesPushedOnTheWindow) {
    tPositionMarking plain;
    RegisterPositionMarking(&plain);
    mEvents.position = kNothing;
    mWindow->QuickSaveWaypoint();
    EXPECT_NE(mGroupManager->Take().find("push 1/2"), std::string::npos);
    RegisterPositionMarking(&mMarking);
}

}  // namespace
