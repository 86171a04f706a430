// The pictures of the engine's built-in symbol sets 20 and 22 to 27: what each image shows, its
// hot spot (the pixel that sits on the object's position, counted from the image's lower-left
// corner) and the 4-bit images themselves in the registry's layout. Pixels of value 7 are the
// transparent key.
#pragma once

#include <cstdint>

// The key takes one of the sixteen values a 4-bit pixel can hold, so a drawing has the other
// fifteen for visible colours, and a 7 inside a shape leaves a hole in it.
inline constexpr uint8_t kSymbolKey = 7;

// The pictures of aids to navigation in sets 20 (large scale) and 27 (small scale).
enum class tAidPicture : uint8_t {
    // Marks an image slot that shows nothing, as at 71 and 72 of set 20. Being zero, it is also
    // what the compiler puts in table entries without an initializer, so raising an image count
    // without naming the new pictures still compiles and leaves kNone at the end.
    kNone,
    // Beacons.
    kBeaconCardinal,
    kBeaconNorth,
    kBeaconEast,
    kBeaconSouth,
    kBeaconWest,
    kBeaconIsolated,
    kBeaconSafeWater,
    kBeaconSpecial,
    kBeaconPort,
    kBeaconStarboard,
    kBeaconStake,
    kBeaconWithy,
    kBeaconTower,
    kBeaconLattice,
    kBeaconPile,
    kBeaconCairn,
    kBeaconBuoyant,
    kBeaconTowerPort,
    kBeaconTowerStarboard,
    // Buoys by shape, uncoloured.
    kBuoyConical,
    // The plain shapes have images of their own, apart from the coloured ones: kBuoyCan is image
    // 37 in both sets, while kBuoyPortCan is 15 in set 20 and 11 in set 27.
    kBuoyCan,
    kBuoySpherical,
    kBuoyPillar,
    kBuoySpar,
    kBuoyBarrel,
    kBuoySuper,
    // Buoys by meaning.
    kBuoyCardinal,
    kBuoyNorth,
    kBuoyEast,
    kBuoySouth,
    kBuoyWest,
    kBuoyIsolated,
    kBuoySafeWater,
    kBuoySpecial,
    kBuoyInstallation,
    kBuoyPortCan,
    kBuoyStarboardCone,
    kBuoyPortPillar,
    kBuoyStarboardPillar,
    kBuoyPortSpar,
    kBuoyStarboardSpar,
    kBuoyPreferredPort,       // red-green-red can
    kBuoyPreferredStarboard,  // green-red-green cone
    // Mooring buoys.
    kMooringBarrelLight,  // red or yellow
    kMooringBarrelDark,   // black, green, grey or brown
    kMooringCanBlack,
    kMooringCanLight,
    kMooringCanGreen,
    kMooringSuper,
    kMooringFacility,
    kMooringSimple,
    // Topmarks.
    kTopConeUp,
    kTopConeDown,
    // The four two-cone topmarks are those of cardinal marks in maritime buoyage: both up for
    // north, both down for south, point to point for west, base to base for east.
    kTopConesUp,
    kTopConesDown,
    kTopConesPointToPoint,
    kTopConesBaseToBase,
    kTopSphere,
    kTopSpheres,
    kTopCylinder,
    kTopXShape,
    // The small set has no image for the cross, the board, the rhombus or the five coloured
    // topmarks; a lookup there gives 255, although the uncoloured cone, cylinder and X shape exist
    // in both sets.
    kTopCross,
    kTopBoard,
    kTopRhombus,
    kTopConeUpRed,
    kTopConeUpGreen,
    kTopCylinderRed,
    kTopCylinderGreen,
    kTopXShapeYellow,
    kTopOther,
    // Others.
    kLightFloat,
    kLightVessel,
    // From here to kRetroReflector the pictures exist in set 20 only.
    kRadarStation,
    kRadioStation,
    // Distinct from kBeaconCairn, which has image 47 in both sets; this one is image 74 of set 20.
    kCairnLandmark,
    kDaymark,
    kDaymarkTriangleUp,
    kDaymarkTriangleDown,
    kFogSignal,
    kRadarReflector,
    kTransponder,
    kRetroReflector,
    // Not a picture but the number of enumerators before it, kNone included, so it must stay last.
    // An enumerator's value is not its image number: kLightFloat is 71 here, yet image 79 in set
    // 20 and 63 in set 27.
    kCount
};

