/*
 * Edits the settings of the communication port and keeps its conflicting protocol choices apart.
 * InitControls copies the stored settings into the controls and hides the DGPS rows. Each change
 * runs through OnControlChanged, which first clears the boxes that clash with the new choice, then
 * gathers the controls into mSettings and hands them to the setup services. Close therefore has
 * nothing to collect and only commits the record. The two buttons open child pages with this page
 * as their parent.
 */
#include "pages/setup/ComPortPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/CheckBoxControl.h"
#include "graphics/controls/DropDownControl.h"
#include "pages/setup/ConfigureDgpsPage.h"
#include "pages/setup/ConfigureNmeaPage.h"
#include "pages/setup/SetupServices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kBaudText = TranslatedText("Baud Rate");
constexpr tLanguageTexts kNmeaInputText = TranslatedText("NMEA Input");
constexpr tLanguageTexts kNmeaGpsInputText = TranslatedText("NMEA GPS Input");
constexpr tLanguageTexts kNmeaOutputText = TranslatedText("NMEA Output");
constexpr tLanguageTexts kConfigureNmeaText = TranslatedText("Configure NMEA");
constexpr tLanguageTexts kTqrText = TranslatedText("TQR Protocol");
constexpr tLanguageTexts kMagnavoxText = NeutralText("Magnavox DGPS");
constexpr tLanguageTexts kStarlinkText = NeutralText("Starlink DGPS");
constexpr tLanguageTexts kConfigureDgpsText = TranslatedText("Configure DGPS");
constexpr tLanguageTexts kTitleText = TranslatedText("Communication Port");
constexpr tLanguageTexts kBaudHelp =
    TranslatedText("Sets the speed at which data is sent over this communications port.");
// Shared by the NMEA Input and NMEA GPS Input boxes, so a new wording shows up on both.
constexpr tLanguageTexts kInputHelp =
    TranslatedText("Accept input data in the NMEA 0183 v2.0 standard format.");
constexpr tLanguageTexts kOutputHelp =
    TranslatedText("Output data in the NMEA 0183 v2.0 standard format.");
constexpr tLanguageTexts kConfigureNmeaHelp =
    TranslatedText("Set the NMEA 0183 messages which are output when NMEA Output is enabled.");
constexpr tLanguageTexts kMagnavoxHelp = TranslatedText(
    "Use a DGPS receiver accepting Magnavox (binary) DGPS commands on this "
    "communications port.");
constexpr tLanguageTexts kStarlinkHelp = TranslatedText(
    "Use a DGPS receiver accepting Starlink (NMEA) DGPS commands on this "
    "communications port.");
constexpr tLanguageTexts kConfigureDgpsHelp =
    TranslatedText("Set the tuning frequency and bit rate for a connected DGPS receiver.");

