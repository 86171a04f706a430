// What the PC-link block requests ask of the rest of the unit: the serial send of the block and
// the steps that put the unit back into its normal interface after a received block. The
// default calls the unit's own servers; tests register a recording fake.
#pragma once

#include <cstdint>

#include "events/requests/DataSearchLinks.h"

class tUserDataBlockPeers {
public:
    virtual ~tUserDataBlockPeers() = default;

    // The block in the PC link's packet framing on serial port 1.
    virtual void SendUserData(const tByteBlock& block);
    // The serial transfer state's user-data byte: the PC link keeps its transfer flags itself,
    // so there is nothing more to clear here.
    virtual void ClearTransferUserData() {}

    // The restart after a received block, in the order LoadUserDataBlock calls them.
    virtual void SetStartupMode(int32_t mode);
    virtual void SetFixAlarmsEnabled(bool enabled);
    virtual void SetGpsBurnInTest(uint8_t on);
    virtual void CommitSettingsRecord(int32_t id, int16_t sub);
    // The product row's start-group flag: the main screens are in group 2.
    virtual bool StartsInGroupTwo();
    virtual void SetCurrentGroup(int32_t group);
    virtual void SetGroupActiveWindow(int32_t group, int32_t window);
    virtual void PostRestartInterface();
};

tUserDataBlockPeers& UserDataBlockPeers();
// Null restores the default. The object must outlive its registration.
void RegisterUserDataBlockPeers(tUserDataBlockPeers* peers);
