// What the label placer reads of a point band's label record: the flag bits, font size and
// colours of the text, the default symbol and the upright bit. The record's text offsets
// (pixel and world, enabled by its flag word) are read directly.
#pragma once

#include <cstdint>

#include "map/style/LabelStyle.h"

class tLabelFields {
public:
    explicit tLabelFields(const tLabelStyle& style) : mStyle(style) {}

    uint8_t FlagBits() const { return mStyle.mByte04; }
    uint8_t TextColour() const { return mStyle.mByte08; }
    uint8_t BackgroundColour() const { return mStyle.mByte10; }
    int32_t FontSize() const { return mStyle.mByte20; }
    // The band's default symbol (0xFFFF: none).
    uint16_t NameIndex() const { return mStyle.mDefaultSymbol; }
    // Bit 0: the label stays upright after the rotation.
    bool Upright() const { return (mStyle.mByte200 & 1) != 0; }

private:
    const tLabelStyle& mStyle;
};

// The font of a label's size, the angle folded into -90..90, and a text offset turned by an
// angle in 16.16 fixed point.
int32_t LabelFontForSize(int32_t size);
int32_t FoldLabelAngle(int32_t angle);
void RotateLabelOffset(int32_t angle, int16_t* dx, int16_t* dy);