// The 85 slots hold each of the 82 pictures once, a second kBeaconPile and two kNone. A count may
// not go above 255, because image numbers are returned as uint8_t and 255 itself means that there
// is no image.
inline constexpr int32_t kSet20Images = 85;
inline constexpr int32_t kSet27Images = 65;

// What each image of sets 20 and 27 shows; the mooring, light-float and light-vessel images and
// the beacons named by the presentation sit at the indices it gives them.
inline constexpr tAidPicture kSet20Pictures[kSet20Images] = {
    tAidPicture::kBeaconPile,  // 0
    tAidPicture::kBeaconCardinal, tAidPicture::kBeaconWest, tAidPicture::kBeaconEast,
    tAidPicture::kBeaconNorth, tAidPicture::kBeaconSouth,  // 1 to 5
    tAidPicture::kBeaconIsolated, tAidPicture::kBeaconSafeWater,
    tAidPicture::kBeaconStake,  // 8: BCNSHP 1 without colours
    tAidPicture::kBeaconLattice, tAidPicture::kBeaconPort, tAidPicture::kBeaconStarboard,
    tAidPicture::kBeaconSpecial,
    tAidPicture::kBeaconTower,  // 13: BCNSHP 3 without colours
    tAidPicture::kBuoyStarboardCone, tAidPicture::kBuoyPortCan, tAidPicture::kBuoySafeWater,
    tAidPicture::kMooringBarrelLight,  // 17
    tAidPicture::kMooringBarrelDark,   // 18
    tAidPicture::kBuoyPillar, tAidPicture::kBuoySpar,
    tAidPicture::kMooringCanBlack,  // 21
    tAidPicture::kBuoyNorth, tAidPicture::kBuoyEast, tAidPicture::kBuoySouth,
    tAidPicture::kBuoyWest,
    tAidPicture::kMooringSimple,     // 26
    tAidPicture::kMooringCanLight,   // 27
    tAidPicture::kMooringCanGreen,   // 28
    tAidPicture::kBuoyIsolated, tAidPicture::kBuoySpecial, tAidPicture::kBuoyInstallation,
    tAidPicture::kBuoyPortPillar, tAidPicture::kBuoyStarboardPillar, tAidPicture::kBuoyPortSpar,
    tAidPicture::kBuoyStarboardSpar, tAidPicture::kBuoyConical, tAidPicture::kBuoyCan,
    tAidPicture::kBuoySpherical, tAidPicture::kBuoyBarrel, tAidPicture::kBuoySuper,
    tAidPicture::kBuoyCardinal, tAidPicture::kBuoyPreferredPort,
    tAidPicture::kBuoyPreferredStarboard, tAidPicture::kBeaconTowerPort,
    tAidPicture::kBeaconTowerStarboard, tAidPicture::kBeaconPile, tAidPicture::kBeaconCairn,
    tAidPicture::kBeaconBuoyant, tAidPicture::kBeaconWithy,
    tAidPicture::kTopConeUp, tAidPicture::kTopConeDown, tAidPicture::kTopConesUp,
    tAidPicture::kTopConesDown, tAidPicture::kTopConesPointToPoint,
    tAidPicture::kTopConesBaseToBase, tAidPicture::kTopSphere, tAidPicture::kTopSpheres,
    tAidPicture::kTopCylinder, tAidPicture::kTopXShape, tAidPicture::kTopCross,
    tAidPicture::kTopBoard, tAidPicture::kTopRhombus,
    tAidPicture::kTopOther,
    tAidPicture::kMooringSuper,     // 64
    tAidPicture::kMooringFacility,  // 65
    tAidPicture::kTopConeUpRed, tAidPicture::kTopConeUpGreen, tAidPicture::kTopCylinderRed,
    tAidPicture::kTopCylinderGreen, tAidPicture::kTopXShapeYellow,  // 66 to 70
    tAidPicture::kNone, tAidPicture::kNone,
    tAidPicture::kRadarStation,   // 73
    tAidPicture::kCairnLandmark,  // 74
    tAidPicture::kDaymark, tAidPicture::kDaymarkTriangleUp,
    tAidPicture::kDaymarkTriangleDown,  // 75 to 77
    tAidPicture::kFogSignal,            // 78
    tAidPicture::kLightFloat,           // 79
    tAidPicture::kLightVessel,          // 80
    tAidPicture::kRadarReflector,       // 81
    tAidPicture::kRadioStation,         // 82
    tAidPicture::kTransponder,          // 83
    tAidPicture::kRetroReflector,       // 84
};

