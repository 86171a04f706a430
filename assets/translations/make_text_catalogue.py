#!/usr/bin/env python3
"""Writes src/base/texts/TextCatalogue.inc from the translation files of this folder.

texts.pot lists every text that the unit's code looks up (update_texts.sh extracts it); each
<language>.po file holds its translations. The catalogue holds, for every
text, its English form and the ten translations in the unit's 8-bit markup text:
- Russian (language 7) in glyph set 1 at the Windows-1251 codes of its letters, switched on
  and off with the "|1|" and "|0|" markup around each run of Cyrillic letters;
- Czech (language 8) in Latin-1, with each letter that Latin-1 lacks written as its base
  letter between "|2|" and "|0|" (the unit draws it without its accent);
- every other language in Latin-1.
An untranslated text (empty msgstr) keeps the English text; a translation whose entry carries
the translator comment "# same-word" is one that the language really writes as English does
(a comment, because msgmerge keeps translator comments but drops flags it does not know).

Usage: make_text_catalogue.py [--check]   (--check: fail when the committed file is stale)
"""

import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUTPUT = os.path.join(ROOT, "src", "base", "texts", "TextCatalogue.inc")

# Language index -> translation file, in the unit's order.
LANGUAGES = [None, "fr", "de", "es", "it", "da", "sv", "ru", "cs", "nl", "fi"]
RUSSIAN = 7
CZECH = 8


class PoEntry:
    def __init__(self):
        self.context = ""
        self.msgid = ""
        self.msgstr = ""
        self.flags = set()
        self.obsolete = False


def _unquote(text):
    """The value of one PO string literal (without its quotes)."""
    out = []
    i = 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
               "f": "\f", "v": "\v"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file (header and obsolete entries left out)."""
    entries = []
    entry = PoEntry()
    field = None

    def finish():
        nonlocal entry, field
        if field is not None and entry.msgid and not entry.obsolete:
            entries.append(entry)
        entry = PoEntry()
        field = None

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip():
                finish()
                continue
            if line.startswith("#~"):
                entry.obsolete = True
                continue
            if line.startswith("#,"):
                if field is not None:
                    finish()
                entry.flags.update(flag.strip() for flag in line[2:].split(","))
                continue
            if line.startswith("#"):
                if field is not None:
                    finish()
                if line.strip() == "# same-word":
                    entry.flags.add("same-word")
                continue
            for keyword in ("msgctxt", "msgid", "msgstr"):
                if line.startswith(keyword + " "):
                    if keyword == "msgctxt" and field is not None:
                        finish()
                    if keyword == "msgid" and field == "msgstr":
                        finish()
                    field = keyword
                    value = line[len(keyword) + 1:].strip()
                    setattr(entry, _attribute(keyword), _unquote(value[1:-1]))
                    break
            else:
                if line.startswith('"') and field is not None:
                    name = _attribute(field)
                    setattr(entry, name, getattr(entry, name) + _unquote(line.strip()[1:-1]))
                else:
                    raise SystemExit("%s: cannot read line: %s" % (path, line))
    finish()
    return entries


def _attribute(keyword):
    return {"msgctxt": "context", "msgid": "msgid", "msgstr": "msgstr"}[keyword]


def _latin1(text, where):
    try:
        return text.encode("latin-1")
    except UnicodeEncodeError as error:
        raise SystemExit("%s: %r has a character outside Latin-1: %r"
                         % (where, text, text[error.start]))


def _russian(text, where):
    out = bytearray()
    in_set1 = False
    for ch in text:
        cyrillic = "CYRILLIC" in unicodedata.name(ch, "")
        if cyrillic != in_set1:
            out += b"|1|" if cyrillic else b"|0|"
            in_set1 = cyrillic
        out += ch.encode("cp1251") if cyrillic else _latin1(ch, where)
    if in_set1:
        out += b"|0|"
    return bytes(out)


def _czech(text, where):
    out = bytearray()
    for ch in text:
        try:
            out += ch.encode("latin-1")
        except UnicodeEncodeError:
            base = unicodedata.normalize("NFD", ch)[0]
            if base == ch or not base.isascii():
                raise SystemExit("%s: %r has a character the unit cannot write: %r"
                                 % (where, text, ch))
            out += b"|2|" + base.encode("ascii") + b"|0|"
    return bytes(out)


def encode(language, text, where):
    if language == RUSSIAN:
        return _russian(text, where)
    if language == CZECH:
        return _czech(text, where)
    return _latin1(text, where)


def c_literal(data):
    """A C string literal of the bytes; octal escapes never run into the next character."""
    out = ['"']
    for byte in data:
        ch = chr(byte)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    out.append('"')
    return "".join(out)


def build():
    texts = {}  # (English bytes, context bytes) -> [variants, same-word mask]
    for entry in read_po(os.path.join(HERE, "texts.pot")):
        key = (_latin1(entry.msgid, "texts.pot"), _latin1(entry.context, "texts.pot"))
        texts[key] = [[key[0]] + [None] * (len(LANGUAGES) - 1), 0]
    for language, code in enumerate(LANGUAGES):
        if code is None:
            continue
        path = os.path.join(HERE, code + ".po")
        for entry in read_po(path):
            where = "%s.po" % code
            key = (_latin1(entry.msgid, where), _latin1(entry.context, where))
            if key not in texts:
                continue  # no longer used by the unit
            variants, mask = texts[key]
            if entry.msgstr:
                variants[language] = encode(language, entry.msgstr, where)
                if "same-word" in entry.flags:
                    mask |= 1 << language
            texts[key] = [variants, mask]

    lines = ["// Generated by assets/translations/make_text_catalogue.py from the translation",
             "// files of assets/translations/: edit those and run the script, not this file.",
             "// clang-format off"]
    for key in sorted(texts):
        variants, mask = texts[key]
        cells = [c_literal(v if v is not None else key[0]) for v in variants]
        lines.append("{%s, {%s}, 0x%04x}," % (c_literal(key[1]), ", ".join(cells), mask))
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        with open(OUTPUT, encoding="latin-1") as f:
            if f.read() != text:
                print("%s is stale: run %s" % (OUTPUT, os.path.relpath(__file__, ROOT)))
                return 1
        return 0
    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    with open(OUTPUT, "w", encoding="latin-1") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
