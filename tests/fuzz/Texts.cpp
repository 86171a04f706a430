// Texts from outside (names and comments of user data and card files, stored texts) as the
// unit takes them: 8-bit markup decoded into cells, numbers parsed, case mapping, searches,
// comparisons, the markup written back, and the text measured and word-wrapped in the fonts.
// Input: a font slot, a wrap width, then the markup bytes.
#include <algorithm>

#include "FuzzSupport.h"
#include "base/text/String.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontMetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t slot = data[0] % kFontSlots;
    const int32_t width = data[1];
    const auto* markup = reinterpret_cast<const char*>(data + 2);
    const auto count = static_cast<int32_t>(std::min<size_t>(size - 2, tString::kMaxLength));

    tString text(markup, count);
    text.ParseInt();
    text.ParseDouble();
    tRefPtr<char> written;
    const int32_t length = text.ToMarkupText(&written);
    tString again(written ? written.Get() : "", written ? length : 0);
    again.CompareNatural(text);
    again.CompareN(text, 5);

    tString upper = text, lower = text, words = text, part;
    upper.ToUpper();
    lower.ToLower();
    words.CapitalizeWords();
    text.Mid(&part, 1, text.Length() / 2);
    text.Find(part, 0);
    text.FindNth(tChar16::Make('~'), 2);
    text.Crc16();
    part.Insert(1, words);
    part.DeleteRange(2, 5);
    part.PadLeft(8, tChar16::Make(' '));

    if (const tFont* font = FontAt(slot)) {
        MeasureText(*font, text);
        tScreenPoint spanStart;
        tScreenSize spanWidth;
        MeasureTextSpan(*font, text, 1, text.Length() / 3, &spanStart, &spanWidth);
        tString wrapped;
        WrapText(*font, text, width, &wrapped);
    }
    return 0;
}

// Texts of the shapes the unit stores: plain names, glyph-set switches, a comment with its
// parts, numbers, and line breaks to wrap.
void FuzzWriteSeeds(const std::string& folder) {
    const std::pair<const char*, std::string> kSeeds[] = {
        {"name", "Home 001"},
        {"glyph-sets", "|1|\xC4\xEE\xEC|0| and |2|C|0|erven"},
        {"comment", "Marina~Fuel and water~Open 8-20"},
        {"numbers", "-12,345.678e3 and 0042"},
        {"lines", "A long line of words that must wrap\nand a second line"},
    };
    for (const auto& [name, text] : kSeeds) {
        std::vector<uint8_t> bytes(2 + text.size());
        bytes[0] = 11;  // font slot
        bytes[1] = 60;  // wrap width
        std::copy(text.begin(), text.end(), bytes.begin() + 2);
        FuzzWriteSeed(folder, name, bytes);
    }
}
