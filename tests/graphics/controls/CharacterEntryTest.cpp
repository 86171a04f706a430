/*
 * Drives the entry controls that are edited one character cell at a time: coordinates, times,
 * numbers and names. A test loads a text, switches editing on, sends key presses through _Keys and
 * compares the cells left in mText, read through _Plain. An Up or Down press steps the current
 * cell to the next character its segment allows, Left and Right move between the editable cells,
 * and a nonzero key result means the press was refused. The remaining tests look at the character
 * tables behind the entries and at where the text lands on the surface.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/controls/CoordinateEntryControl.h"
#include "graphics/controls/EntryCharacterSets.h"
#include "graphics/controls/FormattedEntryControl.h"
#include "graphics/controls/NumberEntryControl.h"
#include "graphics/controls/TextEntryControl.h"
#include "graphics/controls/TimeEntryControl.h"
#include "graphics/engine/GraphicsFixture.h"
#include "graphics/text/TextProbe.h"

class CharacterEntryTest : public tGraphicsTest {
protected:
    void SetUp() override {
        tGraphicsTest::SetUp();
        mHandle = Make({kLcdWidth, kLcdHeight}, true);
        mContext.AttachSurface(mHandle);
    }
    void TearDown() override {
        // The context goes before the handle of the surface it is attached to; the base fixture is
        // torn down last.
        mContext = tDrawingContext();
        mHandle = tSurfaceHandle();
        tGraphicsTest::TearDown();
    }
    tSurfaceHandle mHandle;
    tDrawingContext mContext;
};

namespace {

// Plain text of a cell string: glyph set 0 codes as they are; cell 0 as '_'.
std::string _Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        // The high byte of a cell is the character code and the low byte its glyph set, so 0x3000
        // gives '0'. The glyph set is lost here: two texts that differ only in it compare equal.
        uint16_t cell = text.At(i);
        out += cell == 0 ? '_' : static_cast<char>(cell >> 8);
    }
    return out;
}

std::string _Text(const tCharacterEntryControl& entry) { return _Plain(entry.mText); }

// Runs keys: U D L R press-and-release; l a held Left press (no release).
std::string _Keys(tCharacterEntryControl& entry, const char* keys) {
    std::string results;
    for (const char* k = keys; *k; ++k) {
        uint8_t r = 0;
        switch (*k) {
            case 'U':
                r = entry.OnUpKey(true);
                entry.OnUpKey(false);
                break;
            case 'D':
                r = entry.OnDownKey(true);
                entry.OnDownKey(false);
                break;
            case 'L':
                r = entry.OnLeftKey(true);
                entry.OnLeftKey(false);
                break;
            case 'l':
                // Without the release the entry takes the next press as part of the same hold,
                // which is what separates "ll" from "LL".
                r = entry.OnLeftKey(true);
                break;
            case 'R':
                r = entry.OnRightKey(true);
                entry.OnRightKey(false);
                break;
        }
        // One mark for each key, taken from the press alone; what the release returns is not
        // looked at.
        results += r == 0 ? '.' : 'x';
    }
    return results;
}

}  // namespace

TEST_F(CharacterEntryTest, CoordinateFormatsEditCellByCell) {
    // A row gives the text loaded, how it shows before editing, the keys, one mark for each key
    // and the text afterwards. Loaded and display differ where leading zeros are blanked: "05"
    // shows as " 5", yet mText keeps the zero, so keys step from '0' and not from a blank.
    struct tCase {
        int32_t format;
        int16_t part;
        const char* loaded;
        const char* display;  // the display text after loading
        const char* keys;
        const char* handled;
        const char* edited;
    };
    // In the second row Right goes from W to the hundreds digit, Up makes 0 into 1, the first Down
    // returns it to 0, and the second runs down past 9 to 2, whose degrees are all refused, and
    // stops at 1. Moves skip separators: "N  89!59.999'" has eight editable cells, so seven Rights
    // succeed and the last two are refused. In "AB" eight Ups from B give C, D, E, F, G, H and J,
    // with one more press needed for each letter, counted from A.
    const tCase cases[] = {
        {0, 0, "N  05.12345!", "N   5.12345!", "URUUUUU", ".......", "S  55.12345!"},
        {0, 1, "W 005.00000!", "W   5.00000!", "RUDD", "....", "W 105.00000!"},
        {1, 0, "N  45!30.123'", "N  45!30.123'", "RUUUUU", "......", "N  05!30.123'"},  // 9 refused
        {1, 0, "N  45!30.123'", "N  45!30.123'", "RRRUUU", "......",
         "N  45!00.123'"},                                                      // 6..9 refused
        {1, 1, "E 179!59.999'", "E 179!59.999'", "RU", "..", "E 079!59.999'"},  // 2 refused
        {1, 0, "N  89!59.999'", "N  89!59.999'", "RRRRRRRRR", ".......xx", "N  89!59.999'"},
        {2, 0, "S  12!34'56.7\"", "S  12!34'56.7\"", "RRRRRRRU", "........", "S  12!34'56.8\""},
        {3, 0, "05", " 5", "UU", "..", "25"},  // zone 1..60: two zeros are fine
        {3, 1, " 000123  ", " 000123  ", "U", ".", " 100123  "},
        {3, 2, "5000000  ", "5000000  ", "RRRRRRR", "......x", "5000000  "},
        {4, 0, "32UMV", "32UMV", "RRUUU", ".....", "32XMV"},
        {4, 1, "01234", "01234", "D", ".", "91234"},
        {6, 0, "U::012.34\"", "U:: 12.34\"", "URD", "...", "D::912.34\""},
        {6, 1, "R::999.99\"", "R::999.99\"", "U", ".", "L::999.99\""},
        {7, 1, "12345.67", "12345.67", "RRRRRU", "......", "12345.77"},
        {8, 0, "AB", "AB", "UUUUUUUU", "........", "JB"},  // no I in grid squares
        {8, 1, "00000  ", "00000  ", "UUUUUUUU", "........", "80000  "},
        {10, 0, "2000000  ", "2000000  ", "UUUU", "....",
         "2000000  "},  // 6..9 above, 0 and 1 below
        {11, 1, "4000000  ", "4000000  ", "UUUUU", ".....", "4000000  "},
        {17, 0, "+01234567", "+01234567", "URU", "...", "-11234567"},
        {17, 1, "-00000000", "-00000000", "RUU", "...", "-00000000"},  // 0..19999999: 2 refused
    };
    for (const tCase& c : cases) {
        // A new entry for each row, so that the cursor starts on the first cell and nothing
        // carries over from the row before.
        tCoordinateEntryControl entry({0, 0}, {170, 40}, mContext, true);
        entry.SetFormat(c.format);
        entry.SetPart(c.part);
        // A format without this part would hide the entry, and the checks below would then say
        // nothing about editing.
        ASSERT_TRUE(entry.mVisible) << c.format;
        entry.SetText(tString(c.loaded));
        tString display;
        entry.GetDisplayText(&display);
        EXPECT_EQ(_Plain(display), c.display) << c.format << "/" << c.part;
        entry.SetEditing(true);
        EXPECT_EQ(_Keys(entry, c.keys), c.handled) << c.format << "/" << c.part;
        EXPECT_EQ(_Text(entry), c.edited) << c.format << "/" << c.part << " " << c.keys;
        entry.Paint(true);
    }
}

TEST_F(CharacterEntryTest, EveryCoordinateFormatKeepsItsSeparators) {
    for (int32_t format = 0; format < kCoordinateFormats; ++format) {
        for (int16_t part = 0; part < kCoordinateParts; ++part) {
            tCoordinateEntryControl entry({0, 0}, {170, 40}, mContext, true);
            entry.SetFormat(format);
            entry.SetPart(part);
            const tEntryFormat& list = CoordinateFormatSegments(format, part);
            // Not every format has every part; a part without segments must hide the entry and
            // leave its caption empty.
            EXPECT_EQ(entry.mVisible, list.count > 0);
            EXPECT_EQ(entry.mCaption.IsEmpty(), list.count == 0) << format << "/" << part;
            if (list.count == 0) continue;
            // A text of separators and zeros, then Clear to the starting values.
            tString text;
            // Builds a text of exactly the length the segments call for: separators take their own
            // fill cell, all other cells the digit 0.
            for (int16_t s = 0; s < list.count; ++s)
                for (int32_t k = 0; k < list.segments[s].width; ++k)
                    text += static_cast<uint16_t>(
                        list.segments[s].kind == kSeparatorKind ? list.segments[s].fill : 0x3000);
            entry.SetText(text);
            entry.Clear();
            std::string before = _Text(entry);
            entry.SetEditing(true);
            // Three Ups and a Right walk along the whole text. Once the last cell is reached Right
            // is refused, so the rounds left over keep stepping that cell.
            for (int i = 0; i < 40; ++i) _Keys(entry, "UUUR");
            std::string after = _Text(entry);
            ASSERT_EQ(before.size(), after.size());
            int32_t cell = 0;
            for (int16_t s = 0; s < list.count; ++s) {
                // The cell index runs over all segments together, so it must advance for editable
                // cells too, not just for the separators compared.
                for (int32_t k = 0; k < list.segments[s].width; ++k, ++cell) {
                    if (list.segments[s].kind == kSeparatorKind) {
                        EXPECT_EQ(after[cell], before[cell]) << format << "/" << part;
                    }
                }
            }
        }
    }
}

TEST_F(CharacterEntryTest, LoranChainCannotBeEdited) {
    tCoordinateEntryControl entry({0, 0}, {170, 40}, mContext, true);
    entry.SetFormat(7);
    entry.SetPart(0);
    entry.SetText(tString("      "));
    // SetEditing(true) is a request that can be turned down; whether editing began shows in
    // mEditing.
    entry.SetEditing(true);
    EXPECT_FALSE(entry.mEditing);
}

TEST_F(CharacterEntryTest, LeftOnTheFirstCellClearsOnceAndThenBeepsWhileHeld) {
    tCoordinateEntryControl entry({0, 0}, {170, 40}, mContext, true);
    entry.SetFormat(1);
    entry.SetText(tString("S  45!30.123'"));
    entry.SetEditing(true);
    EXPECT_EQ(_Keys(entry, "L"), ".");
    // Clearing resets the direction letter as well as the digits: S becomes N.
    EXPECT_EQ(_Text(entry), "N  00!00.000'");
    // The release that ended "L" makes the first held press a fresh one, so it clears again and
    // succeeds; the second comes without a release in between and is refused.
    EXPECT_EQ(_Keys(entry, "ll"), ".x");
}

TEST_F(CharacterEntryTest, TimeFormats) {
    struct tCase {
        int32_t format;
        const char* loaded;
        const char* keys;
        const char* handled;
        const char* edited;
    };
    // A step is judged by the whole segment and not by the digit alone. In "09:15:00 AM" the first
    // digit would go to 1, but hour 19 does not exist in this format, so the search runs on round
    // to 0. Format 2 takes 99 hours: Up turns the first 9 into 0, two Rights reach the tens of the
    // minutes, and Up makes them 1.
    const tCase cases[] = {
        {0, "23:59:59", "UU", "..", "13:59:59"},  // 3..9 refused as the first hour digit
        {1, "12:00:00 PM", "RRRRRRU", ".......", "12:00:00 AM"},
        {1, "09:15:00 AM", "UU", "..", "09:15:00 AM"},  // 19 is refused, 0 again
        {2, "99:00:00", "URRU", "....", "09:10:00"},
    };
    for (const tCase& c : cases) {
        tTimeEntryControl entry({0, 0}, {120, 30}, mContext, true);
        entry.SetFormat(c.format);
        entry.SetText(tString(c.loaded));
        entry.SetEditing(true);
        EXPECT_EQ(_Keys(entry, c.keys), c.handled) << c.loaded;
        EXPECT_EQ(_Text(entry), c.edited) << c.loaded;
    }
}

TEST_F(CharacterEntryTest, NumberEntryLeadingZerosAndLimits) {
    tNumberEntryControl number({0, 0}, {80, 30}, mContext, true);
    number.SetIntValue(42);
    // mText holds the zeros as real digits; just the display text blanks them, with cell 0 rather
    // than a space.
    EXPECT_EQ(_Text(number), "0042");
    tString display;
    number.GetDisplayText(&display);
    EXPECT_EQ(_Plain(display), "__42");
    EXPECT_EQ(number.GetIntValue(), 42);

    number.SetRange(0, 99, 1, false);
    // The limit 99 applies to the whole part, and the decimal is filled up with it: 150.0 is held
    // at 99.9.
    number.SetFloatValue(150.0f);
    EXPECT_EQ(_Text(number), "99.9");

    tNumberEntryControl padded({0, 0}, {80, 30}, mContext, true);
    // With mBlankPadded, GetText moves the digits to the left and fills the six cells up with
    // spaces; a text of spaces alone reads back as the number 0.
    padded.mBlankPadded = true;
    padded.SetRange(0, 999999, 0, false);
    padded.SetIntValue(12);
    tString text;
    padded.GetText(&text);
    EXPECT_EQ(_Plain(text), "12    ");
    padded.SetText(tString("      "));
    padded.GetText(&text);
    EXPECT_EQ(_Plain(text), "0     ");

    tNumberEntryControl sign({0, 0}, {80, 30}, mContext, true);
    // The last argument adds a cell for the sign. The range then limits the size of the number and
    // not its sign, so -42 is kept although the minimum is 0.
    sign.SetRange(0, 500, 0, true);
    sign.SetIntValue(-42);
    EXPECT_EQ(_Text(sign), "-042");
    EXPECT_EQ(sign.GetIntValue(), -42);
}

TEST_F(CharacterEntryTest, NameEntryPadsCapitalisesAndTrims) {
    tTextEntryControl name({0, 0}, {150, 30}, mContext, true);
    name.SetLength(0, 20);
    name.SetText(tString("Bob"));
    // The text is stored at its full length so that each cell can be edited; GetText takes the
    // padding off again.
    EXPECT_EQ(name.mText.Length(), 20);
    tString text;
    name.GetText(&text);
    EXPECT_EQ(_Plain(text), "Bob");
    name.SetEditing(true);
    // The blank after "Bob" steps to a small a because a letter stands before it.
    EXPECT_EQ(_Keys(name, "RRRUURU"), ".......");  // cell 3: blank -> a -> b; cell 4: a
    EXPECT_EQ(_Text(name).substr(0, 5), "Bobba");
    // After an apostrophe a letter stays lower-case.
    name.SetText(tString("o'neil"));
    name.ApplyWordCase();
    EXPECT_EQ(_Text(name).substr(0, 6), "O'neil");
    name.SetEditing(false);
    name.SetText(tString(""));
    name.GetText(&text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(CharacterEntryTest, EndEditingUndoesTheEdit) {
    tTimeEntryControl time({0, 0}, {120, 30}, mContext, true);
    time.SetText(tString("10:20:30"));
    time.SetEditing(true);
    // Two presses change the first digit twice; EndEditing must bring back the text as it was when
    // editing began, not the one before the last key.
    _Keys(time, "UU");
    time.EndEditing();
    EXPECT_EQ(_Text(time), "10:20:30");
    time.SetEditing(true);
    _Keys(time, "U");
    // Switching editing off is the other way out: it keeps the edit, here the 1 stepped up to 2.
    time.SetEditing(false);
    EXPECT_EQ(_Text(time), "20:20:30");
}

TEST_F(CharacterEntryTest, ImpossibleSegmentStepsOnePassAndStops) {
    // No value can lie between 50 and 20, so the search for the next allowed digit would run
    // forever without a bound. The key still counts as taken.
    const tEntrySegment segments[] = {{0, 2, 50, 20, 0x2000}};  // minimum above maximum
    tFormattedEntryControl entry({0, 0}, {80, 30}, mContext, true);
    entry.SetSegments(segments, 1);
    entry.SetText(tString("30"));
    entry.SetEditing(true);
    EXPECT_EQ(_Keys(entry, "U"), ".");
    const tEntrySegment many[12] = {};
    // Too long a list of segments is cut and not refused; the stored count must never pass
    // kMaxEntrySegments.
    entry.SetSegments(many, 12);
    EXPECT_EQ(entry.mSegmentCount, kMaxEntrySegments);
}

TEST_F(CharacterEntryTest, CharacterSetsPerLanguage) {
    EXPECT_EQ(EntryCharacterSet(0, 2).At(0), 0x2000);
    EXPECT_EQ(EntryCharacterSet(0, 7).Length(), 25);
    EXPECT_EQ(EntryCharacterSet(0, 8).Length(), 20);
    EXPECT_EQ(EntryCharacterSet(0, 9).Length(), 23);
    EXPECT_EQ(EntryCharacterSet(5, 5).At(1), 0xD800);
    EXPECT_EQ(EntryCharacterSet(7, 4).At(0) & 0xFF, 1);  // written in glyph set 1
    EXPECT_EQ(EntryCharacterSet(1, 5).At(0), 0x4F00);
    // These properties must hold for each language, because entries step through the sets of
    // whichever language is chosen. An empty set would leave a cell with nothing to step to.
    for (int32_t language = 0; language < kEntryLanguages; ++language) {
        const tString& set = EntryCharacterSet(language, 2);
        EXPECT_EQ(set.At(set.Length() - 1), 0x3900) << language;  // ends with the digit 9
        for (int32_t kind : {0, 1, 3, 4, 5, 11, 12, 13})
            EXPECT_FALSE(EntryCharacterSet(language, kind).IsEmpty());
    }
    // A language past the end gives an empty set here, while EntryDirectionLetters falls back to
    // language 0 for the same number.
    EXPECT_TRUE(EntryCharacterSet(11, 0).IsEmpty());
    EXPECT_EQ(CoordinatePartCaption(3, 0, 2), tString("Zone"));
    EXPECT_EQ(CoordinatePartCaption(4, 0, 0), tString("Grid Square"));
}

// The direction letters in the order north, south, east, west, up, down, left, right, taken
// from the sets the entries cycle through.
TEST_F(CharacterEntryTest, DirectionLettersPerLanguage) {
    // Keeps the character codes and drops the glyph set, which is why language 7 is checked on its
    // raw cells further down.
    const auto letters = [](int32_t language) {
        uint16_t cells[kDirectionLetterCount];
        EntryDirectionLetters(language, cells);
        std::string text;
        for (uint16_t cell : cells) text += static_cast<char>(cell >> 8);
        return text;
    };
    EXPECT_EQ(letters(0), "NSEWUDLR");
    // Two directions may share a letter, so a letter cannot be turned back into a direction: D is
    // both down and right here, and in language 5 V is both west and left.
    EXPECT_EQ(letters(1), "NSEOUDGD");
    EXPECT_EQ(letters(5), "NS\xD8VUDVH");
    EXPECT_EQ(letters(6), "NSOVUNVH");
    EXPECT_EQ(letters(10), "PEILUDVO");
    EXPECT_EQ(letters(11), letters(0));
    EXPECT_EQ(letters(-1), letters(0));
    uint16_t russian[kDirectionLetterCount];
    EntryDirectionLetters(7, russian);
    for (uint16_t cell : russian) EXPECT_EQ(cell & 0xFF, 1);  // glyph set 1
    EXPECT_EQ(russian[0] >> 8, 0xD1);
}

namespace {

// Keeps the last text drawn while it is installed.
class tLastText : public tTextObserver {
public:
    // The observer is a single global slot. The destructor empties it and does not bring back an
    // earlier observer, so two of these must not overlap.
    tLastText() { SetTextObserver(this); }
    ~tLastText() override { SetTextObserver(nullptr); }
    void PaintBegins(const tTextScope&) override {}
    void TextDrawn(const tDrawnText& text) override { last = text; }
    tDrawnText last;
};

}  // namespace

// The text line sits in the middle of the field below the caption, all its glyphs inside the
// field's clip, before editing, while editing and after it; an entry laid out for a caption
// but given none has the whole control as its field. Digits of font 20 are 12 rows high, 3
// below the top of their line of 18.
TEST_F(CharacterEntryTest, TheTextStandsWholeInTheMiddleOfItsField) {
    tLastText observer;
    // A failed ASSERT inside the lambda leaves just the lambda; the calls after it still run, and
    // the label tells which state went wrong.
    const auto check = [&](tNumberEntryControl& entry, int top, int bottom, const char* when) {
        entry.Paint(true);
        // The entry's text is drawn after the caption, so the last text seen is the one to
        // measure.
        const tDrawnText& text = observer.last;
        ASSERT_EQ(text.lines.size(), 1u) << when;
        const tScreenRect ink = text.lines[0];
        EXPECT_EQ(ink.top, top) << when;
        EXPECT_EQ(ink.bottom, bottom) << when;
        EXPECT_GE(ink.top, text.clip.top) << when;
        EXPECT_LE(ink.bottom, text.clip.bottom) << when;
        EXPECT_GE(ink.left, text.clip.left) << when;
        EXPECT_LE(ink.right, text.clip.right) << when;
    };
    // Control rows 117 to 155; the caption "Speed" (font 11, 15 rows below its top margin)
    // and 2 rows leave the field rows 134 to 155, whose middle line of text starts at 136.
    tNumberEntryControl captioned({8, 117}, {118, 39}, mContext, true);
    captioned.tControl::SetText(tString("Speed"));  // the caption, not the entry's text
    captioned.SetIntValue(100);
    // The field has 22 rows for a line of 18, which leaves 2 above it: the line starts at 136, the
    // digits 3 lower at 139, and their 12 rows end at 150. Editing must not move them.
    check(captioned, 139, 150, "shown");
    captioned.SetEditing(true);
    check(captioned, 139, 150, "editing");
    captioned.SetEditing(false);
    check(captioned, 139, 150, "edited");

    // Rows 3 to 26, all of them the field: the line starts at 6.
    tNumberEntryControl bare({56, 3}, {37, 24}, mContext, true);
    bare.SetIntValue(5);
    // 24 rows for a line of 18 leave 3 above: the line starts at 6 and the digits fill rows 9 to
    // 20.
    check(bare, 9, 20, "without a caption");
}
