#!/usr/bin/python3
"""Generates the unit's 21 bitmap fonts as C++ tables, and a specimen sheet of every slot.

Sources (Debian packages, needed only to run this script, never by the build):
  fonts-dejavu-core   DejaVu Sans Mono Bold (LICENSE-DejaVu.txt)
  fonts-dejavu-extra  DejaVu Sans Condensed, DejaVu Sans Condensed Bold (same licence)
  xfonts-base         misc-fixed 4x6 for the 5-pixel capitals (LICENSE-misc-fixed.txt)
  python3-freetype, python3-pil

Glyphs are rendered by FreeType in monochrome with hinting, at the largest pixel size whose
capital H is exactly the slot's cap height, made a little shorter where that keeps letters and
digits from rising above the capitals (texts are placed by the top of their capitals; rows
still above are cut), and trimmed to their ink: a glyph's advance is its ink width (the slot's spacing is added between glyphs); the digits share one width so that
changing numbers do not jitter. The proportional faces are condensed, and from cap height
10 up drawn narrower still (NARROW): the unit's layouts (menu rows, drop-down fields,
44-pixel data boxes) were made for narrow LCD fonts, and a full-width face cuts their texts.
Behind each glyph lies its outlined form (the glyph dilated by the slot's outline width).
Slots with diagonal glyphs also get every glyph rendered turned 45 degrees counter-clockwise.

Run:  /usr/bin/python3 assets/fonts/make_fonts.py   (from the repository root)
Writes src/graphics/fonts/FontDataNN.cpp, src/graphics/fonts/FontTable.cpp and
assets/fonts/specimen.png. Slots alike in every parameter share one font record; slots that
differ only in their diagonal glyphs share one FontDataNN.cpp and its glyph bitmaps.
"""

import math
import os
import sys
import unicodedata

import freetype
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
SANS = DEJAVU + "DejaVuSansCondensed.ttf"
BOLD = DEJAVU + "DejaVuSansCondensed-Bold.ttf"
MONO = DEJAVU + "DejaVuSansMono-Bold.ttf"
FIXED = "/usr/share/fonts/X11/misc/4x6.pcf.gz"
FONTS = os.path.join(ROOT, "src", "graphics", "fonts")
# Horizontal scale of the proportional faces against their height: the text sizes (cap height
# 10 and more) are narrowed; small capitals keep the condensed face's own width, where
# narrowing would thin their bold stems to one pixel.
NARROW = 0.72
NARROW_SMALL = 1.0

# slot: (height, line gap, spacing, top margin, cap height, outline, diagonal height,
#        diagonal spacing, source)
SLOTS = {
    1: (9, 1, 1, 2, 5, 1, 0, 0, FIXED),
    2: (11, 1, 1, 2, 7, 2, 9, 1, SANS),
    3: (13, 1, 1, 3, 8, 2, 0, 0, SANS),
    4: (16, 2, 2, 3, 10, 2, 0, 0, SANS),
    5: (18, 2, 2, 3, 12, 2, 0, 0, SANS),
    8: (12, 1, 1, 3, 7, 2, 0, 0, BOLD),
    9: (13, 1, 1, 3, 8, 2, 9, 1, BOLD),
    10: (16, 2, 1, 3, 10, 2, 12, 1, BOLD),
    11: (18, 2, 2, 3, 12, 2, 13, 2, BOLD),
    12: (23, 2, 2, 4, 15, 2, 0, 0, BOLD),
    13: (23, 2, 2, 4, 15, 2, 16, 2, BOLD),
    18: (13, 1, 1, 3, 8, 2, 0, 0, BOLD),
    19: (16, 2, 1, 3, 10, 2, 0, 0, BOLD),
    20: (18, 2, 2, 3, 12, 2, 0, 0, BOLD),
    21: (23, 2, 2, 4, 15, 2, 0, 0, BOLD),
    22: (22, 2, 2, 0, 22, 2, 0, 0, BOLD),
    23: (29, 2, 3, 0, 29, 2, 0, 0, BOLD),
    30: (5, 1, 1, 0, 5, 0, 0, 0, FIXED),
    31: (5, 1, 1, 0, 5, 2, 0, 0, FIXED),
    32: (5, 1, 1, 0, 5, 2, 0, 0, FIXED),
    33: (12, 1, 1, 3, 7, 2, 0, 0, MONO),
}

