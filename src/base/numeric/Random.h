// The unit's pseudo-random generator: the additive-feedback generator of BSD random(3),
// type 3 (degree 31, separation 3). One global generator, gRandom, shared by every task
// under the kernel lock; the GPS task seeds it from its seconds clock.
#pragma once

#include <cstdint>

class tRandom {
public:
    // Starts from the initial state table of BSD random(3), type 3.
    constexpr tRandom();

    // The next value: the new front word shifted right arithmetically by 1.
    int32_t Next();
    // Restarts the sequence from seed (mixed with the next value).
    void Seed(int32_t seed);

    static constexpr int32_t kDegree = 31;
    static constexpr int32_t kSeparation = 3;

private:
    int32_t _NextLocked();

    int32_t mType = 3;
    uint32_t mState[kDegree];
    int32_t mFront = kSeparation;
    int32_t mRear = 0;
};

// The initial state table of BSD random(3) for type 3 (the words after the type word).
inline constexpr uint32_t kBsdRandomTable[tRandom::kDegree] = {
    0x9a319039, 0x32d9c024, 0x9b663182, 0x5da1f342, 0xde3b81e0, 0xdf0a6fb5, 0xf103bc02, 0x48f340fb,
    0x7449e56b, 0xbeb1dbb0, 0xab5c5918, 0x946554fd, 0x8c2e680f, 0xeb3d799f, 0xb11ee0b7, 0x2d436b86,
    0xda672e2a, 0x1588ca88, 0xe369735d, 0x904f35f7, 0xd7158fd6, 0x6fa6f051, 0x616e6b96, 0xac94efdc,
    0x36413f93, 0xc622c298, 0xf5a42ab8, 0x8a88d77b, 0xf5ad9d0e, 0x8999220b, 0x27fb47b9,
};

constexpr tRandom::tRandom() : mState{} {
    for (int32_t i = 0; i < kDegree; ++i) mState[i] = kBsdRandomTable[i];
}

extern tRandom gRandom;
