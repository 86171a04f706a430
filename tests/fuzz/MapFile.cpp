// Fuzz target of the map library: the input is opened as a QV7 map file on a card (after a
// sound map, so that its definitions are looked up for sharing), and everything the open
// library offers is read back (ExerciseMapLibrary). Seeds: tests/fuzz/corpus/MapFile/, files
// of every format version made by the tests' map-file writer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "MapFileChecks.h"
#include "map/file/MapSymbolStore.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

// Lives for the whole run; made before the first input, so that its memory is not counted as
// an input's.
tMapFileRig* gRig = nullptr;

void _MakeRig() {
    gRig = new tMapFileRig;
    gRig->Open(WriteMapFile(SampleMapSpec(6)));
    gRig->OpenScratch(WriteMapFile(SampleMapSpec(7)));
    gRig->mLibraries.resize(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    if (!gRig) _MakeRig();
    tMapFileRig& rig = *gRig;
    tRefPtr<tQV7Library> library = rig.OpenScratch(FuzzMapFile(data, size));
    ExerciseMapLibrary(library);
    rig.mLibraries.resize(1);
    // The symbol store only grows while maps open; empty it now and then.
    if (++runs % 1000 == 0) MapSymbolStore().Reset();
    return 0;
}