// Position is the image number, so an entry inserted in the middle shifts all later ones. Numbers
// 0 to 8 and 29 to 59 agree with set 20, but the stretch between differs: the lattice beacon sits
// at 22 instead of 9, for example, and kBuoyStarboardCone at 10 instead of 14. A number from one
// set must therefore not be used with the other.
inline constexpr tAidPicture kSet27Pictures[kSet27Images] = {
    tAidPicture::kBeaconPile,  // 0
    tAidPicture::kBeaconCardinal, tAidPicture::kBeaconWest, tAidPicture::kBeaconEast,
    tAidPicture::kBeaconNorth, tAidPicture::kBeaconSouth,  // 1 to 5
    tAidPicture::kBeaconIsolated, tAidPicture::kBeaconSafeWater,
    tAidPicture::kBeaconStake,  // 8
    tAidPicture::kBeaconTower,  // 9: BCNSHP 3 without colours
    tAidPicture::kBuoyStarboardCone, tAidPicture::kBuoyPortCan, tAidPicture::kBuoySafeWater,
    tAidPicture::kMooringBarrelLight,  // 13
    tAidPicture::kMooringBarrelDark,   // 14
    tAidPicture::kBuoyPillar, tAidPicture::kBuoySpar,
    tAidPicture::kMooringCanBlack,  // 17
    tAidPicture::kBuoyNorth, tAidPicture::kBuoyEast, tAidPicture::kBuoySouth,
    tAidPicture::kBuoyWest,
    tAidPicture::kBeaconLattice,
    tAidPicture::kMooringCanLight,  // 23
    tAidPicture::kMooringCanGreen,  // 24
    tAidPicture::kBeaconPort,
    tAidPicture::kMooringSimple,  // 26
    tAidPicture::kBeaconStarboard, tAidPicture::kBeaconSpecial, tAidPicture::kBuoyIsolated,
    tAidPicture::kBuoySpecial, tAidPicture::kBuoyInstallation, tAidPicture::kBuoyPortPillar,
    tAidPicture::kBuoyStarboardPillar, tAidPicture::kBuoyPortSpar,
    tAidPicture::kBuoyStarboardSpar, tAidPicture::kBuoyConical, tAidPicture::kBuoyCan,
    tAidPicture::kBuoySpherical, tAidPicture::kBuoyBarrel, tAidPicture::kBuoySuper,
    tAidPicture::kBuoyCardinal, tAidPicture::kBuoyPreferredPort,
    tAidPicture::kBuoyPreferredStarboard, tAidPicture::kBeaconTowerPort,
    tAidPicture::kBeaconTowerStarboard, tAidPicture::kBeaconPile, tAidPicture::kBeaconCairn,
    tAidPicture::kBeaconBuoyant, tAidPicture::kBeaconWithy,
    tAidPicture::kTopConeUp, tAidPicture::kTopConeDown, tAidPicture::kTopConesUp,
    tAidPicture::kTopConesDown, tAidPicture::kTopConesPointToPoint,
    tAidPicture::kTopConesBaseToBase, tAidPicture::kTopSphere, tAidPicture::kTopSpheres,
    tAidPicture::kTopCylinder, tAidPicture::kTopXShape,
    tAidPicture::kMooringSuper,     // 60
    tAidPicture::kMooringFacility,  // 61
    tAidPicture::kTopOther,
    tAidPicture::kLightFloat,   // 63
    tAidPicture::kLightVessel,  // 64
};

// The image of a picture in set 20 (large) or 27 (small); 255 when the set has none.
constexpr uint8_t AidPictureIndex(bool large, tAidPicture picture) {
    // The arrays differ in length, so the pointer carries no size and the count below must be
    // chosen by the same flag; 85 steps through set 27 would run past its 65 entries.
    const tAidPicture* pictures = large ? kSet20Pictures : kSet27Pictures;
    const int32_t n = large ? kSet20Images : kSet27Images;
    // The first match wins, which matters for kBeaconPile: it stands at 0 and 46 in both sets, and
    // the lookup gives 0. The cast loses nothing, as the highest index is 84.
    for (int32_t i = 0; i < n; ++i)
        if (pictures[i] == picture) return static_cast<uint8_t>(i);
    // Callers must test for this value before using the result as an image number. The kTopCross
    // picture, for instance, gives 60 for the large set and 255 for the small one.
    return 255;
}

