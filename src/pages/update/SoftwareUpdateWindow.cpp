/*
 * Runs a window that either pushes a firmware image out of port 1 or reports what the PC link
 * receives. A send begins in the constructor; after that event 0 invalidates the window and
 * re-arms itself, and Paint runs one send step. The port's reader thread and the send step meet
 * only in the atomic mAck, which is cleared for each block and filled by the peer's answer.
 * Timeout, completion, close and destruction all go through _EndSend, which gives the port back.
 * In receive mode Paint builds its text from a new PC link status, while broadcast progress events
 * move the bar.
 */
#include "pages/update/SoftwareUpdateWindow.h"

#include <algorithm>
#include <iterator>

#include "base/streams/Checksum.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/pclink/PcLink.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "gps/serial/SerialClient.h"
#include "gps/server/GpsClient.h"
#include "graphics/controls/ProgressControl.h"
#include "host/ComPortTable.h"
#include "host/HostClock.h"
#include "host/ProductModel.h"
#include "kernel/tasks/Scheduler.h"
#include "storage/devices/InternalFlashDevice.h"
#include "storage/flash/FlashClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kProgressText = TranslatedText("Progress");
constexpr tLanguageTexts kInProgressText = TranslatedText("is in progress...");
constexpr tLanguageTexts kUpdateText = TranslatedText("A software update");
constexpr tLanguageTexts kTitleText = TranslatedText("Software Update");
// The window's other texts are the same in every language.
constexpr tUiText kErrorTitle = NeutralText("Error");
constexpr tUiText kSerialTitle = NeutralText("Serial");
constexpr tUiText kInformationTitle = NeutralText("Information");
constexpr tUiText kOkButton = NeutralText("OK");
constexpr tUiText kTimeoutText = NeutralText("Timeout sending packet");
constexpr tUiText kDoneText = NeutralText("Done sending image");
constexpr tUiText kRequestSentText = NeutralText("User Data Request Sent");
constexpr tUiText kWaitingText = NeutralText("Waiting for serial data");
constexpr tUiText kLoadingText = NeutralText("Loading data from memory");
constexpr tUiText kUserDataText = NeutralText("Receiving User Data.");
constexpr tUiText kPacketsText = NeutralText("Receiving Packets\n");
constexpr tUiText kBufferText = NeutralText("\n\nBuffer status:\n");
constexpr tUiText kUpdateDataText = NeutralText("Receiving Update Data.");
constexpr tUiText kWrongProductText = NeutralText("Wrong product");
constexpr tUiText kSuccessText = NeutralText("Success!");
constexpr tUiText kCrcFailedText = NeutralText("CRC Failed");

