#include "host/LcdDisplay.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int32_t kBaseGreys[16] = {0,   48,  64,  80,  144, 160, 168, 176,
                                    184, 192, 200, 208, 216, 224, 240, 255};

struct tLcdState {
    std::array<uint8_t, kHostLcdWidth * kHostLcdHeight> pixels{};
    std::array<QRgb, 256> palette{};
};

std::mutex gDisplayLock;
std::unique_ptr<tLcdState> gLcd;  // under gDisplayLock
// The last 4-bit frame handed over, kept from before the LCD exists so that the window shows
// it when it appears, and compared with each new frame so that an unchanged one costs nothing.
std::array<uint8_t, kHostLcdFrameBytes> gLastFrame{};  // under gDisplayLock
bool gHaveLastFrame = false;                           // under gDisplayLock
// The image shows gLastFrame: no one has drawn into the pixel area since it was converted.
bool gShowsLastFrame = false;  // under gDisplayLock
int16_t gContrast = 10;        // under gDisplayLock
int16_t gBacklightLevel = 10;  // under gDisplayLock
bool gBacklightOn = false;     // under gDisplayLock
std::atomic<int16_t> gContrastTrim{0};
bool gCopyRequested = false;  // under gDisplayLock
std::atomic<tLcdListener*> gListener{nullptr};

int32_t _Clamp(int32_t c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

void _RebuildPaletteLocked() {
    if (gLcd) gLcd->palette = BuildLcdPalette(gContrast, gBacklightLevel, gBacklightOn);
}

QImage _ImageLocked() {
    QImage indexed(gLcd->pixels.data(), kHostLcdWidth, kHostLcdHeight, kHostLcdWidth,
                   QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(gLcd->palette.begin(), gLcd->palette.end()));
    return indexed.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::array<QRgb, 256> BuildLcdPalette(int16_t contrast, int16_t backlightLevel, bool backlightOn) {
    std::array<QRgb, 256> palette{};
    for (int32_t i = 0; i < 256; ++i) {
        int32_t c = i < 16 ? kBaseGreys[i] : 0;
        if (c >= 16 && c <= 240) c = 128 + (c - 128) * (contrast + 10) / 20;
        c = _Clamp(c);
        c = backlightOn ? c + backlightLevel * 64 / 10 - 64 : c - 96;
        c = _Clamp(c);
        palette[i] = qRgb(c, c, c);
    }
    return palette;
}

void ConvertLcdFrame(const uint8_t* frame, uint8_t* pixels) {
    for (int32_t x = 0; x < kHostLcdWidth; ++x) {
        for (int32_t y = 0; y < kHostLcdHeight; ++y) {
            const int32_t i = x * kHostLcdHeight + y;
            const uint8_t byte = frame[i / 2];
            pixels[(kHostLcdHeight - 1 - y) * kHostLcdWidth + x] =
                (i & 1) ? (byte & 0x0F) : (byte >> 4);
        }
    }
}

void LcdCreate() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    gLcd = std::make_unique<tLcdState>();
    _RebuildPaletteLocked();
    if (gHaveLastFrame) ConvertLcdFrame(gLastFrame.data(), gLcd->pixels.data());
    gShowsLastFrame = gHaveLastFrame;
}

void LcdDestroy() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    gLcd.reset();
    gHaveLastFrame = false;
    gShowsLastFrame = false;
}

void LcdSetListener(tLcdListener* listener) { gListener.store(listener); }

void LcdRequestScreenCopy() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    gCopyRequested = true;
}

QImage LcdImage() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    if (!gLcd) return QImage();
    return _ImageLocked();
}

std::vector<uint8_t> LcdGreyLevels() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    if (!gLcd) return {};
    return std::vector<uint8_t>(gLcd->pixels.begin(), gLcd->pixels.end());
}

void LcdUpdate(const uint8_t* frame) {
    QImage copy;
    {
        std::lock_guard<std::mutex> lock(gDisplayLock);
        if (gLcd && frame == gLcd->pixels.data()) {
            gShowsLastFrame = false;
        } else {
            const bool same =
                gHaveLastFrame && std::memcmp(frame, gLastFrame.data(), gLastFrame.size()) == 0;
            if (!same) {
                std::memcpy(gLastFrame.data(), frame, gLastFrame.size());
                gHaveLastFrame = true;
            }
            if (!gLcd) return;
            // A frame equal to the one shown is neither converted nor repainted, unless a
            // screen copy waits for it.
            if (same && gShowsLastFrame && !gCopyRequested) return;
            if (!same || !gShowsLastFrame) ConvertLcdFrame(gLastFrame.data(), gLcd->pixels.data());
            gShowsLastFrame = true;
        }
        // The copy is a snapshot of the frame just handed over; the clipboard itself is
        // written later on the window thread.
        if (gCopyRequested) {
            gCopyRequested = false;
            copy = _ImageLocked();
        }
    }
    if (tLcdListener* listener = gListener.load()) {
        listener->LcdChanged();
        if (!copy.isNull()) listener->LcdScreenCopy(copy);
    }
}

uint8_t* LcdFrameBuffer() {
    std::lock_guard<std::mutex> lock(gDisplayLock);
    // The caller may draw into the pixel area: the next frame is converted whatever it holds.
    gShowsLastFrame = false;
    return gLcd ? gLcd->pixels.data() : nullptr;
}

void LcdReleaseFrameBuffer() { std::lock_guard<std::mutex> lock(gDisplayLock); }

void LcdSetContrast(int16_t level) {
    {
        std::lock_guard<std::mutex> lock(gDisplayLock);
        gContrast = level;
        _RebuildPaletteLocked();
    }
    if (tLcdListener* listener = gListener.load()) listener->LcdChanged();
}

void LcdSetBacklightLevel(int16_t level) {
    {
        std::lock_guard<std::mutex> lock(gDisplayLock);
        gBacklightLevel = level;
        _RebuildPaletteLocked();
    }
    if (tLcdListener* listener = gListener.load()) listener->LcdChanged();
}

void LcdSetBacklightOn(bool on) {
    {
        std::lock_guard<std::mutex> lock(gDisplayLock);
        gBacklightOn = on;
        _RebuildPaletteLocked();
    }
    if (tLcdListener* listener = gListener.load()) listener->LcdChanged();
}

int16_t HostContrastTrim() { return gContrastTrim.load(); }
void SetHostContrastTrim(int16_t trim) { gContrastTrim.store(trim); }

void LcdBacklightHook() {}
void LcdRefreshHook() {}
