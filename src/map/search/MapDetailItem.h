// The result item of a map point (kinds 1, 8 and 9): its symbol, position, value and the texts
// that the object information and the find pages show.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "map/search/MapItem.h"
#include "map/style/LabelStyle.h"

class tMapDetailItem : public tMapItem {
public:
    explicit tMapDetailItem(int32_t kind = kPoint) : tMapItem(kind) {}

    int32_t mSymbolSet = 0;  // 7: the map's pattern store
    int32_t mSymbol = 0;
    tLabelStyle mLabelStyle;
    int32_t mScaleFactor = 0;
    tMercatorPoint mPosition;
    float mPointValue = 0.0f;
    uint8_t mRotate = 0;
    int16_t mLabelAngle = 0;  // degrees
    tString mNameParts[4];
    tString mNameText;
    int16_t mSecondIsLabel = 0;  // 1 when mSecondText is a label of the second word list
    tString mSecondText;
    tString mRecordTexts[2];  // the texts of the value group's label record
};
