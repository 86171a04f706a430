#include "plotter/fields/DataFieldFormatters.h"

#include <cmath>

#include "base/text/Languages.h"
#include "base/text/StringFormat.h"
#include "base/text/TextCatalogue.h"
#include "graphics/text/Font.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "plotter/fields/DataFieldItem.h"
#include "plotter/fields/DataFieldSource.h"
#include "plotter/helpers/HeadingText.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tTextArray kNoValue = NeutralText("---");
constexpr tTextArray kNoHeading = NeutralText("---\xB0");
constexpr tTextArray kNoTime = NeutralText("--:--");
constexpr tTextArray kLongDuration = NeutralText("99:99");
constexpr tTextArray kNotNavigating = TranslatedText("Not Navigating");
constexpr tTextArray kGoingTo = TranslatedText("Going To");
constexpr tTextArray kVolts = TranslatedText("Volts");
constexpr tTextArray kVoltUnit = TranslatedText("V");
// The same in every language.
constexpr tTextArray kGoingFrom = NeutralText("Going From");
constexpr tTextArray kLabelColon = NeutralText(":");

// Indexed by the distance system: statute, nautical, metric.
constexpr int32_t kDistanceSystems = 3;
constexpr double kDistanceFactor[kDistanceSystems] = {1.15077944802, 1.0, 1.852};
constexpr double kShortFactor[kDistanceSystems] = {6076.1154855456, 6076.1154855456, 1852.0};
constexpr tTextArray kDistanceUnit[kDistanceSystems] = {TranslatedText("mi"), TranslatedText("nm"),
                                                        TranslatedText("km")};
constexpr tTextArray kSpeedUnit[kDistanceSystems] = {TranslatedText("mph"), TranslatedText("kn"),
                                                     TranslatedText("kph")};
constexpr tTextArray kShortUnit[kDistanceSystems] = {TranslatedText("ft"), TranslatedText("ft"),
                                                     TranslatedText("m")};
// Altitude from feet: feet, metres.
constexpr int32_t kAltitudeUnits = 2;
constexpr double kAltitudeFactor[kAltitudeUnits] = {1.0, 0.3048};
constexpr tTextArray kAltitudeUnit[kAltitudeUnits] = {TranslatedText("ft"), TranslatedText("m")};
// Pressure from inches Hg: inches Hg, millibars.
constexpr int32_t kPressureUnits = 2;
constexpr double kPressureFactor[kPressureUnits] = {1.0, 33.8638815789};
constexpr tTextArray kPressureUnit[kPressureUnits] = {TranslatedText("\"Hg"), TranslatedText("mb")};
constexpr int32_t kHeadingReferences = 2;
constexpr tTextArray kHeadingUnit[kHeadingReferences] = {TranslatedText("true"), TranslatedText("mag")};

// The estimated position error's short-distance factors per nautical mile, by unit index.
constexpr int32_t kErrorUnits = 8;
constexpr double kErrorFactor[kErrorUnits] = {6076.1154855456,
                                              6076.1154855456,
                                              1851.9999999942988,
                                              1.0,
                                              0.3048,
                                              39.37007874015748,
                                              100.0,
                                              1.0};
constexpr double kNauticalMilesPerFoot = 0.00016457883369381117;

constexpr double kNoPressure = 3000.0;
constexpr int32_t kNoArrival = 86400;  // seconds: arrival times show from under one day
constexpr int32_t kMaxDuration = 360000;
constexpr int32_t kElapsedMode = 2;
constexpr int32_t kVariantThreeDigits = 2;

tString _Text(const tTextArray& text, const tDataFieldItem& item) {
    return UiText(text, item.language);
}

int32_t _System(const tDataFieldItem& item) { return item.Unit(kUnitDistance, kDistanceSystems); }
int32_t _Altitude(const tDataFieldItem& item) { return item.Unit(kUnitAltitude, kAltitudeUnits); }
int32_t _Pressure(const tDataFieldItem& item) { return item.Unit(kUnitPressure, kPressureUnits); }
int32_t _Reference(const tDataFieldItem& item) {
    return item.Unit(kUnitHeading, kHeadingReferences);
}

void _Fitted(tDataFieldItem* item, double value) {
    FormatNumberFitted(&item->value, value, item->widthClass, item->decimals);
}

