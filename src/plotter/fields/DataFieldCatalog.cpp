/*
 * Holds one constant row per data field and answers lookups and availability questions about the
 * fields. Rows are found by position rather than by search, so the table must stay in ascending id
 * order without gaps, and each row's formatter must be instantiated for that row's id. A caller
 * holding a stored id asks IsDataFieldId first and can then take the row, with its formatter, from
 * DataFieldDef. DataFieldAvailable is separate from this path: it works from the id and the
 * caller's page, asks the data source about the device, and does not read the table.
 */
#include "plotter/fields/DataFieldCatalog.h"

#include "base/text/TextCatalogue.h"
#include "plotter/fields/DataFieldFormatters.h"
#include "plotter/fields/DataFieldSource.h"

namespace {

// clang-format off
constexpr tDataFieldDef kCatalog[kDataFieldCount] = {
    // id, group, width class, decimals, value kind, name, abbreviation, description, formatter
    {2000, 0, 3, 1, kValueHeading, TranslatedText("Track", "data field"), TranslatedText("TRK"),
     TranslatedText("The direction of travel over ground."), &FormatDataField<2000>},
    {2001, 1, 3, 1, kValueHeading, TranslatedText("Bearing"), TranslatedText("BRG"),
     TranslatedText("The direction to the next waypoint."), &FormatDataField<2001>},
    {2002, 1, 3, 2, kValueHeading, TranslatedText("Course"), TranslatedText("CRS"),
     TranslatedText("The direction you should travel to your destination when you are on the original course line."), &FormatDataField<2002>},
    {2003, 1, 5, 2, kValueDistance, TranslatedText("Distance"), TranslatedText("DST"),
     TranslatedText("Distance to current destination."), &FormatDataField<2003>},
    {2004, 2, 5, 2, kValueDistance, TranslatedText("Total Distance"), TranslatedText("T-DST"),
     TranslatedText("The distance to the end of the route."), &FormatDataField<2004>},
    {2005, 0, 4, 2, kValueSpeed, TranslatedText("Speed"), TranslatedText("GS"),
     TranslatedText("Actual speed over ground measured from GPS position and time readings."), &FormatDataField<2005>},
    {2006, 0, 5, 0, kValueAltitude, TranslatedText("Altitude"), TranslatedText("ALT"),
     TranslatedText("The current elevation above mean sea level."), &FormatDataField<2006>},
    {2007, 1, 4, 2, kValueSpeed, TranslatedText("Closing Spd"), TranslatedText("CS"),
     TranslatedText("The speed at which you are traveling toward your destination."), &FormatDataField<2007>},
    {2008, 2, 6, 0, kValueDuration, TranslatedText("Travel Time"), TranslatedText("ETE"),
     TranslatedText("Estimated time to travel before arrival at next waypoint."), &FormatDataField<2008>},
    {2009, 2, 6, 0, kValueTimeOfDay, TranslatedText("Arrival Time"), TranslatedText("ETA"),
     TranslatedText("The estimated time of arrival to the next waypoint."), &FormatDataField<2009>},
    {2010, 2, 6, 0, kValueTimeOfDay, TranslatedText("UTC Arrival"), TranslatedText("U-ETA"),
     TranslatedText("The estimated UTC time of arrival to the next waypoint."), &FormatDataField<2010>},
    {2011, 2, 6, 0, kValueDuration, TranslatedText("Total Travel"), TranslatedText("T-ETE"),
     TranslatedText("Total amount of time to travel to the end of the route."), &FormatDataField<2011>},
    {2012, 2, 6, 0, kValueTimeOfDay, TranslatedText("Total Arrival"), TranslatedText("T-ETA"),
     TranslatedText("The estimated time of arrival to the end of the route."), &FormatDataField<2012>},
    {2013, 2, 6, 0, kValueTimeOfDay, TranslatedText("T-UTC Arrival"), TranslatedText("T-UTC"),
     TranslatedText("The estimated UTC time of arrival to the end of the route."), &FormatDataField<2013>},
    {2014, 4, 6, 0, kValueTimeOfDay, TranslatedText("Local Time"), TranslatedText("Time"),
     TranslatedText("The current Local Time."), &FormatDataField<2014>},
    {2015, 4, 6, 0, kValueTimeOfDay, TranslatedText("UTC Time"), TranslatedText("UTC"),
     TranslatedText("Universal Coordinated Time (Zulu or Greenwich Mean Time, GMT)"), &FormatDataField<2015>},
    {2016, 4, 6, 0, kValueDate, TranslatedText("Date"), TranslatedText("Date"),
     TranslatedText("The current date."), &FormatDataField<2016>},
    {2017, 1, 4, 2, kValueDistance, TranslatedText("Off Course"), TranslatedText("XTK"),
     TranslatedText("The distance from the course line."), &FormatDataField<2017>},
    {2018, 1, 6, 0, kValueGraphic, TranslatedText("CDI Graphic"), TranslatedText("CDI"),
     TranslatedText("A graphical representation of off-course magnitude."), &FormatDataField<2018>},
    {2019, 0, 4, 1, kValueDistance, TranslatedText("Pos Error"), TranslatedText("EPE"),
     TranslatedText("The maximum error radius for a position fix.  Measured as distance from current position."), &FormatDataField<2019>},
    {2020, 1, 10, 0, kValueGraphic, TranslatedText("Destination"), TranslatedText("Dest"),
     TranslatedText("The current destination."), &FormatDataField<2020>},
    {2021, 1, 4, 2, kValueGraphic, TranslatedText("Steer Arrow"), TranslatedText("Steer"),
     TranslatedText("A graphical arrow showing the direction and distance to the destination."), &FormatDataField<2021>},
    {2022, 3, 6, 0, kValueDuration, TranslatedText("Trip Time"), TranslatedText("TRP-T"),
     TranslatedText("Total amount of time since the trip was reset."), &FormatDataField<2022>},
    {2023, 3, 5, 2, kValueDistance, TranslatedText("Trip Dist"), TranslatedText("TRP-D"),
     TranslatedText("Total distance traveled since the trip was reset."), &FormatDataField<2023>},
    {2024, 3, 6, 2, kValueDistance, TranslatedText("Odometer"), TranslatedText("ODO"),
     TranslatedText("Absolute total distance traveled."), &FormatDataField<2024>},
    {2025, 4, 6, 2, kValueHoursCounter, TranslatedText("Hours Used"), TranslatedText("HRS"),
     TranslatedText("Total hours of operation."), &FormatDataField<2025>},
    {2026, 0, 8, 0, kValueGraphic, TranslatedText("Position"), TranslatedText("Position"),
     TranslatedText("The current position for a GPS fix."), &FormatDataField<2026>},
    {2027, 3, 3, 2, kValueSpeed, TranslatedText("Avg Speed"), TranslatedText("AVG"),
     TranslatedText("The average speed calculated since the trip was reset."), &FormatDataField<2027>},
    {2028, 3, 3, 2, kValueSpeed, TranslatedText("Max Speed"), TranslatedText("MAX"),
     TranslatedText("The maximum speed achieved since the trip was reset."), &FormatDataField<2028>},
    {2029, 1, 3, 1, kValueHeading, TranslatedText("Compass Heading"), TranslatedText("HDG"),
     TranslatedText("The compass's heading"), &FormatDataField<2029>},
    {2030, 1, 5, 2, kValuePressure, TranslatedText("Pressure"), TranslatedText("BAR"),
     TranslatedText("The barometric pressure"), &FormatDataField<2030>},
    {2031, 1, 5, 0, kValueAltitude, TranslatedText("Altimeter"), TranslatedText("BALT"),
     TranslatedText("The converted barometric altitude"), &FormatDataField<2031>},
    {2032, 5, 5, 2, kValueGraphic, TranslatedText("Pressure History"), TranslatedText("BAR"),
     TranslatedText("The barometric pressure over time"), &FormatDataField<2032>},
    {2033, 5, 5, 0, kValueGraphic, TranslatedText("Altimeter History"), TranslatedText("BALT"),
     TranslatedText("The converted barometric altitude over time"), &FormatDataField<2033>},
    {2034, 5, 5, 0, kValueGraphic, TranslatedText("Weather"), TranslatedText("Weather"),
     TranslatedText("The current weather situation and the possible weather trend."), &FormatDataField<2034>},
    {2035, 5, 3, 1, kValueVoltage, TranslatedText("Voltage"), TranslatedText("Volts"),
     TranslatedText("The current battery voltage."), &FormatDataField<2035>},
};

// Row position must equal the group id, because DataFieldGroupRow indexes by position and the
// second column of the catalog rows holds these ids: 2014 carries 4 and so belongs under Time.
constexpr tDataFieldGroup kGroups[kDataFieldGroupCount] = {
    {0, TranslatedText("GPS Data")},
    {1, TranslatedText("Navigation")},
    {2, TranslatedText("Route Data")},
    {3, TranslatedText("Trip Calculator")},
    {4, TranslatedText("Time")},
    {5, TranslatedText("Miscellaneous Data")},
};
// clang-format on

static_assert(kCatalog[kDataFieldCount - 1].id == kLastDataField);

}  // namespace

