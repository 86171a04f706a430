/*
 * Joins the parts with no separator except a space before a street type, so the prefix and suffix
 * texts must bring their own spaces.
 */
#include "pages/exits/StreetNameText.h"

#include "base/text/Languages.h"
#include "map/draw/StreetNameParts.h"

namespace {

const char* _Text(const tTextArray* table, int32_t count, int32_t index, int32_t language) {
    if (index < 0 || index >= count) return "";
    return table[index][language];
}

}  // namespace

tString FormatStreetName(const tStreetName& street, int32_t language) {
    // Checked before either table is read, since _Text tests the index but not the language.
    if (language < 0 || language >= kLanguageCount) language = 0;
    tString text(_Text(kStreetPrefixes, kStreetPrefixCount, street.mPrefix, language));
    text += street.mName;
    if (!street.mType.IsEmpty()) {
        text += tString(" ");
        text += street.mType;
    }
    text += tString(_Text(kStreetSuffixes, kStreetSuffixCount, street.mSuffix, language));
    return text;
}
