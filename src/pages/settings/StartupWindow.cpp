/*
 * Stores fixed sound and units settings, then runs the factory test one step at a time.
 * InitControls() saves the settings before it calls NextStep(), so that they are in place when the
 * first step opens. Each later step waits for another call of NextStep(), with mStep holding the
 * position.
 */
#include "pages/settings/StartupWindow.h"

#include "base/settings/BaseSettings.h"
#include "events/audio/AudioClient.h"
#include "pages/settings/CompassCalibrationPage.h"
#include "pages/settings/ContrastPopup.h"
#include "storage/flash/FlashClient.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

constexpr int32_t kFirstPattern = 2;
// The units of a product without the metric flag.
constexpr int32_t kFixedUnits[kUnitChoices] = {0, 0, 0, 0, 0, 1};

}  // namespace

tStartupWindow::tStartupWindow(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tStartupWindow::Make(const tWindowArgs& args) {
    return MakeRef<tStartupWindow>(args);
}

void tStartupWindow::InitControls() {
    tAudioSettings sound;
    sound.keySounds = 1;
    sound.alarmSounds = 1;
    sound.soundStyle = 0;
    sound.volume = 1024;
    tAudioClient().SetAudioSettings(sound);
    SaveUnitsSettings(&mOwner, kFixedUnits);
    NextStep();
}

void tStartupWindow::Paint() {}

void tStartupWindow::NextStep() {
    tFlashClient().SetPollFlag(0);
    const tRefPtr<tWindow> self(this);
    for (bool opened = false; !opened;) {
        // The counter moves on before the step is tried, so that continue reaches the next one.
        // Without sensors, the second call skips step 1, leaves the loop at step 2 with mStep at 3
        // and opens nothing.
        const int16_t step = mStep++;
        if (step == 0) {
            // A step whose window cannot be made is passed over.
            MakeRef<tContrastPopup>(self, kFirstPattern, uint8_t{1});
            opened = true;
        } else if (step == 1) {
            if (!ProductFlags().hasSensors) continue;
            MakeRef<tCompassCalibrationPage>(self);
            opened = true;
        } else {
            break;
        }
    }
    // Starts the sequence over: the next call opens the display test again.
    if (mStep >= 2) mStep = 0;
}
