// Edit Name: a name of at most the given length, reported to the parent page when ENTER or
// EXIT ends the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

using tNameChosenFn = void (*)(const tRefPtr<tWindow>& parent, tString text);

class tEditNamePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2051};
    enum tSlot : int16_t { kName = 0, kAddToLookout = 1, kSaveWaypoint = 2, kTitle = 3 };

    tEditNamePage(const tRefPtr<tWindow>& parent, const tString& name, uint16_t maximum,
                  tNameChosenFn chosen);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[4];
    tFocusNeighbours mRows[4];
    tString mName;
    uint16_t mMaximum = 0;
    tNameChosenFn mChosen = nullptr;
};
