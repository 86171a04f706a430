// The default sound device as a wave sink: a Qt audio sink in push mode at 8000 frames per
// second, 2 channels, 16 bits. It is made, used and destroyed on one thread with a Qt event
// loop (the wave output's driver thread), and stays connected for its whole life: the sound
// server keeps the buffer size it granted, and starting a sound costs no new connection.
#pragma once

#include <QAudioSink>
#include <memory>

#include "host/WaveSink.h"

class QIODevice;

class tQtWaveSink : public tWaveSink {
public:
    // Connects to the default device asking for a buffer of bufferBytes; nullptr when there is
    // no device or it does not start.
    static std::unique_ptr<tQtWaveSink> Start(int32_t bufferBytes);
    ~tQtWaveSink() override;

    // True when the system offers a default device that plays the format.
    static bool DeviceAvailable();

    int64_t BytesFree() override;
    int64_t Write(const char* data, int64_t bytes) override;

    // The buffer the device granted, in bytes.
    int32_t BufferBytes() const;
    // True once the device has gone (the sound server stopped or failed): it takes no more.
    bool Failed() const;

private:
    tQtWaveSink() = default;

    std::unique_ptr<QAudioSink> mSink;
    QIODevice* mInput = nullptr;  // owned by mSink
};
