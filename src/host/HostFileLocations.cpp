#include "host/HostFileLocations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

const char kProgramFolder[] = EMULATOR_PROGRAM_FOLDER;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kImageSlots = 10;

// An absolute folder without trailing slashes; empty for an unset or relative value.
std::string _AbsoluteFolder(const std::string& value) {
    if (value.empty() || value[0] != '/') return {};
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string _Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

bool _Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Makes the folder and any missing parent, new ones with mode 0700.
bool _MakeFolder(const std::string& folder, FILE* report) {
    std::string built;
    size_t at = 0;
    while (at != std::string::npos) {
        const size_t next = folder.find('/', at + 1);
        built = folder.substr(0, next);
        at = next;
        if (built.empty() || _Exists(built)) continue;
        if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            std::fprintf(report, "Cannot make the folder %s: %s.\n", built.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Moves a file or folder; across file systems it is copied and the original removed.
bool _Move(const std::string& from, const std::string& to, std::string& reason) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) {
        reason = std::strerror(errno);
        return false;
    }
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        reason = error.message();
        fs::remove_all(to, error);
        return false;
    }
    // The copy is whole: an original that cannot be removed is only left behind (and said to be
    // so at the next start).
    fs::remove_all(from, error);
    return true;
}

void _MoveOnce(const std::string& from, const std::string& to, FILE* report) {
    if (from == to || !_Exists(from)) return;
    if (_Exists(to)) {
        std::fprintf(report, "Left %s where it is: the emulator uses %s.\n", from.c_str(),
                     to.c_str());
        return;
    }
    std::string reason;
    if (_Move(from, to, reason))
        std::fprintf(report, "Moved %s to %s, where the emulator keeps its files now.\n",
                     from.c_str(), to.c_str());
    else
        std::fprintf(report, "Cannot move %s to %s: %s; the emulator does not use it.\n",
                     from.c_str(), to.c_str(), reason.c_str());
}

// The running program's own file; empty when the system does not say.
std::string _SelfPath() {
    std::string self(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0) return {};
    self.resize(static_cast<size_t>(length));
    return self;
}

// The image file of slot n: ".fl<n>" for a card image, ".am<n>" for the internal flash.
std::string _ImageFile(const std::string& stem, const char* kind, int32_t n) {
    return stem.substr(0, stem.size() - 3) + kind + std::to_string(n);
}

// The folders searched for the world map, in order: beside the program file, then the
// installed data folder (<prefix>/share/<program folder> for a program in <prefix>/bin).
std::vector<std::string> _WorldMapFolders(const std::string& realExecutable) {
    const std::string folder = HostFolderOf(realExecutable);
    const fs::path installed = fs::path(folder) / EMULATOR_INSTALLED_DATA;
    return {folder, installed.lexically_normal().string()};
}

}  // namespace

tHostEnvironment tHostEnvironment::OfProcess() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    tHostEnvironment environment;
    environment.configHome = variable("XDG_CONFIG_HOME");
    environment.dataHome = variable("XDG_DATA_HOME");
    environment.home = variable("HOME");
    if (environment.home.empty()) {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
            found->pw_dir)
            environment.home = found->pw_dir;
    }
    return environment;
}

std::string ExecutablePath(const char* argv0) {
    if (std::strchr(argv0, '/')) return argv0;
    const std::string self = _SelfPath();
    return self.empty() ? std::string(argv0) : self.substr(0, self.rfind('/') + 1) + argv0;
}

std::string RealExecutable(const char* argv0) {
    if (!std::strchr(argv0, '/')) {
        const std::string self = _SelfPath();
        return self.empty() ? std::string(argv0) : self;
    }
    char resolved[PATH_MAX];
    return realpath(argv0, resolved) ? std::string(resolved) : std::string(argv0);
}

tHostFileNames LocateHostFiles(const std::string& startedPath, const std::string& realExecutable,
                               const tHostEnvironment& environment) {
    tHostFileNames names = DeriveHostFileNames(startedPath);
    const std::string home = _AbsoluteFolder(environment.home);
    std::string config = _AbsoluteFolder(environment.configHome);
    if (config.empty() && !home.empty()) config = _Join(home, ".config");
    std::string data = _AbsoluteFolder(environment.dataHome);
    if (data.empty() && !home.empty()) data = _Join(home, ".local/share");
    if (!config.empty())
        names.settingsFile = _Join(_Join(config, kProgramFolder), names.baseName + ".ini");
    if (!data.empty()) {
        const std::string folder = _Join(data, kProgramFolder);
        names.dataFile = _Join(folder, names.baseName + ".dat");
        names.imageStem = _Join(folder, names.baseName + ".fl0");
        names.mapsFolder = folder;
    }
    const std::vector<std::string> folders = _WorldMapFolders(realExecutable);
    names.romFolder = folders.front();
    for (const std::string& folder : folders) {
        if (access(_Join(folder, kWorldMapFile).c_str(), R_OK) == 0) {
            names.romFolder = folder;
            break;
        }
    }
    return names;
}

tHostFileNames LocateHostFilesOf(const char* argv0) {
    return LocateHostFiles(ExecutablePath(argv0), RealExecutable(argv0),
                           tHostEnvironment::OfProcess());
}

bool MoveEarlierHostFiles(const tHostFileNames& earlier, const tHostFileNames& names,
                          FILE* report) {
    bool made = _MakeFolder(HostFolderOf(names.settingsFile), report);
    made = _MakeFolder(HostFolderOf(names.dataFile), report) && made;
    made = _MakeFolder(names.mapsFolder, report) && made;
    if (!made) return false;
    _MoveOnce(earlier.settingsFile, names.settingsFile, report);
    _MoveOnce(earlier.dataFile, names.dataFile, report);
    for (int32_t n = 0; n < kImageSlots; ++n) {
        for (const char* kind : {"fl", "am"})
            _MoveOnce(_ImageFile(earlier.imageStem, kind, n), _ImageFile(names.imageStem, kind, n),
                      report);
    }
    _MoveOnce(_Join(earlier.mapsFolder, "Maps0"), _Join(names.mapsFolder, "Maps0"), report);
    return true;
}

tHostFileNames SetUpHostFiles(const char* argv0, FILE* report) {
    const std::string started = ExecutablePath(argv0);
    const std::string real = RealExecutable(argv0);
    const tHostFileNames names = LocateHostFiles(started, real, tHostEnvironment::OfProcess());
    MoveEarlierHostFiles(DeriveHostFileNames(started), names, report);
    if (access(_Join(names.romFolder, kWorldMapFile).c_str(), R_OK) != 0) {
        const std::vector<std::string> folders = _WorldMapFolders(real);
        std::fprintf(report, "No world map: %s is neither in %s nor in %s; the map shows none.\n",
                     kWorldMapFile, folders[0].c_str(), folders[1].c_str());
    }
    return names;
}
