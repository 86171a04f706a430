// A view of the texts drawn, for tests that check that every text of the interface fits its
// control and stands clear of the others. The drawing engine reports each text it draws, with
// where its glyph pixels fall and the clip in force, to the observer a test installs, and the
// marks drawn beside the texts (lines, frame edges, symbols, pictures and shapes such as an
// arrow), so that a text can be held to the room its control leaves it; the word wrapper reports
// each word it has to cut inside; without an observer nothing is measured and nothing is
// reported. Windows say who is drawing by opening a scope
// around each paint (the window, then each of its controls in turn).
#pragma once

#include <cstdint>
#include <vector>

#include "base/text/String.h"
#include "graphics/engine/GraphicsTypes.h"

class tDrawingSurface;

// Who draws: the window being painted and the part of it. Scopes nest: a menu list paints its
// rows, each a window of its own.
struct tTextScope {
    static constexpr int32_t kWindowPart = -1;  // the window's own drawing
    static constexpr int32_t kTitlePart = -2;   // the window's title bar
    static constexpr int32_t kHelpPart = -3;    // the popup help of the focused control, in a box
                                                // of its own over the window

    const void* window = nullptr;  // null: drawn outside any window's paint
    int32_t category = -1;         // the window key
    int32_t windowId = -1;
    int32_t part = kWindowPart;  // a control's slot, or one of the parts above
    int32_t controlType = -1;    // the control's type when part is a slot
};

// One text drawn. Boxes are inclusive screen rectangles of the surface; a text without ink has
// no lines.
struct tDrawnText {
    const tDrawingSurface* surface = nullptr;
    tString text;
    int32_t font = -1;  // the slot of the font table
    int32_t flags = 0;
    int32_t angle = 0;
    tScreenRect clip;
    // The glyph pixels of each line of the text as if nothing were clipped.
    std::vector<tScreenRect> lines;
    tTextScope scope;
};

// A word wider than the line it was wrapped to, which the wrapper cut where the line ends.
struct tCutWord {
    tString before;     // the part of the word on the line that ends inside it
    tString after;      // the rest of the word, which begins the next line
    int32_t font = -1;  // the slot of the font table
};

// One mark drawn: a line, one edge of a box's frame, a symbol or picture, a shape, or a round
// outline; or a background fill, which covers what was drawn before it. Its box is the inclusive
// screen rectangle it may cover, as clipped when drawn (a round one's is the ellipse's box,
// unclipped).
struct tDrawnMark {
    enum tKind { kMark, kRound, kCover };
    tKind kind = kMark;
    const tDrawingSurface* surface = nullptr;
    tScreenRect box;
    tTextScope scope;
};

class tTextObserver {
public:
    virtual ~tTextObserver() = default;
    // A window's paint begins: what it drew before is drawn over now.
    virtual void PaintBegins(const tTextScope& scope) = 0;
    virtual void TextDrawn(const tDrawnText& text) = 0;
    virtual void MarkDrawn(const tDrawnMark&) {}
    // A wrap cut a word: its parts show on two lines when the wrapped text is drawn.
    virtual void WordCut(const tCutWord&) {}
};

// Installs the observer (null removes it). Called while the unit is at rest; the observer is
// then called from whichever task draws, one task at a time.
void SetTextObserver(tTextObserver* observer);
// The installed observer, or null.
tTextObserver* TextObserver();

// Reports a mark covering the screen rectangle between the corners (any values: they are kept
// within the surface) to the installed observer; nothing without one. clipped: the drawing clip
// bounds it, as it bounds lines, shapes and symbols; boxes are drawn whole and bounded by the
// surface only.
void ReportMark(const tDrawingSurface& surface, int64_t left, int64_t top, int64_t right,
                int64_t bottom, bool clipped, tDrawnMark::tKind kind = tDrawnMark::kMark);

// The scope of the calling task's drawing; a guard sets it for its lifetime.
const tTextScope& CurrentTextScope();

class tTextScopeGuard {
public:
    explicit tTextScopeGuard(const tTextScope& scope);
    ~tTextScopeGuard();
    tTextScopeGuard(const tTextScopeGuard&) = delete;
    tTextScopeGuard& operator=(const tTextScopeGuard&) = delete;

private:
    tTextScope mSaved;
};