using P = tComPortPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot                up                  down                left right param font pct  x    y    w    h  caption              help
    {kLayoutDropDown, P::kBaudRate,       P::kBaudRate,       P::kNmeaInput,      -1, -1, 0, 11, 0, 12,  18, 153, 43, &kBaudText,          &kBaudHelp},
    {kLayoutCheckBox, P::kNmeaInput,      P::kBaudRate,       P::kNmeaGpsInput,   -1, -1, 0, 11, 0, 12,  64, 153, 16, &kNmeaInputText,     &kInputHelp},
    {kLayoutCheckBox, P::kNmeaGpsInput,   P::kNmeaInput,      P::kNmeaOutput,     -1, -1, 0, 11, 0, 12,  84, 153, 16, &kNmeaGpsInputText,  &kInputHelp},
    {kLayoutCheckBox, P::kNmeaOutput,     P::kNmeaGpsInput,   P::kConfigureNmea,  -1, -1, 0, 11, 0, 12, 104, 153, 16, &kNmeaOutputText,    &kOutputHelp},
    {kLayoutButton,   P::kConfigureNmea,  P::kNmeaOutput,     P::kTqrProtocol,    -1, -1, 0, 11, 0,  6, 122, 161, 25, &kConfigureNmeaText, &kConfigureNmeaHelp},
    {kLayoutCheckBox, P::kTqrProtocol,    P::kConfigureNmea,  P::kMagnavoxDgps,   -1, -1, 0, 11, 0, 12, 152, 153, 17, &kTqrText,           &kOutputHelp},
    {kLayoutCheckBox, P::kMagnavoxDgps,   P::kTqrProtocol,    P::kStarlinkDgps,   -1, -1, 0, 11, 0, 12, 172, 153, 16, &kMagnavoxText,      &kMagnavoxHelp},
    {kLayoutCheckBox, P::kStarlinkDgps,   P::kMagnavoxDgps,   P::kConfigureDgps,  -1, -1, 0, 11, 0, 12, 191, 153, 16, &kStarlinkText,      &kStarlinkHelp},
    {kLayoutButton,   P::kConfigureDgps,  P::kStarlinkDgps,   P::kConfigureDgps,  -1, -1, 0, 11, 0,  6, 210, 161, 25, &kConfigureDgpsText, &kConfigureDgpsHelp},
    {kLayoutTitle,    P::kTitle,          -1,                 -1,                 -1, -1, 0, 11, 0,  0,   0,   0,  0, &kTitleText,         nullptr},
};
// clang-format on

constexpr const char* kBaudTexts[] = {"1200",  "2400",  "4800",  "9600",
                                      "19200", "38400", "57600", "115200"};
// The drop-down offers at most this many rates.
constexpr int16_t kMostBaudEntries = 11;
// The page ends where the hidden DGPS choices would begin.
constexpr int16_t kShortHeight = 173;

}  // namespace

// Built as short as it is shown, so that GroupManager composes the screen below it: the DGPS
// rows it would need the full height for are hidden on this unit.
tComPortPage::tComPortPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, kShortHeight}, 0, args.owner, args.mutex,
              args.context, args.manager, args.language) {}

tRefPtr<tWindow> tComPortPage::Make(const tWindowArgs& args) { return MakeRef<tComPortPage>(args); }

std::span<const tWindowLayoutRecord> tComPortPage::LayoutTable() { return kLayout; }

void tComPortPage::CreateControls() {
    // These must be set before BuildControls, which is passed only the layout. The helpers below
    // use mSlots directly, which is the same storage.
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// An absent slot or a control that is not a check box counts as unchecked.
bool tComPortPage::_Checked(int16_t slot) const {
    auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[slot].get());
    return box && box->mChecked;
}

// Sets the field directly, without going through OnControlChanged, so clearing one box there does
// not start another round of exclusions. It does not redraw either; the caller has to see to that.
void tComPortPage::_Check(int16_t slot, bool checked) {
    if (auto* box = dynamic_cast<tCheckBoxControl*>(mSlots[slot].get())) box->mChecked = checked;
}

// The pointer is tested first, so an empty slot counts as not shown.
bool tComPortPage::_Shown(int16_t slot) const { return mSlots[slot] && mSlots[slot]->mVisible; }

void tComPortPage::InitControls() {
    SetupServices().GetPortSettings(&mSettings);
    if (auto* baud = dynamic_cast<tDropDownControl*>(mSlots[kBaudRate].get())) {
        // Cleared first so that a repeated initialisation does not list the rates twice.
        baud->Clear();
        // The table's eight entries end the loop at present; the other limit matters only if the
        // table grows beyond it.
        for (int16_t i = 0; i < static_cast<int16_t>(std::size(kBaudTexts)) && i < kMostBaudEntries;
             ++i)
            baud->AddItem(tString(kBaudTexts[i]));
        // The stored baud index is a position in kBaudTexts, so 3 selects "9600". The order of
        // that table must not change.
        baud->SetSelection(static_cast<int16_t>(mSettings.mBaudIndex));
    }
    _Check(kNmeaInput, mSettings.mNmeaInput);
    _Check(kNmeaGpsInput, mSettings.mNmeaGpsInput);
    _Check(kNmeaOutput, mSettings.mNmeaOutput);
    // The two DGPS boxes are loaded although they are hidden below, because OnControlChanged
    // writes their state back with the rest. Without this, changing only the baud rate would clear
    // both stored flags.
    _Check(kMagnavoxDgps, mSettings.mMagnavoxDgps);
    _Check(kStarlinkDgps, mSettings.mStarlinkDgps);
    // This unit has no DGPS choices on this port: hidden, they are neither drawn nor reached.
    for (int16_t slot : {kTqrProtocol, kMagnavoxDgps, kStarlinkDgps, kConfigureDgps})
        if (mSlots[slot]) mSlots[slot]->mVisible = false;
    // Height and bottom edge have to change together. The bottom is inclusive: with mY at 0 and a
    // height of 173 it is 172.
    mH = kShortHeight;
    mBottom = static_cast<int16_t>(mY + mH - 1);
    mFullScreen = 0;
}

