/*
 * Runs a transfer of user data to or from a memory card as a dialogue: InitControls looks for a
 * card and asks which way, OnMessageBoxAnswer sets the mode, and OnButtonPressed hands a query to
 * the query broker. The broker's events then come back through OnEvent, which moves the progress
 * bar and shows the result. mLoadMode decides which controls are visible and what ReloadSettings
 * looks for: user data files to load, or a card to save to. The message boxes share one answer
 * handler, so mQuestionPending and mOldFileId tell it which question was answered.
 */
#include "pages/transfer/TransferMyDataPage.h"

#include <iterator>

#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/DropDownControl.h"
#include "graphics/controls/ProgressControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/storage/CardStorage.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kSaveText = TranslatedText("Save");
constexpr tLanguageTexts kFileListText = TranslatedText("User Data File");
constexpr tLanguageTexts kFileNameText = TranslatedText("File name");
constexpr tLanguageTexts kLoadingText = TranslatedText("Loading");
constexpr tLanguageTexts kLoadText = TranslatedText("Load");
constexpr tLanguageTexts kTitleText = TranslatedText("Transfer My Data");

using P = tTransferMyDataPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot          up           down         left         right        param font pct x   y    w    h  caption          help
    {kLayoutButton,     P::kSave,     P::kLoad,    P::kSave,    P::kSave,    P::kSave,     0,   11,  0, 8,  72, 163, 25, &kSaveText,     nullptr},
    {kLayoutDropDown,   P::kFileList, P::kFileList, P::kFileName, P::kFileList, P::kFileList, 0, 11,  0, 4,  24, 170, 39, &kFileListText, nullptr},
    {kLayoutTextEntry,  P::kFileName, P::kFileList, P::kLoad,   P::kFileName, P::kFileName, 0,   11,  0, 4,  24, 170, 39, &kFileNameText, nullptr},
    {kLayoutProgress,   P::kProgress, -1,          -1,          -1,          -1,           0,   11,  0, 4, 108, 170, 39, &kLoadingText,  nullptr},
    {kLayoutButton,     P::kLoad,     P::kFileName, P::kSave,   P::kLoad,    P::kLoad,     0,   11,  0, 8,  72, 163, 25, &kLoadText,     nullptr},
    {kLayoutTitle,      P::kTitle,    -1,          -1,          -1,          -1,           0,   11,  0, 0,   0,   0,  0, &kTitleText,    nullptr},
};
// clang-format on

constexpr int32_t kEvents[] = {P::kLoadProgressEvent, P::kLoadDoneEvent, P::kSaveProgressEvent,
                               P::kSaveDoneEvent};

constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kNotice = TranslatedText("Notice");
constexpr tUiText kQuestion = TranslatedText("Question");
constexpr tUiText kNoCard = NeutralText("You must first insert an MMC card.");
constexpr tUiText kWhichWay = TranslatedText("Transfer data which way?");
constexpr tUiText kLoadButton = TranslatedText("Load");
constexpr tUiText kSaveButton = TranslatedText("Save");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");
constexpr tUiText kDefaultName = TranslatedText("Data");
constexpr tUiText kExtension = NeutralText(".usr");
constexpr tUiText kNoFiles = TranslatedText("No files saved");
constexpr tUiText kLoading = TranslatedText("Loading");
constexpr tUiText kSaving = TranslatedText("Saving");
constexpr tUiText kIllegalName = TranslatedText(
    "The file name you entered is not legal.\nThe file name must not contain spaces and certain "
    "punctuation marks are not allowed.");
constexpr tUiText kOverwrite = TranslatedText("File exists. Do you wish to overwrite?");
constexpr tUiText kLoaded = TranslatedText("User data loaded successfully.");
constexpr tUiText kNotFound = TranslatedText("User data file was not found on the selected MMC card.");
constexpr tUiText kIncompatible =
    TranslatedText("User data file version is not compatible with the current unit software version.");
constexpr tUiText kPartlyLoaded = TranslatedText(
    "There is not enough data storage left for all the user data.  Some data was not loaded.");
constexpr tUiText kSaved = TranslatedText("User data saved successfully.");
constexpr tUiText kCardFull =
    TranslatedText("There is not enough space on the selected MMC card to store the user data.");

constexpr int32_t kNoticeSymbol = 70;
constexpr int32_t kErrorSymbol = 71;
constexpr int32_t kQuestionSymbol = 72;
constexpr int32_t kNoticeTimeMs = 5000;
// Load and Yes share the value 1, Save and No the value 2. The number alone does not tell the
// questions apart; OnMessageBoxAnswer checks mQuestionPending first.
constexpr int16_t kAnswerLoad = 1;
constexpr int16_t kAnswerSave = 2;
constexpr int16_t kAnswerYes = 1;
constexpr int16_t kAnswerNo = 2;

