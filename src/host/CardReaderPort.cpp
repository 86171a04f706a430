#include "host/CardReaderPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

std::mutex _configMutex;
std::string _image;
std::string _lockFile;

std::string _LockPath(int16_t port) {
    std::lock_guard<std::mutex> lock(_configMutex);
    if (!_lockFile.empty()) return _lockFile;
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    std::string path = folder && *folder ? folder : "/tmp";
    return path + "/card-reader-lpt" + std::to_string(port) + "-" + std::to_string(getuid()) +
           ".lock";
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

void SetCardReaderLockFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(_configMutex);
    _lockFile = path;
}

tCardReaderPort::~tCardReaderPort() { Close(); }

int32_t tCardReaderPort::Open(int16_t port) {
    Close();
    if (port != 1 && port != 2) return kOpenBadPort;
    const int file = open(_LockPath(port).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) return kOpenNoDevice;
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return kOpenInUse;
    }
    mLockFile = file;
    const std::string image = CardReaderImage();
    if (!image.empty()) mCard.Insert(image);
    return kOpenDone;
}

void tCardReaderPort::Close() {
    mCard.Remove();
    if (mLockFile >= 0) {
        flock(mLockFile, LOCK_UN);
        close(mLockFile);
    }
    mLockFile = -1;
}

void tCardReaderPort::Select(uint8_t position) { mCard.Select(position == kCardPosition); }

uint8_t tCardReaderPort::Exchange(uint8_t out) { return IsOpen() ? mCard.Exchange(out) : 0xFF; }
