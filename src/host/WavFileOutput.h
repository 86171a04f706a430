// A wave output that writes the sound to a WAV file instead of playing it (selected by
// EMULATOR_AUDIO_WAV, for tests and recordings). The file is created at the first open and
// appended to by every later one; its header is kept complete after each buffer. A buffer is
// handed back as soon as it is written, so playing takes no real time.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "host/WaveOutput.h"

class tWavFileOutput : public tWaveOutput {
public:
    explicit tWavFileOutput(std::string path);
    ~tWavFileOutput() override;

    bool Open(tHostEvent* done) override;
    bool Write(tWaveBuffer* buffer) override;
    void Reset() override {}
    void Close() override;

    // Opens and closes so far.
    int32_t OpenCount() const;
    int32_t CloseCount() const;

private:
    void _WriteHeader();

    std::string mPath;
    mutable std::mutex mMutex;
    std::FILE* mFile = nullptr;
    tHostEvent* mDone = nullptr;
    uint32_t mDataBytes = 0;
    int32_t mOpens = 0;
    int32_t mCloses = 0;
};
