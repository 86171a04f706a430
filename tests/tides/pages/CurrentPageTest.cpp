// The current page on the real window base with a fake GroupManager mailbox and a recording
// DataSearch link; station replies are handed to the real query broker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings/BaseSettings.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/CurrentStation.h"
#include "events/requests/DataSearchLinks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "support/NumberedHandle.h"
#include "tides/pages/CurrentPage.h"
#include "tides/pages/TidesPages.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerTexts.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using namespace windowtest;
using K = tCurrentEvent;

namespace {

// A text that yields no markup reads as "", so the checks can compare it like any other string.
std::string _Text(const tString& text) {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

class tRecordingSearch : public tDataSearchLinks {
public:
    // Each request leaves its id, but only those with id 72 leave a number and a query. The two
    // lists therefore stay in step with each other, while ids also shows requests of other kinds.
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        ids.push_back(requestId);
        if (requestId != 72) return;
        numbers.push_back(number);
        queries.push_back(query);
    }
    std::vector<int16_t> ids;
    std::vector<int16_t> numbers;
    std::vector<tSearchQuery> queries;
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

// Midnight at the start of the day the fixture's local clock shows. Event and sample times are
// offsets from it in seconds: _At(4, 10) is kDay + 15000.
const int32_t kDay = _Seconds(2024, 3, 20);
constexpr double kRadians = 3.14159265358979323846 / 180.0;

int32_t _At(int32_t hour, int32_t minute) { return kDay + hour * 3600 + minute * 60; }

class CurrentPageTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        RegisterDataSearchLinks(&mSearch);
        {
            tMutexLock lock(NavigationMonitor().Mutex());
            // Local time is an hour ahead of UTC, so a query wrongly built from UTC would start at
            // 8:00 and fail the check for 9:00.
            NavigationMonitor().mLocalTime = tDateTime(kDay + 9 * 3600);
            NavigationMonitor().mUtcTime = tDateTime(kDay + 8 * 3600);
        }
        {
            tMutexLock lock(EventGenerator().Mutex());
            // About 45° N 70° W, where the declination is some 15° west.
            const tMercatorPoint cursor(tPosition(45.0 * kRadians, -70.0 * kRadians));
            // Element 0 takes y and element 1 takes x; swapped, they would name another place and
            // spoil the declination that the magnetic heading test relies on.
            EventGenerator().mMapCursor[0] = cursor.mY;
            EventGenerator().mMapCursor[1] = cursor.mX;
            EventGenerator().mMapCursorFlag = 0;
        }
        SetUnits(1, 0);
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 3000}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The push and the page are let go before the parent window. The recorder is unregistered
        // here because it is a member of the fixture, and the registration must not outlast it.
        mPush = nullptr;
        mPage = nullptr;
        mParent = nullptr;
        RegisterDataSearchLinks(nullptr);
        tWindowTest::TearDown();
    }
    // Speed 0 is mph, 1 is kn and 2 is kph; heading 1 is magnetic; time format 1 is the 12-hour
    // clock, and leaving it out sets it back to 0. The units are loaded first because the whole
    // array is saved: the choices not named here keep their values.
    static void SetUnits(int32_t speed, int32_t heading, int32_t timeFormat = 0) {
        const tMailboxAddress client = kNoMailbox;
        int32_t units[kUnitChoices] = {};
        LoadUnitsSettings(&client, units);
        units[0] = speed;
        units[4] = heading;
        SaveUnitsSettings(&client, units);
        SaveDateTimeFormats(&client, {timeFormat, 0});
    }
    void Build() {
        // Messages left over from earlier steps are taken out first, so that Next returns the push
        // of the page made here.
        mGroupManager->Take();
        mPage = MakeRef<tCurrentPage>(mParent, MakeNumberedHandle(42));
        ASSERT_TRUE(mPage);
        mPush = mGroupManager->Next();
        ASSERT_TRUE(mPush);
        EXPECT_EQ(CommandText(*mPush).substr(0, 11), "push 1/2060");
        mPage->HandleEvent(kEventOpen);
    }
    tCurrentPage& Page() { return static_cast<tCurrentPage&>(*mPage); }
    std::string Label(int16_t slot) {
        const tControl* control = Page().ControlAt(slot);
        if (!control) return "<none>";
        std::string text = _Text(control->mCaption);
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }
    // A reply of the day: 87 samples from +1.2 kn falling 0.04 kn a sample, and the events.
    void Answer(const std::vector<tCurrentEvent>& events, int32_t samples = 87) {
        // The reply carries the number of the latest recorded request, so a page must have asked
        // for a day before this is called.
        ASSERT_FALSE(mSearch.numbers.empty());
        tRefPtr<tCurrentStation> kept = MakeRef<tCurrentStation>();
        ASSERT_TRUE(kept);
        tCurrentStation& reply = *kept;
        reply.mNumber = static_cast<uint16_t>(mSearch.numbers.back());
        reply.mPrediction.mName = tString("Race Point");
        reply.mPrediction.mEventCount = static_cast<int32_t>(events.size());
        for (size_t i = 0; i < events.size(); ++i) reply.mPrediction.mEvents[i] = events[i];
        reply.mPrediction.mSampleCount = samples;
        for (int32_t i = 0; i < samples; ++i)
            reply.mPrediction.mSamples[i] = {K::kSample, 1.2f - i * 0.04f, 0.0f, kDay + i * 990};
        // The broker gets the reply before the page gets event 38, so the prediction is already
        // there when the page handles the event. With the default 87 samples, 990 s apart, the
        // curve runs from midnight to 23:39.
        StartupSequenceHooks().QueryBroker().OnReply(reply);
        mPage->DeliverEvent(38);
    }
    // A reference day: slacks and maxima in turn.
    static std::vector<tCurrentEvent> ReferenceDay() {
        // Four slacks and four maxima in order of time, as many of each as the page has places
        // for. The last maximum, 3.9 kn, is the largest and so decides the scale.
        return {{K::kSlackBeforeEbb, 0.0f, 45.0f, _At(1, 5)},
                {K::kMaximumEbb, 2.34f, 225.0f, _At(4, 10)},
                {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(7, 20)},
                {K::kMaximumFlood, 1.96f, 45.0f, _At(10, 30)},
                {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(13, 40)},
                {K::kMaximumEbb, 2.1f, 225.0f, _At(16, 50)},
                {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(19, 55)},
                {K::kMaximumFlood, 3.9f, 45.0f, _At(23, 5)}};
    }

    tRecordingSearch mSearch;
    tRefPtr<tWindow> mParent;
    tRefPtr<tWindow> mPage;
    tRefPtr<tMessage> mPush;
};

}  // namespace

