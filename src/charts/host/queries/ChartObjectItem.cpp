/*
 * Turns the lines of a chart object report into a short name for the pick and into grouped lists
 * for the details. Both rely on one line shape: a heading starts without a blank, an attribute
 * line starts with one and holds its value from a fixed column. The naming takes the leading
 * attribute lines in a set order, while the grouping splits all lines at the headings.
 */
#include "charts/host/queries/ChartObjectItem.h"

#include <algorithm>
#include <cctype>

#include "base/text/Char16.h"
#include "base/text/Languages.h"

namespace {

// Titles the chart engine's English report of the objects; the same in every language.
constexpr tTextArray kPointObjectsTitle = NeutralText("Point Objects");

constexpr char kBreak = '\n';

// Whether the line holds the text at first, optionally ignoring the case of letters.
bool _HasAt(const tString& line, int32_t first, const char* text, bool ignoreCase) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        if (first + i >= line.Length()) return false;
        const uint16_t cell = line.At(first + i);
        // A character of another glyph set is a mismatch even when its code equals the letter's.
        if (tChar16::GlyphSet(cell) != 0) return false;
        char c = static_cast<char>(tChar16::Code(cell));
        char t = text[i];
        if (ignoreCase) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            t = static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
        }
        if (c != t) return false;
    }
    return true;
}

tString _From(const tString& line, int32_t column) {
    tString out;
    if (line.Length() > column) line.Mid(&out, column, line.Length() - 1);
    return out;
}

bool _Blank(const tString& line) {
    // An empty line is not blank in this sense, so the grouping takes it as a heading.
    return line.Length() > 0 && tChar16::GlyphSet(line.At(0)) == 0 &&
           tChar16::Code(line.At(0)) == ' ';
}

}  // namespace

tChartObjectName ChartObjectNameOf(const tString* lines, int32_t count) {
    tChartObjectName out;
    if (count <= 0) return out;
    out.mName = lines[0];
    int32_t i = 1;
    bool first = false;
    // A title "Depth area" followed by the values 5 and 10 becomes "Depth area", a break and "5 -
    // 10"; with the second value alone the dash is left out.
    if (i < count && _HasAt(lines[i], 0, " [DRVAL1]: ", false)) {
        out.mName.AppendChar(kBreak);
        out.mName += _From(lines[i++], kReportValueColumn);
        first = true;
    }
    if (i < count && _HasAt(lines[i], 0, " [DRVAL2]: ", false)) {
        if (first)
            out.mName += tString(" - ");
        else
            out.mName.AppendChar(kBreak);
        out.mName += _From(lines[i++], kReportValueColumn);
    }
    // The index moves on only at a match, so a line out of this order stays unread and keeps
    // mDepthOnly false.
    for (const char* prefix : {" [VALDCO]: ", " [VERDAT]: "}) {
        if (i < count && _HasAt(lines[i], 0, prefix, false)) {
            out.mName.AppendChar(kBreak);
            out.mName += _From(lines[i++], kReportValueColumn);
        }
    }
    // A title without further lines ends here as well.
    if (i >= count) {
        out.mDepthOnly = true;
        return out;
    }
    // The first object's block: the lines after the title that begin with a blank.
    for (const char* acronym : {"functn", "abrchr"}) {
        for (int32_t k = 1; k < count && _Blank(lines[k]); ++k) {
            if (!_HasAt(lines[k], 2, acronym, true)) continue;
            // 12 is one more than the value column: the line must hold at least one character of
            // value.
            if (lines[k].Length() >= 12) {
                out.mName.AppendChar(kBreak);
                out.mName += _From(lines[k], kReportValueColumn);
            }
            break;
        }
    }
    out.mName += tString("...");
    return out;
}

bool ChartObjectGroups(const tString* lines, int32_t count, tObjectInfo* out) {
    out->Clear();
    out->mTitle = tString(kPointObjectsTitle[0]);
    if (count <= 0) return false;
    int32_t groups = 0;
    // Counts with the same test as the filling loop, which keeps its index g inside the array.
    for (int32_t i = 0; i < count; ++i) groups += _Blank(lines[i]) ? 0 : 1;
    // Lines before the first heading have no group.
    out->mGroups = tRefArray<tInfoGroup>::Make(groups);
    if (groups > 0 && !out->mGroups) return false;
    int32_t g = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (!_Blank(lines[i])) {
            tInfoGroup& group = out->mGroups[++g];
            group.mHeading = lines[i];
            group.mHeading.CapitalizeWords();
            int32_t n = 0;
            while (i + 1 + n < count && _Blank(lines[i + 1 + n])) ++n;
            group.mLines = tRefArray<tString>::Make(n);
            // When the lines cannot be allocated, the group keeps its heading and shows none.
            group.mLineCount = static_cast<int16_t>(group.mLines ? n : 0);
            for (int32_t k = 0; k < group.mLineCount; ++k) {
                group.mLines[k] = _From(lines[i + 1 + k], kReportValueColumn);
                group.mLines[k].CapitalizeWords();
            }
        }
    }
    out->mValues[2] = groups;
    return true;
}
