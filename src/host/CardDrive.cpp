#include "host/CardDrive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "host/HostFileNames.h"
#include "host/IniFile.h"

namespace {

std::mutex gFinderMutex;
std::function<bool(tCardDriveVolume&)> gFinder;

// Mount points in mountinfo escape blanks and other bytes as \ooo.
std::string _Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Labels under /dev/disk/by-label escape bytes as \xHH.
std::string _UnescapeHex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool _ReadFlag(const std::string& path) {
    std::ifstream in(path);
    int value = 0;
    return in >> value && value != 0;
}

// The removable flag of the block device or, for a partition, of its disk.
bool _IsRemovable(unsigned major, unsigned minor) {
    const std::string base =
        "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    if (_ReadFlag(base + "/removable")) return true;
    return _ReadFlag(base + "/../removable");
}

// The name of the link in folder that resolves to the device path; empty when none does.
std::string _LinkNameFor(const char* folder, const std::string& device) {
    DIR* dir = opendir(folder);
    if (!dir) return {};
    std::string found;
    char resolvedDevice[PATH_MAX];
    if (!realpath(device.c_str(), resolvedDevice)) {
        closedir(dir);
        return {};
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string link = std::string(folder) + "/" + entry->d_name;
        char resolved[PATH_MAX];
        if (realpath(link.c_str(), resolved) && std::string(resolved) == resolvedDevice) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool _FindRemovableVolume(tCardDriveVolume& out) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint;
        fields >> id >> parent >> numbers >> root >> mountPoint;
        std::string word;
        while (fields >> word && word != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        unsigned major = 0;
        unsigned minor = 0;
        if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2) continue;
        if (source.rfind("/dev/", 0) != 0 || !_IsRemovable(major, minor)) continue;
        out.folder = _Unescape(mountPoint);
        out.label = _UnescapeHex(_LinkNameFor("/dev/disk/by-label", source));
        const std::string uuid = _LinkNameFor("/dev/disk/by-uuid", source);
        out.identity = CardIdentityOf(uuid.empty() ? numbers + mountPoint : uuid);
        return true;
    }
    return false;
}

bool _FindCardDrive(tCardDriveVolume& out) {
    const std::string& ini = HostFileNames().settingsFile;
    const std::string path =
        ini.empty() ? std::string() : tIniFile::GetString(ini, "CARD DRIVE", "Path", "");
    if (!path.empty()) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        out.folder = path;
        out.label.clear();
        // A card mounted there is another filesystem: the device number tells them apart.
        out.identity =
            CardIdentityOf(std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino));
        return true;
    }
    return _FindRemovableVolume(out);
}

}  // namespace

bool FindCardDrive(tCardDriveVolume& out) {
    std::function<bool(tCardDriveVolume&)> finder;
    {
        std::lock_guard<std::mutex> lock(gFinderMutex);
        finder = gFinder;
    }
    return finder ? finder(out) : _FindCardDrive(out);
}

void SetCardDriveFinder(std::function<bool(tCardDriveVolume&)> finder) {
    std::lock_guard<std::mutex> lock(gFinderMutex);
    gFinder = std::move(finder);
}

int32_t CardIdentityOf(std::string_view text) {
    // FNV-1a over the text, kept clear of -1 and of the wrap of identity + 1.
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash % 0x7FFFFFFFu);
}

uint64_t HostFreeBytes(const std::string& folder) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return 0;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}