// Device kinds that hold a card: card images, SPI cards, the host card drive and kind 7.
bool _CardKind(int32_t kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 7; }

tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

}  // namespace

std::span<const tWindowLayoutRecord> tTransferMyDataPage::LayoutTable() { return kLayout; }

tTransferMyDataPage::tTransferMyDataPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {
    // The count is taken from the array itself, so an event added to kEvents is counted at once.
    // It also needs a case in OnEvent, whose default branch returns without repainting.
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
}

tRefPtr<tWindow> tTransferMyDataPage::Make(const tWindowArgs& args) {
    return MakeRef<tTransferMyDataPage>(args);
}

// As the base works on the page's own arrays, they are handed over before the layout table is
// built.
void tTransferMyDataPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// A slot counts as a card only if the lookup succeeds, the kind is one that holds cards, and the
// device is both present and formatted. The kind is written in either case, so callers must look
// at the return value before using it.
bool tTransferMyDataPage::_IsCard(int16_t slot, int32_t* kind) const {
    tDeviceInfo info;
    const bool known = CardStorage().DeviceInfo(slot, info) == 0;
    *kind = info.kind;
    return known && _CardKind(info.kind) && info.present && info.formatted;
}

void tTransferMyDataPage::InitControls() {
    const tRefPtr<tWindow> self(this);
    bool card = false;
    const int16_t devices = CardStorage().DeviceCount();
    // One usable card is enough to ask the question, so the search ends at the first.
    // ReloadSettings later makes its own choice of device.
    for (int16_t slot = 0; slot < devices && !card; ++slot) {
        int32_t kind = -1;
        card = _IsCard(slot, &kind);
    }
    if (!card) {
        ShowMessageBox(self, UiText(kError, mLanguage), UiText(kNoCard, mLanguage), kErrorSymbol, 0,
                       1, 0, tString());
        Close();
    } else {
        ShowMessageBox(self, UiText(kQuestion, mLanguage), UiText(kWhichWay, mLanguage),
                       kQuestionSymbol, 0, 1, kAnswerLoad, UiText(kLoadButton, mLanguage),
                       UiText(kSaveButton, mLanguage));
    }
    // The entry starts with a translated default name without extension; OnButtonPressed adds
    // that.
    if (auto* entry = dynamic_cast<tTextEntryControl*>(mSlots[kFileName].get()))
        entry->SetText(UiText(kDefaultName, mLanguage));
    mBusy = 0;
    if (mSlots[kProgress]) mSlots[kProgress]->mVisible = false;
    // Load mode is provisional until the question is answered. mQuestionPending is still set here,
    // so Paint draws nothing of it.
    _SetMode(true);
    ReloadSettings();
}

// The file list and the name entry have the same rectangle in kLayout, and so do the two buttons.
// One of each pair must therefore be hidden whenever the other is shown.
void tTransferMyDataPage::_SetMode(bool load) {
    mLoadMode = load ? 1 : 0;
    const auto show = [&](int16_t slot, bool visible) {
        if (mSlots[slot]) mSlots[slot]->mVisible = visible;
    };
    show(kFileList, load);
    show(kLoad, load);
    show(kFileName, !load);
    show(kSave, !load);
}

void tTransferMyDataPage::_EnableButtons(bool enabled) {
    if (mSlots[kLoad]) mSlots[kLoad]->mEnabled = enabled;
    if (mSlots[kSave]) mSlots[kSave]->mEnabled = enabled;
}

