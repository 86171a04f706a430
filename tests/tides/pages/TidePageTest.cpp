// The tide page on the real window base with a fake GroupManager mailbox, a recording
// DataSearch link and sun/moon link, and station replies handed to the real query broker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/text/Languages.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/SunMoonLinks.h"
#include "events/requests/TideStation.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "support/NumberedHandle.h"
#include "tides/pages/TidePage.h"
#include "tides/pages/TidesPages.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;

namespace {

std::string _Text(const tString& text) {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

class tRecordingSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        if (requestId != 69) return;
        numbers.push_back(number);
        queries.push_back(query);
    }
    std::vector<int16_t> numbers;
    std::vector<tSearchQuery> queries;
};

class tRecordingMoon : public tSunMoonLinks {
public:
    void RequestMoonTimes(uint16_t number, const tSunMoonQuery& query,
                          const tMailboxAddress&) override {
        numbers.push_back(number);
        queries.push_back(query);
    }
    std::vector<uint16_t> numbers;
    std::vector<tSunMoonQuery> queries;
};

int32_t _Seconds(int16_t year, int16_t month, int16_t day, int16_t hour = 0, int16_t minute = 0) {
    tDateTime date;
    date.mYear = year;
    date.mMonth = month;
    date.mDay = day;
    date.mHour = hour;
    date.mMinute = minute;
    return date.ToSeconds();
}

const int32_t kDay = _Seconds(2024, 3, 20);

class TidePageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        RegisterDataSearchLinks(&mSearch);
        RegisterSunMoonLinks(&mMoon);
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            NavigationMonitor().mLocalTime = tDateTime(kDay + 9 * 3600);
            NavigationMonitor().mUtcTime = tDateTime(kDay + 8 * 3600);
        }
        {
            tMutexLock lock(EventGenerator().Mutex());
            EventGenerator().mMapCursor[0] = 5000000;
            EventGenerator().mMapCursor[1] = -200000;
            EventGenerator().mMapCursorFlag = 0;
        }
        SetUnits(2, 0);
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 3000}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The requester outlives the test: answer what is outstanding.
        AnswerMoon(0);
        mPush = nullptr;
        mPage = nullptr;
        mParent = nullptr;
        RegisterDataSearchLinks(nullptr);
        RegisterSunMoonLinks(nullptr);
        tWindowTest::TearDown();
    }
    static void SetUnits(int32_t depth, int32_t timeFormat) {
        const tMailboxAddress client = kNoMailbox;
        int32_t units[kUnitChoices] = {};
        LoadUnitsSettings(&client, units);
        units[1] = depth;
        SaveUnitsSettings(&client, units);
        SaveDateTimeFormats(&client, {timeFormat, 0});
    }
    void Build() {
        mGroupManager->Take();
        mPage = MakeRef<tTidePage>(mParent, MakeNumberedHandle(42));
        ASSERT_TRUE(mPage);
        // The push carries the window's registered handle: kept, as GroupManager keeps it.
        mPush = mGroupManager->Next();
        ASSERT_TRUE(mPush);
        EXPECT_EQ(CommandText(*mPush).substr(0, 11), "push 1/2059");
        mPage->HandleEvent(kEventOpen);
    }
    tTidePage& Page() { return static_cast<tTidePage&>(*mPage); }
    std::string Label(int16_t slot) {
        const tControl* control = Page().ControlAt(slot);
        if (!control) return "<none>";
        // A caption too wide for its label is wrapped; the words are what counts.
        std::string text = _Text(control->mCaption);
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }
    // A reply of the day: samples rising 0.04 m each 15 minutes, the given events.
    void AnswerTide(const std::vector<tTideEvent>& events, int32_t samples = 98) {
        ASSERT_FALSE(mSearch.numbers.empty());
        // The broker keeps a counted reference to the reply, as to one posted to it.
        tRefPtr<tTideStation> kept = MakeRef<tTideStation>();
        ASSERT_TRUE(kept);
        tTideStation& reply = *kept;
        reply.mNumber = static_cast<uint16_t>(mSearch.numbers.back());
        reply.mPrediction.mName = tString("Port Townsend");
        reply.mPrediction.mEventCount = static_cast<int32_t>(events.size());
        for (size_t i = 0; i < events.size(); ++i) reply.mPrediction.mEvents[i] = events[i];
        reply.mPrediction.mSampleCount = samples;
        for (int32_t i = 0; i < samples; ++i)
            reply.mPrediction.mSamples[i] = {tTideEvent::kSample, i * 0.04f, kDay + i * 900};
        StartupSequenceHooks().QueryBroker().OnReply(reply);
        mPage->DeliverEvent(37);
    }
    void AnswerMoon(int16_t flags) {
        std::vector<uint16_t> numbers;
        numbers.swap(mMoon.numbers);
        for (uint16_t number : numbers) {
            tMoonTimesMessage reply;
            reply.mNumber = number;
            reply.mRise = tDateTime(kDay + 14 * 3600 + 7 * 60);
            reply.mSet = tDateTime(kDay + 3 * 3600 + 41 * 60);
            reply.mValue = flags;
            StartupSequenceHooks().SunMoon().OnMoonTimes(reply);
            if (mPage) mPage->DeliverEvent(20);
        }
    }
    std::vector<tTideEvent> FourEvents() {
        return {{tTideEvent::kLowWater, 0.0f, kDay},
                {tTideEvent::kHighWater, 3.88f, kDay + 6 * 3600 + 30 * 60},
                {tTideEvent::kLowWater, 1.25f, kDay + 12 * 3600 + 45 * 60},
                {tTideEvent::kHighWater, 3.5f, kDay + 23 * 3600 + 45 * 60}};
    }

    tRecordingSearch mSearch;
    tRecordingMoon mMoon;
    tRefPtr<tWindow> mParent;
    tRefPtr<tWindow> mPage;
    tRefPtr<tMessage> mPush;
};

}  // namespace

