/*
 * Puts the format question as soon as the window opens and acts on the answer. The static methods
 * keep the running label number in a settings record and turn it into a label; the card
 * information page uses them too, so both ways of formatting share one sequence.
 */
#include "pages/storage/CardPopup.h"

#include "base/streams/ByteStream.h"
#include "base/text/TextCatalogue.h"
#include "pages/storage/CardStorage.h"
#include "pages/storage/StorageTexts.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"

namespace {

constexpr tUiText kQuestion = TranslatedText("Question");
constexpr tUiText kFormatQuestion =
    TranslatedText("Unformatted MMC card found. Format this MMC card?");
constexpr tUiText kCard = TranslatedText("Card");
constexpr int32_t kLabelNumbers = 1000;

}  // namespace

tCardPopup::tCardPopup(const tRefPtr<tWindow>& parent, int16_t device)
    : tWindow(parent, kKey, tWindowRect{0, 0, 0, 0}, 0), mDevice(device) {}

void tCardPopup::AfterOpen() {
    tWindow::AfterOpen();
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kQuestion, mLanguage),
                   UiText(kFormatQuestion, mLanguage), storagetexts::kQuestionIcon, 0, 1, 2,
                   UiText(storagetexts::kYes, mLanguage), UiText(storagetexts::kNo, mLanguage));
}

int32_t tCardPopup::NextLabelNumber(const tMailboxAddress* owner) {
    tByteStream stream;
    // A record that cannot be read starts the numbering at 1.
    if (tDataStorageClient(owner).ReadSettingsRecord(kLabelRecord, 0, stream) != 0) return 1;
    int32_t number = 0;
    stream.ReadInt32(&number);
    return stream.EndOfData() ? 1 : number;
}

void tCardPopup::StoreNextLabelNumber(const tMailboxAddress* owner, int32_t number) {
    tDataStorageClient store(owner);
    tByteStream next;
    next.WriteInt32(number);
    // The new value is written first and then committed under the same record key.
    store.WriteSettingsRecord(kLabelRecord, 0, next);
    store.CommitSettingsRecord(kLabelRecord, 0);
}

tString tCardPopup::NumberedLabel(int32_t number, int32_t language) {
    tString label = UiText(kCard, language);
    label.AppendChar(' ');
    // The second modulo keeps a negative number in range: 1000 gives 0, 1001 gives 1 and -1 gives
    // 999.
    label.AppendInt(((number % kLabelNumbers) + kLabelNumbers) % kLabelNumbers);
    return label;
}

void tCardPopup::OnMessageBoxAnswer(int16_t answer) {
    if (mDevice >= 0 && answer == storagetexts::kAnswerYes) {
        const int32_t number = NextLabelNumber(&mOwner);
        // The number is stored before the format, so it is used up even if the format fails. The
        // card information page stores it only after success.
        StoreNextLabelNumber(&mOwner, number + 1);
        // The result is not shown: the card's state shows at the next refresh.
        CardStorage().FormatVolume(mDevice, NumberedLabel(number, mLanguage));
    }
    Close();
}
