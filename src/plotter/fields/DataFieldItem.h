// The value item through which a data-field formatter hands its texts to the displaying code:
// one per data-field page and per overlay, reused for every box. PrepareDataFieldItem clears
// it and loads the settings the formatters read before each formatting.
#pragma once

#include <cstdint>

#include "base/settings/BaseSettings.h"
#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "kernel/messages/MailboxAddress.h"
#include "windows/registry/WindowManagerClient.h"

// Unit choices of record 4 that the formatters read.
enum tUnitChoice : int32_t {
    kUnitDistance = 0,  // 0 statute, 1 nautical, 2 metric
    kUnitAltitude = 2,  // 0 feet, 1 metres
    kUnitHeading = 4,   // 0 true, 1 magnetic
    kUnitPressure = 5,  // 0 inches Hg, 1 millibars
};

struct tDataFieldItem {
    tString value;
    tString unit;
    tString label;  // a replacement title, or empty
    int32_t font = 0;
    int32_t units[kUnitChoices] = {};
    int32_t timeFormat = 0;
    int32_t dateFormat = 0;
    int32_t language = 0;
    tInterfaceModes modes;
    tMailboxAddress owner = kNoMailbox;
    tDrawingContext context;
    int8_t widthClass = 3;
    int8_t decimals = 0;
    int16_t rawValue = 0;  // saturated at the int16 range
    int16_t availableWidth = 0;
    // Display state of the pages that embed items; cleared texts and flags on each prepare.
    int32_t displayA = -1;
    int32_t displayB = -1;
    uint32_t displayC = 0x40000000;
    uint32_t displayD = 39940651;
    tString extra[3];
    uint8_t flags[4] = {};

    // The unit choice, 0 when the stored choice is outside the table of its kind.
    int32_t Unit(tUnitChoice choice, int32_t tableSize) const;
};

// Clears the texts, raw value and flags, keeps owner, language and context, and loads records
// 18, 4 and 26 into the item.
void PrepareDataFieldItem(tDataFieldItem* item, const tMailboxAddress& owner, int32_t language,
                          const tDrawingContext& context);
