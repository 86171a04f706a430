// The Sounds page: stored values out of range, volume steps and beeps, the alarm style applied
// when its list closes, and the hidden controls that never take the focus.
#include "SettingsPageFixture.h"
#include "events/audio/AudioClient.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/SliderControl.h"
#include "pages/settings/SoundsPage.h"

namespace {

using namespace settingstest;

// Writes an audio record straight into the store, opens the page on it and works the controls by
// keys, then compares what the controls show with what the audio client reports. The record has to
// be written before the page opens. TearDown deletes it so that the next test starts without one.
class SoundsPageTest : public tSettingsPageTest {
protected:
    void TearDown() override {
        mStore.DeleteSettingsRecord(kAudioSettingsRecord);
        tSettingsPageTest::TearDown();
    }
    // Stores the record as it is, bypassing the audio server's own checks.
    void StoreRaw(const tAudioSettings& settings) {
        uint8_t bytes[kAudioSettingsBytes];
        SerialiseAudioSettings(settings, bytes);
        tByteStream stream;
        for (uint8_t byte : bytes) stream.WriteUInt8(byte);
        mStore.WriteSettingsRecord(kAudioSettingsRecord, 0, stream);
    }
    // Reads through the audio client and not from the record, so it gives the settings as other
    // users of the audio server get them.
    tAudioSettings Stored() {
        tAudioSettings settings;
        tAudioClient().GetAudioSettings(&settings);
        return settings;
    }
    void OpenPage() { Open(&tSoundsPage::Make, tSoundsPage::kKey); }
    tSliderControl& Volume() {
        return *dynamic_cast<tSliderControl*>(mPage->ControlAt(tSoundsPage::kPiezoVolume));
    }
    tDropDownControl& Style() {
        return *dynamic_cast<tDropDownControl*>(mPage->ControlAt(tSoundsPage::kAlarmStyle));
    }
};

TEST_F(SoundsPageTest, OutOfRangeValuesShowInRangeAndAreWrittenSoAtTheNextChange) {
    // The order is key sounds, alarm sounds, style, volume. Style 5 falls back to 0, shown as
    // Beeps, and volume 2000 is cut to 1024.
    StoreRaw({1, 1, 5, 2000});
    OpenPage();
    EXPECT_EQ(Volume().GetValue(), 1024);
    EXPECT_TRUE(Style().GetSelectedText() == tString("Beeps"));
    // Changing one setting writes the whole record, which carries the corrected style and volume
    // into the store with it.
    Tap(kEventEnter);  // Key Press Sounds off
    const tAudioSettings stored = Stored();
    EXPECT_EQ(stored.keySounds, 0);
    EXPECT_EQ(stored.volume, 1024);
    EXPECT_EQ(stored.soundStyle, 0);
}

TEST_F(SoundsPageTest, VolumeMovesInStepsOf128AndBeepsAtItsEnds) {
    struct tCase {
        int32_t stored;
        int32_t key;
        int32_t expected;
        int beeps;
    };
    // One step from 512 gives 384 or 640. At 0 and at 1024 the value stays and the key beeps
    // instead.
    const tCase cases[] = {
        {512, kEventLeft, 384, 0},
        {512, kEventRight, 640, 0},
        {0, kEventLeft, 0, 1},
        {1024, kEventRight, 1024, 1},
    };
    for (const tCase& c : cases) {
        StoreRaw({1, 1, 0, c.stored});
        OpenPage();
        Tap(kEventDown);
        Tap(kEventDown);
        ASSERT_EQ(mPage->mFocus, tSoundsPage::kPiezoVolume);
        // Clears the commands of opening and focus moves, so that Beeps() below counts those of
        // the tested key.
        mGroupManager->Take();
        Tap(c.key);
        EXPECT_EQ(Volume().GetValue(), c.expected) << c.stored;
        EXPECT_EQ(Stored().volume, c.expected) << c.stored;
        EXPECT_EQ(Beeps(), c.beeps) << c.stored;
    }
}

TEST_F(SoundsPageTest, AlarmStyleIsStoredOnlyWhenItsListCloses) {
    StoreRaw({1, 1, 0, 1024});
    OpenPage();
    for (int i = 0; i < 3; ++i) Tap(kEventDown);
    ASSERT_EQ(mPage->mFocus, tSoundsPage::kAlarmStyle);
    Tap(kEventEnter);
    Tap(kEventDown);
    // With the list open, Down has moved the selection to row 1 but the stored style is still 0;
    // the second Enter closes the list and stores it.
    EXPECT_EQ(Stored().soundStyle, 0);
    Tap(kEventEnter);
    EXPECT_EQ(Stored().soundStyle, 1);
}

TEST_F(SoundsPageTest, HiddenControlsNeverTakeTheFocus) {
    StoreRaw({1, 1, 0, 1024});
    OpenPage();
    for (int32_t key : {kEventDown, kEventUp}) {
        // Three presses of Down already reach the alarm style, so twelve in each direction run
        // well past both ends of the visible controls. The check relies on the hidden controls
        // having slot numbers above kAlarmStyle.
        for (int i = 0; i < 12; ++i) {
            Tap(key);
            EXPECT_TRUE(mPage->mFocus <= tSoundsPage::kAlarmStyle) << mPage->mFocus;
        }
    }
    for (int16_t slot : {tSoundsPage::kLineOutVolume, tSoundsPage::kRepeat, tSoundsPage::kShuffle})
        EXPECT_FALSE(mPage->ControlAt(slot)->mVisible);
}

TEST_F(SoundsPageTest, TopEdgeSitsFortyPixelsLower) {
    StoreRaw({1, 1, 0, 1024});
    OpenPage();
    EXPECT_EQ(mPage->mY, 40);
    // The bottom stays on the last screen row, so the lower top edge makes the page shorter and
    // does not push it off the screen.
    EXPECT_EQ(mPage->mBottom, 239);
}

}  // namespace
