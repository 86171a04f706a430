// The question for a card that is present but unformatted: "Yes" formats it with the next
// numbered label ("Card 1", "Card 2", ...; the number lives in settings record 75). The popup
// itself draws nothing and closes after the answer.
#pragma once

#include <cstdint>

#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

class tCardPopup : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 12};
    static constexpr int32_t kLabelRecord = 75;

    tCardPopup(const tRefPtr<tWindow>& parent, int16_t device);

    void AfterOpen() override;
    void Paint() override {}
    void OnMessageBoxAnswer(int16_t answer) override;

    // The label number stored for the next format (1 when there is none).
    static int32_t NextLabelNumber(const tMailboxAddress* owner);
    // Stores and commits the number for the next format.
    static void StoreNextLabelNumber(const tMailboxAddress* owner, int32_t number);
    // The numbered label in the language: "Card" and the number modulo 1000.
    static tString NumberedLabel(int32_t number, int32_t language);

private:
    int16_t mDevice = -1;
};
