#include "events/alarms/AlarmTable.h"

#include "base/text/TextCatalogue.h"

namespace {

constexpr tTextArray kDeep = TranslatedText("Deep Alarm");
constexpr tTextArray kShallow = TranslatedText("Shallow Alarm");
constexpr tTextArray kSonarLog10 =
    TranslatedText("Less than 10 minutes remaining of sonar chart logging to the MMC card.");
constexpr tTextArray kSonarLog5 =
    TranslatedText("Less than 5 minutes remaining of sonar chart logging to the MMC card.");
constexpr tTextArray kGpsAutoSearch = TranslatedText("GPS Auto Search");
constexpr tTextArray kPositionLost = TranslatedText("Position Lost");
constexpr tTextArray kPositionAcquired = TranslatedText("Position Acquired");
constexpr tTextArray kDgpsLost = TranslatedText("DGPS Lost");
constexpr tTextArray kDgpsAcquired = TranslatedText("DGPS Acquired");
constexpr tTextArray kArrival = TranslatedText("Arrival Alarm");
constexpr tTextArray kOffCourse = TranslatedText("Off Course Alarm Limit Crossed");
constexpr tTextArray kDestinationPassed = TranslatedText("Destination Passed");
constexpr tTextArray kAnchor = TranslatedText("Anchor Alarm");
constexpr tTextArray kSimulator = TranslatedText("Simulator Mode");
constexpr tTextArray kReplaceBatteries =
    TranslatedText("Low batteries detected. You must replace batteries for proper operation.");
constexpr tTextArray kLowBattery = TranslatedText("Low Battery");
constexpr tTextArray kNoBatteries = TranslatedText(
    "No Batteries - Temporary loss of external power will result in immediate power off.");
constexpr tTextArray kShutDown = TranslatedText("Shut Down Imminent");
constexpr tTextArray kDownTimer = TranslatedText("Down Timer Expired");
constexpr tTextArray kUpTimer = TranslatedText("Up Timer Alarm");
constexpr tTextArray kAlarmClockText = TranslatedText("Alarm Clock");
constexpr tTextArray kStorageLow = TranslatedText(
    "Data storage space is low. Delete waypoints, routes, icons, or trails to free storage.");
constexpr tTextArray kWaasLost = TranslatedText("WAAS Lost");
constexpr tTextArray kWaasAcquired = TranslatedText("WAAS Acquired");
constexpr tTextArray kDemoMode = TranslatedText("Demo Mode");
// The caller's text is the whole text.
constexpr tTextArray kCallerText = NeutralText("");
constexpr tTextArray kCompass = TranslatedText("Compass");
constexpr tTextArray kAltitude = TranslatedText("Altitude");
constexpr tTextArray kWeather = TranslatedText("Weather");

// What a lost fix or correction clears, and what an acquired one clears.
constexpr int32_t kClearAcquired[] = {kAlarmPositionAcquired, kAlarmDgpsAcquired,
                                      kAlarmWaasAcquired};
constexpr int32_t kClearLost[] = {kAlarmSimulator, kAlarmPositionLost, kAlarmGpsAutoSearch,
                                  kAlarmDgpsLost, kAlarmWaasLost};
constexpr int32_t kClearSonarLog10[] = {kAlarmSonarLog10};
constexpr int32_t kClearLowBattery[] = {kAlarmLowBattery};

constexpr int16_t kStays = kAlarmStays;

}  // namespace

// clang-format off
const tAlarmDefinition kAlarmTable[kAlarmCount] = {
    // text                 play  time-out priority clears                         user sound
    {&kDeep,                0,    kStays,  12,      0, nullptr,                       46},
    {&kShallow,             0,    kStays,  20,      0, nullptr,                       47},
    {nullptr,               1,    0,       1,       0, nullptr,                       48},
    {nullptr,               0,    0,       2,       0, nullptr,                       49},
    {nullptr,               0,    0,       2,       0, nullptr,                       50},
    {nullptr,               0,    0,       2,       0, nullptr,                       51},
    {nullptr,               0,    0,       2,       0, nullptr,                       52},
    {&kSonarLog10,          0,    kStays,  10,      0, nullptr,                       62},
    {&kSonarLog5,           0,    kStays,  10,      1, kClearSonarLog10,              63},
    {&kGpsAutoSearch,       0,    5,       10,      3, kClearAcquired,                54},
    {&kPositionLost,        0,    5,       15,      3, kClearAcquired,                54},
    {&kPositionAcquired,    0,    5,       10,      5, kClearLost,                    53},
    {&kDgpsLost,            0,    5,       10,      3, kClearAcquired,                54},
    {&kDgpsAcquired,        0,    5,       10,      5, kClearLost,                    53},
    {&kArrival,             0,    kStays,  10,      0, nullptr,                       55},
    {&kOffCourse,           0,    kStays,  10,      0, nullptr,                       56},
    {&kDestinationPassed,   0,    kStays,  10,      0, nullptr,                       55},
    {&kAnchor,              0,    kStays,  10,      0, nullptr,                       57},
    {&kSimulator,           0,    3,       10,      0, nullptr,                       58},
    {&kReplaceBatteries,    0,    kStays,  10,      5, kClearLost,                    58},
    {&kLowBattery,          0,    kStays,  15,      0, nullptr,                       58},
    {&kNoBatteries,         0,    kStays,  15,      1, kClearLowBattery,              58},
    {&kShutDown,            0,    kStays,  10,      0, nullptr,                       58},
    {&kDownTimer,           0,    kStays,  10,      0, nullptr,                       59},
    {&kUpTimer,             0,    kStays,  10,      0, nullptr,                       59},
    {&kAlarmClockText,      0,    kStays,  10,      0, nullptr,                       59},
    {&kStorageLow,          0,    kStays,  10,      0, nullptr,                       58},
    {nullptr,               0,    0,       30,      0, nullptr,                       60},
    {nullptr,               0,    0,       30,      0, nullptr,                       61},
    {&kWaasLost,            0,    5,       10,      3, kClearAcquired,                54},
    {&kWaasAcquired,        0,    5,       10,      5, kClearLost,                    53},
    {&kDemoMode,            0,    5,       10,      0, nullptr,                       -1},
    {&kCallerText,          0,    kStays,  10,      0, nullptr,                       58},
    {&kCallerText,          0,    kStays,  10,      0, nullptr,                       58},
    {&kCallerText,          0,    kStays,  10,      0, nullptr,                       58},
    {&kCompass,             0,    kStays,  10,      0, nullptr,                       58},
    {&kAltitude,            0,    kStays,  10,      0, nullptr,                       58},
    {&kWeather,             0,    kStays,  10,      0, nullptr,                       58},
};
// clang-format on