TEST_F(CurrentPageTest, OpeningRequestsTodayAndShowsWorking) {
    Build();
    ASSERT_EQ(mSearch.queries.size(), 1u);
    EXPECT_EQ(HandleNumber(mSearch.queries[0].mItem), 42);
    // The query starts at the present local time, 9:00, and not at midnight.
    EXPECT_EQ(mSearch.queries[0].mStartTime, kDay + 9 * 3600);
    EXPECT_EQ(mSearch.queries[0].mSpan, 87);
    // A count of -1 means that no answer has come yet, as opposed to the 0 of an answer without
    // data; the labels stay blank meanwhile.
    EXPECT_EQ(Page().Prediction().mSampleCount, -1);
    for (int16_t slot : {4, 5, 6, 8, 11, 13, 25, 28}) EXPECT_EQ(Label(slot), "") << slot;
}

TEST_F(CurrentPageTest, AReferenceDayFillsSlacksAndFourMaxima) {
    Build();
    Answer(ReferenceDay());
    EXPECT_EQ(_Text(Page().mTitle), "Race Point");
    // The slack slots run backwards: the first slack of the day stands in slot 11 and the fourth
    // in slot 8. An hour below 10 gets a leading blank.
    EXPECT_EQ(Label(11), " 1:05 Ebb");
    EXPECT_EQ(Label(10), " 7:20 Fld");
    EXPECT_EQ(Label(9), "13:40 Ebb");
    EXPECT_EQ(Label(8), "19:55 Fld");
    // Speeds are rounded to one decimal, so 2.34 reads 2.3 and 1.96 reads 2.0. The bytes C2 B0 are
    // the degree sign in UTF-8.
    const char* rows[4][4] = {{" 4:10", "2.3 kn", "225\xC2\xB0", "Ebb"},
                              {"10:30", "2.0 kn", "45\xC2\xB0", "Fld"},
                              {"16:50", "2.1 kn", "225\xC2\xB0", "Ebb"},
                              {"23:05", "3.9 kn", "45\xC2\xB0", "Fld"}};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            const std::string text = Label(tCurrentPage::kMaximumSlots[r][c]);
            // Of a direction only the digits are compared, which keeps the check independent of
            // how the markup writes the degree sign.
            if (c == 2)
                EXPECT_EQ(text.substr(0, text.find_first_not_of("0123456789")),
                          std::string(rows[r][c]).substr(0, std::string(rows[r][c]).find('\xC2')))
                    << r;
            else
                EXPECT_EQ(text, rows[r][c]) << r << "," << c;
        }
    // The scale: the largest maximum, 3.9 kn.
    EXPECT_EQ(Page().ScaleValue(), static_cast<int32_t>(3.9f * 256));
    // The scale is held in 1/256 kn: 3.9 * 256 = 998.4 is cut to 998, and slots 4 and 6 must still
    // show it as 3.9.
    EXPECT_EQ(Label(4), " 3.9 kn");
    EXPECT_EQ(Label(6), " 3.9 kn");
    EXPECT_EQ(Label(5), "  SWL");
    EXPECT_EQ(Label(7), "MN 3 6 9 NN 3 6 9 MN");
}

