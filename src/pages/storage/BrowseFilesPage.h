// "Browse Files": the memory card's files with their sizes. ENT on a file opens its details;
// the button opens the card's information, or the format question for an unformatted card.
// The list is built again on every refresh, so it follows the card as files change. A hidden
// WAYPOINT sequence on a file sends it to the hardware as firmware.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tColumnList;

class tBrowseFilesPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 8};
    enum tSlot : int16_t { kFiles = 0, kCardInfo = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;
    // WAYPOINT releases on the list that send the selected file as firmware.
    static constexpr int32_t kFirmwareTrigger = 5;

    explicit tBrowseFilesPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void CreateControls() override;
    void InitControls() override;
    void ReloadSettings() override;
    void OnButtonPressed(int16_t slot) override;
    void OnFieldEnter(int16_t slot) override;
    void OnWaypointKey(bool pressed) override;

    int16_t CardDevice() const { return mCardDevice; }
    // Catalogue index of each file row.
    const std::vector<int16_t>& RowFiles() const { return mRowFiles; }
    int32_t WaypointCount() const { return mWaypointCount; }
    tColumnList* List() const;
    // The texts of the list's rows, column by column joined with a tab.
    std::vector<tString> RowTexts() const;
    const tString& BoxText() const { return mBoxText; }

private:
    void _Fill();
    void _SendSelectedFile();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mCardDevice = -1;
    std::vector<int16_t> mRowFiles;
    int32_t mWaypointCount = 0;
    tString mBoxText;
};