LIST_MARK = "\u2022"
# The glyphs that must not rise above the capitals: letters, digits and the signs of the
# unit's texts (brackets and the grave accent may).
TALL = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789" "?!%&/#*@:;'\"+"
        "\u00df\u00f0\u00fe\u0431\u0444")
# Among them those whose tops are round, which a cut would flatten.
ROUND = "CGOQSacegos0236894?%&@"


def set0_chars():
    """Code -> character of glyph set 0 (ISO 8859-1, 0x80 the list mark)."""
    chars = {code: chr(code) for code in range(0x20, 0x7F)}
    chars[0x80] = LIST_MARK
    for code in range(0xA0, 0x100):
        chars[code] = chr(code)
    return chars


def set1_chars():
    """Code -> character of glyph set 1: the Cyrillic letters of Windows-1251."""
    chars = {}
    for code in range(0x80, 0x100):
        try:
            c = bytes([code]).decode("cp1251")
        except UnicodeDecodeError:
            continue
        if "CYRILLIC" in unicodedata.name(c, ""):
            chars[code] = c
    return chars


class Glyph:
    def __init__(self, advance, offset, rows):
        self.advance = advance  # ink width, = bits per row
        self.offset = offset  # first row below the top of the line
        self.rows = rows  # list of lists of 0/1, each advance long
        self.outlined = []
        self.diagonal = None  # (advance, offset x, offset y, rows)


def _bitmap_rows(bitmap):
    rows = []
    for r in range(bitmap.rows):
        line = bitmap.buffer[r * bitmap.pitch:(r + 1) * bitmap.pitch]
        rows.append([(line[x >> 3] >> (7 - (x & 7))) & 1 for x in range(bitmap.width)])
    return rows


def _trim(rows, top):
    """Drops blank rows and columns; returns (rows, top row, left column)."""
    while rows and not any(rows[0]):
        rows = rows[1:]
        top += 1
    while rows and not any(rows[-1]):
        rows = rows[:-1]
    if not rows:
        return [], top, 0
    width = len(rows[0])
    left = min(x for x in range(width) if any(r[x] for r in rows))
    right = max(x for x in range(width) if any(r[x] for r in rows))
    return [r[left:right + 1] for r in rows], top, left