TEST_F(CurrentPageTest, FiveMaximaListFourAndAFifthSlackIsNotListed) {
    Build();
    std::vector<tCurrentEvent> events = ReferenceDay();
    // Both extra events are later than the fourth of their kind. The page has to keep the first
    // four of each and drop these, although the new maximum comes after the one that sets the
    // scale.
    events.push_back({K::kSlackBeforeEbb, 0.0f, 45.0f, _At(23, 40)});
    events.push_back({K::kMaximumEbb, 2.2f, 225.0f, _At(23, 50)});
    Answer(events);
    EXPECT_EQ(Label(13), "23:05");
    EXPECT_EQ(Label(8), "19:55 Fld");
    // The range spans the slack slots and the maximum slots, so a dropped time may not turn up in
    // the wrong list either.
    for (int16_t slot = 8; slot <= 28; ++slot)
        EXPECT_EQ(Label(slot).find("23:40"), std::string::npos);
    for (int16_t slot = 8; slot <= 28; ++slot)
        EXPECT_EQ(Label(slot).find("23:50"), std::string::npos);
}

TEST_F(CurrentPageTest, AChartStationsSlackIsItsTimeAlone) {
    Build();
    // A plain kSlack doesn't say which way the current turns, so its label has no word, while
    // kSlackBeforeEbb in the same reply keeps its own. kEbbing is neither slack nor maximum and
    // takes no place: with one maximum listed, slot 21 of the second row stays blank, as does slot
    // 8 with only three slacks.
    Answer({{K::kSlack, 0.0f, 0.0f, _At(2, 15)},
            {K::kMaximumFlood, 1.5f, 80.0f, _At(5, 0)},
            {K::kSlackBeforeEbb, 0.0f, 0.0f, _At(8, 30)},
            {K::kSlack, 0.0f, 0.0f, _At(14, 45)},
            {K::kEbbing, 1.0f, 0.0f, _At(15, 0)}});
    EXPECT_EQ(Label(11), " 2:15");
    EXPECT_EQ(Label(10), " 8:30 Ebb");
    EXPECT_EQ(Label(9), "14:45");
    EXPECT_EQ(Label(8), "");
    EXPECT_EQ(Label(25), "Fld");
    EXPECT_EQ(Label(21), "");
}

