/*
 * Shows the kernel's memory figures and a bar graph of recent samples. CreateControls builds the
 * controls from the layout table, and InitControls then prepares the clock entry. Paint refreshes
 * the count labels, lets the base window draw, and adds the graph last. The samples belong to the
 * tests server and are read under its mutex. A changed control flips the kernel's CPU-time
 * accounting, and the page itself stores nothing.
 */
#include "pages/settings/SystemInfoPage.h"

#include "base/servers/TestsServer.h"
#include "base/text/SentenceFields.h"
#include "base/text/TextCatalogue.h"
#include "graphics/controls/NumberEntryControl.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/memory/Heap.h"
#include "kernel/memory/HeapExtent.h"
#include "kernel/tasks/CpuTime.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kCpuClockText = TranslatedText("CPU Clock (MHz)");
constexpr tLanguageTexts kThreadText = TranslatedText("Thread");
constexpr tLanguageTexts kTitleText = TranslatedText("Internal System Info.");
constexpr tLanguageTexts kResText = TranslatedText("Res");
constexpr tLanguageTexts kMailText = TranslatedText("Mail");
// "1" and "0" are only starting captions for the peak and used labels; Paint replaces them before
// the window is drawn.
constexpr tLanguageTexts kOneText = NeutralText("1");
constexpr tLanguageTexts kZeroText = NeutralText("0");
constexpr tLanguageTexts kTwoText = NeutralText("2");
constexpr tLanguageTexts kDebugText = TranslatedText("Debug");
constexpr tLanguageTexts kHeapText = TranslatedText("Heap");
// The name in braces must match the "count" key that _SetLabel passes to FillSentence.
constexpr tUiText kUsedCount = TranslatedText("{count} Used");
constexpr tUiText kPeakCount = TranslatedText("{count} Peak");

using S = tSystemInfoPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[S::kSlotCount] = {
    //type               slot           up          down        left         right       param font pct x    y    w    h  caption          help
    {kLayoutNumberEntry, S::kCpuClock,  -1,         -1,         -1,          S::kThread, 0,    9,   0,  4,  16,  93, 39, &kCpuClockText,  nullptr},
    {kLayoutCheckBox,    S::kThread,    S::kThread, S::kThread, S::kCpuClock, S::kThread, 0,   10,  0, 112, 22,  63, 17, &kThreadText,    nullptr},
    {kLayoutTitle,       S::kTitle,     -1,         -1,         -1,          -1,         0,    0,   0,  0,   0,   0,  0, &kTitleText,     nullptr},
    {kLayoutFrame,       S::kGraphFrame, -1,        -1,         -1,          -1,         0,    11,  0,  4, 166, 173, 67, nullptr,         nullptr},
    {kLayoutFrame,       S::kResFrame,  -1,         -1,         -1,          -1,         0,    9,   0, 96,  60,  81, 43, &kResText,       nullptr},
    {kLayoutFrame,       S::kMailFrame, -1,         -1,         -1,          -1,         0,    9,   0,  4,  60,  89, 43, &kMailText,      nullptr},
    {kLayoutLabel,       S::kResPeak,   -1,         -1,         -1,          -1,         0,    9,   0, 100, 88,  61, 11, &kOneText,       nullptr},
    {kLayoutLabel,       S::kResUsed,   -1,         -1,         -1,          -1,         0,    9,   0, 100, 74,  61, 11, &kZeroText,      nullptr},
    {kLayoutLabel,       S::kMailPeak,  -1,         -1,         -1,          -1,         0,    9,   0,  8,  88,  69, 11, &kOneText,       nullptr},
    {kLayoutLabel,       S::kMailUsed,  -1,         -1,         -1,          -1,         0,    9,   0,  8,  74,  69, 11, &kZeroText,      nullptr},
    {kLayoutLabel,       S::kDebug,     -1,         -1,         -1,          -1,         0,    10,  0, 126, 38,  45, 17, &kDebugText,     nullptr},
    {kLayoutFrame,       S::kHeapFrame, -1,         -1,         -1,          -1,         0,    9,   0,  4, 104, 173, 57, &kHeapText,      nullptr},
    {kLayoutLabel,       S::kHeapPeak,  -1,         -1,         -1,          -1,         0,    9,   0,  8, 132, 165, 11, &kOneText,       nullptr},
    {kLayoutLabel,       S::kHeapUsed,  -1,         -1,         -1,          -1,         0,    9,   0,  8, 118, 165, 11, &kZeroText,      nullptr},
    {kLayoutLabel,       S::kSpare,     -1,         -1,         -1,          -1,         0,    9,   0,  8, 148, 165, 11, &kTwoText,       nullptr},
};
// clang-format on

