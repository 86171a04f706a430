#include "host/SkinRegion.h"

#include <QList>

#include "host/KeyTable.h"

namespace {

constexpr int kKeyRed = 255, kKeyGreen = 0, kKeyBlue = 255, kTolerance = 16;

bool _InKeyRange(int value, int key) {
    return value >= key && value <= std::min(255, key + kTolerance);
}

bool _Kept(QRgb pixel, int x, int y) {
    // The LCD rectangle is inclusive of its right and bottom edges, as the original region is.
    if (x >= 49 && x <= 229 && y >= 187 && y <= 427) return true;
    return !(_InKeyRange(qRed(pixel), kKeyRed) && _InKeyRange(qGreen(pixel), kKeyGreen) &&
             _InKeyRange(qBlue(pixel), kKeyBlue));
}

}  // namespace

QRegion BuildSkinRegion(const QImage& skin) {
    const QImage image = skin.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && !_Kept(line[x], x, y)) ++x;
            const int start = x;
            while (x < image.width() && _Kept(line[x], x, y)) ++x;
            if (x > start) runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // One-pixel-high runs sorted by row, then column, form a valid banded region.
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

tSkin LoadSkin(bool kindIs4, QRgb background) {
    tSkin skin;
    skin.picture = QImage(SkinPicture(kindIs4)).convertToFormat(QImage::Format_RGB32);
    skin.region = BuildSkinRegion(skin.picture);
    skin.onBackground = skin.picture.copy();
    for (int y = 0; y < skin.onBackground.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(skin.onBackground.scanLine(y));
        for (int x = 0; x < skin.onBackground.width(); ++x)
            if (!_Kept(line[x], x, y)) line[x] = background;
    }
    return skin;
}