// Starts from nothing each time: the save target, the pending overwrite and the listed files are
// dropped, then looked up again for the current mode. mLoadMode must be set before the call.
void tTransferMyDataPage::ReloadSettings() {
    mSaveDevice = -1;
    mOldFileId = -1;
    mFileName = tString();
    mCardFound = 0;
    mFileCount = 0;
    mFileDevices.clear();
    auto* list = dynamic_cast<tDropDownControl*>(mSlots[kFileList].get());
    if (list) list->Clear();
    tCardStorage& card = CardStorage();
    const int16_t devices = card.DeviceCount();
    if (devices > 0) {
        if (mLoadMode) {
            const int16_t files = card.FileCount();
            for (int16_t n = 0; n < files; ++n) {
                const tFileInfo info = card.FileInfo(n);
                // Catalogue entries without a file and files of other kinds are left out, so a row
                // number in the list is not a catalogue number.
                if (info.fileId < 0 || info.kind != kUserDataFileKind) continue;
                if (list) list->AddItem(info.name);
                // Grows in step with the list, so the selected row is the index of its device.
                // Adding to one without the other would load from the wrong card.
                mFileDevices.push_back(info.slot);
                mDevice = info.slot;
                ++mFileCount;
            }
            if (mFileCount > 0 && list) list->SetSelection(0);
        } else {
            // Kinds 2 and 3 are preferred: the first such card ends the search, otherwise the last
            // card found is kept. Usable cards of kinds 4, 2 and 7 in slots 0 to 2 give slot 1;
            // kinds 4 and 7 in slots 0 and 1 also give slot 1, by running to the end.
            int16_t found = -1;
            for (int16_t slot = 0; slot < devices; ++slot) {
                int32_t kind = -1;
                if (!_IsCard(slot, &kind)) continue;
                found = slot;
                if (kind == 2 || kind == 3) break;
            }
            if (found >= 0) {
                mDevice = found;
                mCardFound = 1;
            }
        }
    }
    if (mLoadMode && mSlots[kFileName]) mSlots[kFileName]->mVisible = false;
    // Each mode has its own test for having nothing to work on: no listed file when loading, no
    // card when saving.
    const bool nothing = mLoadMode ? mFileCount == 0 : mCardFound == 0;
    if (list) {
        // The placeholder row has no device in mFileDevices. mFileCount stays 0 with it, which
        // makes OnButtonPressed refuse a load.
        if (nothing) {
            list->Clear();
            list->AddItem(UiText(kNoFiles, mLanguage));
            list->SetSelection(0);
        }
        list->mEditOnEnter = !nothing;
    }
    // A reload during a transfer must not bring the buttons back, hence the test of mBusy as well.
    _EnableButtons(!nothing && !mBusy);
    Invalidate();
}

void tTransferMyDataPage::OnMessageBoxAnswer(int16_t answer) {
    // The first answer picks the direction. The flag is cleared before the reload so that the page
    // may paint, and _SetMode comes before ReloadSettings, which reads the mode. An answer that is
    // neither Load nor Save closes the page.
    if (mQuestionPending) {
        if (answer == kAnswerLoad) {
            mQuestionPending = 0;
            _SetMode(true);
            mFocus = kFileList;
            ReloadSettings();
        } else if (answer == kAnswerSave) {
            mQuestionPending = 0;
            _SetMode(false);
            tWindow::OnDownKey(true);
            tWindow::OnDownKey(false);
            mFocus = kFileName;
            ReloadSettings();
        } else {
            Close();
        }
        return;
    }
    // From here on an answer matters only as a Yes to the overwrite question. With mOldFileId at
    // -1 no such question is open, and the answer to a notice or error box changes nothing.
    if (answer != kAnswerYes || mOldFileId < 0) return;
    // The save replaces the old file once the new one is written whole: a save cut short (the
    // unit switched off, the emulator killed) leaves the old file as it was.
    mOldFileId = -1;
    _StartSave();
}

void tTransferMyDataPage::_ShowProgress(const tString& caption) {
    auto* bar = dynamic_cast<tProgressControl*>(mSlots[kProgress].get());
    if (!bar) return;
    bar->SetText(caption);
    // Set back to 0 so that a second transfer does not open with the percentage the first one
    // ended on.
    bar->mPercent = 0;
    bar->mVisible = true;
    Invalidate();
}

void tTransferMyDataPage::OnButtonPressed(int16_t slot) {
    if (slot != kLoad && slot != kSave) return;
    tString name;
    if (slot == kLoad) {
        const auto* list = dynamic_cast<const tDropDownControl*>(mSlots[kFileList].get());
        const int16_t row = list ? list->GetSelection() : -1;
        // The row must have a device behind it, which rules out an empty selection and the "No
        // files saved" placeholder.
        if (mFileCount <= 0 || row < 0 || row >= static_cast<int16_t>(mFileDevices.size())) return;
        name = list->GetSelectedText();
        tSearchQuery query;
        query.mSections = kAllSections;
        // The device comes from the chosen row and not from mDevice, which after a load-mode
        // reload holds the device of the last file listed.
        query.mDevice = static_cast<uint16_t>(mFileDevices[row]);
        query.mFileName = name;
        Broker().LoadUserDataFile(query);
        _ShowProgress(UiText(kLoading, mLanguage));
        mBusy = 1;
        _EnableButtons(false);
        return;
    }
    if (!mCardFound) return;
    if (const auto* entry = dynamic_cast<const tTextEntryControl*>(mSlots[kFileName].get()))
        entry->GetText(&name);
    // The extension is added before the name is checked and compared, so both steps see the name
    // as it will be stored: "Data" becomes "Data.usr".
    name += UiText(kExtension, mLanguage);
    // Name, sections and device are kept in members because the save may start later, from the
    // answer to the overwrite question, when the locals here are gone.
    mFileName = name;
    mSections = kAllSections;
    mSaveDevice = mDevice;
    tCardStorage& card = CardStorage();
    if (card.IsValidFileName(mSaveDevice, name) != 0) {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kError, mLanguage),
                       UiText(kIllegalName, mLanguage), kErrorSymbol, 0, 1, 0, tString());
        return;
    }
    const int16_t files = card.FileCount();
    for (int16_t n = 0; n < files; ++n) {
        const tFileInfo info = card.FileInfo(n);
        // Only a file of the same name on the target device is a conflict; the same name on
        // another card is passed over.
        if (info.fileId < 0 || info.slot != mSaveDevice || !(info.name == name)) continue;
        // A file id of 0 or more marks the overwrite question as open. The function returns here,
        // and a Yes in OnMessageBoxAnswer starts the save.
        mOldFileId = info.fileId;
        ShowMessageBox(tRefPtr<tWindow>(this), name, UiText(kOverwrite, mLanguage), kQuestionSymbol,
                       0, 1, kAnswerNo, UiText(kYes, mLanguage), UiText(kNo, mLanguage));
        return;
    }
    _StartSave();
    mBusy = 1;
    _EnableButtons(false);
}

