/*
 * Connects the card reader's port to a simulated SPI card backed by an image file. Loading the
 * setting examines the named image, reports an unusable one and stores an empty path in its place.
 * Open copies the stored path under the mutex and inserts that image; Select and Exchange then
 * pass traffic to the card until Close removes it. A path set while the port is open therefore
 * takes effect only at the next Open.
 */
#include "host/CardReaderPort.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

std::mutex _configMutex;
std::string _image;

// Says on standard error why the image gives no card; errno still holds the reason of a failed
// open.
void _SayNoCard(tSimulatedSpiCard::tInsertResult result, const std::string& image, int64_t bytes) {
    switch (result) {
        case tSimulatedSpiCard::kImageInUse:
            std::fprintf(stderr,
                         "Card reader: the card image %s is in use by another emulator; no "
                         "card.\n",
                         image.c_str());
            break;
        case tSimulatedSpiCard::kTooSmall:
            std::fprintf(stderr,
                         "Card reader: the card image %s holds %lld bytes, too few for a card "
                         "(at least %lld); no card.\n",
                         image.c_str(), static_cast<long long>(bytes),
                         static_cast<long long>(tSimulatedSpiCard::kSmallestImageBytes));
            break;
        case tSimulatedSpiCard::kNotWholeBlocks:
            std::fprintf(stderr,
                         "Card reader: the card image %s holds %lld bytes, not a whole number "
                         "of 512-byte blocks; no card.\n",
                         image.c_str(), static_cast<long long>(bytes));
            break;
        default:
            std::fprintf(stderr, "Card reader: cannot open the card image %s: %s; no card.\n",
                         image.c_str(), std::strerror(errno));
            break;
    }
}

}  // namespace

void SetCardReaderImage(const std::string& path) {
    std::lock_guard<std::mutex> lock(_configMutex);
    _image = path;
}

void LoadCardReaderImageSetting() {
    const std::string& ini = HostFileNames().settingsFile;
    std::string image =
        ini.empty() ? std::string() : tIniFile::GetString(ini, "CARD READER", "Image", "");
    if (!image.empty()) {
        int64_t bytes = 0;
        bool readOnly = false;
        const tSimulatedSpiCard::tInsertResult found =
            tSimulatedSpiCard::Examine(image, &bytes, &readOnly);
        if (found != tSimulatedSpiCard::kInserted) {
            _SayNoCard(found, image, bytes);
            // Dropping the path makes a later Open return kOpenDone with no card, without
            // reporting the image again. This holds even for an image that is merely in use now:
            // it is not tried again until a path is set anew.
            image.clear();
        } else if (readOnly) {
            std::fprintf(stderr,
                         "Card reader: the card image %s is read-only; the card is "
                         "write-protected.\n",
                         image.c_str());
        }
    }
    SetCardReaderImage(image);
}

// Returns a copy made under the lock, so that the caller's string stays valid when another thread
// replaces the path.
std::string CardReaderImage() {
    std::lock_guard<std::mutex> lock(_configMutex);
    return _image;
}

tCardReaderPort::~tCardReaderPort() { Close(); }

int32_t tCardReaderPort::Open(int16_t port) {
    // Removes the card of an earlier Open first, even when the new port number is then refused.
    Close();
    if (port != 1 && port != 2) return kOpenBadPort;
    // Set before the card is tried: without a usable image the port still counts as open, and
    // IsOpen is true after every result but kOpenBadPort.
    mOpen = true;
    const std::string image = CardReaderImage();
    if (image.empty()) return kOpenDone;
    const tSimulatedSpiCard::tInsertResult inserted = mCard.Insert(image);
    if (inserted == tSimulatedSpiCard::kInserted) return kOpenDone;
    // An image cut short since start-up is said with the size it has now.
    int64_t bytes = 0;
    bool readOnly = false;
    if (inserted == tSimulatedSpiCard::kTooSmall)
        tSimulatedSpiCard::Examine(image, &bytes, &readOnly);
    _SayNoCard(inserted, image, bytes);
    return inserted == tSimulatedSpiCard::kImageInUse ? kOpenCardInUse : kOpenNoCard;
}

void tCardReaderPort::Close() {
    mCard.Remove();
    mOpen = false;
}

// Any position other than 2, such as 0 or 1, deselects the card.
void tCardReaderPort::Select(uint8_t position) { mCard.Select(position == kCardPosition); }

uint8_t tCardReaderPort::Exchange(uint8_t out) { return IsOpen() ? mCard.Exchange(out) : 0xFF; }