TEST_F(CurrentPageTest, SpeedUnits) {
    // The events are in knots, so 2.34 kn reads 2.7 mph (times 1.151) or 4.3 kph (times 1.852),
    // and the 3.9 kn scale reads 4.5 mph or 7.2 kph.
    const struct {
        int32_t unit;
        const char* speed;
        const char* scale;
    } cases[] = {{0, "2.7 mph", " 4.5 mph"}, {1, "2.3 kn", " 3.9 kn"}, {2, "4.3 kph", " 7.2 kph"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        SetUnits(c.unit, 0);
        Build();
        Answer(ReferenceDay());
        EXPECT_EQ(Label(27), c.speed);
        EXPECT_EQ(Label(4), c.scale);
        // The page is released before the next round, so that each unit is tried on a page built
        // after the unit was saved.
        mPush = nullptr;
        mPage = nullptr;
    }
}

// A slack's time and its ebb or flood word stand on one line of its box in every language, at
// the 12-hour clock's times of one-digit and of two-digit hours. A two-digit hour with "AM" and
// the word is wider than the box: the time then goes without its blank before "AM" or "PM",
// rather than wrap the word over the slack below.
TEST_F(CurrentPageTest, SlackTextsFitTheirBoxesInEveryLanguage) {
    SetUnits(1, 0, 1);
    // The first two days show 1:58 and 8:48, once as AM and once as PM. The last two show 12:58,
    // 10:48 and 11:58 AM and 10:48 PM. Within each pair ebb and flood are swapped, so every time
    // is tried with both words.
    const std::vector<tCurrentEvent> days[] = {
        {{K::kSlackBeforeEbb, 0.0f, 45.0f, _At(1, 58)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(8, 48)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(13, 58)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(20, 48)}},
        {{K::kSlackBeforeFlood, 0.0f, 45.0f, _At(1, 58)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(8, 48)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(13, 58)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(20, 48)}},
        {{K::kSlackBeforeEbb, 0.0f, 45.0f, _At(0, 58)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(10, 48)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(11, 58)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(22, 48)}},
        {{K::kSlackBeforeFlood, 0.0f, 45.0f, _At(0, 58)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(10, 48)},
         {K::kSlackBeforeFlood, 0.0f, 45.0f, _At(11, 58)},
         {K::kSlackBeforeEbb, 0.0f, 45.0f, _At(22, 48)}}};
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        // The language is set on the parent before Build, because the page made under it has to
        // come up in that language.
        mParent->mLanguage = language;
        const std::string flood = _Text(UiText(TranslatedText(" Fld"), language));
        const std::string ebb = _Text(UiText(TranslatedText(" Ebb"), language));
        for (const std::vector<tCurrentEvent>& day : days) {
            Build();
            Answer(day);
            for (size_t i = 0; i < day.size(); ++i) {
                // The slack slots are listed in order of time, so entry i belongs to event i of
                // the day.
                const tControl* control = Page().ControlAt(tCurrentPage::kSlackSlots[i]);
                ASSERT_NE(control, nullptr);
                const std::string text = _Text(control->mCaption);
                const std::string& kind = day[i].mKind == K::kSlackBeforeEbb ? ebb : flood;
                EXPECT_EQ(text.find('\n'), std::string::npos) << language << ": " << text;
                // The font is checked along with the width, so a caption can't pass by changing to
                // another font. The width must also leave at least one unit of the box free.
                EXPECT_EQ(control->mFont, 8) << language << ": " << text;
                EXPECT_LE(control->mCaptionWidth, control->mWidth - 1) << language << ": " << text;
                // The sizes are unsigned: for a text shorter than the word the subtraction below
                // would wrap to a huge offset and substr would throw, so the length is asserted
                // first.
                ASSERT_GE(text.size(), kind.size()) << language << ": " << text;
                EXPECT_EQ(text.substr(text.size() - kind.size()), kind) << language;
            }
            mPush = nullptr;
            mPage = nullptr;
        }
    }
}

TEST_F(CurrentPageTest, MagneticHeadingsTakeEffectAtTheNextResult) {
    Build();
    Answer(ReferenceDay());
    const std::string trueDirection = Label(26);
    SetUnits(1, 1);
    mPage->HandleEvent(kEventReloadSettings);
    // The refresh reads the settings and asks for nothing.
    EXPECT_EQ(mSearch.ids.size(), 1u);
    // Labels are made when a result arrives. The reloaded heading setting is therefore not visible
    // until the next Answer.
    EXPECT_EQ(Label(26), trueDirection);
    // No second request was sent, so this reply carries the same number as the first one, and the
    // page has to accept it again.
    Answer(ReferenceDay());
    const std::string magnetic = Label(26);
    EXPECT_NE(magnetic, trueDirection);
    // West declination: the magnetic bearing is larger.
    EXPECT_GT(std::stoi(magnetic), 225);
    // 225° true plus some 15° of west declination gives about 240°, and the bounds leave room for
    // the exact value. stoi reads the leading digits and stops at whatever follows them.
    EXPECT_LT(std::stoi(magnetic), 260);
}

