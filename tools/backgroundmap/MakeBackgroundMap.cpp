// make_background_map SHORES BORDERS CORNERS OUT: writes the demo ROM file with the built-in
// background map made from GMT's dumps of the GSHHG shorelines (SHORES) and borders (BORDERS)
// and the shore levels at the 10-degree grid nodes (CORNERS); make-background-map.sh makes
// them. The detailed level is simplified step by step until the map fits its fixed size.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "BackgroundMapBuilder.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_background_map SHORES BORDERS CORNERS OUT\n";
        return 2;
    }
    std::ifstream shores(argv[1]);
    std::ifstream borders(argv[2]);
    std::ifstream corners(argv[3]);
    if (!shores || !borders || !corners) {
        std::cerr << "make_background_map: cannot read the GMT dumps\n";
        return 1;
    }
    tBackgroundMapBuilder builder(ReadCoastPieces(shores), ReadCoastPieces(borders),
                                  ReadCornerLevels(corners));
    const size_t size = tBackgroundMapBuilder::kMapSize;
    for (double tolerance = 500.0; tolerance < 100000.0; tolerance *= 1.2) {
        const std::vector<uint8_t> map = builder.BuildMap(BackgroundLevels(tolerance));
        std::cerr << "detail tolerance " << tolerance << " m: " << map.size() << " bytes\n";
        if (map.size() > size) continue;
        const std::vector<uint8_t> rom =
            PackDemoRom(builder.BuildMap(BackgroundLevels(tolerance), size));
        std::ofstream out(argv[4], std::ios::binary);
        out.write(reinterpret_cast<const char*>(rom.data()),
                  static_cast<std::streamsize>(rom.size()));
        return out ? 0 : 1;
    }
    std::cerr << "make_background_map: the map does not fit in " << size << " bytes\n";
    return 1;
}
