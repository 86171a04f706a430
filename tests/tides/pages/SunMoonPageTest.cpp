// The Sun/Moon page on the real window base with a fake GroupManager mailbox and a recording
// sun/moon link: where the position comes from, what starts a calculation, easy mode, and the
// information box every result brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "base/streams/ByteStream.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/SunMoonLinks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "storage/store/DataStorageClient.h"
#include "tides/pages/SunMoonPage.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

// A text that yields no markup reads as "".
std::string _Text(const tString& text) {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

// One recorded request. A reply has to carry the same number, which is how Answer ties it to its
// calculation.
struct tSent {
    bool sun;
    uint16_t number;
    tSunMoonQuery query;
};

// Sun and moon requests share one list, so a test can check their order as well as their contents.
class tRecordingSunMoon : public tSunMoonLinks {
public:
    void RequestSunTimes(uint16_t number, const tSunMoonQuery& query,
                         const tMailboxAddress&) override {
        sent.push_back({true, number, query});
    }
    void RequestMoonTimes(uint16_t number, const tSunMoonQuery& query,
                          const tMailboxAddress&) override {
        sent.push_back({false, number, query});
    }
    std::vector<tSent> sent;
};

// The fix is given in radians, about 28.6° N 68.8° W, hence the "N" and "W" the position lines are
// checked for. The cursor is a different point, so a test can tell which of the two the page took.
const tMercatorPoint kFix(tPosition(0.5, -1.2));
const tMercatorPoint kCursor(4000000, 1000000);

// The fake maker is a free function and can't reach the fixture, so it leaves its arguments in
// these globals. TearDown clears them, or the window reference and the callback would live on into
// the next test.
tRefPtr<tWindow> gSelectParent;
tPointRequest gSelectRequest;
void _FakeSelectPoint(const tRefPtr<tWindow>& parent, const tPointRequest& request, int32_t) {
    gSelectParent = parent;
    gSelectRequest = request;
}

void _SetEasyMode(bool easy) {
    tByteStream out;
    // The first field is the easy mode flag and the other four are written as off or zero. The
    // order and types form the record's layout and must stay as its reader expects them.
    out.WriteBool(easy).WriteBool(false).WriteInt32(0).WriteBool(false).WriteBool(false);
    tDataStorageClient().WriteSettingsRecord(kInterfaceModesRecord, 0, out);
}

class SunMoonPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        // This writes a record to the store, so it has to follow the store's start.
        _SetEasyMode(false);
        RegisterSunMoonLinks(&mLinks);
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            // Local time is one hour ahead of UTC; this difference is the 3600 that a query is
            // expected to carry as mParameter.
            NavigationMonitor().mLocalTime = tDateTime(Seconds(2024, 3, 20) + 9 * 3600);
            NavigationMonitor().mUtcTime = tDateTime(Seconds(2024, 3, 20) + 8 * 3600);
            NavigationMonitor().mValues.mPosition = tPosition(kFix);
        }
        SetCursor(false);
        // The makers are copied, changed in one entry and set again, which keeps the entries of
        // other pages as they were.
        tPageRegistry::tMakers makers = PageRegistry().Makers();
        makers.selectPoint = &_FakeSelectPoint;
        PageRegistry().SetMakers(makers);
    }
    void TearDown() override {
        // The requester outlives the test: leave nothing outstanding.
        for (int32_t round = 0; round < 4 && !mLinks.sent.empty(); ++round) Answer(0, 0, 0.0, 0);
        // The rounds above end after four, so a page that answered each result with a new request
        // couldn't hang the teardown. The page goes only afterwards, because Answer still delivers
        // events to it.
        if (mPage) mPage->Detach();
        mPage = nullptr;
        gSelectParent = nullptr;
        gSelectRequest = tPointRequest();
        tPageRegistry::tMakers makers = PageRegistry().Makers();
        makers.selectPoint = nullptr;
        PageRegistry().SetMakers(makers);
        RegisterSunMoonLinks(nullptr);
        // Easy mode is left on in the store; SetUp turns it off again before each test of this
        // fixture.
        _SetEasyMode(true);
        tWindowTest::TearDown();
    }
    static int32_t Seconds(int16_t year, int16_t month, int16_t day) {
        tDateTime date;
        date.mYear = year;
        date.mMonth = month;
        date.mDay = day;
        return date.ToSeconds();
    }
    static void SetTimeFormat(int32_t format) {
        const tMailboxAddress client = kNoMailbox;
        SaveDateTimeFormats(&client, {format, 0});
    }
    static void SetCursor(bool active) {
        tMutexLock lock(EventGenerator().Mutex());
        // The cursor's position is written in both cases, so only the flag tells the page whether
        // to use it.
        EventGenerator().mMapCursorFlag = active ? 1 : 0;
        EventGenerator().mMapCursor[0] = kCursor.mY;
        EventGenerator().mMapCursor[1] = kCursor.mX;
    }
    void Open() {
        tWindowArgs args;
        args.key = tSunMoonPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tSunMoonPage::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
        // The commands of opening are dropped, so a test that looks at the mailbox sees only what
        // came later.
        mGroupManager->Take();
    }
    tSunMoonPage& Page() { return static_cast<tSunMoonPage&>(*mPage); }
    // Answers every calculation sent so far with the reply it asked for.
    void Answer(int16_t sunFlags, int16_t moonFlags, double phase, uint8_t waxing) {
        std::vector<tSent> sent;
        // The list is swapped out before it is walked. A request the page sends while it handles a
        // reply then lands in the emptied list, where it can't disturb this loop and waits for the
        // next call.
        sent.swap(mLinks.sent);
        for (const tSent& s : sent) {
            // Both times are always filled in, 7:05 and 19:12 on the query's own day, so a "--:--"
            // on the page can only come from the flags.
            tDateTime rise = s.query.mDate, set = s.query.mDate;
            rise.mHour = 7;
            rise.mMinute = 5;
            set.mHour = 19;
            set.mMinute = 12;
            if (s.sun) {
                tSunTimesMessage reply;
                reply.mNumber = s.number;
                reply.mRise = rise;
                reply.mSet = set;
                reply.mValue = sunFlags;
                StartupSequenceHooks().SunMoon().OnSunTimes(reply);
            } else {
                tMoonTimesMessage reply;
                reply.mNumber = s.number;
                reply.mRise = rise;
                reply.mSet = set;
                reply.mValue = moonFlags;
                reply.mPhase = phase;
                reply.mByte = waxing;
                StartupSequenceHooks().SunMoon().OnMoonTimes(reply);
            }
            // The event follows each reply and not the pair, so the page handles the sun and moon
            // results one after the other.
            if (mPage) mPage->DeliverEvent(20);
        }
    }
    std::string BoxTitle() { return Page().Box() ? _Text(Page().Box()->mTitle) : std::string(); }

    tRecordingSunMoon mLinks;
    tRefPtr<tWindow> mPage;
};

}  // namespace