class Renderer:
    def __init__(self, path, cap):
        self.face = freetype.Face(path)
        self.fixed = self.face.num_fixed_sizes > 0
        if self.fixed:
            self.face.select_size(0)
            self.size = 0
            return
        self.narrow = 1.0
        if path in (SANS, BOLD):
            self.narrow = NARROW if cap >= 10 else NARROW_SMALL
        best = None
        for size in range(4, 80):
            self._set_size(size)
            if self._ink("H")[0] and len(self._ink("H")[0]) == cap:
                best = size
        if best is None:
            sys.exit("no pixel size of %s gives cap height %d" % (path, cap))
        self.size = best
        # Texts are placed by the top of their capitals, so no letter, digit or common sign may
        # rise above them. Where the round capitals and digits overshoot the cap height, the face
        # is made a little shorter (in sixteenths of a pixel, its width kept, its capital H
        # still the cap height) until they stay within it, or rise the least; build_font cuts
        # the rows still above (ascenders and dots lose a row, which keeps their shapes).
        self.cap = cap
        candidates = []
        for step in range(best * 16, best * 16 - 48, -1):
            self._set_size(best, step / 16)
            if len(self._ink("H")[0]) != cap:
                continue
            candidates.append((max(self._above(ch) for ch in ROUND), -step))
        self.height = -min(candidates)[1] / 16
        self._set_size(best, self.height)

    def _set_size(self, size, height=None):
        height = size if height is None else height
        self.face.set_char_size(int(round(size * self.narrow * 64)), int(round(height * 64)), 72,
                                72)

    def _above(self, ch):
        """Rows of the glyph's ink above the cap height."""
        rows, top, _ = self._ink(ch)
        return max(0, -top - self.cap) if rows else 0

    def has(self, ch):
        return self.face.get_char_index(ch) != 0

    def _load(self, ch, angle=0):
        if angle:
            c = math.cos(math.radians(angle))
            s = math.sin(math.radians(angle))
            m = freetype.Matrix(int(c * 0x10000), int(-s * 0x10000), int(s * 0x10000),
                                int(c * 0x10000))
            self.face.set_transform(m, freetype.Vector(0, 0))
        else:
            self.face.set_transform(freetype.Matrix(0x10000, 0, 0, 0x10000),
                                    freetype.Vector(0, 0))
        self.face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        return self.face.glyph

    def _ink(self, ch, angle=0):
        """(rows, row of the top above the baseline (negative = above), left of the origin)."""
        g = self._load(ch, angle)
        rows, top, left = _trim(_bitmap_rows(g.bitmap), -g.bitmap_top)
        return rows, top, g.bitmap_left + left

    def space_advance(self):
        g = self._load(" ")
        return max(1, (g.advance.x + 32) >> 6)

    def upright(self, ch):
        return self._ink(ch)

    def diagonal(self, ch):
        return self._ink(ch, 45)


def _pad(rows, width, left):
    return [[0] * left + r + [0] * (width - left - len(r)) for r in rows]


def _squeeze(rows, span):
    """Drops rows until at most span are left: first rows that repeat the row above (a stem
    grows shorter), then blank rows between inks (the gap under a dot), bottom-most first; the
    last resort cuts the bottom rows."""
    rows = list(rows)
    while len(rows) > span:
        blank = [i for i in range(1, len(rows) - 1) if not any(rows[i])]
        repeat = [i for i in range(1, len(rows)) if rows[i] == rows[i - 1]]
        if repeat:
            del rows[repeat[-1]]
        elif blank:
            del rows[blank[-1]]
        else:
            del rows[span:]
    return rows


def _fit(rows, offset, first, end):
    """Fits a glyph placed at row offset into rows first to end - 1 of the line: a glyph taller
    than that is squeezed, one that reaches beyond is moved inside (descenders of a line without
    room below the capitals sit on the baseline's row instead)."""
    rows = _squeeze(rows, end - first)
    offset = max(first, min(offset, end - len(rows)))
    return rows, offset


def _accented(ch):
    """Whether the character is a letter with a mark above or below it (é, ç, ё, й)."""
    return ch.isalpha() and len(unicodedata.normalize("NFD", ch)) > 1


def _accent_top(ch, top):
    """The highest row an accented letter may reach. The unit's rows and labels clip texts at
    the top of their capitals, menu rows one row above: small letters keep their accents
    within the capitals' height, capitals within one row above them."""
    return max(0, top - 1) if ch.isupper() else top


def _lower_accent(rows, offset, first):
    """Brings the top of an accented glyph down to row first, its bottom kept: the accent (the
    ink above the first blank row) is flattened by merging its rows, then the letter is made
    shorter by dropping rows that repeat the row above, then the gap under the accent goes."""
    rows = list(rows)
    while offset < first and rows:
        gap = next((i for i, row in enumerate(rows) if not any(row)), 0)
        repeat = [i for i in range(gap + 2, len(rows)) if rows[i] == rows[i - 1]]
        if gap > 1:
            rows[0:2] = [[a | b for a, b in zip(rows[0], rows[1])]]
        elif repeat:
            del rows[repeat[-1]]
        elif gap:
            del rows[gap]
        else:
            del rows[0]
            # the top row is cut, the rest stays where it was
            offset += 1
            continue
        offset += 1
    return rows, offset


