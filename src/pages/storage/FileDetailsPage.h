// One card file's details: its name without the extension (editable, which renames the file),
// its kind, size and date, and "Delete", which asks first. The page closes itself when the file
// has gone from the catalogue at a refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/flash/StorageManager.h"
#include "windows/base/Window.h"

class tFileDetailsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 9};
    enum tSlot : int16_t {
        kName = 0,
        kLoad = 1,
        kDelete = 2,
        kTitle = 3,
        kKind = 4,
        kSize = 5,
        kDate = 6,
    };
    static constexpr int16_t kSlotCount = 7;
    static constexpr int16_t kNameLength = 30;
    static constexpr int32_t kKindCount = 26;

    // The file is catalogue entry index.
    tFileDetailsPage(const tRefPtr<tWindow>& parent, int16_t index);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void ReloadSettings() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnMessageBoxAnswer(int16_t answer) override;

    // The kind's name in the language; kinds outside the table read as kind 0.
    static tString KindName(int32_t kind, int32_t language);

    const tFileInfo& File() const { return mFile; }
    const tString& Extension() const { return mExtension; }
    tString LabelText(int16_t slot) const;
    tString EnteredName() const;
    const tString& BoxTitle() const { return mBoxTitle; }
    const tString& BoxText() const { return mBoxText; }

private:
    void _ShowError(const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mIndex = -1;
    tFileInfo mFile;
    tString mExtension;
    bool mAsking = false;
    tString mBoxTitle;
    tString mBoxText;
};