TEST_F(SunMoonPageTest, OpensOnTodayAtNoonWithThePresentFix) {
    Open();
    EXPECT_EQ(Page().Date().mYear, 2024);
    EXPECT_EQ(Page().Date().mMonth, 3);
    EXPECT_EQ(Page().Date().mDay, 20);
    // The clock stands at 9:00, yet the page's date is set to noon, and the queries carry that
    // hour too.
    EXPECT_EQ(Page().Date().mHour, 12);
    EXPECT_EQ(Page().Source(), tSunMoonPage::kFromFix);
    EXPECT_EQ(Page().Position(), kFix);
    auto* month = dynamic_cast<tDropDownControl*>(Page().ControlAt(tSunMoonPage::kMonth));
    auto* year = dynamic_cast<tDropDownControl*>(Page().ControlAt(tSunMoonPage::kYear));
    ASSERT_TRUE(month && year);
    // The lists count from zero: entry 2 is March, and with the years beginning at 2000 entry 24
    // is 2024.
    EXPECT_EQ(month->GetSelection(), 2);
    EXPECT_EQ(year->GetSelection(), 24);
    // The placeholder lines show the real position.
    EXPECT_EQ(_Text(Page().ControlAt(tSunMoonPage::kLine1)->mCaption).substr(0, 1), "N");
    EXPECT_EQ(_Text(Page().ControlAt(tSunMoonPage::kLine2)->mCaption).substr(0, 1), "W");
}

