#include "TextFitCheck.h"

#include <cxxabi.h>
#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <typeinfo>

#include "base/text/Char16.h"
#include "graphics/controls/WindowLayoutRecord.h"
#include "windows/base/Window.h"

namespace {

bool _Empty(const tScreenRect& r) { return r.left > r.right || r.top > r.bottom; }

tScreenRect _Intersection(const tScreenRect& a, const tScreenRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool _Inside(const tScreenRect& inner, const tScreenRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The rectangle widened by one pixel on the left and the right: what a text runs into along
// its line meets the widened one. A text may stand on a rule or under a frame's edge (the fonts
// leave no blank row under a descender); it must not run into anything along its line.
tScreenRect _Widened(const tScreenRect& r) {
    return {static_cast<int16_t>(r.left - 1), r.top, static_cast<int16_t>(r.right + 1), r.bottom};
}

// The parts of a rectangle outside another one (up to four).
std::vector<tScreenRect> _Without(const tScreenRect& r, const tScreenRect& cut) {
    const tScreenRect common = _Intersection(r, cut);
    if (_Empty(common)) return {r};
    std::vector<tScreenRect> out;
    const auto add = [&out](tScreenRect part) {
        if (!_Empty(part)) out.push_back(part);
    };
    add({r.left, r.top, r.right, static_cast<int16_t>(common.top - 1)});
    add({r.left, static_cast<int16_t>(common.bottom + 1), r.right, r.bottom});
    add({r.left, common.top, static_cast<int16_t>(common.left - 1), common.bottom});
    add({static_cast<int16_t>(common.right + 1), common.top, r.right, common.bottom});
    return out;
}

// A mark as it shows once the fills drawn after it covered their part of it: the rectangles
// left of a straight mark, the points left of a round outline.
struct tShownMark {
    tDrawnMark drawn;
    std::vector<tScreenRect> parts;
    std::vector<std::pair<int, int>> points;
};

std::vector<std::pair<int, int>> _Outline(const tScreenRect& box) {
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    const int steps = std::max(8, static_cast<int>(8 * std::max(rx, ry)));
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < steps; ++k) {
        const double a = 2 * std::numbers::pi * k / steps;
        points.emplace_back(static_cast<int>(std::lround(cx + rx * std::cos(a))),
                            static_cast<int>(std::lround(cy + ry * std::sin(a))));
    }
    return points;
}

std::vector<tShownMark> _ShownMarks(const std::vector<tDrawnMark>& marks) {
    std::vector<tShownMark> shown;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].kind == tDrawnMark::kCover) continue;
        tShownMark mark{marks[i], {marks[i].box}, {}};
        if (marks[i].kind == tDrawnMark::kRound) mark.points = _Outline(marks[i].box);
        for (size_t j = i + 1; j < marks.size(); ++j) {
            const tDrawnMark& cover = marks[j];
            if (cover.kind != tDrawnMark::kCover || cover.surface != marks[i].surface) continue;
            std::vector<tScreenRect> left;
            for (const tScreenRect& part : mark.parts)
                for (const tScreenRect& piece : _Without(part, cover.box)) left.push_back(piece);
            mark.parts = std::move(left);
            std::erase_if(mark.points, [&cover](const std::pair<int, int>& p) {
                return p.first >= cover.box.left && p.first <= cover.box.right &&
                       p.second >= cover.box.top && p.second <= cover.box.bottom;
            });
        }
        shown.push_back(std::move(mark));
    }
    return shown;
}

// Whether the mark meets the text's widened line. A shape or picture whose box holds the whole
// line is drawn behind the text; a round outline meets it where one of its points lies.
bool _Meets(const tShownMark& mark, const tScreenRect& line) {
    if (mark.drawn.kind == tDrawnMark::kRound) {
        for (const auto& [x, y] : mark.points)
            if (x >= line.left && x <= line.right && y >= line.top && y <= line.bottom) return true;
        return false;
    }
    if (_Inside(line, mark.drawn.box)) return false;
    for (const tScreenRect& part : mark.parts)
        if (!_Empty(_Intersection(line, part))) return true;
    return false;
}

