/*
 * Wraps one QAudioSink in push mode. Start hands out an object only when the default device takes
 * the format and the stream is running; from then on Failed decides whether BytesFree and Write
 * still reach Qt or just answer 0.
 */
#include "host/QtWaveSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

#include "host/WaveOutput.h"

namespace {

QAudioFormat _Format() {
    QAudioFormat format;
    format.setSampleRate(tWaveOutput::kSampleRate);
    format.setChannelCount(tWaveOutput::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

bool tQtWaveSink::DeviceAvailable() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    return !device.isNull() && device.isFormatSupported(_Format());
}

std::unique_ptr<tQtWaveSink> tQtWaveSink::Start(int32_t bufferBytes) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(_Format())) return nullptr;
    std::unique_ptr<tQtWaveSink> sink(new tQtWaveSink);
    sink->mSink = std::make_unique<QAudioSink>(device, _Format());
    sink->mSink->setBufferSize(bufferBytes);
    sink->mInput = sink->mSink->start();
    // Returning here destroys the partly built sink, and its destructor stops the stream.
    if (!sink->mInput || sink->Failed()) return nullptr;
    return sink;
}

tQtWaveSink::~tQtWaveSink() {
    if (mSink) mSink->stop();
}

int64_t tQtWaveSink::BytesFree() { return Failed() ? 0 : mSink->bytesFree(); }

int64_t tQtWaveSink::Write(const char* data, int64_t bytes) {
    if (Failed()) return 0;
    // QIODevice::write returns -1 on an error; the caller sees that as no bytes taken.
    return std::max<int64_t>(0, mInput->write(data, bytes));
}

int32_t tQtWaveSink::BufferBytes() const { return static_cast<int32_t>(mSink->bufferSize()); }

bool tQtWaveSink::Failed() const {
    // An underrun error is deliberately not in this list: a stream that has merely run dry can
    // still take data.
    const QAudio::Error error = mSink->error();
    return mSink->state() == QAudio::StoppedState || error == QAudio::OpenError ||
           error == QAudio::IOError || error == QAudio::FatalError;
}
