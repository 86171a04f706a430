// The label part of a point style (tag 0x0100): two texts, two words and a list of entries,
// each with its own word lists, a signed byte, a word and a symbol number. In a feature record
// (its template loaded) each entry's symbol number gets bit 15, so that it maps through the
// reading map's own symbol table.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"

struct tPointLabelEntry {
    tRefArray<int32_t> mFirstList;
    int8_t mSignedByte = 0;
    uint32_t mWord = 0;
    tRefArray<int32_t> mSecondList;
    int32_t mSymbol = -1;
};

struct tPointStyleLabel {
    tString mFirstText;
    tString mSecondText;
    uint32_t mFirstWord = 0;
    uint32_t mSecondWord = 0;
    tRefArray<tPointLabelEntry> mEntries;
};

// Reads the label part; featureRecord adds bit 15 to the entries' symbol numbers. False when
// a count does not fit the bytes left.
bool ReadPointStyleLabel(tStream& stream, bool featureRecord, tPointStyleLabel* out);
