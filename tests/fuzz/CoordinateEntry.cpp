// Fuzz target of the coordinate entry: the first 22 bytes are the coordinate settings in their
// stored form (record 17: format, datum, map fix, Loran chain), the next byte the language and
// the UTM hemisphere, the rest the three edited lines separated by newlines. A position that
// parses is shown again in the same format. Seeds: tests/fuzz/corpus/CoordinateEntry/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/streams/ByteStream.h"
#include "gps/coords/CoordinateFormat.h"
#include "gps/coords/CoordinateSettings.h"

namespace {

constexpr size_t kSettingsBytes = 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kSettingsBytes + 1) return 0;
    tByteStream stream;
    stream.Grow(0);
    for (size_t i = 0; i < kSettingsBytes; ++i) stream.WriteUInt8(data[i]);
    stream.Grow(static_cast<int16_t>(kSettingsBytes));
    tCoordinateSettings settings;
    DeserializeCoordinateSettings(stream, &settings);

    const uint8_t choice = data[kSettingsBytes];
    std::string lines[3];
    int line = 0;
    for (size_t i = kSettingsBytes + 1; i < size && line < 3; ++i) {
        if (data[i] == '\n') {
            ++line;
        } else if (data[i] != 0 && lines[line].size() < 64) {
            lines[line] += static_cast<char>(data[i]);
        }
    }

    tCoordinateFormat format;
    format.Configure(settings, settings.mPrimaryFormat, (choice >> 1) % 11);
    tPosition position;
    if (format.ParsePosition(tString(lines[0].c_str()), tString(lines[1].c_str()),
                             tString(lines[2].c_str()), &position,
                             (choice & 1) != 0) == tCoordinateFormat::kParsed) {
        tString a, b, c;
        uint8_t north = 0;
        format.FormatPosition(position, &a, &b, &c, &north, '0');
    }
    return 0;
}
