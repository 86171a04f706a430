#include "graphics/DisplaySettings.h"

#include <cmath>
#include <cstring>

#include "graphics/Graphics.h"

namespace {

tSettingsAccess gAccess;

// Little-endian reads over a record that fail (leaving the output alone) at its end.
class tRecordReader {
public:
    tRecordReader(const uint8_t* bytes, int32_t length) : mBytes(bytes), mLength(length) {}
    bool Failed() const { return mFailed; }
    int32_t Remaining() const { return mLength - mPos; }

    void ReadInt16(int16_t* out) {
        if (!_Take(2)) return;
        *out = static_cast<int16_t>(mBytes[mPos - 2] | mBytes[mPos - 1] << 8);
    }
    void ReadFloat(float* out) {
        if (!_Take(4)) return;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t{mBytes[mPos - 4 + i]} << (8 * i);
        std::memcpy(out, &bits, 4);
    }
    void ReadBytes(uint8_t* out, int32_t count) {
        if (!_Take(count)) return;
        std::memcpy(out, mBytes + mPos - count, count);
    }

private:
    bool _Take(int32_t count) {
        if (mFailed || count > mLength - mPos) {
            mFailed = true;
            return false;
        }
        mPos += count;
        return true;
    }

    const uint8_t* mBytes;
    int32_t mLength;
    int32_t mPos = 0;
    bool mFailed = false;
};

class tRecordWriter {
public:
    tRecordWriter(uint8_t* bytes, int32_t capacity) : mBytes(bytes), mCapacity(capacity) {}
    int32_t Length() const { return mPos; }
    void WriteInt16(int16_t value) {
        uint8_t raw[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        WriteBytes(raw, 2);
    }
    void WriteFloat(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        uint8_t raw[4];
        for (int i = 0; i < 4; ++i) raw[i] = static_cast<uint8_t>(bits >> (8 * i));
        WriteBytes(raw, 4);
    }
    void WriteBytes(const uint8_t* bytes, int32_t count) {
        if (count > mCapacity - mPos) count = mCapacity - mPos;
        if (count <= 0) return;  // an empty palette has no byte buffer
        std::memcpy(mBytes + mPos, bytes, count);
        mPos += count;
    }

private:
    uint8_t* mBytes;
    int32_t mCapacity;
    int32_t mPos = 0;
};

// Records travel in byte streams of at most 4096 bytes.
constexpr int32_t kRecordCapacity = 4096;

int32_t _Read(int32_t id, uint8_t* bytes, int32_t* length) {
    *length = 0;
    if (!gAccess.read) return 2;
    return gAccess.read(gAccess.context, id, 0, bytes, kRecordCapacity, length);
}

void _Write(int32_t id, const uint8_t* bytes, int32_t length) {
    if (gAccess.write) gAccess.write(gAccess.context, id, 0, bytes, length);
}

// The stored contrast comes back through (f + 1) × 10; a value that is not finite or lies
// outside the contrast range is brought into it.
int16_t _ContrastFromStored(float stored) {
    double contrast = (static_cast<double>(stored) + 1.0) * 10.0;
    if (std::isnan(contrast)) return tDisplaySettings().contrast;
    if (contrast <= kContrastMin) return kContrastMin;
    if (contrast >= kContrastMax) return kContrastMax;
    return static_cast<int16_t>(std::round(contrast));  // half away from zero
}

int32_t _SerialiseDisplaySettings(const tDisplaySettings& settings, uint8_t* bytes) {
    tRecordWriter writer(bytes, kRecordCapacity);
    writer.WriteInt16(kDisplaySettingsFormat);
    writer.WriteInt16(settings.backlightLevel);
    writer.WriteInt16(settings.thirdLevel);
    writer.WriteInt16(static_cast<int16_t>(settings.displayMode));
    writer.WriteFloat(static_cast<float>((settings.contrast - 10) * 0.1));
    writer.WriteInt16(settings.backlightTimeout);
    return writer.Length();
}

int32_t _SerialisePalette(const tUserPalette& palette, uint8_t* bytes) {
    tRecordWriter writer(bytes, kRecordCapacity);
    int16_t count = palette.values ? palette.count : 0;
    if (count < 0) count = 0;
    writer.WriteInt16(count);
    writer.WriteBytes(palette.values.Data(), count);
    return writer.Length();
}

}  // namespace

void GraphicsSetSettingsAccess(const tSettingsAccess& access) { gAccess = access; }

void LoadDisplaySettings(tDisplaySettings* settings) {
    *settings = tDisplaySettings();
    uint8_t bytes[kRecordCapacity];
    int32_t length = 0;
    bool complete = false;
    if (_Read(kDisplaySettingsRecord, bytes, &length) == 0) {
        tRecordReader reader(bytes, length);
        int16_t format = 0, mode = static_cast<int16_t>(settings->displayMode);
        float contrast = static_cast<float>((settings->contrast - 10) * 0.1);
        reader.ReadInt16(&format);
        reader.ReadInt16(&settings->backlightLevel);
        reader.ReadInt16(&settings->thirdLevel);
        reader.ReadInt16(&mode);
        reader.ReadFloat(&contrast);
        reader.ReadInt16(&settings->backlightTimeout);
        settings->displayMode = mode;
        settings->contrast = _ContrastFromStored(contrast);
        complete = !reader.Failed();
    }
    if (!complete) {
        int32_t written = _SerialiseDisplaySettings(*settings, bytes);
        _Write(kDisplaySettingsRecord, bytes, written);
    }
}

void SaveDisplaySettings(const tDisplaySettings& settings) {
    uint8_t bytes[kRecordCapacity];
    int32_t length = _SerialiseDisplaySettings(settings, bytes);
    _Write(kDisplaySettingsRecord, bytes, length);
    Graphics().ApplyDisplaySettings(settings);
}

void LoadPalette(tUserPalette* palette) {
    ReleasePaletteBuffer(palette);
    uint8_t bytes[kRecordCapacity];
    int32_t length = 0;
    bool complete = false;
    if (_Read(kUserPaletteRecord, bytes, &length) == 0) {
        tRecordReader reader(bytes, length);
        int16_t count = 0;
        reader.ReadInt16(&count);
        complete = !reader.Failed();
        if (complete && count > 0) {
            // A record shorter than its count keeps the values it holds.
            int32_t present = count <= reader.Remaining() ? count : reader.Remaining();
            complete = present == count;
            palette->values = tGuardedBuffer::Make(present);
            if (palette->values) {
                reader.ReadBytes(palette->values.Data(), present);
                palette->count = static_cast<int16_t>(present);
            }
        }
    }
    if (!complete) {
        int32_t written = _SerialisePalette(*palette, bytes);
        _Write(kUserPaletteRecord, bytes, written);
    }
}

void SavePalette(const tUserPalette& palette) {
    uint8_t bytes[kRecordCapacity];
    int32_t length = _SerialisePalette(palette, bytes);
    _Write(kUserPaletteRecord, bytes, length);
    if (palette.values && palette.count > 0)
        Graphics().SetUserPaletteColors(
            palette.values.Data(),
            palette.count < palette.values.Capacity() ? palette.count : palette.values.Capacity());
}

void ReleasePaletteBuffer(tUserPalette* palette) {
    palette->values.Reset();
    palette->count = 0;
}