TEST_F(TidePageTest, OpeningRequestsTodayAtTheCursorAndShowsWorking) {
    Build();
    ASSERT_EQ(mSearch.queries.size(), 1u);
    EXPECT_EQ(HandleNumber(mSearch.queries[0].mItem), 42);
    EXPECT_EQ(mSearch.queries[0].mStartTime, kDay + 9 * 3600);
    EXPECT_EQ(mSearch.queries[0].mSpan, 98);
    ASSERT_EQ(mMoon.queries.size(), 1u);
    EXPECT_EQ(mMoon.queries[0].mPosition, tMercatorPoint(5000000, -200000));
    EXPECT_EQ(mMoon.queries[0].mDate.mHour, 12);
    EXPECT_EQ(mMoon.queries[0].mParameter, 3600);
    EXPECT_EQ(Page().Prediction().mSampleCount, -1);
    for (int16_t slot : {4, 5, 6, 8, 9, 10, 11, 12, 16, 20, 23}) EXPECT_EQ(Label(slot), "") << slot;
}

TEST_F(TidePageTest, AKnownReplyFillsTheRowsInEachUnitAndTimeFormat) {
    const struct {
        int32_t depth, timeFormat;
        const char* height1;
        const char* time1;
        const char* top;
        const char* bottom;
    } cases[] = {
        {2, 0, "3.9 m", " 6:30", "3.9 m", "0.0 m"},
        {0, 1, "12.7 ft", " 6:30 AM", "12.7 ft", "0.0 ft"},
        {1, 0, "2.1 fa", " 6:30", "2.1 fa", "0.0 fa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        SetUnits(c.depth, c.timeFormat);
        Build();
        AnswerTide(FourEvents());
        EXPECT_EQ(_Text(Page().mTitle), "Port Townsend");
        EXPECT_EQ(Label(23), "Low:");
        EXPECT_EQ(Label(22), "High:");
        EXPECT_EQ(Label(18), c.time1);
        EXPECT_EQ(Label(14), c.height1);
        EXPECT_EQ(Label(21), "Low:");
        EXPECT_EQ(Label(20), "High:");
        EXPECT_EQ(Label(5), c.top);
        EXPECT_EQ(Label(6), c.bottom);
        EXPECT_EQ(Label(4), "MN 3 6 9 NN 3 6 9 MN");
        AnswerMoon(0);
        mPush = nullptr;
        mPage = nullptr;
    }
}

// The scale's upper height of ten feet or more in Russian leaves out the blank before its unit,
// as the table's row does, and stands in the font of the lower height (one step below the
// label's), not in a far smaller one.
TEST_F(TidePageTest, ARussianScaleHeightOfTenFeetLeavesOutItsBlank) {
    SetUnits(0, 0);
    mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 3000}, tWindowRect{0, 0, 180, 240}, 0,
                               kNoMailbox, &mMutex, mContext, nullptr, 7);
    Build();
    AnswerTide(FourEvents());
    EXPECT_EQ(Label(5), "12.7|1|\xF4\xF2");
    EXPECT_EQ(Label(6), "0.0 |1|\xF4\xF2");
    EXPECT_EQ(Label(14), "12.7|1|\xF4\xF2");
    EXPECT_EQ(Page().ControlAt(5)->mFont, 2);
    EXPECT_EQ(Page().ControlAt(6)->mFont, 2);
}

