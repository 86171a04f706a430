// The settings records in memory, connected as the settings store while the object lives.
#pragma once

#include <map>
#include <vector>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"

class tRecords : public tSettingsStore {
public:
    tRecords() { ConnectSettingsStore(this); }
    ~tRecords() override { ConnectSettingsStore(nullptr); }

    int32_t ReadSettingsRecord(int32_t id, int16_t, tByteStream& out) override {
        out.Grow(0);
        auto found = mRecords.find(id);
        if (found == mRecords.end()) return 2;
        for (uint8_t b : found->second) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(found->second.size()));
        return 0;
    }
    int32_t WriteSettingsRecord(int32_t id, int16_t, tByteStream& data) override {
        mRecords[id].assign(data.Data(), data.Data() + data.WritePosition());
        return 0;
    }

    std::map<int32_t, std::vector<uint8_t>> mRecords;
};
