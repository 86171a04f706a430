// The client of the Audio server (server 3); every operation works directly on the one tAudio
// object in the caller's task.
#pragma once

#include <cstdint>

#include "events/audio/AudioSettings.h"
#include "events/audio/ToneSequence.h"
#include "kernel/servers/ServerProxy.h"

class tAudioClient : public tServerProxy {
public:
    tAudioClient();

    // *handle is the new sequence's handle, or -1 when play mode 1 found a sequence playing.
    void PlaySequence(tRefPtr<tToneSequence> sequence, int32_t playMode, int32_t* handle);
    void StopSequence(int32_t handle);
    void WaitIdle();
    // Defaults, then record 3; writes the values back when the record is missing or short.
    void GetAudioSettings(tAudioSettings* settings);
    // Writes record 3, tells GroupManager and EventGenerator, and applies the volume.
    void SetAudioSettings(const tAudioSettings& settings);
    void GetToneRecord(tToneRecord* record);
    void SetToneRecord(const tToneRecord& record);
    void DoNothing() {}
};
