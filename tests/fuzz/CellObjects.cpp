// A layer's object list through the object walk, each object's geometry and every attribute of
// it. The input's first 16 bytes set the walk (flags, shift, level, unit kind, the list's end,
// the view's size); the object list begins at position 16.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/objects/CoordDecoder.h"
#include "charts/engine/s57/S57Attributes.h"
#include "charts/engine/s57/S57Catalogue.h"
#include "support/charts/ChartObjectWriter.h"

namespace {

const uint8_t* gData = nullptr;
size_t gSize = 0;

uint32_t Read(tChartCursor* cursor, int32_t count, bool) {
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = int64_t{cursor->mPosition} + i;
        if (at >= 0 && static_cast<size_t>(at) < gSize) value |= uint32_t{gData[at]} << (8 * i);
    }
    cursor->mPosition += count;
    return value;
}

int32_t Size(int32_t) { return static_cast<int32_t>(gSize); }

uint32_t Header(size_t at, int32_t bytes) {
    uint32_t v = 0;
    for (int32_t i = 0; i < bytes; ++i)
        if (at + i < gSize) v |= uint32_t{gData[at + i]} << (8 * i);
    return v;
}

constexpr int32_t kMaxObjects = 200;
constexpr int32_t kMaxBuffers = 64;

void Examine(const tChartIndexedViewRecord& cell, const tChartObjectRecord& object) {
    tCoordDecoder decoder;
    int32_t buffer[kCoordBufferWords];
    for (int32_t n = 0; n < kMaxBuffers && decoder.state != kCoordDone; ++n)
        ReadObjectGeometry(cell, object, decoder, buffer);

    tS57ObjectView view = S57ObjectViewOf(object, 0);
    tS57AttributeValue value;
    tChartStatus s = S57NextAttribute(view, &value, true);
    for (int32_t n = 0; n < 70 && s != kS57NoMoreAttributes; ++n) {
        if (value.kind == kS57Enum) S57EnumText(value.code, value.integer);
        for (int32_t i = 0; value.kind == kS57ByteList && i < value.count; ++i)
            S57EnumText(value.code, value.bytes[i]);
        if (value.kind == kS57LevelList)
            for (int32_t i = 0; i < value.count; ++i) S57UnpackLevelEntry(value.levels[i]);
        s = S57NextAttribute(view, &value, false);
    }
    for (int32_t slot = 0; slot < kS57Slots; ++slot) {
        const int32_t code = S57SlotAttribute(object.classCode, slot);
        if (code == 0) break;
        S57FindAttribute(view, &value, code);
    }
    S57ClassName(object.classCode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gData = data;
    gSize = size;
    static const tChartReadCallbacks callbacks{&Read, &Size};
    SetChartReadCallbacks(&callbacks);
    auto layer = std::make_unique<tLayerObject>();
    for (auto& mask : layer->mMasks) mask[0] = mask[1] = 0xFFFFFFFFu;
    layer->mUnitKind = static_cast<int32_t>(Header(3, 1) % 5);
    layer->mListStart = 16;
    layer->mListEnd = Header(4, 4);
    tChartIndexedViewRecord cell;
    cell.mResolution = {static_cast<int32_t>(Header(2, 1) & 15),
                        static_cast<int8_t>(Header(1, 1)),
                        0,
                        0,
                        static_cast<int32_t>(Header(8, 2)),
                        static_cast<int32_t>(Header(10, 2))};
    const uint32_t flags = Header(0, 1) & 3;
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, *layer);
    tChartObjectRecord object;
    for (int32_t n = 0; n < kMaxObjects; ++n) {
        if (NextChartObject(cell, walk, &object, flags) != kChartSuccess) break;
        Examine(cell, object);
    }
    SetChartReadCallbacks(nullptr);
    return 0;
}

// Object lists made by the object writer: lines with segment streams, points and soundings
// with attributes of several type letters.
void FuzzWriteSeeds(const std::string& folder) {
    for (int32_t variant = 0; variant < 2; ++variant) {
        tChartBytes b;
        b.U8(variant == 0 ? 3 : 0);  // flags
        b.U8(variant == 0 ? 1 : 0xFF);  // shift
        b.U8(5);
        b.U8(2);
        b.U32(0);
        b.U16(500);
        b.U16(500);
        b.PadTo(16);
        const auto attrs = Concat({AttributeScalar('P', 9), AttributeCounted({1, 4}),
                                   AttributeCounted({'a', 'b'}), AttributeScalar('J', 120)});
        tObjectRecordBuilder line(2);
        line.Box(0, 0, 400, 400).U8(71).U8(0x0F).Attributes(attrs).Segments({0});
        const size_t lineAt = AppendObjectRecord(b, 24, line);
        tObjectRecordBuilder list(1);
        list.Box(0, 0, 400, 400).U8(29);
        list.U8(0x0F).Attributes({}).Segments({0, 0});
        const size_t listAt = AppendObjectRecord(b, 33, list);
        tObjectRecordBuilder points(1);
        points.U32(10).U32(10).U16(100).U16(100).U8(201).U8(0x02);
        points.Attributes(Concat({AttributeScalar('P', 1), AttributeScalar('T', 3),
                                  AttributeScalar('T', 4),
                                  AttributeLevels({{false, 0x35, 7, 1, 2}, {true}, {true}})}));
        points.U16(5).U16(6);
        AppendObjectRecord(b, 42, points);
        tObjectRecordBuilder soundings(1);
        soundings.U32(10).U32(10).U16(100).U16(100).U8(136).U8(0x0F).Attributes({});
        soundings.U16(0x4123).U16(1).U16(1).U16(0x2000).U16(2).U16(2);
        AppendObjectRecord(b, 45, soundings);
        AppendObjectRecord(b, 54, tObjectRecordBuilder(1).U8(208).Attributes({1, 2, 3}));
        AppendObjectListEnd(b);
        const auto stream = static_cast<uint32_t>(b.Size());
        b.Bytes(CoordStream(20, 20, CoordDeltas({{1, 1}, {3, -2}, {100, 5}, {-7, 7}})));
        b.PatchU32(4, static_cast<uint32_t>(b.Size()));
        // The segment references: the line's at its record's end, the list's two.
        b.PatchU32(lineAt + 4 + 8 + 2 + 2 + attrs.size() + 2,
                   SegmentReference(stream, true));
        b.PatchU32(listAt + 3 + 8 + 1 + 1 + 1 + 1, SegmentReference(stream, true));
        b.PatchU32(listAt + 3 + 8 + 1 + 1 + 1 + 1 + 4, SegmentReference(stream, false, true));
        FuzzWriteSeed(folder, variant == 0 ? "clipped" : "finer", b.mBytes);
    }
}