using S = tSoftwareUpdateWindow;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type            slot             up  down left right param font pct  x    y    w    h  caption            help
    {kLayoutProgress, S::kProgress,    -1, -1,  -1,  -1,   0,    11,  0,  10, 150, 160,  40, &kProgressText,    nullptr},
    {kLayoutLabel,    S::kInProgress,  -1, -1,  -1,  -1,   1,    11,  0,   0, 110, 180,  16, &kInProgressText,  nullptr},
    {kLayoutLabel,    S::kUpdateText,  -1, -1,  -1,  -1,   1,    11,  0,   0,  92, 180,  16, &kUpdateText,      nullptr},
    {kLayoutTitle,    S::kTitle,       -1, -1,  -1,  -1,   0,     0,  0,   0,   0,   0,   0, &kTitleText,       nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {S::kSaveProgressEvent, S::kLoadProgressEvent};
constexpr uint8_t kStepZero = 0;
// The same five bytes open the length message and each image block.
constexpr uint8_t kBlockMark[5] = {'$', '$', '$', '$', '?'};
constexpr int32_t kInternalFlashKind = 1;
constexpr int32_t kLineX = 90;
constexpr int32_t kLineAY = 30;
constexpr int32_t kLineBY = 45;
constexpr int32_t kNameY = 60;
constexpr int32_t kLineFont = 10;
// The fixed part of the request; OnEnterKey appends a CRC over these eight bytes as the ninth.
constexpr uint8_t kUserDataRequest[8] = {0xAA, 0x55, 7, 0, 0, 0, 0, 0};
constexpr uint8_t kRequestedProductA = 2;

// Null selects the host clock. The pointer is atomic so that it can be replaced while a send is
// reading it.
std::atomic<uint32_t (*)()> gClock{nullptr};

// Most significant byte first: 0x00012345 goes out as 00 01 23 45. The loader's length uses this
// order.
void _PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Least significant byte first: 0x00012345 goes out as 45 23 01 00. The image length uses this
// order, so the two helpers are not interchangeable.
void _PutLittle32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// An empty vector counts as written and does not touch the port.
bool _Write(const std::vector<uint8_t>& bytes) {
    return bytes.empty() ||
           tComPortTable::Write(S::kPort, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Values beyond 32 bits are held at the limit instead of wrapping: 3000000000 is shown as
// 2147483647, not as a negative number.
tString _Number(int64_t value) {
    tString text;
    text.AppendInt(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    return text;
}

}  // namespace

tSoftwareUpdateWindow::tSoftwareUpdateWindow(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    mFullScreen = 1;
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tSoftwareUpdateWindow::tSoftwareUpdateWindow(const tRefPtr<tWindow>& parent,
                                             std::vector<uint8_t> loader,
                                             std::vector<uint8_t> image)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 0),
      mSendMode(true),
      mImage(std::move(image)) {
    mFullScreen = 1;
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
    // mImage must be filled by now, because this call already sends its length and first block. It
    // also leaves mSending set, which AfterOpen relies on to arm the step event.
    _StartSend(std::move(loader));
}

// The port's callback holds a raw pointer to this window, so the port has to be closed before the
// object goes away. After a finished send this does nothing.
tSoftwareUpdateWindow::~tSoftwareUpdateWindow() { _EndSend(); }

tRefPtr<tWindow> tSoftwareUpdateWindow::Make(const tWindowArgs& args) {
    return MakeRef<tSoftwareUpdateWindow>(args);
}

bool tSoftwareUpdateWindow::MakeForFirmware(const tRefPtr<tWindow>& parent,
                                            std::vector<uint8_t> program,
                                            std::vector<uint8_t> firmware) {
    // The result tells only whether a window was made, not whether the transfer succeeds.
    return static_cast<bool>(
        MakeRef<tSoftwareUpdateWindow>(parent, std::move(program), std::move(firmware)));
}

std::span<const tWindowLayoutRecord> tSoftwareUpdateWindow::LayoutTable() { return kLayout; }

void tSoftwareUpdateWindow::SetClock(uint32_t (*now)()) {
    gClock.store(now, std::memory_order_release);
}

uint32_t tSoftwareUpdateWindow::_Now() {
    // The pointer is loaded once into a local, so a reset to null between the test and the call
    // cannot hurt.
    uint32_t (*clock)() = gClock.load(std::memory_order_acquire);
    return clock ? clock() : HostMilliseconds();
}

// The division drops the fraction: 65536 of 200000 gives 32. The result reaches 100 only when part
// has reached whole.
int16_t tSoftwareUpdateWindow::Percent(int64_t part, int64_t whole) {
    if (whole <= 0) return 0;
    // Both counts fit in 32 bits: the product cannot overflow 64.
    return static_cast<int16_t>(std::clamp<int64_t>(part * 100 / whole, 0, 100));
}

// Gives -1 when the slot holds no progress control, which keeps a missing bar apart from one at 0.
int16_t tSoftwareUpdateWindow::ProgressPercent() const {
    const auto* bar = dynamic_cast<const tProgressControl*>(mSlots[kProgress].get());
    return bar ? bar->mPercent : int16_t{-1};
}

// Only stores the value and asks for no repaint, so OnEvent follows it with Invalidate. Without a
// bar the call is ignored.
void tSoftwareUpdateWindow::_SetProgress(int64_t part, int64_t whole) {
    if (auto* bar = dynamic_cast<tProgressControl*>(mSlots[kProgress].get()))
        bar->mPercent = Percent(part, whole);
}

// Points the base class at this object's own arrays before the layout is built. The rows of
// kLayout, the tSlot values and kSlotCount must stay in step.
void tSoftwareUpdateWindow::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSoftwareUpdateWindow::InitControls() {
    mFocus = -1;
    // A send leaves menus, other windows and the flash lock as they are; the rest is for receiving
    // only.
    if (mSendMode) return;
    mLoading = false;
    tMenuServerClient(mOwner).CloseAllMenus();
    tGroupManagerClient(mOwner).PostCloseAllWindows();
    // The received update is written to the unit's internal flash: lift its write lock.
    tFlashClient flash;
    int16_t count = 0;
    // When the count cannot be read the lock stays as it is and the window still opens.
    if (flash.GetDeviceCount(count) != 0) return;
    // Only the first internal flash device is unlocked; a device whose record cannot be read is
    // passed over.
    for (int16_t slot = 0; slot < count; ++slot) {
        tDeviceInfo info;
        if (flash.GetDeviceInfoRecord(slot, info) != 0 || info.kind != kInternalFlashKind) continue;
        flash.EnableDeviceWrite(slot, tInternalFlashDevice::kWriteGuard);
        break;
    }
}

// ---- Send mode ---------------------------------------------------------------------------------

void tSoftwareUpdateWindow::_OnAcknowledgement(const uint8_t* data, int32_t count, void* context) {
    // An empty delivery has no last byte to take.
    if (count <= 0) return;
    // Only the last byte of a delivery is kept, so one that ends in "Y" counts as accepted
    // whatever came before it. The release store pairs with the acquire load in _SendStep.
    static_cast<tSoftwareUpdateWindow*>(context)->mAck.store(data[count - 1],
                                                             std::memory_order_release);
}

// Sends in two stages. At the loader rate go "S", a zero byte, the loader's length, the loader and
// four zero bytes; at the image rate go the mark with the image length and then the first block.
// The caller is held up until that first block is written.
void tSoftwareUpdateWindow::_StartSend(std::vector<uint8_t> loader) {
    tSerialClient serial;
    serial.SetPort0Busy(true);
    // The firmware page does not mark port 1 busy: without it NMEA output would be written
    // into the transfer.
    serial.SetPort1Busy(true);
    // Set before the port is opened, so that _EndSend will undo the busy flags and the port from
    // here on.
    mSending = true;
    tComPortTable::Close(kPort);
    tComPortTable::Open(kPort, kLoaderBaud, &_OnAcknowledgement, this);

    std::vector<uint8_t> start = {'S', 0};
    _PutBig32(start, static_cast<uint32_t>(loader.size()));
    _Write(start);
    _Write(loader);
    _Write(std::vector<uint8_t>(4, 0));

    tComPortTable::Open(kPort, kImageBaud, &_OnAcknowledgement, this);
    // The peer gets this pause after the rate switch before the length message arrives.
    TaskDelay(kSwitchPauseMs);
    std::vector<uint8_t> length(std::begin(kBlockMark), std::end(kBlockMark));
    _PutLittle32(length, static_cast<uint32_t>(mImage.size()));
    _Write(length);

    mOffset = 0;
    _SendBlock();
}

// Frames the next part of the image as mark, data and a 16-bit byte sum, low byte first, and
// starts the wait for its answer. An image of 150000 bytes goes out as 65536, 65536 and 18928
// bytes. mOffset does not move here; it advances only when the block is accepted.
void tSoftwareUpdateWindow::_SendBlock() {
    const int32_t total = static_cast<int32_t>(mImage.size());
    mBlockLength = std::min(kMaxBlock, total - mOffset);
    // Cleared before the write: an answer to the previous block must not count for this one, and
    // clearing afterwards could wipe out a quick reply.
    mAck.store(0, std::memory_order_release);
    std::vector<uint8_t> block(std::begin(kBlockMark), std::end(kBlockMark));
    const uint8_t* first = mImage.data() + mOffset;
    block.insert(block.end(), first, first + mBlockLength);
    // The sum covers the image bytes only, not the mark.
    const uint16_t check = ByteSum16(first, mBlockLength);
    block.push_back(static_cast<uint8_t>(check));
    block.push_back(static_cast<uint8_t>(check >> 8));
    _Write(block);
    // The clock is read after the write, so the time spent writing does not shorten the wait for
    // the answer.
    mLastStep = _Now();
    mDeadline = mLastStep + kAckTimeoutMs;
}

// Looks at the answer once and returns: no answer means wait or time out, "Y" moves on, and any
// other non-zero byte repeats the block. When the last block is accepted it ends the send and
// closes the window.
void tSoftwareUpdateWindow::_SendStep() {
    if (!mSending) return;
    const uint32_t previous = mLastStep;
    const uint32_t now = _Now();
    mLastStep = now;
    const uint8_t ack = mAck.load(std::memory_order_acquire);
    if (ack == 0) {
        // The signed difference stays right when the 32-bit clock wraps: with a deadline of
        // 0x00000100 and a time of 0xFFFFFF00 it is -512, so the wait goes on.
        if (static_cast<int32_t>(now - mDeadline) > 0) {
            _EndSend();
            ShowMessageBox(tRefPtr<tWindow>(this), UiText(kErrorTitle, mLanguage),
                           UiText(kTimeoutText, mLanguage), 0, 0, 1, 1,
                           UiText(kOkButton, mLanguage));
            Close();
        } else if (now != previous) {
            // While waiting, a single zero byte goes out per step; a second paint within the same
            // millisecond adds none.
            tComPortTable::Write(kPort, &kStepZero, 1);
        }
        return;
    }
    // On any other answer mOffset stays, so _SendBlock sends the same bytes again with a new
    // deadline.
    if (ack == kAckYes) mOffset += mBlockLength;
    if (mOffset < static_cast<int32_t>(mImage.size())) {
        _SendBlock();
        return;
    }
    _EndSend();
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kSerialTitle, mLanguage),
                   UiText(kDoneText, mLanguage), 0, kDoneBoxMs, 1, 1, UiText(kOkButton, mLanguage));
    // The pulse comes after _EndSend has given the port back, and it leaves the indoor setting off
    // whatever it was before.
    TaskDelay(kIndoorPulseMs);
    tGpsClient gps;
    gps.SetUseIndoors(true);
    TaskDelay(kIndoorPulseMs);
    gps.SetUseIndoors(false);
    Close();
}

void tSoftwareUpdateWindow::_EndSend() {
    // Makes repeated calls harmless: the close and the destructor that follow a finished send find
    // nothing to do.
    if (!mSending) return;
    // OnEvent and _SendStep both test this flag, so clearing it first keeps either from carrying
    // on.
    mSending = false;
    // A step still due would close the message box that follows the send.
    EventGenerator().CancelEventZero();
    // Closing waits for the reader thread: no acknowledgement reaches the window afterwards.
    tComPortTable::Close(kPort);
    tSerialClient serial;
    serial.SetPort0Busy(false);
    serial.SetPort1Busy(false);
    serial.ReapplyPortSettings();
}

void tSoftwareUpdateWindow::OnClose() { _EndSend(); }

// ---- Paint -------------------------------------------------------------------------------------

void tSoftwareUpdateWindow::_BuildReceiveLines() {
    // One snapshot feeds both lines and the bar, so their figures belong together. The cases below
    // are tried in order and the first match decides: waiting, loading, receiving, wrong product,
    // then the result.
    const tPcLink::tStatus status = StartupSequenceHooks().PcLink().Status();
    mLineA = tString();
    mLineB = tString();
    if (!mReceptionSeen && !status.receiving && !status.wrongProduct && !status.done &&
        !status.failed) {
        mLineA = UiText(kWaitingText, mLanguage);
        return;
    }
    // Once a load event has been seen, this text takes precedence over any reception status.
    if (mLoading) {
        mLineA = UiText(kLoadingText, mLanguage);
        return;
    }
    if (status.receiving) {
        mReceptionSeen = true;
        mLineA = _Number(status.receivedBytes);
        mLineA += tString("/");
        mLineA += _Number(status.expectedBytes);
        // User data is tested first, so it gets its own text even when packet mode is on.
        if (status.userDataReceive) {
            mLineB = UiText(kUserDataText, mLanguage);
        } else if (status.packetMode) {
            mLineB = UiText(kPacketsText, mLanguage);
            mLineB += _Number(status.packetsReceived);
            mLineB += tString(" / ");
            mLineB += _Number(status.packetsExpected);
            mLineB += UiText(kBufferText, mLanguage);
            mLineB += _Number(status.receivedBytes);
            mLineB += tString(" / ");
            mLineB += _Number(status.bufferSize);
        } else {
            mLineB = UiText(kUpdateDataText, mLanguage);
        }
        // The bar follows the same choice as the text: 30 of 120 packets give 25, and outside
        // packet mode the bytes are counted.
        if (status.packetMode && !status.userDataReceive)
            _SetProgress(status.packetsReceived, status.packetsExpected);
        else
            _SetProgress(status.receivedBytes, status.expectedBytes);
        return;
    }
    // Shows the received pair of numbers against the expected pair, in the form (a,b != c,d).
    if (status.wrongProduct) {
        mLineA = UiText(kWrongProductText, mLanguage);
        mLineB = tString("(");
        mLineB += _Number(status.paramA);
        mLineB += tString(",");
        mLineB += _Number(status.paramB);
        mLineB += tString(" != ");
        mLineB += _Number(kRequestedProductA);
        mLineB += tString(",");
        mLineB += _Number(tPcLink::kProductCode);
        mLineB += tString(")");
        return;
    }
    mLineA = UiText(status.success ? kSuccessText : kCrcFailedText, mLanguage);
}

void tSoftwareUpdateWindow::Paint() {
    tWindow::Paint();
    if (mSendMode) {
        // Here a paint is the tick of the transfer, so an extra repaint simply runs an extra step.
        _SendStep();
        // Counts accepted bytes only: after the first of 150000 bytes' three blocks is accepted
        // the bar stands at 43.
        _SetProgress(mOffset, static_cast<int64_t>(mImage.size()));
        return;
    }
    _BuildReceiveLines();
    mContext.SelectFont(kLineFont);
    mContext.DrawText(kLineX, mY + kLineAY, mLineA, kTextCentreX, 0);
    if (mLineB.Length() > 0) mContext.DrawText(kLineX, mY + kLineBY, mLineB, kTextCentreX, 0);
    if (mReceptionSeen && !mLoading && mLineA.Length() > 0)
        mContext.DrawText(kLineX, mY + kNameY, tString(ExecutableBaseName().c_str()), kTextCentreX,
                          0);
}

// ---- Events and keys ---------------------------------------------------------------------------

void tSoftwareUpdateWindow::AfterOpen() {
    tWindow::AfterOpen();
    // Starts the chain of steps; OnEvent keeps it going.
    if (mSending) EventGenerator().RequestEventZero(kSendStepMs);
}

void tSoftwareUpdateWindow::OnEvent(int32_t event) {
    if (event == kEventOpen) {
        // Nothing else repaints a send: each event 0 runs the next send step and asks for the
        // next one, until the send ends.
        if (!mSending) return;
        // Requested before the repaint, so that a step which ends the send can still cancel it in
        // _EndSend.
        EventGenerator().RequestEventZero(kSendStepMs);
        Invalidate();
        return;
    }
    if (event != kLoadProgressEvent && event != kSaveProgressEvent) return;
    tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
    int16_t percent = 0;
    {
        // The broker's mutex is held only for reading the figure, not while the window is updated.
        tMutexLock lock(broker.Mutex());
        percent = event == kLoadProgressEvent ? broker.SaveProgress() : broker.LoadProgress();
    }
    if (event == kLoadProgressEvent) mLoading = true;
    // The figure is already a percentage, so a whole of 100 only clamps it.
    _SetProgress(percent, 100);
    Invalidate();
}

// Acts on the release of the key; a press only beeps. After one request further releases beep too,
// until EXIT clears mRequestSent.
void tSoftwareUpdateWindow::OnEnterKey(bool pressed) {
    if (pressed || mRequestSent) {
        Beep();
        return;
    }
    uint8_t packet[9];
    std::copy(std::begin(kUserDataRequest), std::end(kUserDataRequest), packet);
    // The CRC covers the eight bytes before it and has to be computed after they are copied.
    packet[8] = Crc8(packet, 8);
    tComPortTable::Write(kPort, packet, sizeof packet);
    mRequestSent = true;
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kInformationTitle, mLanguage),
                   UiText(kRequestSentText, mLanguage), 0, kRequestBoxMs, 1, 1,
                   UiText(kOkButton, mLanguage));
}

// EXIT does not close this window; it only makes ENTER ready to send another request.
void tSoftwareUpdateWindow::OnExitKey(bool pressed) {
    if (pressed) Beep();
    mRequestSent = false;
}

void tSoftwareUpdateWindow::_BeepOnPress(bool pressed) {
    if (pressed) Beep();
}

// These overrides replace the base window's key handling, so the keys below do nothing here but
// beep.
void tSoftwareUpdateWindow::OnUpKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnDownKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnLeftKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnRightKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnPagesKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnMenuKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnZoomInKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnZoomOutKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnBothZoomKeys(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnWaypointKey(bool pressed) { _BeepOnPress(pressed); }
void tSoftwareUpdateWindow::OnSpareKey(bool pressed) { _BeepOnPress(pressed); }
