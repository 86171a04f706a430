// The text-fit check of the gallery: it watches every text the windows draw and finds, in what
// is on the screen, each text that its control (or window, or title bar) cuts off, each two
// texts of one window drawn over each other or touching (popup help, in its own box over the
// window, is not over what it covers), and each text that runs into the room its window keeps
// for something else: it touches or crosses a line, a frame's edge, a symbol or a shape such as
// a drop-down's arrow that the window draws (a shape or picture that holds the whole text is
// drawn behind it, and does not count), and each wrapped text that shows a word cut inside
// because it is wider than its line. A text that lies wholly outside its clip is not seen and
// not counted; nor is a list's last row, which the lists draw cut by their bottom edge.
// Findings are named by the class of the window that drew the text, so that a list of known
// ones reads the same in every language's walk.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/text/TextProbe.h"

struct tTextFinding {
    // kCut: cut off by its clip; kOver: over another text; kTouch: touching another text with
    // no blank pixel between; kAgainst: touching or crossing a mark of its window; kBroken: a
    // word wider than its line, cut inside and shown on two lines.
    enum tKind { kCut, kOver, kTouch, kAgainst, kBroken };
    tKind kind = kCut;
    std::string page;   // the class of the window that drew the text
    std::string part;   // "title", "help", "window", or "control <slot> type <type>"
    std::string text;   // UTF-8
    std::string other;  // the text it was drawn over or touches (kOver, kTouch), the word it
                        // breaks (kBroken)
    int left = 0, top = 0, right = 0, bottom = 0;  // where, on the screen
    tScreenRect clip{};  // the clip it was drawn in (kCut), the mark it meets (kAgainst)
    // Where the mark it meets lies (kAgainst): "left" or "right" of the text's line, or
    // "across" it.
    std::string side;

    // "cut", "over", "touch", "mark" or "word", as Describe begins.
    const char* KindName() const;
    std::string Describe() const;
};

// A finding known to be open: the page's class, the text, the part that drew it and the kind of
// finding, each a shell pattern ("*" any run of characters, "?" one), for texts that change
// from run to run such as clocks, for a control too small for a text in any language, and for
// a layout that sets a text against a mark in every language.
struct tKnownFinding {
    const char* page;
    const char* text;
    const char* part = "*";
    // "cut", "over", "touch", "mark" or "word"; a mark may name its side as well: "mark left",
    // "mark right" or "mark across".
    const char* kind = "*";
};

// Installs an observer of the drawn texts for its lifetime, and puts back the one it found.
class tInstalledTextObserver {
public:
    explicit tInstalledTextObserver(tTextObserver* observer) : mFound(TextObserver()) {
        SetTextObserver(observer);
    }
    ~tInstalledTextObserver() { SetTextObserver(mFound); }
    tInstalledTextObserver(const tInstalledTextObserver&) = delete;
    tInstalledTextObserver& operator=(const tInstalledTextObserver&) = delete;

private:
    tTextObserver* mFound;
};

// Sees what is drawn while it is installed (tInstalledTextObserver).
class tTextFitCheck : public tTextObserver {
public:
    void PaintBegins(const tTextScope& scope) override;
    void TextDrawn(const tDrawnText& text) override;
    void MarkDrawn(const tDrawnMark& mark) override;
    void WordCut(const tCutWord& cut) override;

    // Forgets every text drawn so far (before a full repaint of the screen); the words cut by
    // wraps, which windows make before they paint, are kept.
    void Reset();
    // The findings among the texts of the windows' latest paints.
    std::vector<tTextFinding> Findings() const;

private:
    struct tText {
        tDrawnText drawn;
        std::string page;
    };
    mutable std::mutex mMutex;
    std::map<const void*, std::vector<tText>> mByWindow;
    std::map<const void*, std::vector<tDrawnMark>> mMarksByWindow;
    std::vector<tCutWord> mCutWords;
};

// A cell text as UTF-8: glyph set 0 is ISO 8859-1, glyph set 1 the Cyrillic code page.
std::string Utf8Text(const tString& text);
// True when the finding is on the list (its text for a cut, either text for an overlap or a
// touch).
bool IsKnown(const tTextFinding& finding, const std::vector<tKnownFinding>& known);
