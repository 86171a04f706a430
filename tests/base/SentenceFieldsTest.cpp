#include <gtest/gtest.h>

#include <string>

#include "base/text/SentenceFields.h"

namespace {

std::string _Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        out += tChar16::GlyphSet(cell) == 1 ? '#' : static_cast<char>(tChar16::Code(cell));
    }
    return out;
}

}  // namespace

TEST(SentenceFields, EachNamedFieldTakesItsValueWhereverTheSentencePutsIt) {
    struct tCase {
        const char* sentence;
        const char* expected;
    };
    const tCase cases[] = {
        {"No {subcategory} items found in the {category} category.",
         "No Pizza items found in the Food category."},
        {"Keine Treffer f\xfcr {subcategory} in Kategorie {category} gefunden.",
         "Keine Treffer f\xfcr Pizza in Kategorie Food gefunden."},
        {"Alaluokan {subcategory} kohteita ei l\xf6ytynyt luokasta {category}.",
         "Alaluokan Pizza kohteita ei l\xf6ytynyt luokasta Food."},
        // The same field twice, a field next to a field, and no field at all.
        {"{category}/{category}", "Food/Food"},
        {"{subcategory}{category}", "PizzaFood"},
        {"Nothing to fill.", "Nothing to fill."},
        // Braces around another name, or left open, stand as they are.
        {"{name} in {category}", "{name} in Food"},
        {"in {category", "in {category"},
        {"{}", "{}"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(_Plain(FillSentence(tString(c.sentence), {{"subcategory", tString("Pizza")},
                                                            {"category", tString("Food")}})),
                  c.expected)
            << c.sentence;
}

// A Russian sentence keeps its Cyrillic cells around the field, and a value in glyph set 1
// keeps its own cells.
TEST(SentenceFields, CellsOfEitherGlyphSetAreKept) {
    const tString sentence("|1|\xc2|0| {category} |1|\xed\xe5\xf2|0|.");
    const tString filled = FillSentence(sentence, {{"category", tString("|1|\xc0\xc1|0|")}});
    EXPECT_EQ(_Plain(filled), "# ## ###.");
    EXPECT_EQ(filled.At(2), tChar16::Make(0xC0, 1));
}