TEST_F(SunMoonPageTest, AnActiveCursorIsThePlaceAndTheFixNoLongerMovesIt) {
    SetCursor(true);
    Open();
    EXPECT_EQ(Page().Source(), tSunMoonPage::kFromCursor);
    EXPECT_EQ(Page().Position(), kCursor);
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = tPosition(0.1, 0.1);
    }
    // Event 8 reports the changed fix. A page that took its place from the cursor must ignore it.
    mPage->DeliverEvent(8);
    EXPECT_EQ(Page().Position(), kCursor);
    Page().OnButtonPressed(tSunMoonPage::kFind);
    // One press sends two requests, the sun's first and then the moon's, both for the same place.
    ASSERT_EQ(mLinks.sent.size(), 2u);
    EXPECT_EQ(mLinks.sent[0].query.mPosition, kCursor);
    EXPECT_TRUE(mLinks.sent[0].sun);
    EXPECT_FALSE(mLinks.sent[1].sun);
    EXPECT_EQ(mLinks.sent[1].query.mPosition, kCursor);
}

TEST_F(SunMoonPageTest, WithoutTheCursorANavigationUpdateFollowsTheFix) {
    Open();
    const tMercatorPoint moved(tPosition(0.2, 0.3));
    {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = tPosition(moved);
    }
    // The same event that leaves a page on the cursor alone makes this one take the new fix.
    mPage->DeliverEvent(8);
    EXPECT_EQ(Page().Position(), moved);
}

TEST_F(SunMoonPageTest, TheDateListsAloneCalculateNothing) {
    Open();
    auto* day = dynamic_cast<tDropDownControl*>(Page().ControlAt(tSunMoonPage::kDay));
    auto* year = dynamic_cast<tDropDownControl*>(Page().ControlAt(tSunMoonPage::kYear));
    ASSERT_TRUE(day && year);
    // Entry 4 is the 5th of the month and entry 30 is 2030; the month isn't touched and stays
    // March.
    day->SetSelection(4);
    Page().OnControlChanged(tSunMoonPage::kDay);
    year->SetSelection(30);
    Page().OnControlChanged(tSunMoonPage::kYear);
    EXPECT_TRUE(mLinks.sent.empty());
    EXPECT_FALSE(Page().Box());

    Page().OnButtonPressed(tSunMoonPage::kFind);
    ASSERT_EQ(mLinks.sent.size(), 2u);
    const tSunMoonQuery& query = mLinks.sent[0].query;
    EXPECT_EQ(query.mDate.mDay, 5);
    EXPECT_EQ(query.mDate.mMonth, 3);
    EXPECT_EQ(query.mDate.mYear, 2030);
    EXPECT_EQ(query.mDate.mHour, 12);
    EXPECT_EQ(query.mParameter, 3600);
    // The box appears with the request and says so until the first result replaces it.
    EXPECT_EQ(BoxTitle(), "Working...");
}

