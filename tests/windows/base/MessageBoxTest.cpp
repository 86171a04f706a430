#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "base/servers/KeyServer.h"
#include "windows/base/MessageBox.h"

using namespace windowtest;

namespace {

// A page that notes the answers its message boxes give.
class tAskingPage : public tWindow {
public:
    tAskingPage(int32_t id, tKernelMutex* mutex, const tDrawingContext& context,
                std::vector<std::string>* log)
        : tWindow({kCategoryPage, id}, {0, 0, 180, 240}, 0, kNoMailbox, mutex, context, nullptr, 0),
          mLog(log) {}
    void OnMessageBoxAnswer(int16_t answer) override {
        mLog->push_back("answer " + std::to_string(answer));
    }

private:
    std::vector<std::string>* mLog;
};

class MessageBoxTest : public tWindowTest {
protected:
    void TearDown() override {
        mParent = nullptr;
        tWindowTest::TearDown();
    }
    tRefPtr<tMessageBox> Show(int32_t parentId, uint8_t exitCloses, int16_t defaultButton,
                              const tString& b1, const tString& b2 = tString(),
                              const tString& b3 = tString(), const tString& b4 = tString()) {
        mParent = MakeRef<tAskingPage>(parentId, &mMutex, mContext, &mLog);
        mParent->HandleEvent(kEventOpen);
        tRefPtr<tMessageBox> box = MakeRef<tMessageBox>(mParent, "Warning", "Delete it?", -1, 0,
                                                        exitCloses, defaultButton, b1, b2, b3, b4);
        box->HandleEvent(kEventOpen);
        mGroupManager->Take();
        return box;
    }
    std::string TakeLog() {
        std::string text = Join(mLog);
        mLog.clear();
        return text;
    }

    std::vector<std::string> mLog;
    tRefPtr<tAskingPage> mParent;
};

TEST_F(MessageBoxTest, EnterAnswersTheFocusedButtonAndExitAnswersZero) {
    tRefPtr<tMessageBox> box = Show(30, 1, 2, "Yes", "No");
    EXPECT_EQ(box->mFocus, 1);
    box->HandleEvent(kEventEnter);
    box->HandleEvent(kEventEnter + 1);
    EXPECT_EQ(TakeLog(), "answer 2");
    EXPECT_THAT(mGroupManager->Take(), testing::HasSubstr("close 1/2"));

    box = Show(30, 1, 0, "Yes", "No");
    EXPECT_EQ(box->mFocus, 0);
    box->HandleEvent(kEventExit);
    box->HandleEvent(kEventExit + 1);
    EXPECT_EQ(TakeLog(), "answer 0");
    EXPECT_THAT(mGroupManager->Take(), testing::HasSubstr("close 1/2"));

    // EXIT that does not close only beeps; a box without buttons never answers.
    box = Show(30, 0, 0, "OK");
    box->HandleEvent(kEventExit + 1);
    EXPECT_EQ(mGroupManager->Take(), "beep");
    box = Show(30, 1, 0, tString());
    box->HandleEvent(kEventExit + 1);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(mGroupManager->Take(), "close 1/2");
}

TEST_F(MessageBoxTest, FourWideButtonsArePaintedOnTheScreen) {
    tRefPtr<tMessageBox> box = Show(30, 1, 4, "Overwrite everything", "Keep both copies",
                                    "Skip this file", "Cancel the copy");
    EXPECT_EQ(box->ButtonCount(), 4);
    EXPECT_EQ(box->mFocus, 3);
    EXPECT_GE(box->mX, 0);
    EXPECT_LT(box->mRight, kLcdWidth);
    for (int16_t i = 0; i < 4; ++i) {
        const tScreenRect r = box->ControlAt(i)->GetRect();
        EXPECT_GE(r.left, box->mX) << i;
        EXPECT_LE(r.right, box->mRight) << i;
    }
    box->HandleEvent(kEventPaintActive);
    // Right moves along the row and stops at the last button.
    box->HandleEvent(kEventRight);
    EXPECT_EQ(box->mFocus, 3);
    box->HandleEvent(kEventLeft);
    EXPECT_EQ(box->mFocus, 2);
}

TEST_F(MessageBoxTest, HiddenKeySequenceOpensTheInformationPage) {
    const int32_t codes[] = {kKeyUp,     kKeyUp,      kKeyDown,  kKeyDown,   kKeyLeft,
                             kKeyRight,  kKeyLeft,    kKeyRight, kKeyZoomIn, kKeyZoomOut,
                             kKeyZoomIn, kKeyZoomOut, kKeyPages, kKeyEnter};
    tRefPtr<tMessageBox> box = Show(1, 1, 0, "OK");
    for (int32_t code : codes) box->MatchKeySequence(code);
    EXPECT_EQ(mGroupManager->Take(), "open 1/6");
    // A wrong key starts the sequence over.
    box->MatchKeySequence(kKeyUp);
    box->MatchKeySequence(kKeyMenu);
    for (int i = 1; i < 14; ++i) box->MatchKeySequence(codes[i]);
    EXPECT_EQ(mGroupManager->Take(), "");
    // Other parents have no sequence.
    box = Show(30, 1, 0, "OK");
    for (int32_t code : codes) box->MatchKeySequence(code);
    EXPECT_EQ(mGroupManager->Take(), "");
}

}  // namespace
