// "MMC Card Info": the card's volume label (editable), its total size and free space, and
// "Format", which asks first and formats the card with the label in the entry (a blank entry
// gives the next numbered label, as the question for a blank card does).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tCardInfoPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 9};
    enum tSlot : int16_t {
        kLabel = 0,
        kFormat = 1,
        kTitle = 2,
        kTotalCaption = 3,
        kTotal = 4,
        kFreeCaption = 5,
        kFree = 6,
        kStatus = 7,
    };
    static constexpr int16_t kSlotCount = 8;
    static constexpr int16_t kLabelLength = 11;

    tCardInfoPage(const tRefPtr<tWindow>& parent, int16_t device);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnMessageBoxAnswer(int16_t answer) override;

    tString EnteredLabel() const;
    tString LabelText(int16_t slot) const;
    bool Shown(int16_t slot) const;
    const tString& BoxText() const { return mBoxText; }

private:
    void _ShowError(const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint16_t mDevice = 0;
    bool mAsking = false;
    tString mBoxText;
};
