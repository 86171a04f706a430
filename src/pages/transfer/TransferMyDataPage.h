// "Transfer My Data": saves the user's waypoints, routes, icons and trails to a user-data file
// on the memory card, or loads them back from one, after asking which way; shows the
// transfer's progress and result. DataSearch does the transfer (requests 61 and 62 through the
// query broker). Built by the window factory for {1, 2045}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tTransferMyDataPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2045};
    enum tSlot : int16_t {
        kFileList = 0,
        kFileName = 1,
        kLoad = 2,
        kSave = 3,
        kTitle = 4,
        kProgress = 5
    };
    static constexpr int16_t kSlotCount = 6;
    static constexpr uint16_t kAllSections = 15;
    static constexpr int32_t kUserDataFileKind = 3;
    enum tEvent : int32_t {
        kLoadProgressEvent = 28,
        kLoadDoneEvent = 29,
        kSaveProgressEvent = 30,
        kSaveDoneEvent = 31
    };

    explicit tTransferMyDataPage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    void OnMessageBoxAnswer(int16_t answer) override;
    void OnExitKey(bool pressed) override;
    void ReloadSettings() override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void OnEvent(int32_t event) override;

    bool QuestionPending() const { return mQuestionPending != 0; }
    bool LoadMode() const { return mLoadMode != 0; }
    bool Busy() const { return mBusy != 0; }
    int16_t Device() const { return mDevice; }

private:
    bool _IsCard(int16_t slot, int32_t* kind) const;
    void _SetMode(bool load);
    void _EnableButtons(bool enabled);
    void _ShowProgress(const tString& caption);
    void _StartSave();
    void _ShowResult(bool error, const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint8_t mQuestionPending = 1;
    uint8_t mLoadMode = 1;
    int16_t mCardFound = 0;
    int16_t mFileCount = 0;
    int16_t mDevice = 0;
    uint8_t mBusy = 0;
    int32_t mOldFileId = -1;
    tString mFileName;
    uint16_t mSections = kAllSections;
    int16_t mSaveDevice = -1;
    // The device of each listed file, in list order: a load reads from the chosen file's own
    // device.
    std::vector<int16_t> mFileDevices;
};