def _dilate(rows, width, radius):
    height = len(rows)
    out = [[0] * (width + 2 * radius) for _ in range(height + 2 * radius)]
    reach = [(dx, dy) for dx in range(-radius, radius + 1) for dy in range(-radius, radius + 1)
             if dx * dx + dy * dy <= radius * radius + 1]
    for y in range(height):
        for x in range(width):
            if rows[y][x]:
                for dx, dy in reach:
                    out[y + radius + dy][x + radius + dx] = 1
    return out


def build_font(slot):
    height, gap, spacing, top, cap, outline, dheight, dspacing, source = SLOTS[slot]
    r = Renderer(source, cap)
    baseline = top + cap
    digit_width = max(len(r.upright(d)[0][0]) for d in "0123456789")
    sets = []
    for chars in (set0_chars(), set1_chars()):
        glyphs = {}
        for code, ch in sorted(chars.items()):
            if not r.has(ch):
                continue
            rows, row, _ = r.upright(ch)
            if ch == " " or ch == "\u00a0":
                g = Glyph(r.space_advance(), 0, [])
            elif not rows:
                continue
            else:
                width = len(rows[0])
                offset = baseline + row
                # Rows outside the line box are cut: lines must not overlap beyond the margin;
                # so are the rows of letters and digits above the capitals.
                if _accented(ch) and not r.fixed:
                    rows, offset = _lower_accent(rows, offset, _accent_top(ch, top))
                cut_top = max(0, -offset, top - offset if ch in TALL else 0)
                rows = rows[cut_top:]
                offset += cut_top
                below = max(0, offset + len(rows) - height)
                if r.fixed or below >= len(rows):
                    # The bitmap face has no overshoots: what hangs below the line is a
                    # descender, moved up into the line (its 5-pixel slots have no room below
                    # the capitals); so is a sign that lies wholly below it (the underscore).
                    rows, offset = _fit(rows, offset, 0, height)
                else:
                    rows = rows[:len(rows) - below]
                if ch.isdigit() and code < 0x80:
                    rows = _pad(rows, digit_width, (digit_width - width) // 2)
                    width = digit_width
                g = Glyph(width, offset, rows)
            g.outlined = _dilate(g.rows, g.advance, outline) if g.rows else []
            if dspacing and ch.strip():
                g.diagonal = diagonal_glyph(r, ch, g.advance, baseline)
            elif dspacing:
                g.diagonal = (diagonal_advance(g.advance), 0, 0, [])
            glyphs[code] = g
        sets.append(glyphs)
    return r, sets


def diagonal_advance(advance, reach=0.0):
    """The turned glyph's advance along x. Text drawing steps round(advance x 1.4142) pixels
    along the baseline, and the next glyph's ink begins there (after the spacing). The step is
    the smallest that is not shorter than the upright advance and that passes the turned ink's
    reach along the baseline (pixel centres, from the pen) by half a pixel: the nearest whole
    advance fell a pixel short for some widths (2, 9, 12, ...), and a round glyph turned by
    FreeType may reach past its upright width; the next glyph then joined it (the point of
    "1.5" or "0.5" read as part of a digit)."""
    d = int(round(advance / math.sqrt(2)))
    while round(d * 1.4142) < max(advance, reach + 0.5):
        d += 1
    return d


def diagonal_glyph(r, ch, advance, baseline):
    """The glyph turned 45 degrees counter-clockwise, placed from the pen at the top-left of the
    turned line cell: (advance along x, offset x, offset y, rows)."""
    up_rows, _, up_left = r.upright(ch)
    rows, row, left = r.diagonal(ch)
    c = math.sqrt(0.5)
    # Pen at the ink's left on the line top; the font origin lies at (-up_left, baseline) in the
    # upright frame, turned counter-clockwise on the screen.
    ox = -up_left * c + baseline * c
    oy = up_left * c + baseline * c
    dx = int(round(ox + left))
    dy = int(round(oy + row))
    # Along the 45-degree baseline, up and to the right on the screen.
    reach = max((dx + x - dy - y) * c for y, cells in enumerate(rows) for x, b in enumerate(cells)
                if b)
    return (diagonal_advance(advance, reach), dx, dy, rows)


# ---- C++ output -------------------------------------------------------------------------------


def _pack(rows, width):
    bits = [b for r in rows for b in r[:width]]
    out = []
    for i in range(0, len(bits), 8):
        chunk = bits[i:i + 8] + [0] * (8 - len(bits[i:i + 8]))
        out.append(sum(b << (7 - k) for k, b in enumerate(chunk)))
    return out


def _upright(slot):
    """A slot's parameters apart from its diagonal glyph set."""
    return SLOTS[slot][:6] + SLOTS[slot][8:]


def _same_upright(a, b):
    """Whether two slots' glyph sets hold the same upright glyphs."""
    if len(a) != len(b):
        return False
    for ga, gb in zip(a, b):
        if sorted(ga) != sorted(gb):
            return False
        for code in ga:
            x, y = ga[code], gb[code]
            if (x.advance, x.offset, x.rows, x.outlined) != (y.advance, y.offset, y.rows, y.outlined):
                return False
    return True


def _slot_list(slots):
    names = ["%d" % slot for slot in slots]
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def _bytes(lines, name, data):
    lines.append("constexpr uint8_t %s[] = {" % name)
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    lines.append("};")


def write_fonts(fonts):
    """Writes the fonts of slots with the same upright glyphs (differing only in the diagonal
    set) into one file, FontDataNN.cpp after the lowest slot, with one table of glyph bitmaps."""
    slots = fonts.keys()
    name = "%02d" % min(slots)
    outline = SLOTS[min(slots)][5]
    bitmap = []
    starts = []  # per glyph set: code -> offset of the glyph's bitmaps in kBitmaps
    for glyphs in fonts[min(slots)]:
        start = {}
        for code, g in sorted(glyphs.items()):
            start[code] = len(bitmap)
            bitmap += _pack(g.rows, g.advance)
            bitmap += _pack(g.outlined, g.advance + 2 * outline)
        starts.append(start)
    if not bitmap:
        bitmap = [0]
    shared = len(slots) > 1
    lines = []
    lines.append("// Generated by assets/fonts/make_fonts.py (font slot%s %s); do not edit by hand." %
                 ("s" if shared else "", _slot_list(sorted(slots))))
    lines.append('#include "graphics/text/FontData.h"')
    lines.append("")
    lines.append("// clang-format off")
    lines.append("namespace {")
    _bytes(lines, "kBitmaps", bitmap)
    tables = []
    for slot in sorted(slots):
        dspacing = SLOTS[slot][7]
        diag = []
        glyph_tables = []
        for s, glyphs in enumerate(fonts[slot]):
            table = ["    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0}, nullptr, nullptr},"]
            for code, g in sorted(glyphs.items()):
                dfields = "0, 0, 0, 0, 0, 0"
                dptr = "nullptr"
                if g.diagonal:
                    dadv, dx, dy, drows = g.diagonal
                    dwidth = len(drows[0]) if drows else 0
                    dfields = "%d, %d, %d, %d, %d, %d" % (dwidth, len(drows), dwidth, dx, dy, dadv)
                    dptr = "%s + %d" % ("kDiagonal", len(diag)) if drows else "nullptr"
                    diag += _pack(drows, dwidth)
                table.append("    {%d, %d, %d, %d, %s, {0, 0}, kBitmaps + %d, %s},  // 0x%02X" %
                             (g.advance, len(g.rows), g.offset, g.advance, dfields,
                              starts[s][code], dptr, code))
            glyph_tables.append(table)
        if diag:
            # Only one slot of a file has the diagonal set: slots that differ in it share a file.
            assert dspacing and not any(SLOTS[o][7] for o in slots if o != slot)
            _bytes(lines, "kDiagonal", diag)
        tables.append((slot, glyph_tables))
    prefixes = {}
    for slot, glyph_tables in tables:
        prefix = "kGlyphs%02d_" % slot if shared else "kGlyphs"
        prefixes[slot] = prefix
        for s, table in enumerate(glyph_tables):
            lines.append("constexpr tGlyph %s%d[] = {" % (prefix, s))
            lines += table
            lines.append("};")
    lines.append("}  // namespace")
    for slot in sorted(slots):
        height, gap, spacing, top, cap, outline, dheight, dspacing, _ = SLOTS[slot]
        lines.append("")
        lines.append("extern const tFont kFontSlot%02d;" % slot)
        lines.append("constexpr tFont kFontSlot%02d = {" % slot)
        lines.append("    %d, %d, %d, %d, %d, %d, %d, %d, {0, 0}," %
                     (height, gap, spacing, top, cap, outline, dheight, dspacing))
        lines.append("    {")
        for s, glyphs in enumerate(fonts[slot]):
            index = [0] * 256
            for k, code in enumerate(sorted(glyphs)):
                index[code] = k + 1
            lines.append("        {")
            for i in range(0, 256, 16):
                lines.append("            " + ", ".join("%d" % v for v in index[i:i + 16]) + ",")
            lines.append("        },")
        lines.append("    },")
        lines.append("    {%s0, %s1}," % (prefixes[slot], prefixes[slot]))
        lines.append("};")
    lines.append("// clang-format on")
    path = os.path.join(FONTS, "FontData%s.cpp" % name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def first_alike(slot):
    """The lowest slot with this slot's parameters: slots that are alike share one table."""
    return min(s for s in SLOTS if SLOTS[s] == SLOTS[slot])


def write_table():
    lines = [
        "// Generated by assets/fonts/make_fonts.py (the font table); do not edit by hand.",
        '#include "graphics/text/Font.h"',
        '#include "graphics/text/FontData.h"',
        '#include "graphics/text/FontMetrics.h"',
        "",
    ]
    for slot in sorted(SLOTS):
        if first_alike(slot) == slot:
            lines.append("extern const tFont kFontSlot%02d;" % slot)
    lines.append("")
    lines.append("namespace {")
    lines.append("constexpr const tFont* kFontTable[kFontSlots] = {")
    for slot in range(34):
        entry = ("&kFontSlot%02d" % first_alike(slot) if slot in SLOTS else "nullptr") + ","
        lines.append("    %-13s  // %d" % (entry, slot))
    lines.append("};")
    lines.append("const tFont* const* gTable = kFontTable;")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const tFont* FontAt(int32_t slot) {")
    lines.append("    return slot >= 0 && slot < kFontSlots ? gTable[slot] : nullptr;")
    lines.append("}")
    lines.append("")
    lines.append("void SetFontTable(const tFont* const* table) { gTable = table ? table : kFontTable; }")
    with open(os.path.join(FONTS, "FontTable.cpp"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- Specimen ---------------------------------------------------------------------------------

SAMPLE = "Quick Brown Fox 0123456789 %s-12.5 \u00c4\u00d6\u00dc\u00e9\u00df" % "\u00b0"
SAMPLE_RU = "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u042d\u0422\u0418\u0425 \u0411\u0423\u041b\u041e\u041a"


def _code_of(ch):
    try:
        return 0, ch.encode("latin-1")[0] if ch != LIST_MARK else 0x80
    except UnicodeEncodeError:
        return 1, ch.encode("cp1251")[0]


def _put(img, xy, colour):
    if 0 <= xy[0] < img.width and 0 <= xy[1] < img.height:
        img.putpixel(xy, colour)


def _draw(img, x, y, text, sets, spacing, colour, outline=0, halo=None):
    for ch in text:
        s, code = _code_of(ch)
        g = sets[s].get(code) or sets[0].get(code)
        if not g:
            continue
        if halo is not None and g.outlined:
            for r, row in enumerate(g.outlined):
                for c, b in enumerate(row):
                    if b:
                        _put(img, (x + c - outline, y + g.offset + r - outline), halo)
        for r, row in enumerate(g.rows):
            for c, b in enumerate(row):
                if b:
                    _put(img, (x + c, y + g.offset + r), colour)
        x += g.advance + spacing
    return x


def _draw_diagonal(img, x, y, text, sets, dspacing, colour):
    px, py = float(x), float(y)
    c = math.sqrt(0.5)
    first = True
    for ch in text:
        s, code = _code_of(ch)
        g = sets[s].get(code) or sets[0].get(code)
        if not g:
            continue
        if not first:
            px += dspacing * c
            py -= dspacing * c
        first = False
        if g.diagonal:
            dadv, dx, dy, rows = g.diagonal
            ox, oy = int(round(px)), int(round(py))
            for r, row in enumerate(rows):
                for col, b in enumerate(row):
                    if b:
                        _put(img, (ox + dx + col, oy + dy + r), colour)
            step = round(dadv * 1.4142)
        else:
            step = round(diagonal_advance(g.advance) * 1.4142)
        px += step * c
        py -= step * c


def specimen(fonts):
    width = 1000
    y = 4
    rows = []
    for slot in sorted(fonts):
        h = SLOTS[slot][0]
        block = h * 3 + 14
        if SLOTS[slot][7]:
            block = max(block, 125)
        rows.append((slot, y))
        y += block
    img = Image.new("L", (width, y + 4), 255)
    for slot, top in rows:
        sets = fonts[slot]
        height, gap, spacing, tm, cap, outline, dh, dsp, _ = SLOTS[slot]
        _draw(img, 2, top, "%d" % slot, fonts[1], 1, 0)
        x = 20
        _draw(img, x, top, SAMPLE, sets, spacing, 0)
        line2 = top + height + gap - tm + 2
        _draw(img, x + outline, line2 + outline, "N 45\u00b012.345' W 122", sets, spacing, 255,
              outline, 0)
        _draw(img, x, line2 + height + gap - tm + 2, SAMPLE_RU, sets, spacing, 0)
        if dsp:
            _draw_diagonal(img, 560, top + 118, "Diagonal 45\u00b0", sets, dsp, 0)
    scale = 2
    img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
    img.save(os.path.join(ROOT, "assets", "fonts", "specimen.png"))


def main():
    fonts = {}
    for slot in sorted(SLOTS):
        r, sets = build_font(slot)
        fonts[slot] = sets
        print("slot %2d: %s size %d, %d + %d glyphs" %
              (slot, os.path.basename(SLOTS[slot][8]), r.size, len(sets[0]), len(sets[1])))
    # Slots alike in every parameter share one font record; slots with the same upright glyphs
    # share one file and its glyph bitmaps.
    files = {}
    for slot in sorted(SLOTS):
        if first_alike(slot) != slot:
            continue
        lead = min(s for s in SLOTS if first_alike(s) == s and _upright(s) == _upright(slot))
        if not _same_upright(fonts[lead], fonts[slot]):
            lead = slot
        files.setdefault(lead, {})[slot] = fonts[slot]
    written = {write_fonts(group) for group in files.values()}
    for name in os.listdir(FONTS):
        path = os.path.join(FONTS, name)
        if name.startswith("FontData") and path not in written:
            os.remove(path)
    write_table()
    specimen(fonts)


if __name__ == "__main__":
    main()
