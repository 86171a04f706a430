#include "pages/exits/StreetNameText.h"

#include "base/Languages.h"

namespace {

constexpr int32_t kPrefixCount = 13;
constexpr int32_t kSuffixCount = 9;

// Per language: the prefix texts 1 to 12 (text 0 is empty). The suffix texts 1 to 8 are the
// prefix texts 1 to 8 with the blank moved to the front. Language 7 keeps the English
// abbreviations until its own are written.
// clang-format off
constexpr const char* kPrefixes[kLanguageCount][kPrefixCount - 1] = {
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "N\xD8 ", "\xD8 ", "S\xD8 ", "S ", "SV ", "V ", "NV ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NO ", "O ", "SO ", "S ", "SV ", "V ", "NV ", "I-", "US ", "SH ", "Hwy "},
    {"N ", "NE ", "E ", "SE ", "S ", "SW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"S ", "SV ", "V ", "JV ", "J ", "JZ ", "Z ", "SZ ", "I-", "US",  "SH ", "Hwy "},
    {"N ", "NO ", "O ", "ZO ", "Z ", "ZW ", "W ", "NW ", "I-", "US ", "SH ", "Hwy "},
    {"P ", "PI ", "I ", "EI ", "E ", "EL ", "L ", "PL ", "I-", "US ", "SH ", "Hwy "},
};
// clang-format on

tString _Prefix(int32_t language, int32_t index) {
    if (index <= 0 || index >= kPrefixCount) return tString();
    return tString(kPrefixes[language][index - 1]);
}

tString _Suffix(int32_t language, int32_t index) {
    if (index <= 0 || index >= kSuffixCount) return tString();
    const tString prefix(kPrefixes[language][index - 1]);
    tString letters;
    prefix.Mid(&letters, 0, prefix.Length() - 2);  // without the trailing blank
    return tString(" ") + letters;
}

}  // namespace

tString StreetNameText(const tStreetName& street, int32_t language) {
    if (language < 0 || language >= kLanguageCount) language = 0;
    tString text = _Prefix(language, street.mPrefix);
    text += street.mName;
    if (!street.mType.IsEmpty()) {
        text += tString(" ");
        text += street.mType;
    }
    text += _Suffix(language, street.mSuffix);
    return text;
}
