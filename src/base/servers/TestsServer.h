// Tests (server 22, stackless): supply-voltage supervision fed by the host tick, a ring of
// periodic samples of one system quantity for the system information window, the software
// identity, the GPS burn-in flag (settings record 97) and the power-off request.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"

struct tSoftwareVersion {
    int16_t major;
    int16_t minor;
    int16_t build;
};

class tTestsServer {
public:
    static constexpr int32_t kSampleCount = 180;
    static constexpr int32_t kBuckets = 5;
    static constexpr int32_t kBucketSamples = 25;
    static constexpr int32_t kLowLevel = 210;  // hundredths of a volt
    static constexpr int32_t kRecoveredLevel = 225;
    static constexpr int32_t kSettledMs = 12000;  // the level is filtered after this
    static constexpr int32_t kBurnInRecord = 97;

    // What the samples count.
    enum : int32_t { kSampleHeap = 0, kSampleHandlePool = 1, kSampleMailboxes = 2 };

    tTestsServer();

    // Called by the host tick on every pass, inside its interrupt entry; sources 1 and 2 are
    // supply readings.
    void OnSupplySample(int32_t value, int32_t source);
    int32_t GetSupplyLevel(int32_t* level, uint8_t* externalPower) const;
    bool LowSupply() const;
    uint8_t StatusFlag(int32_t index) const;  // the three further flags, 0..2

    // The dispatcher's handler for the server's messages.
    void Handle(const tMessage& message);
    void SetSampleSource(int32_t source);
    int32_t SampleSource();
    // The ring, read under the object's mutex by the system information window.
    int32_t Sample(int16_t index);
    int16_t NewestIndex();
    int16_t OldestIndex();

    void SetBurnInFlag(uint8_t on) { mBurnIn = on; }
    uint8_t BurnInFlag() const { return mBurnIn; }
    tKernelMutex& Mutex() { return mMutex; }
    const tMailboxAddress& Address() const { return mAddress; }
    void SetAddress(const tMailboxAddress& address) { mAddress = address; }

    // Milliseconds since the emulator started; tests may give their own clock.
    using tClock = uint32_t (*)();
    static void SetClock(tClock clock);

private:
    void _StartTimer();
    void _RecordSample();

    uint8_t mExternalPower = 1;
    uint8_t mLowSupply = 0;
    uint8_t mStatus[3] = {0, 0, 0};
    int32_t mSampleSource = kSampleHeap;
    tMailboxAddress mAddress;
    int32_t mSamplePeriod = 1000;
    int16_t mNewest = 0;
    int16_t mOldest = 0;
    int32_t mSamples[kSampleCount] = {};
    int32_t mSupplyLevel = 290;
    int16_t mTimerSequence = 0;
    tKernelMutex mMutex;
    int32_t mBucketMinimum[kBuckets];
    int32_t mBucket = 0;
    int32_t mBucketCount = 0;
    uint8_t mBurnIn = 0;
};

tTestsServer& TestsServer();

// The stackless server's entry: creates the mailbox, forwards it into the shared mailbox, asks
// to hear of EventGenerator, registers server 22 and fills in the record.
void TestsEntry(tStacklessServerRecord* record);
