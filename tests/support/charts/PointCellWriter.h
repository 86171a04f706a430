// Writes one indexed cell's point layers for the drawing tests: the cell's record 17 at position
// 8, its layer records (with the unit of depth-carrying kinds in the tag), and the object lists
// after them: one point object record (type 40) or sounding record (type 44) an object. An
// object that another of its group follows carries bit 14 of its tag. Coordinates are drawing
// pixels of a view at shift 0 and origin 0.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "charts/engine/s57/S57Catalogue.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartObjectWriter.h"
#include "support/charts/IndexedCellWriter.h"

struct tFixturePoint {
    uint8_t cls = 1;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<tFixtureAttribute> attributes;
    bool groupGoesOn = false;  // another object of the group follows
    double depth = 0;          // soundings: in the layer's unit
    uint8_t level = 0x0F;
};

struct tFixturePointLayer {
    uint8_t kind = 0;
    uint8_t unit = 0;  // depth kinds: 0 metres, 1 feet, 2 fathoms
    int32_t value2 = 0;
    std::vector<tFixturePoint> points;
};

// The stored "not available" value of an attribute, for objects of a class whose other objects
// in the layer carry it.
inline std::vector<uint8_t> FixtureNotAvailable(int32_t code) {
    switch (S57AttributeType(code)) {
        case 'A':
        case 'L':
        case 'S':
        case 'E':
            return {255};
        case 'B':
        case 'T':
        case 'G':
            return AttributeScalar('T', 1);
        case 'H':
            return AttributeScalar('H', 32767);
        case 'J':
            return AttributeScalar('J', 65535);
        case 'K':
        case 'P':
            return AttributeScalar('K', 0xFFFFFFFFu);
        case 'M':
        case 'I':
            return AttributeScalar('M', 0x7FFFFFFFu);
        case 'O':
            return AttributeScalar('O', 65535);
        default:
            return AttributeScalar('N', 0);
    }
}

// A sounding's depth code: tenths, with the sign in bit 13.
inline uint16_t FixtureDepthCode(double depth) {
    int32_t tenths = static_cast<int32_t>(std::lround(depth * 10));
    tenths = std::clamp(tenths, -4096, 4095);
    if (tenths < 0) return static_cast<uint16_t>(((tenths + 4096) & 0xFFF) | 0x2000);
    return static_cast<uint16_t>(tenths & 0xFFF);
}

// Appends the point layers' records (siblings that follow a cell's record 17) to out; returns
// where each layer record keeps its list start (the list end follows it).
inline std::vector<size_t> AppendPointLayerRecords(tChartBytes& out,
                                                   const std::vector<tFixturePointLayer>& layers) {
    std::vector<size_t> listFields;
    for (const tFixturePointLayer& layer : layers) {
        tChartBytes data;
        data.U8(layer.kind);
        data.U16(0);
        listFields.push_back(data.Size());
        data.U32(0);
        data.U32(0);
        data.U32(0);
        data.U32(static_cast<uint32_t>(layer.value2));
        std::vector<uint8_t> classes;
        for (const tFixturePoint& p : layer.points) {
            if (std::find(classes.begin(), classes.end(), p.cls) != classes.end()) continue;
            classes.push_back(p.cls);
            std::vector<int32_t> slots;
            for (const tFixturePoint& same : layer.points) {
                if (same.cls != p.cls) continue;
                for (const auto& a : same.attributes)
                    slots.push_back(S57AttributeSlot(p.cls, a.code));
            }
            std::sort(slots.begin(), slots.end());
            slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
            uint32_t mask[2] = {};
            PresenceMask(slots, mask);
            data.U8(p.cls);
            data.U32(mask[0]);
            data.U32(mask[1]);
        }
        const size_t head = out.Size();
        out.U16(ChartTag(18, 2, true) | (uint32_t{layer.unit & 7u} << 8));
        out.U16(static_cast<uint32_t>(data.Size()));
        out.Bytes(data.mBytes);
        listFields.back() += head + 4;
    }
    return listFields;
}

// Appends the object lists of the point layers and patches the list positions of their records.
inline void AppendPointLayerLists(tChartBytes& out, const std::vector<tFixturePointLayer>& layers,
                                  const std::vector<size_t>& listFields) {
    for (size_t l = 0; l < layers.size(); ++l) {
        const tFixturePointLayer& layer = layers[l];
        const size_t start = out.Size();
        for (const tFixturePoint& p : layer.points) {
            // Every attribute of the class in the layer is present in each object of it: the
            // presence mask is the layer's, so absent ones are written as "not available".
            std::vector<int32_t> codes;
            for (const tFixturePoint& same : layer.points) {
                if (same.cls != p.cls) continue;
                for (const auto& a : same.attributes) codes.push_back(a.code);
            }
            std::sort(codes.begin(), codes.end(), [&](int32_t a, int32_t b) {
                return S57AttributeSlot(p.cls, a) < S57AttributeSlot(p.cls, b);
            });
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
            std::vector<uint8_t> values;
            for (const int32_t code : codes) {
                const auto own =
                    std::find_if(p.attributes.begin(), p.attributes.end(),
                                 [&](const tFixtureAttribute& a) { return a.code == code; });
                if (own != p.attributes.end()) {
                    values.insert(values.end(), own->bytes.begin(), own->bytes.end());
                } else {
                    const std::vector<uint8_t> none = FixtureNotAvailable(code);
                    values.insert(values.end(), none.begin(), none.end());
                }
            }
            const bool sounding = layer.kind >= 140 && layer.kind <= 143;
            tObjectRecordBuilder record(2);
            record.U8(p.cls).U8(p.level).Attributes(values);
            if (sounding) record.U16(FixtureDepthCode(p.depth));
            record.U32(static_cast<uint32_t>(p.x)).U32(static_cast<uint32_t>(p.y));
            AppendObjectRecord(out, sounding ? 44 : 40, record, p.groupGoesOn ? 0x4000 : 0);
        }
        AppendObjectListEnd(out);
        out.PatchU32(listFields[l], static_cast<uint32_t>(start));
        out.PatchU32(listFields[l] + 4, static_cast<uint32_t>(out.Size()));
    }
}

inline std::vector<uint8_t> WritePointCell(const std::vector<tFixturePointLayer>& layers) {
    tChartBytes out;
    out.PadTo(kFixtureCellAt);
    AppendChartRecord(out, {17, std::vector<uint8_t>(40), true});
    const std::vector<size_t> listFields = AppendPointLayerRecords(out, layers);
    AppendSiblingEnd(out);
    AppendPointLayerLists(out, layers, listFields);
    out.PadTo(out.Size() + 64);
    return out.mBytes;
}
