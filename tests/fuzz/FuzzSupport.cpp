/*
 * Prepares the process for fuzzing and gives the targets scratch paths, file reading and writing,
 * shell tools and checksum repair. The scratch folder's path is the one shared state: the first
 * FuzzScratchPath call makes the folder and registers its removal at exit, and later calls reuse
 * it. Seeds are stored through FuzzWriteFile, the writer that targets can also use for their
 * inputs.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kernel/tasks/KernelLock.h"

namespace {

std::string& _Scratch() {
    static std::string folder;
    return folder;
}

void _RemoveScratch() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving an
    // exit handler would end the process through std::terminate.
    std::error_code ignored;
    if (!_Scratch().empty()) std::filesystem::remove_all(_Scratch(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every parser runs with the kernel lock on, as the unit does from its first instruction.
    SetKernelLockActive(true);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

std::string FuzzScratchPath(const std::string& name) {
    if (_Scratch().empty()) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/fuzz-XXXXXX";
        if (mkdtemp(pattern.data())) {
            _Scratch() = pattern;
            // The string behind _Scratch() was built earlier in this call, so at exit this handler
            // runs before that string is destroyed.
            std::atexit(_RemoveScratch);
        }
    }
    return _Scratch() + "/" + name;
}

bool FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // written.
    while (ok && size > 0) {
        const ssize_t done = write(fd, data, size);
        ok = done > 0;
        if (ok) {
            data += done;
            size -= static_cast<size_t>(done);
        }
    }
    return close(fd) == 0 && ok;
}

void FuzzWriteSeed(const std::string& folder, const std::string& name,
                   const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder);
    FuzzWriteFile(folder + "/" + name, bytes.data(), bytes.size());
}

std::vector<uint8_t> FuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

bool FuzzRunTool(const std::string& command) {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    const std::string full = "PATH=$PATH:/usr/sbin:/sbin; " + command + " >/dev/null 2>&1";
    return std::system(full.c_str()) == 0;
}

std::string FuzzNmeaWithChecksum(const std::string& line) {
    const size_t end = line.find_first_of("*\r");
    std::string body = line.substr(0, end);
    uint8_t sum = 0;
    // Starts at 1 because the "$" is not part of the sum: "$A" sums to 0x41 and becomes "$A*41"
    // plus the line end.
    for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<uint8_t>(body[i]);
    static const char kDigits[] = "0123456789ABCDEF";
    body += '*';
    body += kDigits[sum >> 4];
    body += kDigits[sum & 15];
    body += "\r\n";
    return body;
}