TEST_F(SunMoonPageTest, ChoosePositionCannotBeSelectedInEasyMode) {
    // The mode is saved before the page opens, so the page is built with it.
    _SetEasyMode(true);
    Open();
    const tControl* choose = Page().ControlAt(tSunMoonPage::kChoose);
    ASSERT_TRUE(choose);
    EXPECT_FALSE(choose->mEnabled);
    // From every control, every arrow leads past it.
    for (int16_t from :
         {tSunMoonPage::kMonth, tSunMoonPage::kDay, tSunMoonPage::kYear, tSunMoonPage::kFind}) {
        for (int32_t key : {kEventUp, kEventDown, kEventLeft, kEventRight}) {
            // The focus is set by hand before every key, so each arrow is tried from this very
            // control and not from where the last one led.
            Page().mFocus = from;
            mPage->HandleEvent(key);
            mPage->HandleEvent(ReleaseEvent(key));
            EXPECT_NE(Page().mFocus, tSunMoonPage::kChoose) << from << " " << key;
        }
    }
}

TEST_F(SunMoonPageTest, AChosenPointBecomesThePlace) {
    Open();
    Page().OnButtonPressed(tSunMoonPage::kChoose);
    // The page passes itself as the parent of the point selection.
    ASSERT_EQ(gSelectParent.Get(), mPage.Get());
    EXPECT_EQ(_Text(gSelectRequest.actionLabel), "Set Position");
    ASSERT_TRUE(gSelectRequest.positionCallback);
    const tMercatorPoint chosen(tPosition(-0.6, 2.0));
    // The test stands in for the selection page and hands the callback the requester it was given.
    // The latitude of -0.6 is south, so the first line must begin with "S".
    gSelectRequest.positionCallback(gSelectRequest.requester, chosen, tString("PLACE"));
    EXPECT_EQ(Page().Source(), tSunMoonPage::kFromChosen);
    EXPECT_EQ(Page().Position(), chosen);
    EXPECT_EQ(_Text(Page().ControlAt(tSunMoonPage::kLine1)->mCaption).substr(0, 1), "S");
}

TEST_F(SunMoonPageTest, EveryResultReplacesTheBoxAndThePhaseIsAWholePercent) {
    SetTimeFormat(0);
    Open();
    Page().OnButtonPressed(tSunMoonPage::kFind);
    // Holding a reference keeps the old box alive, so a new box can't be given the same address
    // and the comparison of pointers below is sound.
    const tRefPtr<tWindow> working = Page().Box();
    ASSERT_TRUE(working);
    // The commands so far are dropped, so the closes counted at the end are those the replies
    // caused.
    mGroupManager->Take();
    // Moon flag 0x02 takes away the rise and leaves the set. The phase of 0.675 is 67.5 percent
    // and is shown rounded, as 68.
    Answer(0, 0x02, 0.675, 1);
    ASSERT_TRUE(Page().Box());
    EXPECT_NE(Page().Box().Get(), working.Get());
    EXPECT_EQ(BoxTitle(), "Sun/Moon Info");
    EXPECT_EQ(_Text(Page().InfoText()),
              "Moonrise: --:--\nMoonset: 19:12\nPhase: 68% Waxing\nSunrise: 7:05\nSunset: 19:12");
    // Each of the two replies closed the box before it and showed a new one.
    const std::string commands = mGroupManager->Take();
    size_t closes = 0;
    for (size_t at = commands.find("close 1/2"); at != std::string::npos;
         at = commands.find("close 1/2", at + 1))
        ++closes;
    EXPECT_EQ(closes, 2u);
}

TEST_F(SunMoonPageTest, APolarDayAndWaningMoonAreSaidSo) {
    SetTimeFormat(1);
    Open();
    Page().OnButtonPressed(tSunMoonPage::kFind);
    // Moon flag 0x01 takes away the set and leaves the rise. The sun's 0x13 holds both of these
    // bits and 0x10 besides: neither time is shown, and the line about the horizon is added. A
    // phase of 0.2049 rounds down to 20 percent.
    Answer(0x13, 0x01, 0.2049, 0);
    EXPECT_EQ(_Text(Page().InfoText()),
              "Moonrise: 7:05 AM\nMoonset: --:--\nPhase: 20% Waning\nSunrise: --:--\n"
              "Sunset: --:--\nSun is above\nhorizon all day.");
}
