/*
 * Shows groups of NMEA sentences as check boxes over one bit mask in the beacon settings. The
 * kBoxes table drives both directions: InitControls sets the boxes from the stored mask and
 * SentenceMask builds a mask from the boxes. Nothing is stored while the user changes boxes; Close
 * does it all at once.
 */
#include "pages/setup/ConfigureNmeaPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/CheckBoxControl.h"
#include "pages/setup/SetupServices.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr tLanguageTexts kGllText = NeutralText("GLL");
constexpr tLanguageTexts kRmcRmbText = TranslatedText("RMC and RMB");
constexpr tLanguageTexts kApbText = NeutralText("APB");
constexpr tLanguageTexts kGgaText = NeutralText("GGA");
constexpr tLanguageTexts kGsaGsvText = TranslatedText("GSA and GSV");
constexpr tLanguageTexts kTitleText = TranslatedText("Configure NMEA");

using P = tConfigureNmeaPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type            slot       up          down        left right param font pct x   y    w   h  caption       help
    {kLayoutCheckBox, P::kGll,    P::kGll,    P::kRmcRmb, -1, -1, 0, 11, 0, 7,  21, 114, 16, &kGllText,    nullptr},
    {kLayoutCheckBox, P::kRmcRmb, P::kGll,    P::kApb,    -1, -1, 0, 11, 0, 7,  41, 138, 16, &kRmcRmbText, nullptr},
    {kLayoutCheckBox, P::kApb,    P::kRmcRmb, P::kGga,    -1, -1, 0, 11, 0, 7,  61, 114, 16, &kApbText,    nullptr},
    {kLayoutCheckBox, P::kGga,    P::kApb,    P::kGsaGsv, -1, -1, 0, 11, 0, 7,  81, 114, 16, &kGgaText,    nullptr},
    {kLayoutCheckBox, P::kGsaGsv, P::kGga,    P::kGsaGsv, -1, -1, 0, 11, 0, 7, 101, 134, 16, &kGsaGsvText, nullptr},
    {kLayoutTitle,    P::kTitle,  -1,         -1,         -1, -1, 0, 11, 0, 0,   0,   0,  0, &kTitleText,  nullptr},
};
// clang-format on

// Each box and the sentence bits it stands for.
struct tSentenceBox {
    int16_t slot;
    // One or more bits of mNmeaSentences; a box with two bits switches both sentences together.
    int32_t bits;
};
// Bits must not be shared between rows, or one box would also turn on another at the next opening.
constexpr tSentenceBox kBoxes[] = {
    {P::kGll, 0x01}, {P::kRmcRmb, 0x02 | 0x04}, {P::kApb, 0x08},
    {P::kGga, 0x10}, {P::kGsaGsv, 0x20 | 0x40},
};

}  // namespace

tConfigureNmeaPage::tConfigureNmeaPage(const tRefPtr<tWindow>& parent)
    : tWindow(parent, kKey, tWindowRect{0, 0, 148, 124}, 1) {}

std::span<const tWindowLayoutRecord> tConfigureNmeaPage::LayoutTable() { return kLayout; }

// Arrays and count go to the base class before the controls are built.
void tConfigureNmeaPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tConfigureNmeaPage::InitControls() {
    // Loads the whole settings object, so Close can write it back with just the mask changed.
    SetupServices().GetBeaconSettings(&mSettings);
    // One set bit is enough to check a box. A stored 0x02 checks "RMC and RMB", and closing then
    // stores 0x06.
    for (const tSentenceBox& box : kBoxes)
        if (auto* check = dynamic_cast<tCheckBoxControl*>(mSlots[box.slot].get()))
            check->mChecked = (mSettings.mNmeaSentences & box.bits) != 0;
}

int32_t tConfigureNmeaPage::SentenceMask() const {
    // Built from nothing: bits of no box are never kept.
    int32_t mask = 0;
    // GLL and GGA checked give 0x01 | 0x10 = 0x11. A missing control counts as unchecked.
    for (const tSentenceBox& box : kBoxes) {
        auto* check = dynamic_cast<tCheckBoxControl*>(mSlots[box.slot].get());
        if (check && check->mChecked) mask |= box.bits;
    }
    return mask;
}

void tConfigureNmeaPage::Close() {
    // A repeated call must not store and commit again.
    if (mCloseRequested) return;
    tWindow::Close();
    // The boxes are still read after the base Close, so the controls have to outlive that call.
    mSettings.mNmeaSentences = SentenceMask();
    // Set before the commit, which names only the record and carries no data itself.
    SetupServices().SetBeaconSettings(mSettings);
    tDataStorageClient(&mOwner).CommitSettingsRecord(kBeaconRecord, 0);
}
