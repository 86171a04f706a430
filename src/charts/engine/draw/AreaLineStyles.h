// The presentation of line and area objects: which line styles a line object gets and which
// mode, outline and fills an area object gets, from its object kind (presentation group in bits
// 2 to 7), its class code and a few attributes, including the shading of depth areas by the
// detail preset of the map data choice.
#pragma once

#include <cstdint>

#include "charts/engine/ChartStatus.h"

struct tChartObjectRecord;

inline constexpr int32_t kPresentationGroups = 64;
inline constexpr uint8_t kSolidVariant = 99;
inline constexpr int32_t kMaxAreaFills = 32;
// A list attribute is read up to its 15th value.
inline constexpr int32_t kMaxListValues = 15;

enum tAreaMode : uint8_t {
    kAreaNothing = 1,
    kAreaFillOutline = 2,
    kAreaOutline = 3,
    kAreaFill = 4,
};

struct tChartLineStyle {
    uint8_t colour = 0;
    uint8_t variant = 0;  // pattern 0's variant: 0 solid, 2 dotted, 3 short dashes, 4 dashes,
                          // 15 wavy line, 99 solid
    uint8_t width = 1;
    uint8_t op = 0;  // 0 copy, 24 XOR
};

struct tAreaFill {
    uint8_t colour = 0;
    uint8_t pattern = 1;
    uint8_t variant = kSolidVariant;  // 99 solid; otherwise the pattern fills
};

struct tChartAreaStyle {
    uint8_t mode = kAreaNothing;
    int32_t outlineCount = 0;
    tChartLineStyle outline;
    int32_t fillCount = 0;
    tAreaFill fills[kMaxAreaFills];
};

struct tLineStyles {
    int32_t count = 0;
    tChartLineStyle styles[2];
};

// The kind record of an area layer: the kind byte and, for kind 38, the layer's depths.
struct tAreaKind {
    uint8_t kind = 0;
    int32_t depth1 = 0;  // DRVAL1 and DRVAL2 in tenths; 0x7FFFFFFE and above: absent
    int32_t depth2 = 0;
    int32_t unitKind = 0;
};

// What the rules read of an object's attributes.
class tStyleAttributes {
public:
    virtual ~tStyleAttributes() = default;
    // The values of a list or enumerated attribute, at most max; 0 when it is absent.
    virtual int32_t Values(int32_t code, int32_t* values, int32_t max) const = 0;
    virtual bool Present(int32_t code) const = 0;
};

// The attributes of an object the walk returned, read from the chart.
class tChartObjectAttributes : public tStyleAttributes {
public:
    tChartObjectAttributes(const tChartObjectRecord& object, int32_t handle)
        : mObject(object), mHandle(handle) {}
    int32_t Values(int32_t code, int32_t* values, int32_t max) const override;
    bool Present(int32_t code) const override;

private:
    const tChartObjectRecord& mObject;
    int32_t mHandle;
};

// The area mode of a presentation group (1 for groups out of range).
uint8_t GroupAreaMode(int32_t group);
// The variant of a group's lines in the line table; 8: the group's lines are not drawn.
uint8_t GroupLineVariant(int32_t group);

void AreaStyleFor(uint8_t detail, uint8_t classCode, const tAreaKind& kind,
                  const tStyleAttributes& attributes, tChartAreaStyle* out);
void LineStyleFor(uint8_t classCode, uint8_t kind, const tStyleAttributes& attributes,
                  tLineStyles* out);