std::string _Where(const tScreenRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

bool _SameLines(const std::vector<tScreenRect>& a, const std::vector<tScreenRect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
            a[i].bottom != b[i].bottom)
            return false;
    return true;
}

void _AppendUtf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | code >> 6);
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | code >> 12);
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The Cyrillic letters of glyph set 1 (code page 1251); other codes above 0x7F show as '?'.
uint32_t _Cyrillic(uint8_t code) {
    if (code >= 0xC0) return 0x410 + (code - 0xC0);
    if (code == 0xA8) return 0x401;
    if (code == 0xB8) return 0x451;
    return code < 0x80 ? code : '?';
}

std::string _ClassName(const void* window) {
    const auto* w = static_cast<const tWindow*>(window);
    const char* mangled = typeid(*w).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

std::string _Part(const tTextScope& scope) {
    if (scope.part == tTextScope::kTitlePart) return "title";
    if (scope.part == tTextScope::kHelpPart) return "help";
    if (scope.part < 0) return "window";
    return "control " + std::to_string(scope.part) + " type " + std::to_string(scope.controlType);
}

// A list's last row, drawn down to the list's bottom edge and cut by it, as the lists draw
// their rows: a row text of a list control (a list box, a drop-down's popup list, a column list
// or a tree list) cut only at the bottom of its clip, below another row of the same column
// whose clip is taller.
template <class tTexts>
bool _CutByListBottom(const tTexts& texts, size_t i) {
    const tDrawnText& t = texts[i].drawn;
    switch (t.scope.controlType) {
        case kLayoutDropDown:
        case kLayoutListBox:
        case kLayoutColumnList:
        case kLayoutTreeList:
            break;
        default:
            return false;
    }
    for (const tScreenRect& line : t.lines)
        if (line.left < t.clip.left || line.right > t.clip.right || line.top < t.clip.top)
            return false;
    const int height = t.clip.bottom - t.clip.top;
    for (const auto& other : texts) {
        const tDrawnText& above = other.drawn;
        if (above.scope.part == t.scope.part && above.surface == t.surface &&
            above.clip.left == t.clip.left && above.clip.right == t.clip.right &&
            above.clip.bottom < t.clip.top && above.clip.bottom - above.clip.top > height)
            return true;
    }
    return false;
}

// The lines of a text, split at its line breaks.
std::vector<tString> _TextLines(const tString& text) {
    std::vector<tString> lines(1);
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        if (tChar16::Code(cell) == '\n' && tChar16::GlyphSet(cell) < 2)
            lines.emplace_back();
        else
            lines.back() += cell;
    }
    return lines;
}

bool _StartsWith(const tString& text, const tString& start) {
    if (start.Length() > text.Length()) return false;
    for (int32_t i = 0; i < start.Length(); ++i)
        if (text.At(i) != start.At(i)) return false;
    return true;
}

// Whether a line goes on with the rest of a cut word (the wrapper may set a blank before it),
// or holds only its beginning when the rest is cut again.
bool _GoesOnWith(const tString& line, const tString& rest) {
    int32_t blanks = 0;
    while (blanks < line.Length() && line.At(blanks) == tChar16::Make(' ')) ++blanks;
    tString text;
    line.Mid(&text, blanks, line.Length() - 1);
    return _StartsWith(text, rest) || (!text.IsEmpty() && _StartsWith(rest, text));
}

// The line of a text drawn in the font that holds the first part of a cut word alone, as the
// wrapper leaves it, where the line after it (the text's own next line, or the next text drawn,
// as a text view draws its lines one by one) goes on with the rest of the word or is not known.
const tCutWord* _CutWordOn(const tString& line, int32_t font, const tString* next,
                           const std::vector<tCutWord>& cuts) {
    for (const tCutWord& cut : cuts)
        if (cut.font == font && line == cut.before && (!next || _GoesOnWith(*next, cut.after)))
            return &cut;
    return nullptr;
}

}  // namespace

