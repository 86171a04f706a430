// The gallery's pictures: each LCD frame of a walk written as a PNG named after its place in
// the walk, and contact sheets of them (24 frames a sheet, each captioned with its number and
// name), with an index of the names, in the folder of the walk's language and section.
#pragma once

#include <QImage>
#include <string>
#include <vector>

class tGalleryShots {
public:
    // folder: the language's folder; section: the prefix of every file of this walk, whose
    // files of an earlier walk are removed.
    tGalleryShots(std::string folder, std::string section);

    // Writes the frame as <section>-<nnn>-<name>.png; returns the shot's label "<nnn> <name>".
    std::string Add(const std::string& name, const QImage& frame);
    // Writes <section>-sheet-<n>.png and <section>-index.txt; false when a file could not be
    // written.
    bool WriteSheets() const;
    const std::string& Folder() const { return mFolder; }
    const std::string& Section() const { return mSection; }

private:
    struct tShot {
        std::string name;
        QImage frame;
    };
    std::string mFolder;
    std::string mSection;
    std::vector<tShot> mShots;
};

// The folder of a language's gallery: GALLERY_DIR/<two-letter code>, made when missing.
std::string GalleryFolder(int32_t language);
// The language a walk runs in: GALLERY_LANGUAGE (0 to 10, or the two-letter code), else 0.
int32_t GalleryLanguage();
