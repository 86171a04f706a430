#include "windows/menus/MenuItem.h"

#include <mutex>

namespace {

constexpr int32_t W = kMenuOpensPage;
constexpr int32_t C = kMenuCommand;
constexpr int32_t T = kMenuOnOff;
constexpr int32_t S = kMenuSubmenu;

constexpr tMenuItemRecord _Item(const char* title, const char* help, int32_t kind) {
    return {EnglishText(title), EnglishText(help), kind, 0};
}
constexpr tMenuItemRecord kEmpty = {EnglishText(nullptr), EnglishText(nullptr), -1, 0};

// clang-format off
constexpr tMenuItemRecord kFirstTable[kFirstMenuItems] = {
    /*  0 */ _Item("Help", "Shows help for the current page.", W),
    /*  1 */ _Item("Software Info", "Show the product name and software version.", W),
    /*  2 */ _Item("Screen", "Sets the contrast, backlight and colours of the screen.", W),
    /*  3 */ _Item("Sounds", "Sets the key, message and alarm sounds.", W),
    /*  4 */ _Item("Reset Options", "Resets all options to factory default settings.", C),
    /*  5 */ _Item("System Setup", "Shows the system setup options.", S),
    /*  6 */ _Item("Popup Help", "Turns the help boxes of menus and pages on or off.", T),
    /*  7 */ _Item("Customize", "Changes the windows of this page.", W),
    /*  8 */ _Item("Set Language", "Chooses the language of the unit.", W),
    /*  9 */ _Item("Browse MMC Files", "Shows the files on the memory card.", W),
    /* 10 */ _Item("Check Free Storage", "Shows how much storage space is in use.", W),
    /* 11 */ _Item("Overlay Data", "Chooses the data shown over the map.", W),
    /* 12 */ _Item("Resize Window", "Changes the size of the active window.", W),
    /* 13 */ kEmpty,
    /* 14 */ kEmpty,
    /* 15 */ kEmpty,
    /* 16 */ kEmpty,
    /* 17 */ _Item("Customize", "Changes the windows of this page.", W),
    /* 18 */ kEmpty,
    /* 19 */ kEmpty,
    /* 20 */ _Item("Enable Sleep Mode", "Lets the unit sleep until a key is pressed.", C),
};

constexpr tMenuItemRecord kSecondTable[kSecondMenuItems] = {
    /* 2000 */ _Item("Alarms", "Shows the alarm options.", S),
    /* 2001 */ _Item("Alarms", "Turn GPS alarms on or off and change alarm thresholds.", W),
    /* 2002 */ _Item("Route Planning", "Creates and edits routes.", W),
    /* 2003 */ _Item("Recent Finds", "Find destination that was recently searched for", W),
    /* 2004 */ _Item("GPS Setup", "Shows the GPS setup options.", S),
    /* 2005 */ _Item("Sun/Moon Calc", "Shows sun and moon times for a date and place.", W),
    /* 2006 */ _Item("Initialize GPS", "Tells the GPS the approximate position.", C),
    /* 2007 */ _Item("Coordinate System",
               "Select the coordinate system to use when displaying and entering "
               "position coordinates.", W),
    /* 2008 */ _Item("GPS Auto Search", "Makes the GPS search the whole sky for satellites.", C),
    /* 2009 */ _Item("Position Pinning", "Holds the position still while not moving.", T),
    /* 2010 */ _Item("Datum Selection",
               "Select the datum to use when displaying and entering position coordinates.", W),
    /* 2011 */ _Item("Set Local Time", "Set the time for your local time zone.", W),
    /* 2012 */ _Item("Com Port", "Configure a communications port to send or receive data.", W),
    /* 2013 */ _Item("GPS Simulator", "Produce a simulated GPS position.", W),
    /* 2014 */ _Item("Trip Calculator", "Shows trip status and statistics.", W),
    /* 2015 */ _Item("Timers", "Up timer, down timer, and clock alarm dialogs.", S),
    /* 2016 */ _Item("Up Timer", "Setup the up timer and view its status.", W),
    /* 2017 */ _Item("Down Timer", "Setup the down timer and view its status.", W),
    /* 2018 */ _Item("DGPS Status", "View the differential GPS status information.", W),
    /* 2019 */ _Item("Alarm Clock", "Setup the alarm clock.", W),
    /* 2020 */ _Item("Cancel Navigation", "Stops navigating to the destination.", C),
    /* 2021 */ _Item("Go To Cursor", "Navigates to the cursor position.", C),
    /* 2022 */ _Item("Change Both Maps", "Makes zoom and cursor act on both maps.", T),
    /* 2023 */ _Item("Map Orientation", "Select the direction the map should face.", W),
    /* 2024 */ _Item("Delete My Icons", "Deletes icons placed on the map.", W),
    /* 2025 */ _Item("My Trails", "Shows and edits the recorded trails.", W),
    /* 2026 */ _Item("Auto Zoom", "Zooms the map to show the destination.", T),
    /* 2027 */ _Item("View Destination", "Shows the destination on the map.", T),
    /* 2028 */ _Item("Range Rings", "Shows distance rings around the position.", T),
    /* 2029 */ _Item("Lat/Lon Grid Lines", "Shows latitude and longitude lines on the map.", T),
    /* 2030 */ _Item("Find Distance", "Measures the distance between two points.", C),
    /* 2031 */ _Item("Hide GPS Features", "Hides the GPS pages and options.", C),
    /* 2032 */ _Item("Show GPS Features", "Shows the GPS pages and options.", C),
    /* 2033 */ _Item("Require DGPS", "Uses only differentially corrected positions.", T),
    /* 2034 */ _Item("Map Categories", "Specify which categories of map data should be drawn.", W),
    /* 2035 */ _Item("Units of Measure",
               "Change the speed or distance units. Change the heading or time format.", W),
    /* 2036 */ _Item("Delete All Waypts", "Deletes every waypoint.", C),
    /* 2037 */ _Item("Find Streets", "Find streets and intersections on the map.", W),
    /* 2038 */ _Item("Map Data",
               "Turn the map data, seachart maps, and map boundaries on or off.", W),
    /* 2039 */ _Item("Popup Map Information", "Shows map information under the cursor.", T),
    /* 2040 */ _Item("Transfer My Data",
               "Load from or save to an MMC card waypoints, routes, trails, and icons.", W),
    /* 2041 */ _Item("Find Address", "Enter an address to find it on the map.", W),
    /* 2042 */ _Item("My Waypoints", "Find information about waypoints stored by the user.", W),
    /* 2043 */ _Item("Map Places", "Find information about places shown on the map.", W),
    /* 2044 */ _Item("Highway Exits", "Find information about highway exits.", W),
    /* 2045 */ _Item("Easy Mode", "Shows the short menus and pages.", C),
    /* 2046 */ _Item("Advanced Mode", "Shows every menu and page.", C),
    /* 2047 */ _Item("Go Home", "Navigates to the Home waypoint.", C),
    /* 2048 */ _Item("Track Smoothing", "Smooths the course over ground.", T),
    /* 2049 */ _Item("Selected Item", "Shows the item at the cursor.", C),
    /* 2050 */ _Item("Power Saving", "Sets how the unit saves power.", W),
    /* 2051 */ _Item("Use Indoors", "Runs without the GPS while indoors.", W),
    /* 2052 */ _Item("Clear Trail", "Clears the active trail.", C),
    /* 2053 */ _Item("Utilities", "Shows the utilities.", S),
    /* 2054 */ _Item("Navigate Trail", "Sets up navigation back to the start of the current trail.", C),
    /* 2055 */ _Item("Tides Information", "Shows tide predictions.", W),
    /* 2056 */ _Item("Currents Information", "Shows tidal current predictions.", W),
    /* 2057 */ _Item("Show WAAS Alarm", "Warns when WAAS corrections are lost.", T),
    /* 2058 */ _Item("Coordinate System 2",
               "Select the alternate coordinate system to use when displaying "
               "position coordinates.", W),
    /* 2059 */ _Item("Toggle Active Map", "Switches which map the cursor and zoom keys act upon.", C),
    /* 2060 */ _Item("Enable Skyvane", "Turns the satellite correction service on.", C),
    /* 2061 */ _Item("Disable Skyvane", "Turns the satellite correction service off.", C),
    /* 2062 */ _Item("Ext Passive Ant", "Uses an external passive antenna.", T),
    /* 2063 */ _Item("Destination", "Shows the current destination.", C),
    /* 2064 */ _Item("Compass Orientation", "Chooses which way the compass is turned.", W),
    /* 2065 */ _Item("Calibrate Compass", "To calibrate the compass.", W),
    /* 2066 */ _Item("Satellites", "Shows the satellites in view.", W),
    /* 2067 */ _Item("Show Compass", "Shows the compass page.", W),
    /* 2068 */ _Item("Show Nav Steer", "Shows the navigation page.", W),
    /* 2069 */ _Item("Show Map", "Shows the map page.", W),
    /* 2070 */ _Item("Show Digital Data", "Shows the data fields page.", W),
    /* 2071 */ _Item("Calibrate Altitude", "To calibrate the altimeter.", W),
    /* 2072 */ _Item("Current Route", "Shows the route being followed.", C),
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
