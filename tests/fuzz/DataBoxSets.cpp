// Fuzz target of the overlay box sets (settings record 66): the first byte chooses the set and
// the overlay's place, the rest is the stored record as the record store hands it over. The set
// is loaded and laid out as an overlay would; the placed cells stay inside the set's count.
// Seeds: tests/fuzz/corpus/DataBoxSets/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "plotter/fields/DataBoxOverlay.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldCatalog.h"

namespace {

// Record 66 holds the input; every other record is missing.
class tInputRecords : public tSettingsStore {
public:
    int32_t ReadSettingsRecord(int32_t id, int16_t, tByteStream& out) override {
        out.Grow(0);
        if (id != kDataBoxSetRecord) return 2;
        for (uint8_t b : mBytes) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(mBytes.size()));
        return 0;
    }
    int32_t WriteSettingsRecord(int32_t, int16_t, tByteStream&) override { return 0; }

    std::vector<uint8_t> mBytes;
};

tInputRecords& _Records() {
    static tInputRecords* records = [] {
        auto* made = new tInputRecords;
        ConnectSettingsStore(made);
        return made;
    }();
    return *records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    tInputRecords& records = _Records();
    records.mBytes.assign(data + 1, data + size);
    const int32_t index = data[0] % kDataBoxSetCount;
    const int32_t place =
        (data[0] & 0x80) ? tDataBoxOverlay::kPlaceCompass : tDataBoxOverlay::kPlaceStrip;

    tDataBoxSet set;
    LoadDataBoxSet(kNoMailbox, index, &set);
    if (set.count < 0 || set.count > kMaxDataBoxes) std::abort();
    for (int16_t i = 0; i < set.count; ++i)
        if (!IsDataFieldId(set.ids[i])) std::abort();

    const int16_t width = static_cast<int16_t>(1 + data[0] % 180);
    tRefPtr<tDataBoxOverlay> overlay =
        tDataBoxOverlay::Create({0, 3002}, {0, 16, width, 224}, kNoMailbox, nullptr,
                                tDrawingContext(), nullptr, 0, index, place);
    overlay->ReloadSettings();
    tDataBoxCell cells[kMaxDataBoxes];
    int16_t pitch = 0;
    if (overlay->PlaceCells(cells, &pitch) > overlay->BoxSet().count) std::abort();
    return 0;
}
