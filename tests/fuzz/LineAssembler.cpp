// Fuzz target of the NMEA line assembly of a serial port: the input arrives in chunks whose
// sizes the first byte chooses (1 to 256, or the whole rest at once), as a port's reader thread
// hands them over. Every sentence handed on must start with "$", hold no carriage return and
// fit the line buffer; the buffer never holds more than its size. Seeds:
// tests/fuzz/corpus/LineAssembler/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "gps/serial/LineAssembler.h"

namespace {

void _OnLine(void* /*context*/, const uint8_t* line, int32_t length) {
    if (length < 1 || length > tLineAssembler::kSize || line[0] != '$') std::abort();
    for (int32_t i = 0; i < length; ++i)
        if (line[i] == '\r') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = data[0] == 0 ? size : data[0];
    tLineAssembler assembler;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        assembler.Add(data + at, static_cast<int32_t>(n), &_OnLine, nullptr);
        if (assembler.Length() < 0 || assembler.Length() > tLineAssembler::kSize) std::abort();
    }
    return 0;
}