// The widest heights of the table and the scale stay on their labels' one line, in the labels'
// fonts or the next smaller ones, in every depth unit and every language: a unit that does not
// fit after a blank comes right after the number (or, in the table, is left to the scale), and
// no height wraps over the row below it or shrinks to a font far smaller than its neighbour's
// (a Russian "11.4 фт" above "5.4 фт" is "11.4фт"). The highest
// tides known stand some 17 m (56 ft, 9.3 fathoms) above their datum and no low water lies more
// than a few metres below it: two digits above the datum in feet and metres, one in fathoms, and
// one below it.
TEST_F(TidePageTest, EveryHeightStaysOnItsLabelsLine) {
    constexpr double kFactors[] = {3.2808, 0.5468, 1.0};
    constexpr struct {
        double highest, high;
        const char *highestText, *highText;
    } kHighs[] = {
        {99.9, 88.8, "99.9", "88.8"}, {9.9, 8.8, "9.9", "8.8"}, {99.9, 88.8, "99.9", "88.8"}};
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t depth = 0; depth < 3; ++depth) {
            SCOPED_TRACE("language " + std::to_string(language) + " depth " +
                         std::to_string(depth));
            SetUnits(depth, 0);
            mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 3000}, tWindowRect{0, 0, 180, 240},
                                       0, kNoMailbox, &mMutex, mContext, nullptr, language);
            Build();
            const auto metres = [&](double shown) {
                return static_cast<float>(shown / kFactors[depth]);
            };
            const auto& high = kHighs[depth];
            AnswerTide({{tTideEvent::kHighWater, metres(high.highest), kDay + 3600},
                        {tTideEvent::kLowWater, metres(-9.9), kDay + 7 * 3600},
                        {tTideEvent::kHighWater, metres(high.high), kDay + 13 * 3600},
                        {tTideEvent::kLowWater, metres(-8.8), kDay + 19 * 3600}});
            const struct {
                int16_t slot;
                const char* number;
            } shown[] = {{5, high.highestText}, {6, "9.9"},          {15, high.highestText},
                         {14, "9.9"},           {13, high.highText}, {12, "8.8"}};
            for (const auto& [slot, number] : shown) {
                const tControl* label = Page().ControlAt(slot);
                ASSERT_TRUE(label);
                const std::string caption = _Text(label->mCaption);
                // The number (after its sign, below the datum); the scale names the unit.
                const size_t at = caption.find(number);
                EXPECT_LE(at, 1u) << slot << ": " << caption;
                if (slot == 5 || slot == 6) {
                    EXPECT_GT(caption.size(), at + std::string(number).size())
                        << slot << ": " << caption;
                }
                EXPECT_EQ(caption.find('\n'), std::string::npos) << slot << ": " << caption;
                EXPECT_LE(label->mCaptionWidth, label->mWidth - 1) << slot << ": " << caption;
                // The Russian fathom, three letters, keeps a depth below the datum on the
                // scale only in its smallest font.
                const bool smallest = language == 7 && depth == 1 && slot == 6;
                EXPECT_GE(label->mFont, (slot == 5 || slot == 6 ? 3 : 8) - (smallest ? 2 : 1))
                    << slot << ": " << caption;
            }
            AnswerMoon(0);
            mPush = nullptr;
            mPage = nullptr;
        }
    }
}

