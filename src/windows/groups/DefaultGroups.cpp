#include "windows/groups/DefaultGroups.h"

#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"
#include "windows/menus/DefaultMenus.h"

namespace {

// clang-format off
constexpr tScreenItem kStartupItems[] = {{1, 0, 0, 0, 180, 240}};
constexpr tScreenItem kUpdateItems[]  = {{2, 0, 0, 0, 180, 240}};

constexpr tScreenItem kStatusItems[] = {
    {3004, 0, 0, 0,   180, 195},
    {3006, 0, 0, 195, 180, 45},
};
constexpr tScreenItem kMapItems[] = {
    {3002, 0, 0, 0, 180, 240},
};
constexpr tScreenItem kCompassItems[] = {
    {3007, 0, 0, 0,   180, 195},
    {3006, 0, 0, 195, 180, 45},
};
constexpr tScreenItem kNavigationItems[] = {
    {3005, 0, 0, 0, 180, 240},
};
// The position window is added last, after its data fields.
constexpr tScreenItem kPositionItems[] = {
    {2005, 0, 0,  66,  90, 43},
    {2003, 0, 90, 66,  90, 43},
    {2001, 0, 0,  109, 90, 43},
    {2000, 0, 90, 109, 90, 43},
    {2017, 0, 0,  152, 90, 44},
    {2007, 0, 90, 152, 90, 44},
    {2006, 0, 0,  196, 90, 44},
    {2008, 0, 90, 196, 90, 44},
    {3000, 0, 0,  0,   180, 66},
};
constexpr tScreenItem kSensorPositionItems[] = {
    {2032, 0, 0,  0,   180, 109},
    {2005, 0, 0,  109, 90,  43},
    {2001, 0, 90, 109, 90,  43},
    {2029, 0, 0,  152, 90,  44},
    {2031, 0, 90, 152, 90,  44},
    {2034, 0, 0,  196, 90,  44},
    {2035, 0, 90, 196, 90,  44},
};

constexpr tSlotDefinition kNormalSlots[] = {
    {kStatusItems,         3, TranslatedText("Status"),     10},
    {kMapItems,            0, TranslatedText("Map"),        20},
    {kCompassItems,        5, TranslatedText("Compass"),    40},
    {kNavigationItems,     2, TranslatedText("Navigation"), 50},
    {kPositionItems,       1, TranslatedText("Position"),   60},
    {kSensorPositionItems, 6, TranslatedText("Position"),   70},
};
constexpr tSlotDefinition kEasySlots[] = {
    {kStatusItems,     3, TranslatedText("Status"),     10},
    {kCompassItems,    5, TranslatedText("Compass"),    20},
    {kNavigationItems, 2, TranslatedText("Navigation"), 30},
    {kMapItems,        0, TranslatedText("Map"),        40},
};
constexpr tSlotDefinition kEasySensorSlots[] = {
    {kStatusItems,   3, TranslatedText("Status"),   10},
    {kCompassItems,  5, TranslatedText("Compass"),  20},
    {kPositionItems, 1, TranslatedText("Position"), 30},
    {kMapItems,      0, TranslatedText("Map"),      40},
};

constexpr tGroupDefinition kNormalMain     = {kNormalSlots,     kMainGroup, TranslatedText("Main"), 10};
constexpr tGroupDefinition kEasyMain       = {kEasySlots,       kMainGroup, TranslatedText("Main"), 10};
constexpr tGroupDefinition kEasySensorMain = {kEasySensorSlots, kMainGroup, TranslatedText("Main"), 10};
// clang-format on

void _WriteFixedGroup(tDataStorageClient& store, int32_t group, const tScreenItem& item) {
    store.DeleteGroup(group);
    uint16_t index = 0;
    store.AddGroupSlotItem(group, 0, {0, item.windowId}, item.x, item.y, item.w, item.h, item.value,
                           &index);
}

void _WriteMenus(tDataStorageClient& store, bool easyMode, int32_t language) {
    const std::span<const tMenuDefinition> menus = DefaultMenus(easyMode);
    uint16_t slots = 0;
    store.CountGroupSlots(kMenuGroup, &slots);
    if (slots >= menus.size()) return;
    for (size_t i = 0; i < menus.size(); ++i) {
        const tMenuDefinition& menu = menus[i];
        store.RemoveGroupSlot(kMenuGroup, menu.menuId);
        if (!(easyMode && menu.menuId == 1))
            store.AddGroupSlot(kMenuGroup, menu.menuId, UiText(menu.name, language),
                               static_cast<uint16_t>(i));
        for (int32_t id : menu.itemIds) {
            uint16_t index = 0;
            store.AddGroupSlotItem(kMenuGroup, menu.menuId, {menu.itemCategory, id}, 0, 0, 0, 0, 0,
                                   &index);
        }
        store.SaveGroupSlot(kMenuGroup, menu.menuId);
    }
}

void _WriteMainGroup(tDataStorageClient& store, const tGroupDefinition& table,
                     const tProductFlags& product, int32_t language) {
    const int32_t group = MainGroupOf(product);
    const tString name = UiText(table.name, language);
    uint16_t slots = 0;
    store.CountGroupSlots(group, &slots);
    tString stored;
    uint16_t value = 0;
    store.GetGroupName(group, &stored, &value);
    if (slots != 0 && stored == name) return;
    store.SetGroup(group, name, static_cast<uint16_t>(table.value), 1);
    for (const tSlotDefinition& slot : table.slots) {
        store.RemoveGroupSlot(group, slot.slot);
        if (!ProductKeepsSlot(product, slot.slot)) continue;
        for (const tScreenItem& item : slot.items) {
            uint16_t index = 0;
            store.AddGroupSlotItem(group, slot.slot, {0, item.windowId}, item.x, item.y, item.w,
                                   item.h, item.value, &index);
        }
        store.AddGroupSlot(group, slot.slot, UiText(slot.name, language),
                           static_cast<uint16_t>(slot.order));
        store.SaveGroupSlot(group, slot.slot);
    }
}

}  // namespace

const tGroupDefinition& DefaultMainGroup(bool easyMode, bool hasSensors) {
    if (!easyMode) return kNormalMain;
    return hasSensors ? kEasySensorMain : kEasyMain;
}

bool ProductKeepsSlot(const tProductFlags& product, int32_t slot) {
    switch (slot) {
        case 3:
            return !product.altMainGroup;
        case 5:
        case 6:
            return product.hasSensors;
        case 1:
            return !product.hasSensors;
        default:
            return true;
    }
}

int32_t MainGroupOf(const tProductFlags& product) {
    return product.altMainGroup ? kAltMainGroup : kMainGroup;
}

void WriteDefaultGroups(bool deleteAll, bool easyMode, const tProductFlags& product,
                        int32_t language) {
    tDataStorageClient store;
    if (deleteAll) store.DeleteAllGroups();
    _WriteFixedGroup(store, kStartupGroup, kStartupItems[0]);
    _WriteFixedGroup(store, kSoftwareUpdateGroup, kUpdateItems[0]);
    _WriteMenus(store, easyMode, language);
    _WriteMainGroup(store, DefaultMainGroup(easyMode, product.hasSensors), product, language);
    int32_t current = -1;
    if (store.GetCurrentGroup(&current) != 0 || current == kSoftwareUpdateGroup)
        store.SetCurrentGroup(MainGroupOf(product));
}
