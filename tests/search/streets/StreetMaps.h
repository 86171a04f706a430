// The catalogue's map list made of street maps (support/map/StreetMap.h) for the street,
// intersection and address suites, and small builders of their specs.
#pragma once

#include <string>
#include <vector>

#include "../indexes/IndexMaps.h"
#include "base/text/String.h"
#include "support/map/StreetMap.h"

namespace streettest {

using namespace streetmap;

class tStreetMaps {
public:
    // Replaces the catalogue's map list with these maps, in this order.
    void Install(const std::vector<tStreetMapSpec>& maps);

    indextest::tIndexMaps mIndexMaps;
};

std::string Text(const tString& text);

// A straight street feature from (x, y) by the deltas, with no address ranges.
tStreetFeatureSpec Line(int32_t x, int32_t y, std::vector<std::pair<int16_t, int16_t>> deltas,
                        uint16_t definition = kNoPlace);

}  // namespace streettest
