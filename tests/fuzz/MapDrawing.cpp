// Fuzz target of the map drawing readers: the input is a block of feature data in a map file,
// read by the line pick, the area border renderer (drawing into a small surface), the line
// position and the text-record reader, with the line and area styles of a sound map; and the
// plain geometry readers and the contour clipper over the same bytes. Seeds:
// tests/fuzz/corpus/MapDrawing/.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "graphics/engine/Graphics.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/PlainGeometry.h"
#include "map/draw/StreetNameParts.h"
#include "map/file/MapRecordStream.h"
#include "map/style/AreaStyle.h"
#include "map/style/FeatureDefinition.h"
#include "map/style/LineStyle.h"
#include "map/style/StyleBand.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

// Made at the first input and kept for the whole run. The styles are plain pointers obtained from
// the definitions, so lineDefinition and areaDefinition must be held as long as line and area are
// used.
struct tFixture {
    tMapFileRig rig;
    tRefPtr<tQV7Library> map;
    const tLineStyle* line = nullptr;
    const tAreaStyle* area = nullptr;
    tRefPtr<tFeatureDefinition> lineDefinition;
    tRefPtr<tFeatureDefinition> areaDefinition;
    tSurfaceHandle surface;
};

tFixture* gFixture = nullptr;

void _MakeFixture() {
    gFixture = new tFixture;
    gFixture->map = gFixture->rig.Open(WriteMapFile(SampleMapSpec(6)));
    // Takes the first definition that has a line style and the first that has an area style; one
    // definition may serve as both. If the map did not open, the loop does not run and the styles
    // stay null, which the target tests before each use.
    for (int16_t i = 0; gFixture->map && i < gFixture->map->DefinitionCount(); ++i) {
        tRefPtr<tFeatureDefinition> definition = gFixture->map->GetFeatureDefinition(i);
        if (!definition) continue;
        if (!gFixture->line && definition->LineStyle()) {
            gFixture->lineDefinition = definition;
            gFixture->line = definition->LineStyle();
        }
        if (!gFixture->area && definition->AreaStyle()) {
            gFixture->areaDefinition = definition;
            gFixture->area = definition->AreaStyle();
        }
    }
    Graphics().CreateSurface(tScreenSize{64, 48}, false, kSurfaceWindow, &gFixture->surface);
}

// The view spans 48000 by 64000 map units on 48 by 64 pixels, so one pixel is 1000 units. The
// pixel size must match the surface made in _MakeFixture.
tMapView _View() {
    return tMapView(tMercatorPoint(0, 0), tMercatorPoint(48000, 64000), tPoint16{64, 48}, 20,
                    tMercatorPoint(24000, 32000), 1.0f, false, tPoint16{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gFixture) _MakeFixture();
    tFixture& f = *gFixture;
    const std::vector<uint8_t> bytes(data, data + size);
    // The bytes go in without the check repair of FuzzMapFile, because here the file only serves
    // as a source of raw feature data, reached through its file id.
    tRefPtr<tQV7Library> scratch = f.rig.OpenScratch(bytes);
    // Drops the rig's entry before the early return, so it goes on both paths; the local scratch
    // pointer keeps the library until this input is done.
    f.rig.mLibraries.resize(1);
    if (!scratch) return 0;

    tMapDrawJob job;
    job.mView = _View();
    job.mContext.AttachSurface(f.surface);
    job.mSearchPoint = tMercatorPoint(100, 100);
    // The second argument runs from 1 to 7 with the input's length: 20 bytes give 20 % 7 + 1 = 7.
    job.SetBlockTransform(5000, static_cast<uint16_t>(size % 7 + 1));
    tFileStream stream;
    if (stream.OpenById(scratch->FileId(), false)) {
        const int32_t end = static_cast<int32_t>(size);
        if (f.line && f.map) {
            stream.Seek(0);
            job.PickLine(*f.map, *f.line, stream, end);
            tString text;
            job.GetLinePosition(&text, 0, stream, *f.line, static_cast<int32_t>(size % 5),
                                1, tMercatorPoint(50, 50));
        }
        if (f.area && f.area->mBands.Count() > 0) {
            // The line readers may have moved the stream, so the borders start again at the first
            // byte; end marks the end of the input.
            stream.Seek(0);
            job.DrawAreaBorders(*f.area, f.area->mBands[0], stream, end);
        }
        if (f.map) {
            tString name;
            ReadTextRecordName(*f.map, stream, static_cast<int32_t>(size % 3), 0, &name);
        }
    }

    // The plain readers and the clipper over the same bytes.
    if (size > 0) {
        tRefArray<uint8_t> buffer = tMapRecordStream::MakeBuffer(static_cast<int32_t>(size));
        for (size_t i = 0; i < size; ++i) buffer[static_cast<int32_t>(i)] = data[i];
        tMapRecordStream memory(buffer, static_cast<int32_t>(size), 6);
        tPlainGeometry geometry;
        // The first byte serves three times: shifted left by four as the format (0x12 gives
        // 0x120), its lowest bit as the flag for ReadPlainDelta, and as the first byte of the
        // stream itself.
        geometry.mFormat = static_cast<uint16_t>(data[0] << 4);
        ReadPlainGeometryHeader(memory, &geometry);
        job.mContext.BeginPolygon();
        tPlainDelta delta;
        bool started = false;
        tPoint32 p;
        // Stops when the reader reports no further delta, or after 256 of them, which bounds the
        // clipping work for one input.
        for (int i = 0; i < 256 && ReadPlainDelta(memory, &delta, (data[0] & 1) != 0); ++i) {
            // Deltas add up to a running point: 3 and then -1 move X by 12297 and back by 4099.
            // The sum is taken in 64 bits because a signed 32-bit overflow would be undefined; the
            // cast then brings it back into range.
            p.mX = static_cast<int32_t>(p.mX + static_cast<int64_t>(delta.mFirst) * 4099);
            p.mY = static_cast<int32_t>(p.mY + static_cast<int64_t>(delta.mSecond) * 4099);
            if (!started) {
                job.StartClippedContour(p, false);
                started = true;
            } else {
                job.AddClippedVertex(p);
            }
        }
        // Without a single delta no contour was started, so there is none to close; the polygon is
        // still ended to match BeginPolygon.
        if (started) job.CloseClippedContour(false);
        job.mContext.EndPolygon();
    }
    return 0;
}
