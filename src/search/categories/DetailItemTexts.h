// The address and phone texts of a map point (a detail item's label record): the address from
// two label numbers and a house number, the phone from a number stored as a double. The nearest
// and name searches fill their items with it, and the map renderer reaches it through the map
// library's label-record hook (RegisterDetailItemTexts).
#pragma once

#include <cstdint>

class tMapItem;
class tMapDetailItem;

// Writes the item's address text (mRecordTexts[1]) and phone text (mRecordTexts[0]):
// - house number -1 or more: the address is the first label, then (house number 0 or more) a
//   blank when the text is not empty and the number, then a blank and the second label when
//   that is not empty; the phone is empty for 0.0, else "ddd-ddd-dddd". A phone value that is
//   not a finite number from 0 to below 10^10 gives an empty phone text;
// - house number -2: the phone value is a label number and the phone its label text (empty
//   outside the int32 range); the address is empty;
// - house number -3 or less: the address is empty and the phone is left as it was.
// Label texts come from GetMapLabelText of the map.
void FillDetailItemTexts(tMapDetailItem* item, double phone, int16_t mapIndex, int32_t firstLabel,
                         int32_t houseNumber, int32_t secondLabel);

// The map library's label-record hook: the value group's double and three integers are the
// phone, the first label, the house number and the second label. Items that are not detail
// items are left alone.
void ReadLabelRecordTexts(tMapItem* item, double value, int32_t first, int32_t second,
                          int32_t third, int16_t mapIndex);