void _Duration(tDataFieldItem* item, int32_t seconds) {
    if (seconds >= kMaxDuration) {
        item->value = _Text(kLongDuration, *item);
        return;
    }
    tDateTime(seconds).FormatTime(&item->value, kElapsedMode, 0, true);
}

// The leg or route durations and arrival times, ids 2008 to 2013.
void _Arrival(tDataFieldItem* item, const tDataFieldNavigation& nav, bool route, bool utc) {
    if (!nav.values.mNavigating) {
        item->value = _Text(kNoTime, *item);
        return;
    }
    if (!nav.blinkPhase && !nav.timeValid) return;
    const int32_t toGo = route ? nav.routeTimeToGo : nav.legTimeToGo;
    if (toGo >= kNoArrival) {
        item->value = _Text(kNoTime, *item);
        return;
    }
    const tDateTime& time = utc ? (route ? nav.routeArrivalUtc : nav.legArrivalUtc)
                                : (route ? nav.routeArrivalLocal : nav.legArrivalLocal);
    time.FormatTime(&item->value, utc ? 0 : item->timeFormat, 0, true);
}

void _TravelTime(tDataFieldItem* item, const tDataFieldNavigation& nav, bool fixShown, bool route) {
    if (!nav.values.mNavigating) {
        item->value = _Text(kNoTime, *item);
        return;
    }
    if (!fixShown) return;
    _Duration(item, route ? nav.routeTimeToGo : nav.legTimeToGo);
}

// Course, off course and CDI show nothing useful with the anchor alarm on or without a course
// line.
bool _CourseLineShown(const tDataFieldNavigation& nav) {
    return nav.values.mNavigating && !nav.anchorAlarm && !nav.courseLineOff;
}

void _Steer(tDataFieldItem* item, const tDataFieldNavigation& nav, bool fixShown) {
    const int32_t system = _System(*item);
    item->unit = _Text(kDistanceUnit[system], *item);
    if (!nav.values.mNavigating) {
        item->value = _Text(kNoValue, *item);
        return;
    }
    item->label = _Text(kGoingTo, *item) + _Text(kLabelColon, *item);
    if (!fixShown) return;
    const double d = nav.values.mDistance * kDistanceFactor[system];
    if (d < 0.1 && item->modes.variant != kVariantThreeDigits) {
        item->value = tString(
            static_cast<int32_t>(std::lround(nav.values.mDistance * kShortFactor[system])), false);
        item->unit = _Text(kShortUnit[system], *item);
    } else if (d >= 100) {
        FormatNumberFitted(&item->value, d, 4, 0);
    } else if (d >= 10) {
        FormatNumberFitted(&item->value, d, 3, 1);
    } else {
        FormatNumberFitted(&item->value, d, 3, 2);
    }
}

void _Destination(tDataFieldItem* item, const tDataFieldNavigation& nav) {
    if (nav.values.mNavigating) {
        item->value = nav.targetName;
        if (nav.values.mAlongTrack < 0)
            item->label = _Text(kGoingFrom, *item);
        else
            item->label = _Text(kGoingTo, *item);
        return;
    }
    tScreenSize size{};
    // The English text decides whether the value fits, whatever the language.
    GraphicsGetTextWidth(item->font, tString(kNotNavigating[0]), &size);
    if (size.w > 0 && size.w < item->availableWidth)
        item->value = _Text(kNotNavigating, *item);
    else
        item->value = _Text(kNoValue, *item);
}

void _PositionError(tDataFieldItem* item, const tDataFieldNavigation& nav) {
    const int32_t system = _System(*item);
    item->unit = _Text(kShortUnit[system], *item);
    if (nav.values.mValid && !nav.values.mSimulated) {
        const double e = EstimatedPositionErrorOf(nav.values.mPositionError, item->units[0]);
        item->rawValue = SaturatedRawValue(e);
        if (e > 9999 || e == 0)
            item->value = _Text(kNoValue, *item);
        else
            _Fitted(item, e);
        return;
    }
    if (nav.blinkPhase || nav.values.mSimulated) item->value = _Text(kNoValue, *item);
}