TEST_F(TidePageTest, FiveEventsListFour) {
    Build();
    std::vector<tTideEvent> events = FourEvents();
    events.push_back({tTideEvent::kLowWater, 9.0f, kDay + 23 * 3600 + 50 * 60});
    AnswerTide(events);
    EXPECT_EQ(Label(20), "High:");
    EXPECT_EQ(Label(12), "3.5 m");
    // The fifth is not in the table, nor in the scale.
    EXPECT_EQ(Label(5), "3.9 m");
}

TEST_F(TidePageTest, AReplyWithoutSamplesIsNoData) {
    Build();
    AnswerTide({}, 0);
    EXPECT_EQ(Page().Prediction().mSampleCount, 0);
    EXPECT_EQ(Label(5), "0.0 m");
    EXPECT_EQ(Label(23), "");
}

TEST_F(TidePageTest, TheMoonLabelsAndADayWithoutMoonrise) {
    Build();
    AnswerMoon(0x02);
    EXPECT_EQ(Label(11), "--:--");
    EXPECT_EQ(Label(9), " 3:41");
    EXPECT_EQ(Label(10), "Rises:");
    EXPECT_EQ(Label(8), "Sets:");
}

TEST_F(TidePageTest, TheThirtyFirstOfFebruaryIsTheDayItsSecondsName) {
    Build();
    AnswerTide(FourEvents());
    AnswerMoon(0);
    auto* day = dynamic_cast<tDropDownControl*>(Page().ControlAt(tTidePage::kDay));
    auto* month = dynamic_cast<tDropDownControl*>(Page().ControlAt(tTidePage::kMonth));
    auto* year = dynamic_cast<tDropDownControl*>(Page().ControlAt(tTidePage::kYear));
    ASSERT_TRUE(day && month && year);
    for (const auto& [y, expectedDay] : {std::pair{23, 3}, std::pair{24, 2}}) {
        day->SetSelection(30);
        month->SetSelection(1);
        year->SetSelection(static_cast<int16_t>(y));
        Page().OnControlChanged(tTidePage::kYear);
        const tDateTime asked(mSearch.queries.back().mStartTime);
        EXPECT_EQ(asked.mMonth, 3);
        EXPECT_EQ(asked.mDay, expectedDay);
    }
    // A date change blanks every label until the answers come.
    for (int16_t slot : {4, 5, 6, 8, 9, 10, 11, 14, 18, 22}) EXPECT_EQ(Label(slot), "") << slot;
    EXPECT_EQ(Page().Prediction().mSampleCount, -1);
}

TEST_F(TidePageTest, ADisplayRefreshReadsTheUnitsAndAsksAgain) {
    Build();
    AnswerTide(FourEvents());
    EXPECT_EQ(Label(5), "3.9 m");
    SetUnits(0, 0);
    mPage->HandleEvent(kEventReloadSettings);
    EXPECT_EQ(mSearch.queries.size(), 2u);
    EXPECT_EQ(Page().Prediction().mSampleCount, -1);
    EXPECT_EQ(Label(5), "");
    AnswerTide(FourEvents());
    EXPECT_EQ(Label(5), "12.7 ft");
}

TEST_F(TidePageTest, TheGraphDrawsOneBarEachQuarterHourWithTheZeroAndPresentLines) {
    Build();
    AnswerTide(FourEvents());
    mPage->HandleEvent(kEventPaintActive);
    tDrawingSurface* surface = mContext.Surface();
    ASSERT_TRUE(surface);
    // Sample 50 (2.0 m of 3.88 m): 22 rows from the bottom; sample 97 fills the box.
    const int32_t background = Get(surface, 72, 30);
    EXPECT_NE(Get(surface, 72, 43), background);
    EXPECT_NE(Get(surface, 72, 63), background);
    EXPECT_EQ(Get(surface, 72, 42), background);
    EXPECT_NE(Get(surface, 22 + 97, 23), background);
    // Samples 0 to 2 are too low for a bar: the zero line alone is at the bottom row, dotted.
    EXPECT_NE(Get(surface, 22, 64), background);
    EXPECT_EQ(Get(surface, 22, 63), background);
    // The present time (09:00) is column 22 + 36, dotted above the bars.
    int32_t marked = 0;
    for (int32_t y = 23; y < 40; ++y) marked += Get(surface, 58, y) != background;
    EXPECT_GT(marked, 3);
    EXPECT_LT(marked, 17);
}
