// The settings file (<exe>.ini) as the host layer reads and rewrites it: the keys of the port
// table, the card drive and the window position looked up, then a key replaced and one added,
// and the result read again.
#include "host/IniFile.h"

#include "FuzzSupport.h"

namespace {

struct tKey {
    const char* section;
    const char* key;
};
constexpr tKey kKeys[] = {
    {"COM PORTS", "COM1"},    {"COM PORTS", "COM2"},    {"CARD DRIVE", "Path"},
    {"WINDOW POSITION", "X"}, {"WINDOW POSITION", "Y"}, {"com ports", " com1 "},
};

void _ReadKeys(const std::string& path) {
    for (const tKey& key : kKeys) {
        tIniFile::GetString(path, key.section, key.key, "fallback");
        tIniFile::GetInt32(path, key.section, key.key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzScratchPath("emulator.ini");
    if (!FuzzWriteFile(path, data, size)) return 0;
    _ReadKeys(path);
    tIniFile::WriteString(path, "WINDOW POSITION", "X", "-120");
    tIniFile::WriteString(path, "New section", "Key", "value");
    _ReadKeys(path);
    return 0;
}

// Files written by the host layer's own writer: the port table, the card drive and the window
// position, and the same with a comment, blanks and a key of no section in front.
void FuzzWriteSeeds(const std::string& folder) {
    const std::string path = FuzzScratchPath("seed.ini");
    FuzzWriteFile(path, nullptr, 0);
    tIniFile::WriteString(path, "COM PORTS", "COM1", "/dev/pts/3");
    tIniFile::WriteString(path, "COM PORTS", "COM2", "/dev/ttyUSB0");
    tIniFile::WriteString(path, "CARD DRIVE", "Path", "/media/card");
    tIniFile::WriteString(path, "WINDOW POSITION", "X", "2147483648");
    tIniFile::WriteString(path, "WINDOW POSITION", "Y", "-40");
    std::vector<uint8_t> bytes = FuzzReadFile(path);
    FuzzWriteSeed(folder, "written", bytes);
    const std::string prefix =
        "; comment\r\nloose = key\r\n  [ com ports ]  \r\n COM3 = /dev/x \r\n";
    bytes.insert(bytes.begin(), prefix.begin(), prefix.end());
    FuzzWriteSeed(folder, "hand-edited", bytes);
}
