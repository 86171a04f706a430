// The data-field formatters: each turns the current system state into the value, unit and
// label texts of one catalog field, reading the navigation monitor's values or EventGenerator's
// sensor values through DataFieldSource in one locked reading. The catalog points each row at
// FormatDataField<id>.
#pragma once

#include <cstdint>

#include "base/geo/MagneticModel.h"
#include "base/text/Languages.h"

struct tDataFieldItem;

// Formats the field id with the layout (kLayoutBox or kLayoutPage); an id outside the catalog
// leaves the texts empty.
void FormatDataFieldById(int32_t id, tDataFieldItem* item, const int32_t* layout);

template <int32_t Id>
void FormatDataField(tDataFieldItem* item, const int32_t* layout) {
    FormatDataFieldById(Id, item, layout);
}

// A distance in nautical miles: below 0.1 nm (outside interface variant 2) in whole feet or
// metres, else in the distance unit with 2, 1 or 0 decimals.
void FormatDataFieldDistance(tDataFieldItem* item, const int32_t* layout, double nm);
// A heading (radians from true north) in whole degrees, turned magnetic with the model when
// reference is 1. The caller holds the lock the model belongs to.
void FormatDataFieldHeading(double angle, int32_t reference, int32_t language, tDataFieldItem* item,
                            const tMagneticModel& model);

// A position error in feet converted to the distance unit's short unit (0 for an index outside
// the table of eight), and the navigation monitor's fix's error so converted.
double EstimatedPositionErrorOf(double feet, int32_t distanceUnit);
double EstimatedPositionError(int32_t distanceUnit);

// A distance system's factors from nautical miles and its unit texts: statute, nautical, metric
// (a system outside 0..2 counts as statute).
struct tDistanceUnitRow {
    double factor;
    double shortFactor;
    const tTextArray* unit;
    const tTextArray* shortUnit;
};
tDistanceUnitRow DistanceUnitRow(int32_t system);

// A double truncated toward zero and saturated at the int16 range (NaN gives 0).
int16_t SaturatedRawValue(double value);