void _Navigation(int32_t id, tDataFieldItem* item, const int32_t* layout) {
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    const tNavigationValues& v = nav.values;
    const bool fixShown = nav.blinkPhase || v.mValid;
    const int32_t system = _System(*item);
    const int32_t reference = _Reference(*item);
    switch (id) {
        case 2000:
            item->unit = _Text(kHeadingUnit[reference], *item);
            if (fixShown)
                FormatDataFieldHeading(v.mCourse, reference, item->language, item, nav.magnetic);
            return;
        case 2001:
            item->unit = _Text(kHeadingUnit[reference], *item);
            if (!v.mNavigating)
                item->value = _Text(kNoHeading, *item);
            else if (fixShown)
                FormatDataFieldHeading(v.mBearingTo, reference, item->language, item, nav.magnetic);
            return;
        case 2002:
            item->unit = _Text(kHeadingUnit[reference], *item);
            if (!_CourseLineShown(nav))
                item->value = _Text(kNoHeading, *item);
            else if (fixShown)
                FormatDataFieldHeading(v.mDesiredTrack, reference, item->language, item,
                                       nav.magnetic);
            return;
        case 2003:
        case 2004:
            item->unit = _Text(kDistanceUnit[system], *item);
            if (!v.mNavigating) {
                item->value = _Text(kNoValue, *item);
                return;
            }
            FormatDataFieldDistance(item, layout,
                                    id == 2003 ? std::fabs(v.mDistance) : nav.routeDistance);
            if (!fixShown) item->value.Clear();
            return;
        case 2005: {
            item->unit = _Text(kSpeedUnit[system], *item);
            if (!fixShown) return;
            const double speed = v.mSpeed * kDistanceFactor[system];
            if (speed < 100)
                FormatNumberFitted(&item->value, speed, 3, 1);
            else
                FormatNumberFitted(&item->value, speed, 4, 0);
            return;
        }
        case 2006: {
            const int32_t altitude = _Altitude(*item);
            item->unit = _Text(kAltitudeUnit[altitude], *item);
            if (nav.blinkPhase || (v.mValid && v.mThreeD))
                _Fitted(item, v.mAltitude * kAltitudeFactor[altitude]);
            return;
        }
        case 2007:
            item->unit = _Text(kSpeedUnit[system], *item);
            if (!v.mNavigating)
                item->value = _Text(kNoValue, *item);
            else if (fixShown)
                _Fitted(item, v.mVelocityMadeGood * kDistanceFactor[system]);
            return;
        case 2008:
        case 2011:
            _TravelTime(item, nav, fixShown, id == 2011);
            return;
        case 2009:
        case 2010:
        case 2012:
        case 2013:
            _Arrival(item, nav, id >= 2012, id == 2010 || id == 2013);
            return;
        case 2014:
        case 2015:
        case 2016: {
            if (!nav.timeValid && !nav.blinkPhase) return;
            if (id == 2016) {
                tDateTime date = nav.localTime;
                date.FormatDate(&item->value, item->language, item->dateFormat, true);
            } else {
                const tDateTime& time = id == 2014 ? nav.localTime : nav.utcTime;
                time.FormatTime(&item->value, item->timeFormat, 0, true);
            }
            return;
        }
        case 2017:
        case 2018:
            if (_CourseLineShown(nav)) {
                if (fixShown) FormatDataFieldDistance(item, layout, std::fabs(v.mCrossTrack));
            } else {
                item->value = _Text(kNoValue, *item);
                item->unit = _Text(kDistanceUnit[system], *item);
            }
            return;
        case 2019:
            _PositionError(item, nav);
            return;
        case 2020:
            _Destination(item, nav);
            return;
        case 2021:
            _Steer(item, nav, fixShown);
            return;
        case 2022:
            if (!nav.tripValid)
                item->value = _Text(kNoTime, *item);
            else
                _Duration(item, nav.tripSeconds);
            return;
        case 2023:
            item->unit = _Text(kDistanceUnit[system], *item);
            if (!nav.tripValid) {
                item->value = _Text(kNoValue, *item);
                return;
            }
            item->rawValue = SaturatedRawValue(nav.tripDistance * kDistanceFactor[system]);
            FormatDataFieldDistance(item, layout, nav.tripDistance);
            return;
        case 2024:
            item->unit = _Text(kDistanceUnit[system], *item);
            item->rawValue = SaturatedRawValue(nav.odometer * kDistanceFactor[system]);
            FormatDataFieldDistance(item, layout, nav.odometer);
            return;
        case 2025: {
            const float hours = static_cast<float>(nav.operatingSeconds) * (1.0f / 3600.0f);
            item->value = tString(hours, static_cast<int16_t>(item->decimals));
            item->rawValue = SaturatedRawValue(hours);
            return;
        }
        case 2027:
        case 2028: {
            item->unit = _Text(kSpeedUnit[system], *item);
            if (!nav.tripValid) {
                item->value = _Text(kNoValue, *item);
                return;
            }
            const double speed =
                (id == 2027 ? nav.averageSpeed : nav.maximumSpeed) * kDistanceFactor[system];
            item->rawValue = SaturatedRawValue(speed);
            _Fitted(item, speed);
            return;
        }
        default:
            return;
    }
}

