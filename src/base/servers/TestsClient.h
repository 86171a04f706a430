// The client of Tests (server 22): its operations call the one Tests server directly.
#pragma once

#include <cstdint>

#include "base/servers/TestsServer.h"
#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/servers/ServerProxy.h"

class tTestsClient : public tServerProxy {
public:
    explicit tTestsClient(const tMailboxAddress* reply = nullptr);

    int32_t GetSupplyLevel(int32_t* level, uint8_t* externalPower);
    int32_t GetSoftwareInfo(tString* unitName, int32_t* build, int32_t* second,
                            tSoftwareVersion* version, tString* buildTime);
    // Writes settings record 97 in memory; committing is the caller's step.
    void SetGpsBurnInTest(uint8_t on);
    // Reads record 97; a missing or short record reads as 0 and is written back.
    void GetGpsBurnInTest(uint8_t* on);
    // Waits until the audio task is idle, then sets the emulator's exit flag.
    void PowerOff();
};