std::string Utf8Text(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        const uint8_t code = tChar16::Code(cell);
        if (code == 0) continue;  // the empty cell (a number's leading zeros) draws nothing
        if (code == '\n') {
            out += "\\n";
            continue;
        }
        _AppendUtf8(&out, tChar16::GlyphSet(cell) == 1 ? _Cyrillic(code) : code);
    }
    return out;
}

const char* tTextFinding::KindName() const {
    switch (kind) {
        case kCut:
            return "cut";
        case kOver:
            return "over";
        case kTouch:
            return "touch";
        case kAgainst:
            return "mark";
        case kBroken:
            break;
    }
    return "word";
}

std::string tTextFinding::Describe() const {
    const std::string where = _Where({static_cast<int16_t>(left), static_cast<int16_t>(top),
                                      static_cast<int16_t>(right), static_cast<int16_t>(bottom)});
    const std::string said = page + " " + part + " \"" + text + "\"";
    switch (kind) {
        case kCut:
            return "cut   " + said + " at " + where + " in " + _Where(clip);
        case kOver:
            return "over  " + said + " over \"" + other + "\" at " + where;
        case kTouch:
            return "touch " + said + " touches \"" + other + "\" at " + where;
        case kAgainst:
            return "mark  " + said + " at " + where + " meets the mark at " + _Where(clip) +
                   (side == "across" ? " across it" : " on its " + side);
        case kBroken:
            break;
    }
    return "word  " + said + " breaks \"" + other + "\" inside at " + where;
}

void tTextFitCheck::PaintBegins(const tTextScope& scope) {
    std::lock_guard lock(mMutex);
    mByWindow.erase(scope.window);
    mMarksByWindow.erase(scope.window);
}

void tTextFitCheck::TextDrawn(const tDrawnText& text) {
    if (!text.scope.window || text.lines.empty()) return;
    tText kept{text, _ClassName(text.scope.window)};
    std::lock_guard lock(mMutex);
    mByWindow[text.scope.window].push_back(std::move(kept));
}

void tTextFitCheck::MarkDrawn(const tDrawnMark& mark) {
    if (!mark.scope.window) return;
    std::lock_guard lock(mMutex);
    mMarksByWindow[mark.scope.window].push_back(mark);
}

void tTextFitCheck::WordCut(const tCutWord& cut) {
    std::lock_guard lock(mMutex);
    for (const tCutWord& known : mCutWords)
        if (known.font == cut.font && known.before == cut.before && known.after == cut.after)
            return;
    mCutWords.push_back(cut);
}

void tTextFitCheck::Reset() {
    std::lock_guard lock(mMutex);
    mByWindow.clear();
    mMarksByWindow.clear();
}

