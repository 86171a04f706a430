/*
 * Collects the frames of one walk, saving each as its own PNG when it is added and keeping a copy
 * in memory. From those copies the contact sheets and the name index are built at the end, so
 * sheets are written after the last shot. A shot's position in the list gives its number in file
 * names, index and captions alike. Two free functions choose the language and its folder.
 */
#include "GalleryShots.h"

#include <sys/stat.h>

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The position is the language number, so the order matters; entry 0 is the fallback.
constexpr const char* kLanguageCodes[] = {"en", "fr", "de", "es", "it", "da",
                                          "sv", "ru", "cs", "nl", "fi"};
constexpr int32_t kLanguages = static_cast<int32_t>(std::size(kLanguageCodes));

constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr int kGap = 8;
constexpr int kCaption = 28;  // two lines of caption under each frame

// A name as part of a file name: letters and digits kept, every other run one hyphen.
std::string _FileWord(const std::string& name) {
    // Works on bytes, so accented or Cyrillic letters count as separators: "menu > Été 2" gives
    // "menu-t-2". A name without plain characters gives an empty word.
    std::string out;
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.substr(0, 60);
}

std::string _Number(size_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03zu", n);
    return text;
}

}  // namespace

tGalleryShots::tGalleryShots(std::string folder, std::string section)
    : mFolder(std::move(folder)), mSection(std::move(section)) {
    // The files of this section's last walk go: a shorter walk would leave some behind.
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception. The
    // hyphen after the section spares sections whose names merely begin alike.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder, error))
        if (entry.path().filename().string().rfind(mSection + "-", 0) == 0)
            std::filesystem::remove(entry.path(), error);
}

std::string tGalleryShots::Add(const std::string& name, const QImage& frame) {
    // Taken before the shot is stored, so the first is 001; the number keeps files apart when
    // their shortened names are equal.
    const std::string number = _Number(mShots.size() + 1);
    const std::string file =
        mFolder + "/" + mSection + "-" + number + "-" + _FileWord(name) + ".png";
    frame.save(QString::fromStdString(file), "PNG");
    mShots.push_back({name, frame});
    return number + " " + name;
}

bool tGalleryShots::WriteSheets() const {
    bool written = true;
    std::ofstream index(mFolder + "/" + mSection + "-index.txt");
    for (size_t i = 0; i < mShots.size(); ++i)
        index << _Number(i + 1) << " " << mShots[i].name << "\n";
    written = written && static_cast<bool>(index);
    constexpr int kPerSheet = kColumns * kRows;
    for (size_t first = 0; first < mShots.size(); first += kPerSheet) {
        const int cellW = 180 + kGap, cellH = 240 + kCaption + kGap;
        QImage sheet(kColumns * cellW + kGap, kRows * cellH + kGap, QImage::Format_RGB32);
        sheet.fill(QColor(64, 64, 64));
        QPainter painter(&sheet);
        QFont font("DejaVu Sans");
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (size_t i = first; i < std::min(mShots.size(), first + kPerSheet); ++i) {
            const int cell = static_cast<int>(i - first);
            // Shot index 30 is on the second sheet: cell 6, column 0, row 1, so x = 8 and y = 8 +
            // 276 = 284.
            const int x = kGap + (cell % kColumns) * cellW, y = kGap + (cell / kColumns) * cellH;
            painter.drawImage(x, y, mShots[i].frame);
            const QString caption = QString::fromStdString(_Number(i + 1) + " " + mShots[i].name);
            painter.drawText(QRect(x, y + 241, 180, kCaption), Qt::AlignLeft | Qt::TextWordWrap,
                             caption);
        }
        // The painter must let go of the image before it is saved.
        painter.end();
        const std::string file =
            mFolder + "/" + mSection + "-sheet-" + std::to_string(first / kPerSheet + 1) + ".png";
        // Saving comes first in the condition, so a failed sheet doesn't stop later ones from
        // being written.
        written = sheet.save(QString::fromStdString(file), "PNG") && written;
    }
    return written;
}

std::string GalleryFolder(int32_t language) {
    const std::string root = GALLERY_DIR;
    mkdir(root.c_str(), 0755);
    // Out-of-range numbers go to the nearest end: -1 to "en", 20 to "fi".
    const std::string folder = root + "/" + kLanguageCodes[std::clamp(language, 0, kLanguages - 1)];
    mkdir(folder.c_str(), 0755);
    return folder;
}

int32_t GalleryLanguage() {
    const char* value = std::getenv("GALLERY_LANGUAGE");
    if (!value || !*value) return 0;
    for (int32_t i = 0; i < kLanguages; ++i)
        if (std::strcmp(value, kLanguageCodes[i]) == 0) return i;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // The whole text must be a number in range: "3" gives 3, while "3x" and "11" give 0.
    return *end == '\0' && number >= 0 && number < kLanguages ? static_cast<int32_t>(number) : 0;
}
