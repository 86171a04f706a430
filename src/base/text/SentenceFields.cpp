/*
 * Builds a message by copying a sentence cell by cell and putting a field's value in place of each
 * "{name}" it knows. Values go in whole and are not searched for further fields.
 */
#include "base/text/SentenceFields.h"

namespace {

bool _IsPlain(uint16_t cell, char c) { return cell == tChar16::Make(static_cast<uint8_t>(c)); }

// Whether the cells of the sentence from first on spell the name.
bool _Names(const tString& sentence, int32_t first, int32_t end, const char* name) {
    int32_t i = first;
    for (const char* c = name; *c; ++c, ++i)
        if (i >= end || !_IsPlain(sentence.At(i), *c)) return false;
    return i == end;
}

}  // namespace

tString FillSentence(const tString& sentence, std::initializer_list<tSentenceField> fields) {
    tString out;
    const int32_t length = sentence.Length();
    for (int32_t i = 0; i < length; ++i) {
        const uint16_t cell = sentence.At(i);
        if (_IsPlain(cell, '{')) {
            int32_t close = i + 1;
            while (close < length && !_IsPlain(sentence.At(close), '}')) ++close;
            // The search runs through all fields, so the last of two with the same name wins.
            const tSentenceField* match = nullptr;
            if (close < length)
                for (const tSentenceField& field : fields)
                    if (_Names(sentence, i + 1, close, field.name)) match = &field;
            if (match) {
                out += match->value;
                i = close;
                continue;
            }
        }
        // An opening brace without a closing one, or around an unknown name, is copied like
        // ordinary text.
        out += cell;
    }
    return out;
}
