// The alarm popup: the front alarm's text sized and centred on the screen, the wide layout for
// long texts, every alarm's text wrapped between its words in every language, EXIT clearing the
// alarm it shows, and the factory building it for {2, 0}.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/Languages.h"
#include "events/alarms/AlarmTable.h"
#include "events/alarms/AlarmWindow.h"
#include "events/alarms/Alarms.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/Audio.h"
#include "events/audio/FakeWaveOutput.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextProbe.h"
#include "support/KernelHarness.h"
#include "windows/base/WindowTestSupport.h"

namespace {

class tStartedLinks : public tEventsLinks {
public:
    bool InterfaceStarted() override { return true; }
    int32_t GetLanguage() override { return language; }
    int32_t language = 0;
};

// The words the wrapper cuts inside, each as its first part and the rest (character codes, the
// glyph set left out).
class tCutWords : public tTextObserver {
public:
    void PaintBegins(const tTextScope&) override {}
    void TextDrawn(const tDrawnText&) override {}
    void WordCut(const tCutWord& cut) override {
        words.push_back(_Codes(cut.before) + "/" + _Codes(cut.after));
    }
    std::vector<std::string> words;

private:
    static std::string _Codes(const tString& text) {
        std::string codes;
        for (int32_t i = 0; i < text.Length(); ++i) codes += static_cast<char>(text.At(i) >> 8);
        return codes;
    }
};

class AlarmWindowTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        windowtest::tWindowTest::SetUp();
        RegisterEventsLinks(&mEventsLinks);
        Audio().SetWaveOutput(std::make_unique<tFakeWaveOutput>());
        RunInTask([] { Alarms().Reset(); });
    }
    void TearDown() override {
        RunInTask([] {
            Alarms().Reset();
            Audio().StopSequence(Audio().PlayHandle());
        });
        mWindow = tRefPtr<tWindow>();
        RegisterEventsLinks(nullptr);
        TheWindowFactory().Clear();
        windowtest::tWindowTest::TearDown();
    }

    // Opens a popup the way the factory builds it, then paints it as the top popup, on a screen
    // first made white when the test counts what the paint changed.
    tAlarmWindow* Open(bool whiteScreen = true) {
        RunInTask([this, whiteScreen] {
            tWindowArgs args;
            args.key = {kCategoryAlarm, 0};
            args.mutex = &mMutex;
            args.context = mContext;
            mWindow = tAlarmWindow::Make(args);
            mWindow->HandleEvent(kEventOpen);
            if (whiteScreen)
                for (int y = 0; y < kLcdHeight; ++y)
                    for (int x = 0; x < kLcdWidth; ++x) Put(mHandle.Object().Get(), x, y, 15);
            mWindow->HandleEvent(kEventPaintActive);
        });
        return static_cast<tAlarmWindow*>(mWindow.Get());
    }
    // Pixels the paint changed inside and outside the popup's rectangle.
    std::pair<int, int> Drawn(const tWindow& w) {
        int inside = 0, outside = 0;
        for (int y = 0; y < kLcdHeight; ++y)
            for (int x = 0; x < kLcdWidth; ++x) {
                if (Get(mHandle.Object().Get(), x, y) == 15) continue;
                const bool in = x >= w.mX && x <= w.mRight && y >= w.mY && y <= w.mBottom;
                ++(in ? inside : outside);
            }
        return {inside, outside};
    }

    tStartedLinks mEventsLinks;
    tRefPtr<tWindow> mWindow;
};

