// The window shape of the skinned emulator: every skin pixel that is not the magenta key colour
// (255, 0, 255, up to 16 added per channel), plus the whole LCD rectangle.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

constexpr QRect kSkinLcdRect(49, 187, 180, 240);
constexpr int kSkinWidth = 300;
constexpr int kSkinHeight = 675;

QRegion BuildSkinRegion(const QImage& skin);

// A product's skin ready for the window: the picture in 32-bit colour, its shape, and the
// picture of stretch mode (the case on the background colour), made pixel by pixel rather
// than by painting through the many-rectangle region.
struct tSkin {
    QImage picture;
    QRegion region;
    QImage onBackground;
};
tSkin LoadSkin(bool kindIs4, QRgb background);
