// Settings records in memory, standing in for the record store behind the base's access.
// A tConnectedMemorySettings connects itself while it lives, then gives back the store it
// replaced (a suite's scratch record store stays connected for the tests after it).
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "base/settings/SettingsStore.h"

namespace testsupport {

class tMemorySettings : public tSettingsStore {
public:
    int32_t ReadSettingsRecord(int32_t id, int16_t sub, tByteStream& out) override {
        out.Grow(0);
        auto it = records.find({id, sub});
        if (it == records.end()) return 2;
        if (it->second.empty()) return 3;
        for (uint8_t b : it->second) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(it->second.size()));
        return 0;
    }
    int32_t WriteSettingsRecord(int32_t id, int16_t sub, tByteStream& data) override {
        records[{id, sub}].assign(data.Data(), data.Data() + data.WritePosition());
        ++writes;
        return 0;
    }
    std::vector<uint8_t>& Record(int32_t id, int16_t sub = 0) { return records[{id, sub}]; }

    std::map<std::pair<int32_t, int16_t>, std::vector<uint8_t>> records;
    int writes = 0;
};

class tConnectedMemorySettings : public tMemorySettings {
public:
    tConnectedMemorySettings() : mPrevious(&SettingsStore()) { ConnectSettingsStore(this); }
    ~tConnectedMemorySettings() override {
        if (&SettingsStore() == this) ConnectSettingsStore(mPrevious);
    }

private:
    tSettingsStore* mPrevious;
};

}  // namespace testsupport
