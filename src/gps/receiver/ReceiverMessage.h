// One message of the binary receiver protocol in its decoded form: message id, the number of
// 16-bit data words, the frame flags and the counted data words. The SerialServer builds it
// from each accepted frame for the GPS server, and GPS builds one for every command it sends.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kernel/memory/RefArray.h"

struct tReceiverMessage {
    uint16_t mId = 0;
    uint16_t mCount = 0;  // data words
    uint16_t mFlags = 0;
    tRefArray<uint16_t> mWords;

    // A message of the given words; the count follows the words (an empty message when the
    // heap has no room for them).
    static tReceiverMessage Make(uint16_t id, std::initializer_list<uint16_t> words,
                                 uint16_t flags = 0);
    // A message of count zero words.
    static tReceiverMessage Zeros(uint16_t id, uint16_t count, uint16_t flags = 0);
    // Word index, or 0 outside the data.
    uint16_t Word(int32_t index) const {
        return index >= 0 && index < mWords.Count() ? mWords[index] : 0;
    }
};