void _Sensors(int32_t id, tDataFieldItem* item) {
    tDataFieldSensors sensors;
    DataFieldSource().ReadSensors(&sensors);
    switch (id) {
        case 2029: {
            if (sensors.compassCalibrated) {
                const int32_t reference = _Reference(*item);
                item->unit = _Text(kHeadingUnit[reference], *item);
                FormatDataFieldHeading(sensors.course, reference, item->language, item,
                                       sensors.magnetic);
            } else if (sensors.blinkPhase) {
                item->value = _Text(kNoHeading, *item);
            }
            return;
        }
        case 2030:
        case 2032: {
            const int32_t pressure = _Pressure(*item);
            item->unit = _Text(kPressureUnit[pressure], *item);
            if (sensors.pressure == kNoPressure) {
                item->value = _Text(kNoValue, *item);
                return;
            }
            FormatNumberFitted(&item->value, sensors.pressure * kPressureFactor[pressure],
                               item->widthClass, pressure == 1 ? 1 : item->decimals);
            return;
        }
        case 2031:
        case 2033:
        case 2034: {
            const int32_t altitude = _Altitude(*item);
            item->unit = _Text(kAltitudeUnit[altitude], *item);
            if (!sensors.baroAltitudeValid)
                item->value = _Text(kNoValue, *item);
            else
                _Fitted(item, sensors.baroAltitude * kAltitudeFactor[altitude]);
            return;
        }
        case 2035:
            item->label = _Text(kVolts, *item);
            item->unit = _Text(kVoltUnit, *item);
            _Fitted(item, sensors.battery * 0.01);
            return;
        default:
            return;
    }
}

}  // namespace

tDistanceUnitRow DistanceUnitRow(int32_t system) {
    if (system < 0 || system >= kDistanceSystems) system = 0;
    return {kDistanceFactor[system], kShortFactor[system], &kDistanceUnit[system],
            &kShortUnit[system]};
}

int16_t SaturatedRawValue(double value) {
    if (std::isnan(value)) return 0;
    if (value >= INT16_MAX) return INT16_MAX;
    if (value <= INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

double EstimatedPositionErrorOf(double feet, int32_t distanceUnit) {
    if (distanceUnit < 0 || distanceUnit >= kErrorUnits) distanceUnit = 0;
    return feet * kErrorFactor[distanceUnit] * kNauticalMilesPerFoot;
}

double EstimatedPositionError(int32_t distanceUnit) {
    return EstimatedPositionErrorOf(DataFieldSource().PositionError(), distanceUnit);
}

void FormatDataFieldDistance(tDataFieldItem* item, const int32_t* layout, double nm) {
    const int32_t system = _System(*item);
    const bool box = layout && *layout == kLayoutBox;
    if (nm < 0.1 && item->modes.variant != kVariantThreeDigits) {
        item->value = tString(static_cast<int32_t>(std::lround(nm * kShortFactor[system])), false);
        item->unit = _Text(kShortUnit[system], *item);
        if (box) item->value = item->value + tString(" ") + item->unit;
        return;
    }
    const int32_t decimals = nm >= 100 ? 0 : (nm >= 10 ? 1 : 2);
    FormatNumberFitted(&item->value, nm * kDistanceFactor[system], item->widthClass, decimals);
    if (box)
        item->unit.Clear();
    else
        item->unit = _Text(kDistanceUnit[system], *item);
}

void FormatDataFieldHeading(double angle, int32_t reference, int32_t /*language*/,
                            tDataFieldItem* item, const tMagneticModel& model) {
    if (reference == 1) angle = model.TrueToMagnetic(angle);
    item->value = FormatAngle(angle, DataFieldSource().InterfaceVariant(), tString());
}

void FormatDataFieldById(int32_t id, tDataFieldItem* item, const int32_t* layout) {
    if (id >= 2029 && id <= 2035) {
        _Sensors(id, item);
        return;
    }
    if (id == kFieldPosition || !IsDataFieldId(id)) return;
    _Navigation(id, item, layout);
}
