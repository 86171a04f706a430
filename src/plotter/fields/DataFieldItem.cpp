#include "plotter/fields/DataFieldItem.h"

int32_t tDataFieldItem::Unit(tUnitChoice choice, int32_t tableSize) const {
    const int32_t value = units[choice];
    return value >= 0 && value < tableSize ? value : 0;
}

void PrepareDataFieldItem(tDataFieldItem* item, const tMailboxAddress& owner, int32_t language,
                          const tDrawingContext& context) {
    item->value.Clear();
    item->unit.Clear();
    item->label.Clear();
    item->rawValue = 0;
    for (uint8_t& flag : item->flags) flag = 0;
    for (tString& text : item->extra) text.Clear();
    item->owner = owner;
    item->language = language;
    item->context = context;
    tDateTimeFormats formats{};
    LoadDateTimeFormats(&item->owner, &formats);
    item->timeFormat = formats.timeFormat;
    item->dateFormat = formats.dateFormat;
    LoadUnitsSettings(&item->owner, item->units);
    tWindowManagerClient::LoadInterfaceModes(&item->modes);
}
