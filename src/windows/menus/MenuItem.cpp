#include "windows/menus/MenuItem.h"

#include <mutex>

#include "base/text/TextCatalogue.h"

namespace {

constexpr int32_t W = kMenuOpensPage;
constexpr int32_t C = kMenuCommand;
constexpr int32_t T = kMenuOnOff;
constexpr int32_t S = kMenuSubmenu;

constexpr tMenuItemRecord _Item(const tUiText& title, const tUiText& help, int32_t kind) {
    return {title, help, kind, 0};
}
constexpr tMenuItemRecord kEmpty = {NeutralText(nullptr), NeutralText(nullptr), -1, 0};

// clang-format off
constexpr tMenuItemRecord kFirstTable[kFirstMenuItems] = {
    /* 0 */ _Item(TranslatedText("Help"),
                  TranslatedText("Shows help for the current page."), W),
    /* 1 */ _Item(TranslatedText("Software Info"),
                  TranslatedText("Show the product name and software version."), W),
    /* 2 */ _Item(TranslatedText("Screen"),
                  TranslatedText("Sets the contrast, backlight and colours of the screen."), W),
    /* 3 */ _Item(TranslatedText("Sounds"),
                  TranslatedText("Sets the key, message and alarm sounds."), W),
    /* 4 */ _Item(TranslatedText("Reset Options"),
                  TranslatedText("Resets all options to factory default settings."), C),
    /* 5 */ _Item(TranslatedText("System Setup"),
                  TranslatedText("Shows the system setup options."), S),
    /* 6 */ _Item(TranslatedText("Popup Help"),
                  TranslatedText("Turns the help boxes of menus and pages on or off."), T),
    /* 7 */ _Item(TranslatedText("Customize"),
                  TranslatedText("Changes the windows of this page."), W),
    /* 8 */ _Item(TranslatedText("Set Language"),
                  TranslatedText("Chooses the language of the unit."), W),
    /* 9 */ _Item(TranslatedText("Browse MMC Files"),
                  TranslatedText("Shows the files on the memory card."), W),
    /* 10 */ _Item(TranslatedText("Check Free Storage"),
                   TranslatedText("Shows how much storage space is in use."), W),
    /* 11 */ _Item(TranslatedText("Overlay Data"),
                   TranslatedText("Chooses the data shown over the map."), W),
    /* 12 */ _Item(TranslatedText("Resize Window"),
                   TranslatedText("Allows you to adjust the widths of the two windows."), W),
    /* 13 */ kEmpty,
    /* 14 */ kEmpty,
    /* 15 */ kEmpty,
    /* 16 */ kEmpty,
    /* 17 */ _Item(TranslatedText("Customize"),
                   TranslatedText("Changes the windows of this page."), W),
    /* 18 */ kEmpty,
    /* 19 */ kEmpty,
    /* 20 */ _Item(TranslatedText("Enable Sleep Mode"),
                   TranslatedText("Lets the unit sleep until a key is pressed."), C),
};

constexpr tMenuItemRecord kSecondTable[kSecondMenuItems] = {
    /* 2000 */ _Item(TranslatedText("Alarms"),
                     TranslatedText("Shows the alarm options."), S),
    /* 2001 */ _Item(TranslatedText("Alarms"),
                     TranslatedText("Turn GPS alarms on or off and change alarm thresholds."), W),
    /* 2002 */ _Item(TranslatedText("Route Planning"),
                     TranslatedText("Creates and edits routes."), W),
    /* 2003 */ _Item(TranslatedText("Recent Finds"),
                     TranslatedText("Find destination that was recently searched for"), W),
    /* 2004 */ _Item(TranslatedText("GPS Setup"),
                     TranslatedText("Shows the GPS setup options."), S),
    /* 2005 */ _Item(TranslatedText("Sun/Moon Calc"),
                     TranslatedText("Shows sun and moon times for a date and place."), W),
    /* 2006 */ _Item(TranslatedText("Initialize GPS"),
                     TranslatedText("Tells the GPS the approximate position."), C),
    /* 2007 */ _Item(TranslatedText("Coordinate System"),
                     TranslatedText("Select the coordinate system to use when displaying and entering position coordinates."), W),
    /* 2008 */ _Item(TranslatedText("GPS Auto Search"),
                     TranslatedText("Makes the GPS search the whole sky for satellites."), C),
    /* 2009 */ _Item(TranslatedText("Position Pinning"),
                     TranslatedText("Holds the position still while not moving."), T),
    /* 2010 */ _Item(TranslatedText("Datum Selection"),
                     TranslatedText("Select the datum to use when displaying and entering position coordinates."), W),
    /* 2011 */ _Item(TranslatedText("Set Local Time"),
                     TranslatedText("Set the time for your local time zone."), W),
    /* 2012 */ _Item(TranslatedText("Com Port"),
                     TranslatedText("Configure a communications port to send or receive data."), W),
    /* 2013 */ _Item(TranslatedText("GPS Simulator"),
                     TranslatedText("Produce a simulated GPS position."), W),
    /* 2014 */ _Item(TranslatedText("Trip Calculator"),
                     TranslatedText("Shows trip status and statistics."), W),
    /* 2015 */ _Item(TranslatedText("Timers"),
                     TranslatedText("Up timer, down timer, and clock alarm dialogs."), S),
    /* 2016 */ _Item(TranslatedText("Up Timer"),
                     TranslatedText("Setup the up timer and view its status."), W),
    /* 2017 */ _Item(TranslatedText("Down Timer"),
                     TranslatedText("Setup the down timer and view its status."), W),
    /* 2018 */ _Item(TranslatedText("DGPS Status"),
                     TranslatedText("View the differential GPS status information."), W),
    /* 2019 */ _Item(TranslatedText("Alarm Clock"),
                     TranslatedText("Setup the alarm clock."), W),
    /* 2020 */ _Item(TranslatedText("Cancel Navigation"),
                     TranslatedText("Stops navigating to the destination."), C),
    /* 2021 */ _Item(TranslatedText("Go To Cursor"),
                     TranslatedText("Navigates to the cursor position."), C),
    /* 2022 */ _Item(TranslatedText("Change Both Maps"),
                     TranslatedText("Makes zoom and cursor act on both maps."), T),
    /* 2023 */ _Item(TranslatedText("Map Orientation"),
                     TranslatedText("Select the direction the map should face."), W),
    /* 2024 */ _Item(TranslatedText("Delete My Icons"),
                     TranslatedText("Deletes icons placed on the map."), W),
    /* 2025 */ _Item(TranslatedText("My Trails"),
                     TranslatedText("Shows and edits the recorded trails."), W),
    /* 2026 */ _Item(TranslatedText("Auto Zoom"),
                     TranslatedText("Zooms the map to show the destination."), T),
    /* 2027 */ _Item(TranslatedText("View Destination"),
                     TranslatedText("Shows the destination on the map."), T),
    /* 2028 */ _Item(TranslatedText("Range Rings"),
                     TranslatedText("Shows distance rings around the position."), T),
    /* 2029 */ _Item(TranslatedText("Lat/Lon Grid Lines"),
                     TranslatedText("Shows latitude and longitude lines on the map."), T),
    /* 2030 */ _Item(TranslatedText("Find Distance"),
                     TranslatedText("Measures the distance between two points."), C),
    /* 2031 */ _Item(TranslatedText("Hide GPS Features"),
                     TranslatedText("Hides the GPS pages and options."), C),
    /* 2032 */ _Item(TranslatedText("Show GPS Features"),
                     TranslatedText("Shows the GPS pages and options."), C),
    /* 2033 */ _Item(TranslatedText("Require DGPS"),
                     TranslatedText("Uses only differentially corrected positions."), T),
    /* 2034 */ _Item(TranslatedText("Map Categories"),
                     TranslatedText("Specify which categories of map data should be drawn."), W),
    /* 2035 */ _Item(TranslatedText("Units of Measure"),
                     TranslatedText("Change the speed or distance units. Change the heading or time format."), W),
    /* 2036 */ _Item(TranslatedText("Delete All Waypts"),
                     TranslatedText("Deletes every waypoint."), C),
    /* 2037 */ _Item(TranslatedText("Find Streets"),
                     TranslatedText("Find streets and intersections on the map."), W),
    /* 2038 */ _Item(TranslatedText("Map Data"),
                     TranslatedText("Turn the map data, seachart maps, and map boundaries on or off."), W),
    /* 2039 */ _Item(TranslatedText("Popup Map Information"),
                     TranslatedText("Shows map information under the cursor."), T),
    /* 2040 */ _Item(TranslatedText("Transfer My Data"),
                     TranslatedText("Load from or save to an MMC card waypoints, routes, trails, and icons."), W),
    /* 2041 */ _Item(TranslatedText("Find Address"),
                     TranslatedText("Enter an address to find it on the map."), W),
    /* 2042 */ _Item(TranslatedText("My Waypoints"),
                     TranslatedText("Find information about waypoints stored by the user."), W),
    /* 2043 */ _Item(TranslatedText("Map Places"),
                     TranslatedText("Find information about places shown on the map."), W),
    /* 2044 */ _Item(TranslatedText("Highway Exits"),
                     TranslatedText("Find information about highway exits."), W),
    /* 2045 */ _Item(TranslatedText("Easy Mode"),
                     TranslatedText("Shows the short menus and pages."), C),
    /* 2046 */ _Item(TranslatedText("Advanced Mode"),
                     TranslatedText("Shows every menu and page."), C),
    /* 2047 */ _Item(TranslatedText("Go Home"),
                     TranslatedText("Navigates to the Home waypoint."), C),
    /* 2048 */ _Item(TranslatedText("Track Smoothing"),
                     TranslatedText("Smooths the course over ground."), T),
    /* 2049 */ _Item(TranslatedText("Selected Item"),
                     TranslatedText("Shows the item at the cursor."), C),
    /* 2050 */ _Item(TranslatedText("Power Saving"),
                     TranslatedText("Sets how the unit saves power."), W),
    /* 2051 */ _Item(TranslatedText("Use Indoors"),
                     TranslatedText("Runs without the GPS while indoors."), W),
    /* 2052 */ _Item(TranslatedText("Clear Trail"),
                     TranslatedText("Clears the active trail."), C),
    /* 2053 */ _Item(TranslatedText("Utilities"),
                     TranslatedText("Shows the utilities."), S),
    /* 2054 */ _Item(TranslatedText("Navigate Trail"),
                     TranslatedText("Sets up navigation back to the start of the current trail."), C),
    /* 2055 */ _Item(TranslatedText("Tides Information"),
                     TranslatedText("Shows tide predictions."), W),
    /* 2056 */ _Item(TranslatedText("Currents Information"),
                     TranslatedText("Shows tidal current predictions."), W),
    /* 2057 */ _Item(TranslatedText("Show WAAS Alarm"),
                     TranslatedText("Warns when WAAS corrections are lost."), T),
    /* 2058 */ _Item(TranslatedText("Coordinate System 2"),
                     TranslatedText("Select the alternate coordinate system to use when displaying position coordinates."), W),
    /* 2059 */ _Item(TranslatedText("Toggle Active Map"),
                     TranslatedText("Switches which map the cursor and zoom keys act upon."), C),
    /* 2060 */ _Item(TranslatedText("Enable Skyvane"),
                     TranslatedText("Turns the satellite correction service on."), C),
    /* 2061 */ _Item(TranslatedText("Disable Skyvane"),
                     TranslatedText("Turns the satellite correction service off."), C),
    /* 2062 */ _Item(TranslatedText("Ext Passive Ant"),
                     TranslatedText("Uses an external passive antenna."), T),
    /* 2063 */ _Item(TranslatedText("Destination"),
                     TranslatedText("Shows the current destination."), C),
    /* 2064 */ _Item(TranslatedText("Compass Orientation"),
                     TranslatedText("Chooses which way the compass is turned."), W),
    /* 2065 */ _Item(TranslatedText("Calibrate Compass"),
                     TranslatedText("To calibrate the compass."), W),
    /* 2066 */ _Item(TranslatedText("Satellites"),
                     TranslatedText("Shows the satellites in view."), W),
    /* 2067 */ _Item(TranslatedText("Show Compass"),
                     TranslatedText("Shows the compass page."), W),
    /* 2068 */ _Item(TranslatedText("Show Nav Steer"),
                     TranslatedText("Shows the navigation page."), W),
    /* 2069 */ _Item(TranslatedText("Show Map"),
                     TranslatedText("Shows the map page."), W),
    /* 2070 */ _Item(TranslatedText("Show Digital Data"),
                     TranslatedText("Shows the data fields page."), W),
    /* 2071 */ _Item(TranslatedText("Calibrate Altitude"),
                     TranslatedText("To calibrate the altimeter."), W),
    /* 2072 */ _Item(TranslatedText("Current Route"),
                     TranslatedText("Shows the route being followed."), C),
    /* 2073 */ kEmpty,
    /* 2074 */ kEmpty,
};
// clang-format on

std::mutex gActionsMutex;
tMenuItemActions gFirstActions[kFirstMenuItems];
tMenuItemActions gSecondActions[kSecondMenuItems];

// The table index of an id with a record: 0..20 in the first table, 21.. in the second.
int32_t _Index(int32_t id) {
    const tMenuItemRecord* record = nullptr;
    int32_t index = -1;
    if (id >= 0 && id < kFirstMenuItems) {
        record = &kFirstTable[id];
        index = id;
    } else if (id >= kSecondMenuItemBase && id < kSecondMenuItemBase + kSecondMenuItems) {
        record = &kSecondTable[id - kSecondMenuItemBase];
        index = kFirstMenuItems + id - kSecondMenuItemBase;
    }
    if (!record || record->title[0] == nullptr) return -1;
    return index;
}

tMenuItemActions& _Actions(int32_t index) {
    return index < kFirstMenuItems ? gFirstActions[index] : gSecondActions[index - kFirstMenuItems];
}

}  // namespace

const tMenuItemRecord* FindMenuItemRecord(int32_t id) {
    const int32_t index = _Index(id);
    if (index < 0) return nullptr;
    return index < kFirstMenuItems ? &kFirstTable[index] : &kSecondTable[index - kFirstMenuItems];
}

tMenuItemActions MenuItemActions(int32_t id) {
    const int32_t index = _Index(id);
    if (index < 0) return tMenuItemActions();
    std::lock_guard<std::mutex> lock(gActionsMutex);
    return _Actions(index);
}

bool SetMenuItemActions(int32_t id, const tMenuItemActions& actions) {
    const int32_t index = _Index(id);
    if (index < 0) return false;
    std::lock_guard<std::mutex> lock(gActionsMutex);
    _Actions(index) = actions;
    return true;
}

void ClearMenuItemActions() {
    std::lock_guard<std::mutex> lock(gActionsMutex);
    for (tMenuItemActions& a : gFirstActions) a = tMenuItemActions();
    for (tMenuItemActions& a : gSecondActions) a = tMenuItemActions();
}
