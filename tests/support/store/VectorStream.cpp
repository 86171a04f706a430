/*
 * Keeps a stream's bytes in a vector and hands the stream the vector's new address after each
 * doubling, since resizing may move it.
 */
#include "support/store/VectorStream.h"

tVectorStream::tVectorStream(size_t firstBytes) : mStorage(firstBytes) {
    SetBuffer(mStorage.data(), static_cast<int32_t>(mStorage.size()));
}

bool tVectorStream::Flush() {
    mStorage.resize(mStorage.size() * 2);
    ReplaceBuffer(mStorage.data(), static_cast<int32_t>(mStorage.size()));
    return true;
}

std::vector<uint8_t> tVectorStream::Written() const {
    return std::vector<uint8_t>(mStorage.begin(), mStorage.begin() + WritePosition());
}
