#include "windows/menus/DefaultMenus.h"

#include "base/text/TextCatalogue.h"

namespace {

// clang-format off
constexpr int32_t kMainMenu[] = {2, 3, 2001, 2002, 2025, 2020, 2004, 5, 2053, 2045, 9};
constexpr int32_t kSystemSetupMenu[] = {2035, 2011, 2012, 4, 2036, 6, 20, 8, 2040, 10, 1};
constexpr int32_t kGpsSetupMenu[] = {2006, 2007, 2010, 2008, 2066, 2050, 2048, 2033, 2062, 2057,
                                     2051, 2018, 2013};
constexpr int32_t kTimersMenu[] = {2016, 2017, 2019};
constexpr int32_t kFindMenu[] = {2049, 2063, 2003, 2072, 2042, 2043, 2044, 2037, 2041};
constexpr int32_t kUtilitiesMenu[] = {2005, 2014, 2019, 2016, 2017};

constexpr int32_t kEasyMainMenu[] = {2021, 2020, 2, 3, 2050, 2054, 2052, 2005, 2065, 2035, 2011,
                                     2046, 2040, 1};
constexpr int32_t kEasyFindMenu[] = {2049, 2047, 2043, 2044, 2037, 2041};

constexpr tMenuDefinition kNormalMenus[] = {
    {4, kMainMenu,        1, TranslatedText("Main Menu")},
    {4, kSystemSetupMenu, 2, TranslatedText("System Setup Menu")},
    {4, kGpsSetupMenu,    3, TranslatedText("GPS Setup Menu")},
    {4, kTimersMenu,      5, TranslatedText("Timers Menu")},
    {4, kFindMenu,        7, TranslatedText("Find Menu")},
    {4, kUtilitiesMenu,   9, TranslatedText("Utilities Menu")},
};

// The easy main menu is written without a name, so its list shows no title.
constexpr tMenuDefinition kEasyMenus[] = {
    {4, kEasyMainMenu, 1, NeutralText("")},
    {4, kEasyFindMenu, 7, TranslatedText("Find Menu")},
};
// clang-format on

}  // namespace

std::span<const tMenuDefinition> DefaultMenus(bool easyMode) {
    if (easyMode) return kEasyMenus;
    return kNormalMenus;
}
