#include "TextFitCheck.h"

#include <cxxabi.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "base/Char16.h"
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

std::string tTextFinding::Describe() const {
    std::string where = "(" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
                        std::to_string(right) + "," + std::to_string(bottom) + ")";
    if (kind == kCut)
        return "cut   " + page + " " + part + " \"" + text + "\" at " + where + " in (" +
               std::to_string(clip.left) + "," + std::to_string(clip.top) + ")-(" +
               std::to_string(clip.right) + "," + std::to_string(clip.bottom) + ")";
    return "over  " + page + " " + part + " \"" + text + "\" over \"" + other + "\" at " + where;
}

tTextFitCheck::tTextFitCheck() { SetTextObserver(this); }

tTextFitCheck::~tTextFitCheck() { SetTextObserver(nullptr); }

void tTextFitCheck::PaintBegins(const tTextScope& scope) {
    std::lock_guard lock(mMutex);
    mByWindow.erase(scope.window);
}

void tTextFitCheck::TextDrawn(const tDrawnText& text) {
    if (!text.scope.window || text.lines.empty()) return;
    tText kept{text, _ClassName(text.scope.window)};
    std::lock_guard lock(mMutex);
    mByWindow[text.scope.window].push_back(std::move(kept));
}

void tTextFitCheck::Reset() {
    std::lock_guard lock(mMutex);
    mByWindow.clear();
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
                bool over = false;
                tScreenRect where{};
                for (const tScreenRect& la : shown[i])
                    for (const tScreenRect& lb : shown[j])
                        if (!over && !_Empty(_Intersection(la, lb))) {
                            over = true;
                            where = _Intersection(la, lb);
                        }
                if (!over) continue;
                tTextFinding f = finding(tTextFinding::kOver, texts[j], where);
                f.other = Utf8Text(a.text);
                findings.push_back(f);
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
        if (!matches(k.page, finding.page) || !matches(k.part, finding.part)) continue;
        if (matches(k.text, finding.text) ||
            (finding.kind == tTextFinding::kOver && matches(k.text, finding.other)))
            return true;
    }
    return false;
}