// A plain range test is enough because the ids run from 2000 to 2035 without a gap. It says only
// that a row exists, not that the field may be offered: 2010 passes here and is refused by
// DataFieldAvailable.
bool IsDataFieldId(int32_t id) { return id >= kFirstDataField && id <= kLastDataField; }

// The id minus 2000 is the row number, so 2017 reads row 17 and 2035 the last row, 35. Nothing is
// checked here, and an id outside the range would read outside the table. The static assertion
// above looks only at the last row's id, so two swapped rows in the middle would still compile.
const tDataFieldDef& DataFieldDef(int32_t id) { return kCatalog[id - kFirstDataField]; }

// The index is not checked; the group column of a catalog row can be passed directly.
const tDataFieldGroup& DataFieldGroupRow(int32_t index) { return kGroups[index]; }

// Decides by id first, and by page or device only where a case needs it. It does not test that the
// id is in the catalog, so an unknown id such as 1999 gets true; IsDataFieldId has to rule those
// out.
bool DataFieldAvailable(int32_t id, int32_t pageKind, int32_t /*group*/, int32_t /*category*/,
                        int32_t /*windowId*/, int32_t place, uint8_t dateKnown) {
    tDataFieldSource& source = DataFieldSource();
    // Fields 2000 to 2009 have no restriction and leave here, before the switch.
    if (id < 2010 || id > 2035) return true;
    switch (id) {
        // These four are refused everywhere although they keep their rows: removing a row would
        // shift every later one against its id.
        case 2010:
        case 2013:
        case 2032:
        case 2033:
            return false;
        // Place 1 offers the date even before it is known; elsewhere dateKnown must be non-zero.
        case 2016:
            return place == 1 || dateKnown;
        case 2018:
            return place != 1;
        // The arrow stays off page kinds 2, 4 and 5, which matches the default box sets: only sets
        // 0 and 1, used for window 0, contain 2021.
        case 2021:
            return pageKind != 2 && pageKind != 4 && pageKind != 5;
        case 2026:
            // This pair is settled by the variant alone and never reaches the place test: variant
            // 2 refuses the position, others allow it. Page kind 4 with place 3 skips this line
            // and is refused by the next.
            if (pageKind == 4 && place == 0) return source.InterfaceVariant() != 2;
            return place != 3;
        case 2029:
        case 2030:
        case 2031:
            return source.HasSensors();
        // Both conditions must hold: with sensors but place 1 the answer is false.
        case 2034:
            return place == 3 && source.HasSensors();
        case 2035:
            return source.HasVoltage();
        // The ids from 2011 on that no case names, such as 2014 and 2023, are offered on every
        // page.
        default:
            return true;
    }
}
