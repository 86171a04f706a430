// Writes one indexed cell's layers with line and area objects for the drawing tests: the cell's
// record 17 at position 8, its layer records, the coordinate streams from position 0x1000 and the
// object lists after them. Coordinates are drawing pixels of a view at shift 0 and origin 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "charts/engine/s57/S57Catalogue.h"
#include "support/charts/ChartFileWriter.h"
#include "support/charts/ChartObjectWriter.h"

using tFixtureRing = std::vector<std::pair<int32_t, int32_t>>;

struct tFixtureAttribute {
    int32_t code = 0;
    std::vector<uint8_t> bytes;  // as the cell stores the value
};

struct tFixtureObject {
    uint8_t cls = 1;
    bool area = true;
    std::vector<tFixtureRing> rings;  // areas: closed rings; lines: one part a ring
    std::vector<tFixtureAttribute> attributes;
    std::vector<bool> maskedRings;  // rings whose segment is masked (no outline)
    bool joined = false;  // every ring after the first continues the part of the one before
};

struct tFixtureLayer {
    uint8_t kind = 0;
    uint8_t unit = 0;
    int32_t depth1 = 0;
    int32_t depth2 = 0;
    std::vector<tFixtureObject> objects;
};

inline constexpr int32_t kFixtureCellAt = 8;
inline constexpr size_t kFixtureStreamsAt = 0x1000;

// A ring's coordinate stream: its first point, then deltas of at most 100 a step.
inline std::vector<uint8_t> FixtureStream(const tFixtureRing& ring) {
    std::vector<std::pair<int32_t, int32_t>> deltas;
    for (size_t i = 1; i < ring.size(); ++i) {
        const int32_t dx = ring[i].first - ring[i - 1].first;
        const int32_t dy = ring[i].second - ring[i - 1].second;
        const int32_t n = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 99) / 100);
        int32_t px = 0, py = 0;
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t x = dx * k / n, y = dy * k / n;
            if (x != px || y != py) deltas.emplace_back(x - px, y - py);
            px = x;
            py = y;
        }
    }
    return CoordStream(static_cast<uint16_t>(ring[0].first), static_cast<uint16_t>(ring[0].second),
                       CoordDeltas(deltas));
}

// Appends the layers' records (siblings that follow a cell's record 17) to out; returns where
// each layer record keeps its list start (the list end follows it).
inline std::vector<size_t> AppendFixtureLayerRecords(tChartBytes& out,
                                                     const std::vector<tFixtureLayer>& layers) {
    // Layer records with their presence masks; the list positions are patched later.
    std::vector<size_t> listFields;
    for (const tFixtureLayer& layer : layers) {
        tChartBytes data;
        data.U8(layer.kind);
        data.U16(0);
        listFields.push_back(data.Size());
        data.U32(0);
        data.U32(0);
        data.U32(static_cast<uint32_t>(layer.depth1));
        data.U32(static_cast<uint32_t>(layer.depth2));
        std::vector<uint8_t> classes;
        for (const tFixtureObject& o : layer.objects) {
            if (std::find(classes.begin(), classes.end(), o.cls) != classes.end()) continue;
            classes.push_back(o.cls);
            std::vector<int32_t> slots;
            for (const tFixtureObject& same : layer.objects) {
                if (same.cls != o.cls) continue;
                for (const auto& a : same.attributes) slots.push_back(S57AttributeSlot(o.cls, a.code));
            }
            uint32_t mask[2] = {};
            PresenceMask(slots, mask);
            data.U8(o.cls);
            data.U32(mask[0]);
            data.U32(mask[1]);
        }
        const size_t head = out.Size();
        out.U16(ChartTag(18, 1, true) | (uint32_t{layer.unit & 7u} << 8));
        out.U8(static_cast<uint32_t>(data.Size()));
        out.Bytes(data.mBytes);
        listFields.back() += head + 3;
    }
    return listFields;
}

// Appends the coordinate streams and the object lists of the layers and patches the list
// positions of their records.
inline void AppendFixtureLayerLists(tChartBytes& out, const std::vector<tFixtureLayer>& layers,
                                    const std::vector<size_t>& listFields) {
    // Streams of every ring.
    std::vector<std::vector<std::vector<uint32_t>>> references(layers.size());
    for (size_t l = 0; l < layers.size(); ++l) {
        for (const tFixtureObject& o : layers[l].objects) {
            std::vector<uint32_t> refs;
            for (size_t r = 0; r < o.rings.size(); ++r) {
                const bool masked = r < o.maskedRings.size() && o.maskedRings[r];
                const bool newPart = r == 0 || !o.joined;
                refs.push_back(
                    SegmentReference(static_cast<uint32_t>(out.Size()), newPart, masked));
                out.Bytes(FixtureStream(o.rings[r]));
            }
            references[l].push_back(refs);
        }
    }
    // The object lists.
    for (size_t l = 0; l < layers.size(); ++l) {
        const size_t start = out.Size();
        for (size_t i = 0; i < layers[l].objects.size(); ++i) {
            const tFixtureObject& o = layers[l].objects[i];
            int32_t x0 = 65535, y0 = 65535, x1 = 0, y1 = 0;
            for (const auto& ring : o.rings) {
                for (const auto& [x, y] : ring) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
            // Attribute values in slot order.
            std::vector<tFixtureAttribute> sorted = o.attributes;
            std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
                return S57AttributeSlot(o.cls, a.code) < S57AttributeSlot(o.cls, b.code);
            });
            std::vector<uint8_t> values;
            for (const auto& a : sorted) values.insert(values.end(), a.bytes.begin(), a.bytes.end());
            tObjectRecordBuilder record(2);
            record.Box(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0),
                       static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
            record.U8(o.cls).U8(0x0F).Attributes(values).Segments(references[l][i]);
            AppendObjectRecord(out, o.area ? 32 : 24, record);
        }
        AppendObjectListEnd(out);
        out.PatchU32(listFields[l], static_cast<uint32_t>(start));
        out.PatchU32(listFields[l] + 4, static_cast<uint32_t>(out.Size()));
    }
}

inline std::vector<uint8_t> WriteFixtureCell(const std::vector<tFixtureLayer>& layers) {
    tChartBytes out;
    out.PadTo(kFixtureCellAt);
    AppendChartRecord(out, {17, std::vector<uint8_t>(40), true});
    const std::vector<size_t> listFields = AppendFixtureLayerRecords(out, layers);
    AppendSiblingEnd(out);
    out.PadTo(kFixtureStreamsAt);
    AppendFixtureLayerLists(out, layers, listFields);
    out.PadTo(out.Size() + 64);
    return out.mBytes;
}
