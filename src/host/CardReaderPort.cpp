#include "host/CardReaderPort.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

std::mutex _configMutex;
std::string _image;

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
        // Opened without O_CREAT: a wrong path must not leave a new file behind.
        const int file = open(image.c_str(), O_RDWR | O_CLOEXEC);
        if (file < 0) {
            std::fprintf(stderr, "Card reader: cannot open the card image %s; no card.\n",
                         image.c_str());
            image.clear();
        } else {
            close(file);
        }
    }
    SetCardReaderImage(image);
}

std::string CardReaderImage() {
    std::lock_guard<std::mutex> lock(_configMutex);
    return _image;
}

tCardReaderPort::~tCardReaderPort() { Close(); }

int32_t tCardReaderPort::Open(int16_t port) {
    Close();
    if (port != 1 && port != 2) return kOpenBadPort;
    mOpen = true;
    const std::string image = CardReaderImage();
    if (image.empty()) return kOpenDone;
    if (mCard.Insert(image) == tSimulatedSpiCard::kImageInUse) {
        std::fprintf(stderr,
                     "Card reader: the card image %s is in use by another emulator; no card.\n",
                     image.c_str());
        return kOpenCardInUse;
    }
    return kOpenDone;
}

void tCardReaderPort::Close() {
    mCard.Remove();
    mOpen = false;
}

void tCardReaderPort::Select(uint8_t position) { mCard.Select(position == kCardPosition); }

uint8_t tCardReaderPort::Exchange(uint8_t out) { return IsOpen() ? mCard.Exchange(out) : 0xFF; }