// The images the presentation names by number.
static_assert(AidPictureIndex(true, tAidPicture::kMooringFacility) == 65);
// These checks run at compile time, so reordering a table stops the build instead of silently
// showing a wrong symbol. They cover only the pictures listed here; moving another one goes
// unnoticed unless it shifts a listed one.
static_assert(AidPictureIndex(false, tAidPicture::kMooringFacility) == 61);
static_assert(AidPictureIndex(true, tAidPicture::kMooringCanBlack) == 21);
static_assert(AidPictureIndex(false, tAidPicture::kMooringCanBlack) == 17);
static_assert(AidPictureIndex(true, tAidPicture::kMooringCanLight) == 27);
static_assert(AidPictureIndex(false, tAidPicture::kMooringCanLight) == 23);
static_assert(AidPictureIndex(true, tAidPicture::kMooringCanGreen) == 28);
static_assert(AidPictureIndex(false, tAidPicture::kMooringCanGreen) == 24);
static_assert(AidPictureIndex(true, tAidPicture::kMooringBarrelDark) == 18);
static_assert(AidPictureIndex(false, tAidPicture::kMooringBarrelDark) == 14);
static_assert(AidPictureIndex(true, tAidPicture::kMooringBarrelLight) == 17);
static_assert(AidPictureIndex(false, tAidPicture::kMooringBarrelLight) == 13);
static_assert(AidPictureIndex(true, tAidPicture::kMooringSuper) == 64);
static_assert(AidPictureIndex(false, tAidPicture::kMooringSuper) == 60);
static_assert(AidPictureIndex(true, tAidPicture::kMooringSimple) == 26);
// The one mooring picture with the same number in both sets.
static_assert(AidPictureIndex(false, tAidPicture::kMooringSimple) == 26);
static_assert(AidPictureIndex(true, tAidPicture::kLightFloat) == 79);
static_assert(AidPictureIndex(false, tAidPicture::kLightFloat) == 63);
static_assert(AidPictureIndex(true, tAidPicture::kLightVessel) == 80);
static_assert(AidPictureIndex(false, tAidPicture::kLightVessel) == 64);
static_assert(AidPictureIndex(true, tAidPicture::kBeaconTower) == 13);
static_assert(AidPictureIndex(false, tAidPicture::kBeaconTower) == 9);
static_assert(AidPictureIndex(true, tAidPicture::kCairnLandmark) == 74);
static_assert(AidPictureIndex(true, tAidPicture::kBeaconStake) == 8);
static_assert(AidPictureIndex(false, tAidPicture::kBeaconStake) == 8);
// These checks read the slot itself rather than search for the picture, so they hold for that
// exact number even if the same picture also appeared earlier in the table.
static_assert(kSet20Pictures[84] == tAidPicture::kRetroReflector);
static_assert(kSet20Pictures[73] == tAidPicture::kRadarStation);
static_assert(kSet20Pictures[82] == tAidPicture::kRadioStation);
static_assert(kSet20Pictures[75] == tAidPicture::kDaymark);
static_assert(kSet20Pictures[78] == tAidPicture::kFogSignal);

// The offsets are unsigned, so a hot spot cannot lie to the left of the image or below it. A
// result of {0, 0} is also a valid position, the lower-left corner, so it does not by itself tell
// that the image was out of range.
struct tSymbolHotSpot {
    uint8_t dx = 0;
    // Counted upwards from the bottom row; code that walks rows from the top has to convert it
    // with the image height.
    uint8_t dy = 0;
};

// The size and image count of a built-in set; false for other sets.
struct tBuiltInSymbolSet {
    uint8_t set = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerImage = 0;
    // Two 4-bit pixels share a byte, so a row of 32 pixels needs at least 16 bytes. Step between
    // rows by this value rather than by one worked out from the width.
    int32_t bytesPerRow = 0;
    // Valid image numbers run from 0 to one less than this.
    int32_t images = 0;
};
// Test the result before using the sizes: set 21, for example, lies between the built-in sets but
// is not one of them, and a default-constructed tBuiltInSymbolSet has zero in every field.
bool BuiltInSymbolSetOf(uint8_t set, tBuiltInSymbolSet* out);
// The hot spot of an image of a built-in set ({0, 0} out of range).
tSymbolHotSpot BuiltInHotSpot(uint8_t set, uint8_t image);
// The images of a built-in set, drawn once on first use; null for other sets.
const uint8_t* BuiltInSymbolData(uint8_t set);