// The kernel keeps no message counters; the page shows the zeros they start with.
constexpr int16_t kKernelMessagesInUse = 0;
constexpr int16_t kKernelMessagesPeak = 0;
constexpr int32_t kGraphColour = 7;
constexpr int32_t kCpuClockMaximum = 1000;

}  // namespace

tSystemInfoPage::tSystemInfoPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tSystemInfoPage::Make(const tWindowArgs& args) {
    return MakeRef<tSystemInfoPage>(args);
}

std::span<const tWindowLayoutRecord> tSystemInfoPage::LayoutTable() { return kLayout; }

void tSystemInfoPage::CreateControls() {
    // BuildControls receives only the layout, so the arrays it fills and their size must be set
    // first.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tSystemInfoPage::InitControls() {
    // The cast gives null for an absent slot or another control type, and the setup is then
    // skipped.
    if (auto* clock = dynamic_cast<tNumberEntryControl*>(ControlAt(kCpuClock))) {
        clock->SetRange(0, kCpuClockMaximum, 0, false);
        clock->SetIntValue(0);
    }
}

void tSystemInfoPage::OnControlChanged(int16_t) { SetCpuAccounting(!CpuAccounting()); }

// Puts one number into a translated sentence: 1234 with kUsedCount reads "1234 Used" in English. A
// slot without a control is skipped.
void tSystemInfoPage::_SetLabel(int16_t slot, int32_t value, const tTextArray& sentence) {
    tControl* label = ControlAt(slot);
    if (!label) return;
    tString count;
    count.AppendInt(value);
    label->SetText(FillSentence(UiText(sentence, mLanguage), {{"count", count}}));
}

// Works in whole units of 16. With scale 100 and height 55, full scale is 6; a sample of 50 counts
// as 3 and gives 3 * 55 / 6 = 27, and a sample of 100 gives the full 55. A sample of 112 would
// give 64, more than the height, and so returns 0 instead of a clipped bar.
int32_t tSystemInfoPage::BarHeight(int32_t sample, int32_t scale, int32_t height) {
    const int32_t fullScale = scale / 16;
    // A scale below 16 becomes 0 here and would otherwise be a division by zero.
    if (fullScale == 0) return 0;
    const int32_t bar = ((sample / 16) * height) / fullScale;
    return bar > 0 && bar <= height ? bar : 0;
}

void tSystemInfoPage::Paint() {
    // Labels are set before the base class paints so that this pass shows current counts; the
    // graph follows it so that the bars are not painted over.
    _SetLabel(kMailUsed, kKernelMessagesInUse, kUsedCount);
    _SetLabel(kMailPeak, kKernelMessagesPeak, kPeakCount);
    _SetLabel(kResUsed, HandlePool().BytesInUse(), kUsedCount);
    _SetLabel(kResPeak, HandlePool().PeakBytes(), kPeakCount);
    _SetLabel(kHeapUsed, MemBytesInUse(), kUsedCount);
    _SetLabel(kHeapPeak, MemPeakBytes(), kPeakCount);
    tWindow::Paint();
    _DrawGraph();
}

void tSystemInfoPage::_DrawGraph() {
    tControl* frame = ControlAt(kGraphFrame);
    if (!frame) return;
    const tScreenRect area = frame->GetRect();
    tTestsServer& tests = TestsServer();
    // Held until the function returns, so that the indexes and the samples stay consistent while
    // the loop walks the ring.
    tMutexLock lock(tests.Mutex());
    // Full scale depends on the sampled source: the heap's extent, 200 for the handle pool, 100
    // otherwise.
    int32_t scale = 100;
    switch (tests.SampleSource()) {
        case tTestsServer::kSampleHeap:
            scale = MemHeapExtent();
            break;
        case tTestsServer::kSampleHandlePool:
            scale = 200;
            break;
        default:
            break;
    }
    // Bars stand two pixels above the frame's bottom; with 11 taken off the height, a full bar
    // reaches up to area.top + 9.
    const int32_t base = area.bottom - 2;
    const int32_t height = (area.bottom - area.top) - 11;
    mContext.SetClipRect(area);
    mContext.SetPaletteColor(0, kGraphColour);
    const int16_t oldest = tests.OldestIndex();
    int16_t index = tests.NewestIndex();
    // Goes back in time from the right edge, one pixel column per sample, until the oldest index
    // or the left margin. Equal indexes draw nothing, and the entry at the oldest index is itself
    // left out.
    for (int32_t x = area.right - 2; index != oldest && x >= area.left + 2; --x) {
        const int32_t bar = BarHeight(tests.Sample(index), scale, height);
        if (bar > 0) mContext.DrawVLine(x, base - bar, base);
        // Steps backwards round the ring: index 0 is followed by kSampleCount - 1.
        index = static_cast<int16_t>(index == 0 ? tTestsServer::kSampleCount - 1 : index - 1);
    }
}
