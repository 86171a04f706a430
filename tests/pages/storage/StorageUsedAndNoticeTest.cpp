// The Storage Used popup (the rounded fullness of the record store, no focus) and the
// unformatted-card notice (a box sized around its wrapped text, centred in one place).
#include "CardPagesFixture.h"
#include "pages/storage/IconNoticePopup.h"
#include "pages/storage/StorageUsedPage.h"

using namespace cardpages;

namespace {

class StorageUsedTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        SetCardStorage(&mStorage);
    }
    void TearDown() override {
        mPage = nullptr;
        SetCardStorage(nullptr);
        tWindowTest::TearDown();
    }
    tRefPtr<tWindow> Make(const tWindowKey& key, tWindowConstructor make) {
        tWindowArgs args;
        args.key = key;
        args.mutex = &mMutex;
        args.context = mContext;
        tRefPtr<tWindow> window = make(args);
        window->HandleEvent(kEventOpen);
        return window;
    }
    tRecordingStorage mStorage;
    tRefPtr<tWindow> mPage;
};

TEST_F(StorageUsedTest, ShowsTheRoundedPercentage) {
    const struct {
        float fraction;
        int16_t percent;
    } cases[] = {{0.0f, 0}, {0.426f, 43}, {0.004f, 0}, {0.005f, 1}, {0.995f, 100}, {1.0f, 100}};
    for (const auto& c : cases) {
        mStorage.fraction = c.fraction;
        mPage = Make(tStorageUsedPage::kKey, &tStorageUsedPage::Make);
        EXPECT_EQ(static_cast<tStorageUsedPage&>(*mPage).Percent(), c.percent) << c.fraction;
    }
    EXPECT_EQ(mPage->mW, 160);
    EXPECT_EQ(mPage->mH, 67);
    EXPECT_EQ(mPage->mX, (180 - 160) / 2);
}

TEST_F(StorageUsedTest, NoControlTakesTheFocusAndExitCloses) {
    mPage = Make(tStorageUsedPage::kKey, &tStorageUsedPage::Make);
    mGroupManager->Take();
    for (int32_t key : {kEventUp, kEventDown, kEventLeft, kEventRight}) {
        mPage->HandleEvent(key);
        mPage->HandleEvent(ReleaseEvent(key));
        EXPECT_EQ(mPage->mFocus, -1) << key;
    }
    mPage->HandleEvent(kEventExit);
    mPage->HandleEvent(ReleaseEvent(kEventExit));
    EXPECT_NE(mGroupManager->Take().find("close 1/18"), std::string::npos);
}

TEST_F(StorageUsedTest, TheNoticeIsCentredAroundItsWrappedText) {
    mPage = Make(tIconNoticePopup::kKey, &tIconNoticePopup::Make);
    auto& notice = static_cast<tIconNoticePopup&>(*mPage);
    EXPECT_EQ(Text(mPage->mTitle), "Error");
    // The text wrapped to the notice's width, cut inside a word that is wider than it.
    std::string letters;
    for (char ch : Text(notice.Text()))
        if (ch != ' ' && ch != '\n') letters += ch;
    EXPECT_EQ(letters, "UnrecognizedMMCcardformat") << Text(notice.Text());
    const int oneTop = mPage->mY, oneBottom = mPage->mBottom;
    const int oneHeight = oneBottom - oneTop;
    notice.SetNoticeText(tString("Short"));
    const int shortHeight = mPage->mBottom - mPage->mY;
    // A text of two lines against one of a single line: taller by a line, the same centre.
    notice.SetNoticeText(tString("Unrecognized card format of the reader"));
    const int twoHeight = mPage->mBottom - mPage->mY;
    EXPECT_GT(twoHeight, shortHeight);
    EXPECT_LE(std::abs((mPage->mY + mPage->mBottom) - (oneTop + oneBottom)), 1);
    EXPECT_LE(std::abs(notice.TextY() - ((mPage->mY + mPage->mBottom) / 2 + 6)), 0);
    EXPECT_EQ(notice.TextX(), (mPage->mX + mPage->mRight) / 2);
    EXPECT_GE(oneHeight, shortHeight);
    // The box keeps its centre near (90, 126).
    EXPECT_LE(std::abs((mPage->mX + mPage->mRight) / 2 - 90), 1);
    EXPECT_LE(std::abs((mPage->mY + mPage->mBottom) / 2 - 126), 1);
}

}  // namespace
