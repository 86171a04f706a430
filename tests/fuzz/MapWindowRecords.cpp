// Fuzz target of the map windows' records 29 (view state) and 30 (window settings): the first
// byte chooses the record and the map window, the rest is the stored record as the record store
// hands it over. The record is loaded, its mode looked up in the page's tables, written back
// and loaded again, which must give the same bytes. Seeds: tests/fuzz/corpus/MapWindowRecords/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowLinks.h"
#include "plotter/view/MapWindowSettings.h"

namespace {

// The input is every record read until something is written; then the written bytes are read.
class tInputRecords : public tSettingsStore {
public:
    int32_t ReadSettingsRecord(int32_t, int16_t, tByteStream& out) override {
        out.Grow(0);
        for (uint8_t b : mBytes) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(mBytes.size()));
        return 0;
    }
    int32_t WriteSettingsRecord(int32_t, int16_t, tByteStream& data) override {
        mBytes.assign(data.Data(), data.Data() + data.WritePosition());
        return 0;
    }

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

template <class T, class Load, class Save>
void _RoundTrip(tInputRecords& records, const Load& load, const Save& save) {
    T first;
    load(&first);
    save(first);
    const std::vector<uint8_t> written = records.mBytes;
    T second;
    load(&second);
    save(second);
    if (records.mBytes != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    tInputRecords& records = _Records();
    records.mBytes.assign(data + 1, data + size);
    const int32_t window = data[0] & 3;
    if (data[0] & 0x80) {
        _RoundTrip<tMapWindowSettings>(
            records, [&](tMapWindowSettings* s) { LoadMapWindowSettings(nullptr, window, s); },
            [&](const tMapWindowSettings& s) { SaveMapWindowSettings(nullptr, window, s); });
        return 0;
    }
    tMapViewState state;
    LoadMapViewState(nullptr, window, &state, data[0] & 0x40 ? 3 : 0);
    if (state.mode < 0 || state.mode >= kMapModeCount) std::abort();
    (void)MapModeTitle(state.mode)[0];
    (void)MapModeMenuText(state.mode);
    int32_t mode = 0;
    int32_t route = 0;
    ReadMapViewMode(window, &mode, &route);
    if (mode != state.mode) std::abort();
    _RoundTrip<tMapViewState>(
        records, [&](tMapViewState* s) { LoadMapViewState(nullptr, window, s); },
        [&](const tMapViewState& s) {
            SaveMapViewState(nullptr, window, s, (data[0] & 0x20) != 0);
        });
    return 0;
}
