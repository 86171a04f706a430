// What every fuzz target shares: the process set-up (the kernel lock on, as in the unit) and a
// scratch folder for parsers that read host files. A target defines LLVMFuzzerTestOneInput;
// libFuzzer or CorpusMain calls it once per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A path in this process's scratch folder (in memory where the host offers /dev/shm); the
// folder goes when the process ends.
std::string FuzzScratchPath(const std::string& name);
// Replaces the file with the bytes; false when it cannot be written.
bool FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);

// Optional in a target: writes its seed corpus into folder with the project's own writers (or
// the tools that make the format). "<name>Fuzz --write-seeds <folder>" of a normal build calls it.
void FuzzWriteSeeds(const std::string& folder) __attribute__((weak));
// One seed file of a corpus.
void FuzzWriteSeed(const std::string& folder, const std::string& name,
                   const std::vector<uint8_t>& bytes);
// The bytes of a host file (empty when it cannot be read).
std::vector<uint8_t> FuzzReadFile(const std::string& path);
// Runs a shell command for a seed writer (mtools set up for image files); true when it
// succeeded.
bool FuzzRunTool(const std::string& command);

// A received NMEA line (from its "$", without the line end) whose checksum a mutation spoiled:
// the line cut at its first "*" (or a carriage return), then "*", the right two hexadecimal
// digits, carriage return and line feed. Real equipment sends damaged fields with right
// checksums, so targets fix most lines this way to reach the readers behind the test.
std::string FuzzNmeaWithChecksum(const std::string& line);