std::vector<tTextFinding> tTextFitCheck::Findings() const {
    std::lock_guard lock(mMutex);
    std::vector<tTextFinding> findings;
    const auto finding = [](tTextFinding::tKind kind, const tText& t, const tScreenRect& where) {
        tTextFinding f;
        f.kind = kind;
        f.page = t.page;
        f.part = _Part(t.drawn.scope);
        f.text = Utf8Text(t.drawn.text);
        f.left = where.left, f.top = where.top, f.right = where.right, f.bottom = where.bottom;
        f.clip = t.drawn.clip;
        return f;
    };
    for (const auto& [window, texts] : mByWindow) {
        // The parts of each text's lines that show.
        std::vector<std::vector<tScreenRect>> shown(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const tDrawnText& d = texts[i].drawn;
            bool cut = false;
            for (const tScreenRect& line : d.lines) {
                const tScreenRect visible = _Intersection(line, d.clip);
                if (!_Empty(visible)) shown[i].push_back(visible);
                cut = cut || !_Inside(line, d.clip);
            }
            if (cut && !shown[i].empty() && !_CutByListBottom(texts, i))
                findings.push_back(finding(tTextFinding::kCut, texts[i], d.lines.front()));
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const tDrawnText& a = texts[i].drawn;
                const tDrawnText& b = texts[j].drawn;
                if (a.surface != b.surface) continue;
                // Popup help stands in a box of its own that covers what lies beneath it.
                if (b.scope.part == tTextScope::kHelpPart) continue;
                // The same text again in the same place is a repaint, not an overlap.
                if (a.text == b.text && _SameLines(a.lines, b.lines)) continue;
                bool over = false, touch = false;
                tScreenRect where{};
                for (const tScreenRect& la : shown[i]) {
                    for (const tScreenRect& lb : shown[j]) {
                        if (!over && !_Empty(_Intersection(la, lb))) {
                            over = true;
                            where = _Intersection(la, lb);
                        } else if (!over && !touch && !_Empty(_Intersection(_Widened(la), lb))) {
                            touch = true;
                            where = _Intersection(_Widened(la), lb);
                        }
                    }
                }
                if (!over && !touch) continue;
                tTextFinding f =
                    finding(over ? tTextFinding::kOver : tTextFinding::kTouch, texts[j], where);
                f.other = Utf8Text(a.text);
                findings.push_back(f);
            }
        }
        // Words cut inside by the wrapper, in the wrapped texts on the screen.
        for (size_t i = 0; i < texts.size() && !mCutWords.empty(); ++i) {
            const tDrawnText& d = texts[i].drawn;
            if (shown[i].empty()) continue;
            const std::vector<tString> lines = _TextLines(d.text);
            std::vector<tString> following;
            if (lines.size() == 1 && i + 1 < texts.size() &&
                texts[i + 1].drawn.surface == d.surface)
                following = _TextLines(texts[i + 1].drawn.text);
            for (size_t k = 0; k < lines.size(); ++k) {
                const tString* next = k + 1 < lines.size() ? &lines[k + 1]
                                      : following.empty()  ? nullptr
                                                           : &following.front();
                const tCutWord* cut = _CutWordOn(lines[k], d.font, next, mCutWords);
                if (!cut) continue;
                const tScreenRect& where =
                    lines.size() == d.lines.size() ? d.lines[k] : d.lines.front();
                tTextFinding f = finding(tTextFinding::kBroken, texts[i], where);
                tString word = cut->before;
                word += cut->after;
                f.other = Utf8Text(word);
                findings.push_back(f);
                break;
            }
        }
        // The room the window keeps for its lines, frames, symbols and shapes.
        const auto marks = mMarksByWindow.find(window);
        if (marks == mMarksByWindow.end()) continue;
        const std::vector<tShownMark> seen = _ShownMarks(marks->second);
        for (size_t i = 0; i < texts.size(); ++i) {
            const tDrawnText& d = texts[i].drawn;
            const bool help = d.scope.part == tTextScope::kHelpPart;
            for (const tScreenRect& line : shown[i]) {
                const tShownMark* met = nullptr;
                for (const tShownMark& mark : seen) {
                    // Popup help stands in its own box over the window's texts and marks.
                    if (mark.drawn.surface != d.surface ||
                        help != (mark.drawn.scope.part == tTextScope::kHelpPart))
                        continue;
                    if (_Meets(mark, _Widened(line))) {
                        met = &mark;
                        break;
                    }
                }
                if (!met) continue;
                tTextFinding f = finding(tTextFinding::kAgainst, texts[i], line);
                f.clip = met->drawn.box;
                f.side = f.clip.right < line.left   ? "left"
                         : f.clip.left > line.right ? "right"
                                                    : "across";
                findings.push_back(f);
                break;
            }
        }
    }
    return findings;
}

bool IsKnown(const tTextFinding& finding, const std::vector<tKnownFinding>& known) {
    const auto matches = [](const char* pattern, const std::string& text) {
        return fnmatch(pattern, text.c_str(), 0) == 0;
    };
    for (const tKnownFinding& k : known) {
        const std::string kind = finding.KindName();
        if (!matches(k.page, finding.page) || !matches(k.part, finding.part) ||
            !(matches(k.kind, kind) ||
              (!finding.side.empty() && matches(k.kind, kind + " " + finding.side))))
            continue;
        const bool pair =
            finding.kind == tTextFinding::kOver || finding.kind == tTextFinding::kTouch;
        if (matches(k.text, finding.text) || (pair && matches(k.text, finding.other))) return true;
    }
    return false;
}
