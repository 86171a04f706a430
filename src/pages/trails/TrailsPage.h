// "My Trails": the stored trails with their point counts, which are drawn on the map and which
// one receives the recorded track, under a selector leading to Trail Options, a new trail and
// "Delete All". ENTER on a row opens Edit Trail. Built by the window factory for {1, 2019}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

// One list row.
struct tTrailListEntry {
    uint16_t trail = 0;
    tString name;
    uint16_t points = 0;
    uint8_t visible = 0;
    uint8_t active = 0;
};

class tTrailsPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2019};
    enum tSlot : int16_t { kActions = 0, kList = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;
    enum tChoice : int16_t { kTrailOptions = 0, kNewTrail = 1, kDeleteAll = 2 };
    static constexpr uint16_t kVisibleMark = 0x80;
    static constexpr int32_t kActiveSymbol = 167;

    explicit tTrailsPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // The Edit Trail page's report: the next fill selects the trail.
    static void SetTrailToSelect(const tRefPtr<tWindow>& page, uint16_t trail);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void ReloadSettings() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    const std::vector<tTrailListEntry>& Entries() const { return mEntries; }
    // The list row of the selection; -1 when the list is empty.
    int32_t SelectedRow() const;

private:
    void _Fill(bool select, uint16_t trail);
    // EXIT, the arrow key and ENTER through the base handling.
    void _Walk(bool down);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint8_t mSelect = 0;
    uint16_t mTrailToSelect = 0;
    int16_t mTrailCount = 0;
    std::vector<tTrailListEntry> mEntries;
};
