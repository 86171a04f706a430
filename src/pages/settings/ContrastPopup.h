// The display test: a full-screen window showing one of four test patterns, on which UP, DOWN
// and MENU choose the pattern, LEFT and RIGHT trim the contrast and ENT switches the
// backlight. Built by the window factory for the LCD test start-up, and by the start-up
// window as the first step of its sequence, where EXIT goes on to the next step.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "graphics/raster/Bitmap.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tContrastPopup : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 14};
    static constexpr int16_t kSlotCount = 1;
    static constexpr int32_t kPatternCount = 4;
    static constexpr int16_t kTrimLimit = 300;
    // The picture item pattern 4 is drawn with.
    static constexpr int32_t kTestImageSet = 0;
    static constexpr int32_t kTestImageItem = 260;
    static constexpr int16_t kTestImageSide = 32;

    // The factory form.
    explicit tContrastPopup(const tWindowArgs& args);
    // The start-up form: a child of the start-up window; with continueFlag set, EXIT opens the
    // parent's next step.
    tContrastPopup(const tRefPtr<tWindow>& parent, int32_t pattern, uint8_t continueFlag);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnBothZoomKeys(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    int32_t Pattern() const { return mPattern; }
    uint16_t FrameCount() const { return mFrameCount; }
    bool BacklightOn() const { return mBacklightOn != 0; }
    int16_t SliderValue() const;

    // The values all popups share for the run of the program (tests reset them).
    static int16_t TrimStep();
    static int16_t LastDirection();
    static void ResetSharedState();

private:
    void _Trim(int16_t direction);
    void _DrawPattern();
    void _DrawMovingImage();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int32_t mPattern = 2;
    tBitmap mTestImage;
    uint8_t mContinue = 0;
    uint16_t mFrameCount = 0;
    uint8_t mBacklightOn = 1;
};