// Works from mFileName, mSections and mSaveDevice, which OnButtonPressed must have filled in.
void tTransferMyDataPage::_StartSave() {
    int32_t time = 0;
    {
        // The valid flag and the time are read under one lock so that they belong together. The
        // block ends before the broker is called, so the monitor's mutex is not held during the
        // request. Without a valid clock the creation value is 0.
        tMutexLock lock(NavigationMonitor().Mutex());
        if (NavigationMonitor().mClockValid) time = NavigationMonitor().mLocalTime.ToSeconds();
    }
    tSearchQuery query;
    query.mSections = mSections;
    query.mDevice = static_cast<uint16_t>(mSaveDevice);
    query.mFileName = mFileName;
    query.mCreationValue = time;
    Broker().SaveUserDataFile(query);
    _ShowProgress(UiText(kSaving, mLanguage));
}

// Only the success notice is given a time, kNoticeTimeMs; errors pass 0 in its place.
void tTransferMyDataPage::_ShowResult(bool error, const tString& text) {
    if (error)
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kError, mLanguage), text, kErrorSymbol, 0, 1,
                       0, tString());
    else
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kNotice, mLanguage), text, kNoticeSymbol,
                       kNoticeTimeMs, 1, 0, tString());
}

void tTransferMyDataPage::OnEvent(int32_t event) {
    tQueryBroker& broker = Broker();
    int16_t progress = 0;
    int32_t result = 0;
    {
        // Progress and result are copied under the broker's mutex, and the lock is released before
        // any control is changed or message box shown.
        tMutexLock lock(broker.Mutex());
        const bool load = event == kLoadProgressEvent || event == kLoadDoneEvent;
        progress = load ? broker.LoadProgress() : broker.SaveProgress();
        result = load ? broker.LoadResult() : broker.SaveResult();
    }
    auto* bar = dynamic_cast<tProgressControl*>(mSlots[kProgress].get());
    switch (event) {
        case kLoadProgressEvent:
        case kSaveProgressEvent:
            // The bar takes the number as it comes; the repaint follows at the end of the
            // function.
            if (bar) bar->mPercent = progress;
            break;
        case kLoadDoneEvent:
            // Cleared ahead of the check at the end, which is what lets the buttons come back
            // after the result is shown.
            mBusy = 0;
            if (bar) bar->mVisible = false;
            if (result == 0) _ShowResult(false, UiText(kLoaded, mLanguage));
            if (result == 1) _ShowResult(true, UiText(kNotFound, mLanguage));
            if (result == 2) _ShowResult(true, UiText(kIncompatible, mLanguage));
            // A load that ran out of room is reported as an error even though part of the data is
            // in. A result outside 0 to 3 ends the transfer without a message.
            if (result == 3) _ShowResult(true, UiText(kPartlyLoaded, mLanguage));
            break;
        case kSaveDoneEvent:
            mBusy = 0;
            if (bar) bar->mVisible = false;
            if (result == 0) _ShowResult(false, UiText(kSaved, mLanguage));
            if (result == 1) _ShowResult(true, UiText(kCardFull, mLanguage));
            break;
        default:
            return;
    }
    // Progress events pass through here too, so the buttons are left alone while mBusy is set.
    if (!mBusy) _EnableButtons(true);
    Invalidate();
}

void tTransferMyDataPage::OnExitKey(bool pressed) {
    // During a transfer EXIT is swallowed: the press beeps, the release does nothing, and neither
    // reaches the base, so the page stays open for the done event.
    if (mBusy) {
        if (pressed) Beep();
        return;
    }
    tWindow::OnExitKey(pressed);
}

void tTransferMyDataPage::Paint() {
    // Until a direction is chosen the controls show a provisional mode, so nothing is drawn behind
    // the question.
    if (mQuestionPending) return;
    tWindow::Paint();
}
