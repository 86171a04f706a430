// What a failing system test saw, kept where a CI run keeps it: the frame as a PNG in the build
// folder's "test-failures" folder, and the same frame on standard error as rows of characters,
// one a pixel, with the colour of each character (darkest first), so that the test's output
// alone shows it when the machine that ran it is gone.
#pragma once

#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef TEST_FAILURE_FOLDER
#define TEST_FAILURE_FOLDER "test-failures"
#endif

namespace emulator_driver {

inline void ReportFailureFrame(const QImage& frame, const std::string& name) {
    const std::string folder = TEST_FAILURE_FOLDER;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/" + name + "-" + std::to_string(getpid()) + ".png";
    const bool saved = !frame.isNull() && frame.save(QString::fromStdString(path));
    std::fprintf(stderr, "frame %s, %dx%d%s%s\n", name.c_str(), frame.width(), frame.height(),
                 saved ? ", saved as " : ", not saved", saved ? path.c_str() : "");
    // The frame's colours, darkest first, each named by one character.
    std::vector<QRgb> colours;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (std::find(colours.begin(), colours.end(), frame.pixel(x, y)) == colours.end())
                colours.push_back(frame.pixel(x, y));
    std::stable_sort(colours.begin(), colours.end(),
                     [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    static constexpr char kNames[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string legend;
    for (size_t i = 0; i < colours.size(); ++i) {
        char entry[24];
        std::snprintf(entry, sizeof entry, " %c=#%06x", i < sizeof kNames - 1 ? kNames[i] : '?',
                      colours[i] & 0xFFFFFFu);
        legend += entry;
    }
    std::fprintf(stderr, "colours:%s\n", legend.c_str());
    for (int y = 0; y < frame.height(); ++y) {
        std::string row;
        for (int x = 0; x < frame.width(); ++x) {
            const size_t i = static_cast<size_t>(
                std::find(colours.begin(), colours.end(), frame.pixel(x, y)) - colours.begin());
            row += i < sizeof kNames - 1 ? kNames[i] : '?';
        }
        std::fprintf(stderr, "%3d %s\n", y, row.c_str());
    }
}

}  // namespace emulator_driver
