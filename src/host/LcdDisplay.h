// The host LCD: the drawing engine hands each finished 4-bit frame to LcdUpdate, which converts
// it into the 8-bit, 180 x 240 image whose palette follows contrast and backlight; the window
// thread paints that image. All of it is guarded by the display lock.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t kHostLcdWidth = 180;
constexpr int32_t kHostLcdHeight = 240;
constexpr int32_t kHostLcdFrameBytes = kHostLcdWidth * kHostLcdHeight / 2;

// Unit side. A frame is 180 columns of 240 pixels, column after column from the left, each
// column from the bottom row up, two pixels per byte with the first in the high four bits.
// Passing LcdFrameBuffer() itself only repaints. A frame equal to the one shown is neither
// converted nor repainted. A frame handed over while there is no LCD is kept for LcdCreate, so
// that the window shows the unit's screen as soon as it appears.
void LcdUpdate(const uint8_t* frame);
uint8_t* LcdFrameBuffer();     // the 8-bit pixel area (row 0 at the top), or nullptr
void LcdReleaseFrameBuffer();  // returns once no conversion is running
void LcdSetContrast(int16_t level);
void LcdSetBacklightLevel(int16_t level);
void LcdSetBacklightOn(bool on);
int16_t HostContrastTrim();
void SetHostContrastTrim(int16_t trim);
void LcdBacklightHook();
void LcdRefreshHook();

// Host side.
class tLcdListener {
public:
    virtual ~tLcdListener() = default;
    // Called on the updating thread, outside the display lock.
    virtual void LcdChanged() = 0;
    virtual void LcdScreenCopy(const QImage& image) = 0;
};

// The image of the last frame handed over (grey level 0 when none was) with the start palette.
void LcdCreate();
void LcdDestroy();  // also forgets the last frame
void LcdSetListener(tLcdListener* listener);
// The next frame handed over is also delivered to the listener as a screen copy.
void LcdRequestScreenCopy();
// A copy of the image in 32-bit colour; a null image when there is none.
QImage LcdImage();
// A copy of the image's grey levels (0 to 15, one byte a pixel, row 0 at the top); empty when
// there is no image.
std::vector<uint8_t> LcdGreyLevels();

// The palette for the given controls: the 16 base greys, contrast around the middle, then the
// backlight (on: level x 64 / 10 - 64; off: -96), each channel clamped to 0..255.
std::array<QRgb, 256> BuildLcdPalette(int16_t contrast, int16_t backlightLevel, bool backlightOn);
// Converts a 4-bit frame into 8-bit pixels, row 0 at the top.
void ConvertLcdFrame(const uint8_t* frame, uint8_t* pixels);
