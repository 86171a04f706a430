/*
 * Builds the address and phone texts of a detail item from label numbers, a house number and a
 * double. The house number selects the layout, and the same double is either a ten-digit number to
 * split up or a label number to look up.
 */
#include "search/categories/DetailItemTexts.h"

#include <cmath>

#include "map/search/MapDetailItem.h"
#include "map/search/MapSearchHooks.h"

namespace {

constexpr int32_t kPhoneSlot = 0;
constexpr int32_t kAddressSlot = 1;
constexpr double kPhoneEnd = 1e10;  // ten digits
constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32End = 2147483648.0;

tString _PhoneText(double value) {
    tString text;
    if (value == 0.0 || !std::isfinite(value) || value < 0.0 || value >= kPhoneEnd) return text;
    const int32_t area = static_cast<int32_t>(std::trunc(value * 1e-7));
    const int32_t exchange = static_cast<int32_t>(std::trunc(value * 0.0001)) % 1000;
    const int32_t line = static_cast<int32_t>(std::trunc(std::fmod(value, 10000.0)));
    text.AppendIntPadded(area, 3, '0');
    text.AppendChar('-');
    text.AppendIntPadded(exchange, 3, '0');
    text.AppendChar('-');
    text.AppendIntPadded(line, 4, '0');
    return text;
}

}  // namespace

void FillDetailItemTexts(tMapDetailItem* item, double phone, int16_t mapIndex, int32_t firstLabel,
                         int32_t houseNumber, int32_t secondLabel) {
    if (!item) return;
    tString address;
    if (houseNumber >= -1) {
        address = GetMapLabelText(mapIndex, firstLabel);
        if (houseNumber >= 0) {
            if (!address.IsEmpty()) address.AppendChar(' ');
            address.AppendInt(houseNumber);
        }
        const tString second = GetMapLabelText(mapIndex, secondLabel);
        if (!second.IsEmpty()) {
            address.AppendChar(' ');
            address += second;
        }
        item->mRecordTexts[kPhoneSlot] = _PhoneText(phone);
    } else if (houseNumber == -2) {
        // Truncation goes toward zero, so -2147483648.5 still fits, hence the bound one below the
        // minimum; casting a value beyond the range would be undefined.
        const bool inRange = std::isfinite(phone) && phone > kInt32Low - 1.0 && phone < kInt32End;
        item->mRecordTexts[kPhoneSlot] =
            inRange ? GetMapLabelText(mapIndex, static_cast<int32_t>(std::trunc(phone)))
                    : tString();
    }
    // Written for every house number, so -2 and below clear an old address.
    item->mRecordTexts[kAddressSlot] = address;
}

void ReadLabelRecordTexts(tMapItem* item, double value, int32_t first, int32_t second,
                          int32_t third, int16_t mapIndex) {
    FillDetailItemTexts(dynamic_cast<tMapDetailItem*>(item), value, mapIndex, first, second, third);
}
