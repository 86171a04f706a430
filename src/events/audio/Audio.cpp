#include "events/audio/Audio.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/KernelLock.h"
#include "kernel/tasks/Scheduler.h"

tAudio::tAudio() = default;

tAudio::~tAudio() { StopHostThread(); }

tAudio& Audio() {
    static tAudio audio;
    return audio;
}

int32_t tAudio::PlaySequence(tRefPtr<tToneSequence> sequence, int32_t playMode) {
    tMutexLock guard(mMutex);
    tKernelLock lock;
    if (playMode == kPlayIfIdle && mPlaying) return kNoHandle;
    const bool hasSteps = sequence && sequence->Count() > 0;
    mSynth.Start(std::move(sequence));
    _StopOutput();
    mPlaying = 1;
    for (int32_t i = 0; i < kBufferCount - 1 && mSynth.CurrentHasNext(); ++i) _ProduceAndWrite();
    if (hasSteps) _ProduceAndWrite();
    const int32_t handle = mHandleCounter;
    mHandleCounter = mHandleCounter == INT32_MAX ? 0 : mHandleCounter + 1;
    mPlayHandle = handle;
    return handle;
}

void tAudio::StopSequence(int32_t handle) {
    tMutexLock guard(mMutex);
    tKernelLock lock;
    if (handle != mPlayHandle || !mPlaying) return;
    _StopOutput();
    mSynth.Stop();
    mPlayHandle = kNoHandle;
}

void tAudio::WaitIdle() { tMutexLock guard(mMutex); }

void tAudio::SetVolume(int32_t volume) {
    tMutexLock guard(mMutex);
    tKernelLock lock;
    mSynth.SetVolume(volume);
    mVolume = mSynth.Volume();
}

void tAudio::Refill() {
    tKernelLock lock;
    for (tWaveBuffer& header : mHeaders) {
        if (!header.mDone.load(std::memory_order_acquire)) continue;
        header.mSamples = nullptr;
        header.mCount = 0;
    }
    if (!mHeaders[mNextBuffer].mDone.load(std::memory_order_acquire)) return;
    if (mSynth.HasWork()) {
        _ProduceAndWrite();
        if (mSynth.HasWork()) return;
    }
    _CloseWhenDrained();
}

void tAudio::_ProduceAndWrite() {
    const int32_t values = mSynth.Produce(mSamples[mNextBuffer].data());
    if (values != tToneSynth::kNoBuffer) _Write(values);
}

void tAudio::_Write(int32_t values) {
    if (!mOutputOpen) {
        if (!mOutput) mOutput = CreateWaveOutput();
        mOutputOpen = mOutput->Open(&mEvent);
        // Without a device the buffer is dropped; the next play tries again.
        if (!mOutputOpen) return;
    }
    tWaveBuffer& header = mHeaders[mNextBuffer];
    header.mSamples = mSamples[mNextBuffer].data();
    header.mCount = values;
    header.mDone.store(false, std::memory_order_release);
    if (!mOutput->Write(&header)) header.mDone.store(true, std::memory_order_release);
    mNextBuffer = (mNextBuffer + 1) % kBufferCount;
}

void tAudio::_StopOutput() {
    if (mOutputOpen) {
        // The output hands every queued buffer back before Reset returns.
        mOutput->Reset();
        mOutput->Close();
        mOutputOpen = false;
    }
    for (tWaveBuffer& header : mHeaders) header.mDone.store(true, std::memory_order_release);
    mPlaying = 0;
}

void tAudio::_CloseWhenDrained() {
    if (!mOutputOpen) return;
    for (const tWaveBuffer& header : mHeaders)
        if (!header.mDone.load(std::memory_order_acquire)) return;
    mOutput->Close();
    mOutputOpen = false;
    mPlaying = 0;
}

void tAudio::SetWaveOutput(std::unique_ptr<tWaveOutput> output) {
    tKernelLock lock;
    _StopOutput();
    mOutput = std::move(output);
}

void tAudio::StartHostThread() {
    if (mThread.joinable()) return;
    {
        // The device is made ready now, so the first key click plays as soon as the others.
        tKernelLock lock;
        if (!mOutput) mOutput = CreateWaveOutput();
        mOutput->Prepare();
    }
    mThreadStop.store(false);
    mThread = std::thread([this] { _HostThread(); });
}

void tAudio::StopHostThread() {
    if (!mThread.joinable()) return;
    mThreadStop.store(true);
    mEvent.Set();
    mThread.join();
}

void tAudio::_HostThread() {
    NameHostThread("AudioThread");
    for (;;) {
        mEvent.Wait();
        if (mThreadStop.load()) return;
        mEvent.Reset();
        IrqEnter();
        Refill();
        IrqLeave();
    }
}

bool tAudio::Playing() const {
    tKernelLock lock;
    return mPlaying != 0;
}

uint16_t tAudio::Volume() const {
    tKernelLock lock;
    return mVolume;
}

int32_t tAudio::PlayHandle() const {
    tKernelLock lock;
    return mPlayHandle;
}

tRefPtr<tToneSequence> tAudio::PlayingSequence() const {
    tKernelLock lock;
    return mSynth.Sequence();
}

int32_t tAudio::EnvelopeState() const {
    tKernelLock lock;
    return mSynth.State();
}

bool tAudio::OutputOpen() const {
    tKernelLock lock;
    return mOutputOpen;
}

bool tAudio::BufferDone(int32_t index) const {
    return mHeaders[index].mDone.load(std::memory_order_acquire);
}

void AudioTask(int32_t) {
    tMailbox mailbox;
    const tMailboxAddress address = mailbox.Address();
    {
        tKernelLock lock;
        Audio().mAddress = address;
    }
    const tServerInfo info{2, 0};
    RegisterServer(kAudioId, kServerPriority, &address, &info);
    Audio().StartHostThread();
    for (;;) {
        tRefPtr<tMessage> message;
        if (mailbox.Wait(tMailbox::kNoTimeout) == kMailboxOk) mailbox.Get(&message);
    }
}