TEST_F(AlarmWindowTest, ShortTextSitsBesideTheSignCentredOnTheScreen) {
    RunInTask([] { RaiseAlarmPlain(kAlarmArrival); });
    tAlarmWindow* window = Open();
    EXPECT_EQ(window->AlarmId(), kAlarmArrival);
    EXPECT_FALSE(window->WideLayout());
    EXPECT_EQ(window->mTitle.Length(), 5);

    tScreenSize text;
    GraphicsGetTextWidth(11, tString("Arrival Alarm"), &text);
    EXPECT_EQ(window->mW, text.w + 40);
    EXPECT_EQ(window->mH, 31 + 18);  // one line is lower than the sign
    EXPECT_EQ(window->mX, (180 - window->mW) / 2);
    EXPECT_EQ(window->mY, (240 - window->mH) / 2);
    // The frame, sign and text are drawn inside the popup and nothing outside it.
    const auto [inside, outside] = Drawn(*window);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(AlarmWindowTest, LongTextsTakeTheWideLayoutAndStayOnTheScreen) {
    struct tCase {
        int repeats;  // how often the extra sentence is appended
        bool wide;
    };
    for (const tCase& c : {tCase{0, false}, tCase{6, true}, tCase{40, true}}) {
        std::string extra;
        for (int i = 0; i < c.repeats; ++i) extra += " The quick brown fox jumps over it.";
        RunInTask([&] { RaiseAlarm(kAlarmStorageLow, tString(extra.c_str())); });
        tAlarmWindow* window = Open();
        EXPECT_EQ(window->WideLayout(), c.wide) << c.repeats;
        EXPECT_GE(window->mX, 0);
        EXPECT_GE(window->mY, 0);
        EXPECT_LE(window->mRight, 179);
        EXPECT_LE(window->mBottom, 239);
        RunInTask([] { Alarms().Reset(); });
    }
}

// No word of an alarm's text is wider than the line the popup wraps it to, in any language: the
// wrapper would cut it inside, on two lines.
TEST_F(AlarmWindowTest, EveryAlarmTextWrapsBetweenItsWords) {
    tCutWords cuts;
    SetTextObserver(&cuts);
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        mEventsLinks.language = language;
        for (int32_t alarm = 0; alarm < kAlarmCount; ++alarm) {
            if (!kAlarmTable[alarm].mText) continue;
            RunInTask([alarm] { RaiseAlarmPlain(alarm); });
            Open(false);
            for (const std::string& word : cuts.words)
                ADD_FAILURE() << "language " << language << ", alarm " << alarm << ": " << word;
            cuts.words.clear();
            RunInTask([] { Alarms().Reset(); });
        }
    }
    SetTextObserver(nullptr);
}

TEST_F(AlarmWindowTest, ExitReleaseClearsTheShownAlarmAndEnterDoesNothing) {
    RunInTask([] {
        RaiseAlarmPlain(kAlarmArrival);
        RaiseAlarmPlain(kAlarmAnchor);
    });
    tAlarmWindow* window = Open();
    const int32_t shown = window->AlarmId();
    RunInTask([&] {
        window->HandleEvent(kEventEnter);
        window->HandleEvent(kEventEnter + 1);
        window->HandleEvent(kEventExit);
    });
    int16_t count = 0;
    RunInTask([&] { count = Alarms().Count(); });
    EXPECT_EQ(count, 2);
    RunInTask([&] { window->HandleEvent(kEventExit + 1); });
    int32_t front = -1;
    RunInTask([&] {
        count = Alarms().Count();
        front = Alarms().IdAt(0);
    });
    EXPECT_EQ(count, 1);
    EXPECT_NE(front, shown);
}

TEST_F(AlarmWindowTest, WithoutAnAlarmThePopupIsEmptyAndDrawsNothing) {
    tAlarmWindow* window = Open();
    EXPECT_EQ(window->mW, 0);
    EXPECT_EQ(window->mH, 0);
    EXPECT_EQ(Drawn(*window), std::make_pair(0, 0));
}

TEST_F(AlarmWindowTest, FactoryBuildsThePopupForItsKey) {
    RegisterAlarmWindow();
    EXPECT_EQ(TheWindowFactory().Find({kCategoryAlarm, 0}), &tAlarmWindow::Make);
}

}  // namespace