TEST_F(CurrentPageTest, ADateChangeAsksAgainAndBlanksTheLabels) {
    Build();
    Answer(ReferenceDay());
    auto* year = dynamic_cast<tDropDownControl*>(Page().ControlAt(tCurrentPage::kYear));
    ASSERT_TRUE(year);
    // The year list begins at 2000, so entry 25 is 2025. The test then reports the change to the
    // page itself.
    year->SetSelection(25);
    Page().OnControlChanged(tCurrentPage::kYear);
    ASSERT_EQ(mSearch.queries.size(), 2u);
    EXPECT_EQ(tDateTime(mSearch.queries.back().mStartTime).mYear, 2025);
    // The count falls back to -1, so the old day's prediction isn't taken for that of the new
    // date.
    EXPECT_EQ(Page().Prediction().mSampleCount, -1);
    for (int16_t slot : {4, 11, 26, 28}) EXPECT_EQ(Label(slot), "") << slot;
}

TEST_F(CurrentPageTest, TheGraphBarsAndTheWorkingAndNoDataTexts) {
    Build();
    mPage->HandleEvent(kEventPaintActive);
    tDrawingSurface* surface = mContext.Surface();
    ASSERT_TRUE(surface);
    // This pixel serves as the background colour that the later checks compare with, so nothing
    // may be drawn on it.
    const int32_t background = Get(surface, 100, 30);
    int32_t working = 0;
    for (int32_t x = 72; x < 158; ++x)
        for (int32_t y = 30; y < 52; ++y) working += Get(surface, x, y) != background;
    // Counting pixels that differ from the background shows that a text is drawn there without
    // tying the test to its letters.
    EXPECT_GT(working, 20);

    Answer(ReferenceDay());
    mPage->HandleEvent(kEventPaintActive);
    // Sample 1: +1.16 of the 3.9 kn scale, 5 rows above the line in the flood colour; sample 60:
    // −1.2 kn, 5 rows below in the ebb colour; sample 30: 0 kn, on the line.
    const int32_t flood = Get(surface, 72, 38);
    // Sample n stands in column 71 + n. Rows 38 and 44 lie inside the two bars on either side of
    // the line, and rows 34 and 48 lie beyond their ends.
    const int32_t ebb = Get(surface, 71 + 60, 44);
    EXPECT_NE(flood, background);
    EXPECT_NE(ebb, background);
    EXPECT_EQ(Get(surface, 72, 34), background);
    EXPECT_EQ(Get(surface, 71 + 60, 48), background);
    // Sample 10 is +0.8 kn and sample 50 is −0.8 kn. Their bars are shorter but still reach these
    // rows, and the sign alone decides the colour.
    EXPECT_EQ(Get(surface, 71 + 10, 38), flood);
    EXPECT_EQ(Get(surface, 71 + 50, 44), ebb);

    // Without samples there are no bars, so the pixels counted below come from the text that
    // replaces the graph.
    Answer({}, 0);
    mPage->HandleEvent(kEventPaintActive);
    int32_t noData = 0;
    for (int32_t x = 72; x < 158; ++x)
        for (int32_t y = 30; y < 52; ++y) noData += Get(surface, x, y) != background;
    EXPECT_GT(noData, 20);
}

TEST_F(CurrentPageTest, TheCurrentStationMakerOpensThePage) {
    // Registration puts the page's maker into the registry; called from there, it must push the
    // same window, 1/2060, that Build sees.
    RegisterTidesPages();
    ASSERT_TRUE(PageRegistry().Makers().currentStation);
    mGroupManager->Take();
    PageRegistry().Makers().currentStation(mParent, MakeNumberedHandle(42));
    const tRefPtr<tMessage> push = mGroupManager->Next();
    ASSERT_TRUE(push);
    EXPECT_EQ(CommandText(*push).substr(0, 11), "push 1/2060");
}
