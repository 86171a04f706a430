// Fuzz target of port 0's binary splitter: the input arrives in chunks whose sizes the first
// byte chooses (1 to 256, or the whole rest at once); the second byte's low bit says whether a
// "$" may end the binary mode. Every frame handed on must be a whole frame whose checks hold;
// after a "$" ended the binary mode the rest goes to a fresh splitter, as the server does when
// the receiver speaks the binary protocol again. Seeds: tests/fuzz/corpus/BinarySplitter/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "gps/serial/BinarySplitter.h"

namespace {

uint16_t _Word(const uint8_t* frame, int32_t index) {
    return static_cast<uint16_t>(frame[2 * index] | frame[2 * index + 1] << 8);
}

class tCheckingSink : public tBinarySplitter::tSink {
public:
    explicit tCheckingSink(bool mayLeave) : mMayLeave(mayLeave) {}

    void OnFrame(const uint8_t* frame, int32_t length) override {
        if (length < tBinarySplitter::kHeaderBytes || _Word(frame, 0) != 0x81FF) std::abort();
        uint16_t sum = 0;
        for (int32_t i = 0; i < 5; ++i) sum = static_cast<uint16_t>(sum + _Word(frame, i));
        const int32_t data = 2 * _Word(frame, 2);
        const int32_t expected =
            data == 0 ? tBinarySplitter::kHeaderBytes : tBinarySplitter::kHeaderBytes + data + 2;
        if (sum != 0 || data >= tBinarySplitter::kDataLimit || length != expected) std::abort();
        sum = 0;
        for (int32_t i = 5; i < length / 2; ++i) sum = static_cast<uint16_t>(sum + _Word(frame, i));
        if (data > 0 && sum != 0) std::abort();
    }
    bool MayLeaveBinary() override { return mMayLeave; }

private:
    bool mMayLeave;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t chunk = data[0] == 0 ? size : data[0];
    tCheckingSink sink((data[1] & 1) != 0);
    tBinarySplitter splitter;
    for (size_t at = 2; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        if (splitter.Add(data + at, static_cast<int32_t>(n), sink)) splitter.Clear();
        if (splitter.Length() < 0 || splitter.Length() > tBinarySplitter::kSize) std::abort();
    }
    return 0;
}
