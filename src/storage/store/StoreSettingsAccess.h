// Connects the base's settings access to the record store: the store's start-up registers it,
// so that the base's loaders and the Tests server read and write the stored records.
#pragma once

#include "base/settings/SettingsStore.h"

class tStoreSettingsAccess : public tSettingsStore {
public:
    int32_t ReadSettingsRecord(int32_t id, int16_t sub, tByteStream& out) override;
    int32_t WriteSettingsRecord(int32_t id, int16_t sub, tByteStream& data) override;
};

// Registers the one access object with the base (called by the global store's start-up).
void ConnectStoreSettingsAccess();
