// The power dialogs: "Use Indoors?" and the Power Save page's presets.
#include <gtest/gtest.h>

#include "GpsPageFixture.h"
#include "graphics/controls/SliderControl.h"
#include "pages/gps/PowerSavePage.h"
#include "pages/gps/UseIndoorsPage.h"

using namespace gpstest;

namespace {

// Works both dialogs by keys and checks what reaches the recorded services. Enter on the indoor
// question acts at once, while the Power Save page stores its six values only when it is left. The
// slider position is the preset's index. A stored setting is matched on four of its six values,
// and one that fits no preset falls back to 0, full power.
class PowerDialogsTest : public tGpsPageTest {
protected:
    tRefPtr<tWindow> OpenPowerSave() {
        tRefPtr<tWindow> page = tPowerSavePage::Make(Args(tPowerSavePage::kKey));
        Open(page);
        return page;
    }
    static int16_t Selected(const tRefPtr<tWindow>& page) {
        return dynamic_cast<tPowerSavePage*>(page.Get())->Selected();
    }
    // The parameters fill the array in order. The fourth and fifth are the two that matching
    // ignores.
    static tGpsPowerSettings Settings(int32_t mode, int32_t period, int32_t on, int32_t fourth,
                                      int32_t fifth, int32_t sixth) {
        return tGpsPowerSettings{{mode, period, on, fourth, fifth, sixth}};
    }
};

TEST_F(PowerDialogsTest, StopSearchingSetsUseIndoorsAndRefreshes) {
    tRefPtr<tWindow> page = tUseIndoorsPage::Make(Args(tUseIndoorsPage::kKey));
    Open(page);
    // No move is needed first: "stop searching" has the focus when the page opens.
    Key(page, kEventEnter);
    EXPECT_EQ(mServices.useIndoors, (std::vector<bool>{true}));
    const std::string commands = mGroupManager->Take();
    // Searching for one joined string also checks the order, with the refresh directly before the
    // close.
    EXPECT_NE(commands.find("refresh, close 1/2058"), std::string::npos) << commands;
}

TEST_F(PowerDialogsTest, ContinueSearchChangesNothing) {
    tRefPtr<tWindow> page = tUseIndoorsPage::Make(Args(tUseIndoorsPage::kKey));
    Open(page);
    // Moves from the first choice to the second, so that Enter takes "continue".
    Key(page, kEventDown);
    Key(page, kEventEnter);
    EXPECT_TRUE(mServices.useIndoors.empty());
    const std::string commands = mGroupManager->Take();
    EXPECT_NE(commands.find("close 1/2058"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("refresh"), std::string::npos) << commands;
}

TEST_F(PowerDialogsTest, PresetsMatchOnModePeriodOnTimeAndSixthValue) {
    // The period is cut to its low 16 bits: 10000 + 65536 = 75536 becomes 10000 again and matches
    // preset 6. A result of 0 may mean either a match with preset 0 or no match, as for the sixth
    // value 11.
    const struct {
        tGpsPowerSettings stored;
        int16_t preset;
    } cases[] = {
        {tGpsPowerSettings(), 0},  // the defaults differ in the fourth and fifth values
        {Settings(2, 1000, 300, 1, 2, 10), 1},
        {Settings(2, 6000, 600, 1000, 2000000000, 10), 5},
        {Settings(2, 6000, 500, 1000, 2000000000, 10), 0},  // the description's on time
        {Settings(2, 10000, 700, 1000, 2000000000, 10), 6},
        {Settings(2, 10000 + 65536, 700, 0, 0, 10), 6},  // the period is a 16-bit field
        {Settings(2, 3000, 400, 1000, 2000000000, 11), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(tPowerSavePage::MatchingPreset(c.stored), c.preset);
}

TEST_F(PowerDialogsTest, DefaultSettingsSelectPresetZero) {
    tRefPtr<tWindow> page = OpenPowerSave();
    EXPECT_EQ(Selected(page), 0);
    // Compares just the opening words, so the rest of the description may change freely.
    EXPECT_EQ(Text(page->mControls[tPowerSavePage::kDescription]->mCaption).substr(0, 10),
              "Full power");
}

TEST_F(PowerDialogsTest, LeavingWithoutAMoveWritesThePresetsSixValues) {
    tRefPtr<tWindow> page = OpenPowerSave();
    Key(page, kEventExit);
    ASSERT_EQ(mServices.powerStores.size(), 1u);
    // Leaving writes the whole preset even when nothing moved, so the fourth and fifth values
    // become the preset's 1000 and 2000000000 in place of the differing defaults.
    EXPECT_EQ(mServices.powerStores[0], Settings(0, 1000, 400, 1000, 2000000000, 10));
    EXPECT_EQ(mGroupManager->Take(), "close 1/2057");
}

TEST_F(PowerDialogsTest, TheSliderChoosesThePresetAndItsDescription) {
    tRefPtr<tWindow> page = OpenPowerSave();
    // Each press moves the slider one preset, so five presses from 0 reach 5.
    for (int i = 0; i < 5; ++i) Key(page, kEventRight);
    EXPECT_EQ(Selected(page), 5);
    EXPECT_EQ(Text(page->mControls[tPowerSavePage::kDescription]->mCaption).substr(0, 13),
              "Trickle power");
    // Enter must not store the choice; the single store expected below comes from Exit.
    Key(page, kEventEnter);
    EXPECT_TRUE(mServices.powerStores.empty());
    Key(page, kEventExit);
    ASSERT_EQ(mServices.powerStores.size(), 1u);
    EXPECT_EQ(mServices.powerStores[0], Settings(2, 6000, 600, 1000, 2000000000, 10));
}

}  // namespace
