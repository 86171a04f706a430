#include "graphics/engine/DisplaySettings.h"

#include <cmath>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "graphics/engine/Graphics.h"

namespace {

// The stored contrast comes back through (f + 1) × 10; a value that is not finite or lies
// outside the contrast range is brought into it.
int16_t _ContrastFromStored(float stored) {
    double contrast = (static_cast<double>(stored) + 1.0) * 10.0;
    if (std::isnan(contrast)) return tDisplaySettings().contrast;
    if (contrast <= kContrastMin) return kContrastMin;
    if (contrast >= kContrastMax) return kContrastMax;
    return static_cast<int16_t>(std::round(contrast));  // half away from zero
}

void _WriteDisplaySettings(const tDisplaySettings& settings) {
    tByteStream stream;
    stream.WriteInt16(kDisplaySettingsFormat);
    stream.WriteInt16(settings.backlightLevel);
    stream.WriteInt16(settings.thirdLevel);
    stream.WriteInt16(static_cast<int16_t>(settings.displayMode));
    stream.WriteFloat(static_cast<float>((settings.contrast - 10) * 0.1));
    stream.WriteInt16(settings.backlightTimeout);
    SettingsStore().WriteSettingsRecord(kDisplaySettingsRecord, 0, stream);
}

void _WritePalette(const tUserPalette& palette) {
    tByteStream stream;
    int16_t count = palette.values && palette.count > 0 ? palette.count : 0;
    stream.WriteInt16(count);
    for (int16_t i = 0; i < count; ++i) stream.WriteUInt8(palette.values.Data()[i]);
    SettingsStore().WriteSettingsRecord(kUserPaletteRecord, 0, stream);
}

}  // namespace

void LoadDisplaySettings(tDisplaySettings* settings) {
    *settings = tDisplaySettings();
    tByteStream stream;
    bool complete = false;
    if (SettingsStore().ReadSettingsRecord(kDisplaySettingsRecord, 0, stream) == 0) {
        int16_t format = 0, mode = static_cast<int16_t>(settings->displayMode);
        float contrast = static_cast<float>((settings->contrast - 10) * 0.1);
        stream.ReadInt16(&format);
        stream.ReadInt16(&settings->backlightLevel);
        stream.ReadInt16(&settings->thirdLevel);
        stream.ReadInt16(&mode);
        stream.ReadFloat(&contrast);
        stream.ReadInt16(&settings->backlightTimeout);
        settings->displayMode = mode;
        settings->contrast = _ContrastFromStored(contrast);
        complete = !stream.EndOfData();
    }
    if (!complete) _WriteDisplaySettings(*settings);
}

void SaveDisplaySettings(const tDisplaySettings& settings) {
    _WriteDisplaySettings(settings);
    Graphics().ApplyDisplaySettings(settings);
}

void LoadPalette(tUserPalette* palette) {
    ReleasePaletteBuffer(palette);
    tByteStream stream;
    bool complete = false;
    if (SettingsStore().ReadSettingsRecord(kUserPaletteRecord, 0, stream) == 0) {
        int16_t count = 0;
        stream.ReadInt16(&count);
        complete = !stream.EndOfData();
        if (complete && count > 0) {
            // A record shorter than its count keeps the values it holds.
            int32_t remaining = stream.Size() - stream.ReadPosition();
            int32_t present = count <= remaining ? count : remaining;
            complete = present == count;
            palette->values = tGuardedBuffer::Make(present);
            if (palette->values) {
                stream.ReadBytes(palette->values.Data(), present);
                palette->count = static_cast<int16_t>(present);
            }
        }
    }
    if (!complete) _WritePalette(*palette);
}

void SavePalette(const tUserPalette& palette) {
    _WritePalette(palette);
    if (palette.values && palette.count > 0)
        Graphics().SetUserPaletteColors(
            palette.values.Data(),
            palette.count < palette.values.Capacity() ? palette.count : palette.values.Capacity());
}

void ReleasePaletteBuffer(tUserPalette* palette) {
    palette->values.Reset();
    palette->count = 0;
}
