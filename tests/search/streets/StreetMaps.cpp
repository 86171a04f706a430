/*
 * Turns street map specs into opened libraries and places them, in the given order, as the
 * catalogue's map list.
 */
#include "StreetMaps.h"

#include <gtest/gtest.h>

namespace streettest {

void tStreetMaps::Install(const std::vector<tStreetMapSpec>& maps) {
    std::vector<tRefPtr<tQV7Library>> libraries;
    for (const tStreetMapSpec& spec : maps) {
        libraries.push_back(mIndexMaps.mRig.Open(WriteStreetMap(spec)));
        // A map that fails to open is reported but still placed, so the test goes on with that
        // slot.
        EXPECT_TRUE(libraries.back()) << "a street map did not open";
    }
    mIndexMaps.Place(libraries, 0);
}

std::string Text(const tString& text) {
    std::string out;
    // Narrows each code to one char, which suits the ASCII names used here.
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

tStreetFeatureSpec Line(int32_t x, int32_t y, std::vector<std::pair<int16_t, int16_t>> deltas,
                        uint16_t definition) {
    tStreetFeatureSpec f;
    f.definition = definition;
    f.first = {x, y};
    f.deltas = std::move(deltas);
    return f;
}

}  // namespace streettest
