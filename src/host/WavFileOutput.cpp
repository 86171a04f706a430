#include "host/WavFileOutput.h"

#include <cstring>

namespace {

void _PutLe(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

tWavFileOutput::tWavFileOutput(std::string path) : mPath(std::move(path)) {}

tWavFileOutput::~tWavFileOutput() {
    if (mFile) std::fclose(mFile);
}

bool tWavFileOutput::Open(tHostEvent* done) {
    std::lock_guard lock(mMutex);
    if (!mFile) {
        mFile = std::fopen(mPath.c_str(), "wb");
        if (!mFile) return false;
        mDataBytes = 0;
        _WriteHeader();
    }
    mDone = done;
    ++mOpens;
    return true;
}

bool tWavFileOutput::Write(tWaveBuffer* buffer) {
    {
        std::lock_guard lock(mMutex);
        if (!mFile || !mDone) return false;
        const int32_t count = buffer->mCount > 0 ? buffer->mCount : 0;
        uint8_t bytes[4096];
        for (int32_t first = 0; first < count; first += 2048) {
            const int32_t n = count - first < 2048 ? count - first : 2048;
            for (int32_t i = 0; i < n; ++i)
                _PutLe(bytes + 2 * i, static_cast<uint16_t>(buffer->mSamples[first + i]), 2);
            std::fwrite(bytes, 1, static_cast<size_t>(2 * n), mFile);
        }
        mDataBytes += static_cast<uint32_t>(count) * 2;
        _WriteHeader();
        buffer->mDone.store(true, std::memory_order_release);
    }
    mDone->Set();
    return true;
}

void tWavFileOutput::Close() {
    std::lock_guard lock(mMutex);
    if (mFile) std::fflush(mFile);
    mDone = nullptr;
    ++mCloses;
}

int32_t tWavFileOutput::OpenCount() const {
    std::lock_guard lock(mMutex);
    return mOpens;
}

int32_t tWavFileOutput::CloseCount() const {
    std::lock_guard lock(mMutex);
    return mCloses;
}

void tWavFileOutput::_WriteHeader() {
    constexpr uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    _PutLe(header + 4, 36 + mDataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    _PutLe(header + 16, 16, 4);
    _PutLe(header + 20, 1, 2);  // PCM
    _PutLe(header + 22, kChannels, 2);
    _PutLe(header + 24, kSampleRate, 4);
    _PutLe(header + 28, kSampleRate * kBlockAlign, 4);
    _PutLe(header + 32, kBlockAlign, 2);
    _PutLe(header + 34, kBitsPerSample, 2);
    std::memcpy(header + 36, "data", 4);
    _PutLe(header + 40, mDataBytes, 4);
    const long end = std::ftell(mFile);
    std::fseek(mFile, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, mFile);
    std::fseek(mFile, end > 44 ? end : 44, SEEK_SET);
    std::fflush(mFile);
}
