// "Software Update": a full-screen window with two uses. In receive mode (the window factory's
// {0, 2}, shown by the PC link's software-update screen) it shows what the PC link receives
// and lets the user ask the PC for its user data (ENTER). In send mode (built by the receiver
// firmware page) it sends a GPS receiver firmware image over port 1: a loader at 38400 baud,
// then the image at 115200 baud in blocks of at most 64 KB, each acknowledged by the peer with
// "Y"; every paint runs one send step.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tSoftwareUpdateWindow : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryApplication, 2};
    enum tSlot : int16_t { kProgress = 0, kInProgress = 1, kUpdateText = 2, kTitle = 3 };
    static constexpr int16_t kSlotCount = 4;

    static constexpr int16_t kPort = 1;
    static constexpr int32_t kLoaderBaud = 38400;
    static constexpr int32_t kImageBaud = 115200;
    static constexpr int32_t kSwitchPauseMs = 1000;
    static constexpr int32_t kMaxBlock = 65536;
    static constexpr int32_t kAckTimeoutMs = 20000;
    static constexpr uint8_t kAckYes = 'Y';
    static constexpr int32_t kDoneBoxMs = 5000;
    static constexpr int32_t kRequestBoxMs = 3000;
    static constexpr int32_t kIndoorPulseMs = 200;
    // A send steps every 100 ms on the collapsing event 0, re-armed by each step.
    static constexpr int32_t kSendStepMs = 100;
    // Broadcast events: user data saved and loaded.
    static constexpr int32_t kSaveProgressEvent = 28;
    static constexpr int32_t kLoadProgressEvent = 30;

    // Receive mode (window factory).
    explicit tSoftwareUpdateWindow(const tWindowArgs& args);
    // Send mode: a child of the parent; starts the transfer (blocks for the loader and the
    // one-second pause of the rate switch).
    tSoftwareUpdateWindow(const tRefPtr<tWindow>& parent, std::vector<uint8_t> loader,
                          std::vector<uint8_t> image);
    ~tSoftwareUpdateWindow() override;

    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // The receiver firmware page's maker (SetReceiverUpdateWindowMaker).
    static bool MakeForFirmware(const tRefPtr<tWindow>& parent, std::vector<uint8_t> program,
                                std::vector<uint8_t> firmware);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The millisecond clock of the send steps (the host's unless a test sets one; null
    // restores it).
    static void SetClock(uint32_t (*now)());

    void CreateControls() override;
    void InitControls() override;
    void Paint() override;
    void AfterOpen() override;
    void OnEvent(int32_t event) override;
    void OnClose() override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnBothZoomKeys(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnSpareKey(bool pressed) override;

    // Percentage of part in whole in 64 bits: 0 when whole is 0 or less, clamped to 0..100.
    static int16_t Percent(int64_t part, int64_t whole);

    // Read by tests (under the window's mutex).
    bool SendMode() const { return mSendMode; }
    bool Sending() const { return mSending; }
    int32_t Offset() const { return mOffset; }
    int32_t BlockLength() const { return mBlockLength; }
    int16_t ProgressPercent() const;
    const tString& LineA() const { return mLineA; }
    const tString& LineB() const { return mLineB; }
    bool RequestSent() const { return mRequestSent; }
    bool Loading() const { return mLoading; }

private:
    static void _OnAcknowledgement(const uint8_t* data, int32_t count, void* context);
    void _StartSend(std::vector<uint8_t> loader);
    void _SendBlock();
    void _SendStep();
    // Closes port 1, clears the busy flags and has SerialServer apply the stored port
    // settings again; nothing when no send is running.
    void _EndSend();
    void _BuildReceiveLines();
    void _SetProgress(int64_t part, int64_t whole);
    void _BeepOnPress(bool pressed);
    static uint32_t _Now();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];

    bool mSendMode = false;
    bool mSending = false;  // port 1 is ours and its busy flags are set
    std::vector<uint8_t> mImage;
    uint32_t mDeadline = 0;
    uint32_t mLastStep = 0;
    int32_t mOffset = 0;
    int32_t mBlockLength = 0;
    std::atomic<uint8_t> mAck{0};  // written by port 1's reader thread
    bool mRequestSent = false;
    bool mReceptionSeen = false;
    bool mLoading = false;
    tString mLineA;
    tString mLineB;
};
