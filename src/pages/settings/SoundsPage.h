// "Sounds": key press sounds, alarm sounds, piezo volume and alarm style of the sound
// settings. Every change is applied at once; the record is committed to flash on closing. The
// layout's line-out volume, "Repeat" and "Shuffle" controls stay hidden, and the page's top
// edge moves down to just above the first control shown.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "events/audio/AudioSettings.h"
#include "kernel/memory/RefPtr.h"
#include "pages/settings/SliderPage.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSliderControl;

class tSoundsPage : public tSliderPage {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 5};
    enum tSlot : int16_t {
        kKeySounds = 0,
        kAlarmSounds = 1,
        kPiezoVolume = 2,
        kAlarmStyle = 3,
        kTitle = 4,
        kLineOutVolume = 5,
        kRepeat = 6,
        kShuffle = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    static constexpr int32_t kMaxVolume = 1024;
    static constexpr int16_t kVolumeStep = 128;

    explicit tSoundsPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void Close() override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    const tAudioSettings& Settings() const { return mSettings; }

protected:
    tSliderControl* FocusedSlider() const override;

private:

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tAudioSettings mSettings;
};
