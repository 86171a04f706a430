#include "map/draw/StreetNameParts.h"

#include "map/file/MapStream.h"
#include "map/file/QV7Library.h"
#include "storage/flash/FileStream.h"

// One row per text, one entry per language. Language 7 writes the directions with its own
// compass letters in glyph set 1, the letters of its coordinate entry sets.
const tTextArray kStreetPrefixes[kStreetPrefixCount] = {
    {"", "", "", "", "", "", "", "", "", "", ""},
    {"N ", "N ", "N ", "N ", "N ", "N ", "N ", "|1|\xD1|0| ", "S ", "N ", "P "},
    {"NE ", "NE ", "NE ", "NE ", "NE ", "N\xD8 ", "NO ", "|1|\xD1\xC2|0| ", "SV ", "NO ", "PI "},
    {"E ", "E ", "E ", "E ", "E ", "\xD8 ", "O ", "|1|\xC2|0| ", "V ", "O ", "I "},
    {"SE ", "SE ", "SE ", "SE ", "SE ", "S\xD8 ", "SO ", "|1|\xDE\xC2|0| ", "JV ", "ZO ", "EI "},
    {"S ", "S ", "S ", "S ", "S ", "S ", "S ", "|1|\xDE|0| ", "J ", "Z ", "E "},
    {"SW ", "SW ", "SW ", "SW ", "SW ", "SV ", "SV ", "|1|\xDE\xC7|0| ", "JZ ", "ZW ", "EL "},
    {"W ", "W ", "W ", "W ", "W ", "V ", "V ", "|1|\xC7|0| ", "Z ", "W ", "L "},
    {"NW ", "NW ", "NW ", "NW ", "NW ", "NV ", "NV ", "|1|\xD1\xC7|0| ", "SZ ", "NW ", "PL "},
    {"I-", "I-", "I-", "I-", "I-", "I-", "I-", "I-", "I-", "I-", "I-"},
    {"US ", "US ", "US ", "US ", "US ", "US ", "US ", "US ", "US", "US ", "US "},
    {"SH ", "SH ", "SH ", "SH ", "SH ", "SH ", "SH ", "SH ", "SH ", "SH ", "SH "},
    {"Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy ", "Hwy "},
};

// The direction texts with the blank in front.
const tTextArray kStreetSuffixes[kStreetSuffixCount] = {
    {"", "", "", "", "", "", "", "", "", "", ""},
    {" N", " N", " N", " N", " N", " N", " N", " |1|\xD1|0|", " S", " N", " P"},
    {" NE", " NE", " NE", " NE", " NE", " N\xD8", " NO", " |1|\xD1\xC2|0|", " SV", " NO", " PI"},
    {" E", " E", " E", " E", " E", " \xD8", " O", " |1|\xC2|0|", " V", " O", " I"},
    {" SE", " SE", " SE", " SE", " SE", " S\xD8", " SO", " |1|\xDE\xC2|0|", " JV", " ZO", " EI"},
    {" S", " S", " S", " S", " S", " S", " S", " |1|\xDE|0|", " J", " Z", " E"},
    {" SW", " SW", " SW", " SW", " SW", " SV", " SV", " |1|\xDE\xC7|0|", " JZ", " ZW", " EL"},
    {" W", " W", " W", " W", " W", " V", " V", " |1|\xC7|0|", " Z", " W", " L"},
    {" NW", " NW", " NW", " NW", " NW", " NV", " NV", " |1|\xD1\xC7|0|", " SZ", " NW", " PL"},
};

namespace {

const char* _Pick(const tTextArray& texts, int32_t language) {
    return texts[language >= 0 && language < kLanguageCount ? language : 0];
}

}  // namespace

tString ComposeStreetName(const tString& first, const tString& second, uint8_t parts,
                          int32_t language) {
    const int32_t prefix = parts >> 4;
    const int32_t suffix = parts & 15;
    tString text;
    if (prefix < kStreetPrefixCount) text = tString(_Pick(kStreetPrefixes[prefix], language));
    text += first;
    if (!second.IsEmpty()) {
        text += tString(" ");
        text += second;
    }
    if (suffix < kStreetSuffixCount) text += tString(_Pick(kStreetSuffixes[suffix], language));
    return text;
}

bool ReadTextRecordName(const tQV7Library& library, tFileStream& stream, int32_t number,
                        int32_t language, tString* out) {
    *out = tString();
    if (number < 0 || number >= library.TextRecordCount()) return false;
    const int64_t slot = int64_t{library.TextRecordOffsets()} + 4 * int64_t{number};
    if (slot < 0 || slot + 4 > library.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(slot));
    uint32_t offset = 0;
    stream.ReadUInt32(&offset);
    const int64_t at = library.IndexBase() + offset;
    if (at < 0 || at >= library.FileSize()) return false;
    stream.Seek(static_cast<int32_t>(at));
    tString first;
    tString second;
    uint8_t parts = 0;
    ReadCountedString(stream, &first);
    if (library.Version() < 8) {
        ReadCountedString(stream, &second);
        stream.ReadUInt8(&parts);
    }
    *out = ComposeStreetName(first, second, parts, language);
    return true;
}