void tComPortPage::OnControlChanged(int16_t slot) {
    // Only the box that was just ticked clears others; unticking one changes nothing else. NMEA
    // Input excludes both DGPS choices, while NMEA Output excludes Magnavox alone, so NMEA Output
    // and Starlink can be on together.
    switch (slot) {
        case kNmeaInput:
            // Also while the DGPS choices are hidden: the stored record never holds both.
            if (_Checked(kNmeaInput)) {
                _Check(kMagnavoxDgps, false);
                _Check(kStarlinkDgps, false);
            }
            break;
        case kNmeaOutput:
            if (_Shown(kNmeaOutput) && _Checked(kNmeaOutput)) _Check(kMagnavoxDgps, false);
            break;
        // Magnavox takes the port for itself in both directions, so it clears NMEA Input, NMEA
        // Output and Starlink.
        case kMagnavoxDgps:
            if (_Shown(kMagnavoxDgps) && _Checked(kMagnavoxDgps)) {
                _Check(kNmeaInput, false);
                _Check(kNmeaOutput, false);
                _Check(kStarlinkDgps, false);
            }
            break;
        // Clears NMEA Input and Magnavox but leaves NMEA Output as it is, matching the NMEA Output
        // case above.
        case kStarlinkDgps:
            if (_Shown(kStarlinkDgps) && _Checked(kStarlinkDgps)) {
                _Check(kNmeaInput, false);
                _Check(kMagnavoxDgps, false);
            }
            break;
        // The baud rate and NMEA GPS Input clash with nothing, but they still reach the store
        // below.
        default:
            break;
    }
    // Without a drop-down the index loaded by InitControls is kept.
    if (auto* baud = dynamic_cast<tDropDownControl*>(mSlots[kBaudRate].get()))
        mSettings.mBaudIndex = baud->GetSelection();
    // Read only after the exclusions above, so the stored settings already reflect the cleared
    // boxes.
    mSettings.mNmeaOutput = _Checked(kNmeaOutput);
    mSettings.mNmeaGpsInput = _Checked(kNmeaGpsInput);
    mSettings.mNmeaInput = _Checked(kNmeaInput);
    mSettings.mMagnavoxDgps = _Checked(kMagnavoxDgps);
    mSettings.mStarlinkDgps = _Checked(kStarlinkDgps);
    SetupServices().SetPortSettings(mSettings);
    // Boxes cleared by _Check changed only in memory and need this redraw to show it.
    Invalidate();
}

void tComPortPage::OnButtonPressed(int16_t slot) {
    // The new page gets a counted reference to this one as its parent; the reference returned by
    // MakeRef is not kept here.
    if (slot == kConfigureNmea)
        MakeRef<tConfigureNmeaPage>(tRefPtr<tWindow>(this));
    else if (slot == kConfigureDgps)
        MakeRef<tConfigureDgpsPage>(tRefPtr<tWindow>(this));
}

void tComPortPage::Close() {
    // Once a close has been requested, a further call neither closes nor commits again.
    if (mCloseRequested) return;
    tWindow::Close();
    tDataStorageClient(&mOwner).CommitSettingsRecord(kSerialPortRecord, 0);
}
