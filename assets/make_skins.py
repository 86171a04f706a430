#!/usr/bin/env python3
"""Draws the emulator's two skins (300 x 675) and the 48 key pictures.

Only the standard library is used. Every pixel outside the case is magenta (255, 0, 255), the
window's key colour, so the window region follows the case's outline; the case's outer edge is
drawn without anti-aliasing so that no pinkish fringe survives the key-colour test.

Run from anywhere: python3 assets/make_skins.py   (writes assets/skins/ and assets/keys/)
"""
import math
import os
import struct
import zlib

W, H = 300, 675
MAGENTA = (255, 0, 255)
LCD = (49, 187, 229, 427)  # left, top, right (exclusive), bottom (exclusive)

# name, label, rect table 1, rect table 2 (x, y, width, height)
KEYS = [
    ("zout", "ZOUT", (87, 556, 63, 45), (97, 558, 53, 46)),
    ("zin", "ZIN", (151, 556, 58, 45), (151, 558, 53, 46)),
    ("pages", "PAGES", (44, 464, 56, 45), (43, 464, 53, 46)),
    ("waypoint", "WPT", (198, 464, 54, 45), (205, 464, 53, 46)),
    ("menu", "MENU", (44, 510, 56, 45), (43, 511, 53, 46)),
    ("exit", "EXIT", (198, 510, 54, 45), (205, 511, 53, 46)),
    ("enter", "ENT", (210, 556, 42, 45), (205, 558, 53, 46)),
    ("power", "PWR", (44, 556, 42, 45), (43, 558, 53, 46)),
    ("up", None, (101, 482, 96, 19), (97, 478, 107, 24)),
    ("down", None, (101, 536, 96, 19), (97, 533, 107, 24)),
    ("left", None, (101, 479, 26, 76), (97, 478, 31, 79)),
    ("right", None, (171, 479, 26, 76), (173, 478, 31, 79)),
]

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    " ": ["00000"] * 7,
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def blend(self, x, y, colour, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        if a >= 1:
            p[0], p[1], p[2] = colour
        else:
            for i in range(3):
                p[i] = int(round(p[i] * (1 - a) + colour[i] * a))

    def crop(self, x, y, w, h):
        c = Canvas(w, h, (0, 0, 0))
        for j in range(h):
            for i in range(w):
                c.px[j * w + i] = list(self.px[(y + j) * self.w + x + i])
        return c

    def copy(self):
        c = Canvas(self.w, self.h, (0, 0, 0))
        c.px = [list(p) for p in self.px]
        return c

    def save(self, path):
        raw = b"".join(
            b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
            for y in range(self.h))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def inside_round_rect(x, y, r):
    l, t, rr, b, rad = r
    if x < l or x >= rr or y < t or y >= b:
        return False
    cx = min(max(x, l + rad), rr - rad)
    cy = min(max(y, t + rad), b - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def fill_round_rect(cv, l, t, r, b, rad, colour, aa=True, shade=None):
    """Fills [l, r) x [t, b) with corner radius rad. shade(x, y) -> colour overrides colour."""
    rect = (l, t, r, b, rad)
    n = 4 if aa else 1
    for y in range(max(0, int(t)), min(cv.h, int(math.ceil(b)))):
        for x in range(max(0, int(l)), min(cv.w, int(math.ceil(r)))):
            # Only the corners need coverage sampling.
            near_corner = (x < l + rad + 1 or x > r - rad - 2) and (y < t + rad + 1 or y > b - rad - 2)
            edge = x < l + 1 or x > r - 2 or y < t + 1 or y > b - 2
            if aa and (near_corner or edge):
                hits = sum(inside_round_rect(x + (i + 0.5) / n, y + (j + 0.5) / n, rect)
                           for i in range(n) for j in range(n))
                a = hits / (n * n)
            else:
                a = 1.0 if inside_round_rect(x + 0.5, y + 0.5, rect) else 0.0
            if a > 0:
                cv.blend(x, y, shade(x, y) if shade else colour, a)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(3))


def text(cv, s, cx, cy, colour, scale=1, spacing=1):
    width = len(s) * (5 * scale + spacing * scale) - spacing * scale
    x0 = int(round(cx - width / 2))
    y0 = int(round(cy - 7 * scale / 2))
    for k, ch in enumerate(s):
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            cv.blend(x0 + k * (5 + spacing) * scale + gx * scale + sx,
                                     y0 + gy * scale + sy, colour, 1)


def triangle(cv, cx, cy, size, direction, colour):
    # A small filled arrow head pointing up, down, left or right.
    for j in range(-size, size + 1):
        for i in range(-size, size + 1):
            u, v = {"up": (i, j), "down": (i, -j), "left": (j, i), "right": (j, -i)}[direction]
            # apex at v = -size, base at v = size / 2
            if -size <= v <= size // 2 and abs(u) <= (v + size) * 0.6:
                cv.blend(cx + i, cy + j, colour, 1)


class Style:
    def __init__(self, case, rim, face, bezel, key, key_down, label, accent, brand, model):
        self.case, self.rim, self.face, self.bezel = case, rim, face, bezel
        self.key, self.key_down, self.label, self.accent = key, key_down, label, accent
        self.brand, self.model = brand, model


def draw_key(cv, rect, label, pressed, st, is_power=False):
    x, y, w, h = rect
    base = st.key_down if pressed else st.key
    top = mix(base, (255, 255, 255), 0.0 if pressed else 0.18)
    off = 1 if pressed else 0
    # shadow groove
    fill_round_rect(cv, x + 2, y + 3, x + w - 1, y + h - 1, 9, mix(st.face, (0, 0, 0), 0.45))
    fill_round_rect(cv, x + 2 + off, y + 2 + off, x + w - 2 + off, y + h - 3 + off, 9, base,
                    shade=lambda px, py: mix(top, base, (py - y) / max(1, h - 4)))
    if label:
        colour = st.accent if is_power else st.label
        text(cv, label, x + w / 2 + off, y + h / 2 + off, colour)


def draw_rocker(cv, area, parts, pressed, st):
    """The four-way rocker: a rounded pad with arrow heads; the pressed segment darkens."""
    l, t, r, b = area
    fill_round_rect(cv, l + 1, t + 2, r + 1, b + 2, 22, mix(st.face, (0, 0, 0), 0.45))
    base = st.key
    fill_round_rect(cv, l, t, r, b, 22, base,
                    shade=lambda px, py: mix(mix(base, (255, 255, 255), 0.2), base, (py - t) / (b - t)))
    if pressed:
        x, y, w, h = parts[pressed]
        for py in range(y, y + h):
            for px in range(x, x + w):
                if inside_round_rect(px + 0.5, py + 0.5, (l, t, r, b, 22)):
                    # keep the segment inside its own side of the pad
                    cx, cy = (l + r) / 2, (t + b) / 2
                    dx, dy = (px - cx) / (r - l), (py - cy) / (b - t)
                    side = ("left" if dx < 0 else "right") if abs(dx) > abs(dy) else ("up" if dy < 0 else "down")
                    if side == pressed:
                        cv.blend(px, py, (0, 0, 0), 0.28)
    # centre boss
    cx, cy = (l + r) // 2, (t + b) // 2
    fill_round_rect(cv, cx - 14, cy - 14, cx + 14, cy + 14, 14, mix(base, (0, 0, 0), 0.25))
    fill_round_rect(cv, cx - 12, cy - 12, cx + 12, cy + 12, 12, mix(base, (255, 255, 255), 0.08))
    for d, (px, py) in {"up": (cx, t + 9), "down": (cx, b - 9), "left": (l + 9, cy), "right": (r - 9, cy)}.items():
        o = 1 if pressed == d else 0
        triangle(cv, px + o, py + o, 5, d, st.label)


def draw_body(st):
    cv = Canvas(W, H, MAGENTA)
    # Antenna stub on the top right, then the moulded body.
    fill_round_rect(cv, 196, 4, 246, 70, 14, st.rim, aa=False)
    fill_round_rect(cv, 200, 8, 242, 70, 11, st.case,
                    shade=lambda x, y: mix(mix(st.case, (255, 255, 255), 0.15), st.case, (x - 200) / 42))
    fill_round_rect(cv, 14, 44, 286, 668, 46, st.rim, aa=False)
    fill_round_rect(cv, 17, 47, 283, 665, 43, st.case,
                    shade=lambda x, y: mix(mix(st.case, (255, 255, 255), 0.22), mix(st.case, (0, 0, 0), 0.25),
                                           abs(x - 150) / 140 * 0.7 + (y - 47) / 620 * 0.3))
    # Front face panel.
    fill_round_rect(cv, 30, 64, 270, 650, 32, st.face,
                    shade=lambda x, y: mix(mix(st.face, (255, 255, 255), 0.08), st.face, (y - 64) / 586))
    # Grip ribs on the sides.
    for y in range(200, 420, 12):
        for x0 in (19, 273):
            fill_round_rect(cv, x0, y, x0 + 8, y + 5, 2, mix(st.case, (0, 0, 0), 0.35))
    # Brand and model.
    text(cv, st.brand, 150, 100, st.label, scale=2)
    text(cv, st.model, 150, 124, st.accent, scale=1)
    # LCD bezel with a recessed lip.
    fill_round_rect(cv, 36, 148, 242, 446, 16, mix(st.bezel, (0, 0, 0), 0.3))
    fill_round_rect(cv, 38, 150, 240, 444, 14, st.bezel)
    fill_round_rect(cv, LCD[0] - 3, LCD[1] - 3, LCD[2] + 3, LCD[3] + 3, 3, mix(st.bezel, (0, 0, 0), 0.5))
    for y in range(LCD[1], LCD[3]):
        for x in range(LCD[0], LCD[2]):
            cv.blend(x, y, (118, 128, 112), 1)
    text(cv, "GPS", 64, 167, mix(st.bezel, (255, 255, 255), 0.5))
    for i in range(3):
        fill_round_rect(cv, 196 + i * 10, 165, 202 + i * 10, 171, 3, (60, 160, 80) if i == 0 else mix(st.bezel, (255, 255, 255), 0.2))
    # Speaker grille and the lanyard slot at the bottom.
    for i in range(6):
        fill_round_rect(cv, 110, 612 + i * 6, 190, 615 + i * 6, 1.5, mix(st.face, (0, 0, 0), 0.5))
    fill_round_rect(cv, 135, 652, 165, 660, 4, mix(st.rim, (0, 0, 0), 0.3))
    return cv


def draw_keys(body, st, table, pressed=None):
    cv = body.copy()
    rects = {k[0]: k[table + 1] for k in KEYS}
    for name, label, _, _ in KEYS:
        if label:
            draw_key(cv, rects[name], label, pressed == name, st, is_power=name == "power")
    up, down, left, right = rects["up"], rects["down"], rects["left"], rects["right"]
    area = (min(left[0], up[0]), min(left[1], up[1]), max(right[0] + right[2], up[0] + up[2]),
            max(left[1] + left[3], down[1] + down[3]))
    parts = {"up": up, "down": down, "left": left, "right": right}
    draw_rocker(cv, area, parts, pressed if pressed in parts else None, st)
    return cv


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "skins"), exist_ok=True)
    os.makedirs(os.path.join(here, "keys"), exist_ok=True)
    styles = {
        1: Style(case=(44, 70, 128), rim=(18, 26, 48), face=(36, 52, 92), bezel=(40, 42, 48),
                 key=(78, 84, 96), key_down=(52, 56, 66), label=(236, 238, 242),
                 accent=(255, 170, 60), brand="WAYFELL", model="TREK 60"),
        2: Style(case=(70, 74, 80), rim=(24, 26, 28), face=(52, 55, 60), bezel=(32, 34, 38),
                 key=(92, 96, 104), key_down=(62, 64, 70), label=(240, 240, 240),
                 accent=(250, 200, 40), brand="WAYFELL", model="MARINE 8"),
    }
    for table in (1, 2):
        st = styles[table]
        body = draw_body(st)
        skin = draw_keys(body, st, table)
        skin.save(os.path.join(here, "skins", "skin%d.png" % table))
        for name, _, r1, r2 in KEYS:
            x, y, w, h = (r1, r2)[table - 1]
            skin.crop(x, y, w, h).save(os.path.join(here, "keys", "t%d_%s_up.png" % (table, name)))
            draw_keys(body, st, table, pressed=name).crop(x, y, w, h).save(
                os.path.join(here, "keys", "t%d_%s_down.png" % (table, name)))


if __name__ == "__main__":
    main()
