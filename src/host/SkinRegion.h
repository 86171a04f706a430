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
