#include "host/HostFileNames.h"

namespace {
tHostFileNames gNames;
}

tHostFileNames DeriveHostFileNames(std::string_view executablePath) {
    const size_t slash = executablePath.rfind('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view fileName = executablePath.substr(nameStart);
    // A leading full stop marks a hidden file, not an extension.
    size_t dot = fileName.rfind('.');
    if (dot == 0) dot = std::string_view::npos;
    std::string_view stem =
        dot == std::string_view::npos ? executablePath : executablePath.substr(0, nameStart + dot);

    tHostFileNames names;
    names.dataFile = std::string(stem) + ".dat";
    names.settingsFile = std::string(stem) + ".ini";
    names.imageStem = std::string(stem) + ".fl0";
    names.baseName = std::string(stem.substr(nameStart));
    const std::string folder = HostFolderOf(executablePath);
    names.mapsFolder = folder;
    names.romFolder = folder;
    return names;
}

std::string HostFolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

void SetHostFileNames(const tHostFileNames& names) { gNames = names; }

const tHostFileNames& HostFileNames() { return gNames; }
