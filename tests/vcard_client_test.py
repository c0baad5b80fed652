#!/usr/bin/env python3
"""Real vCard parsers read the address book: one of python3-vobject, ical.js (the parser of Thunderbird's
address book) or ez-vcard with its validator reads every card written for the sample ward and for a generated
stake seasoned with awkward fields (quotes, commas, semicolons, backslashes, controls, Windows-1252, UTF-8 cut by
a field's width, separators, blank names, phones with punctuation). Every card must be read, each must say what
the contact list says of its household after the same conversion, and the validator must report nothing.

Usage: vcard_client_test.py READER ROLLCARD GENERATOR EXAMPLES_DIR
READER: vobject | ical.js=NODE_MODULES (the folder that holds ical.js) | ez-vcard
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EZ_VCARD_CLASSPATH = "/usr/share/java/ez-vcard.jar:/usr/share/java/vinnie.jar"


# The exit status that tells ctest the test was skipped (SKIP_RETURN_CODE in tests/CMakeLists.txt).
SKIPPED = 77


def drop(c):
    """The code points the address book leaves out: controls but TAB (C0, DEL, C1), U+2028, U+2029, U+FEFF."""
    code = ord(c)
    return (code < 0x20 and c != "\t") or 0x7F <= code <= 0x9F or c in "\u2028\u2029\ufeff"


def convert(raw: bytes) -> str:
    """One record's text as the address book must show it: UTF-8 when it is, or when its only fault is a
    character cut short at its end and it holds another character of two bytes or more (then without the cut
    one); else Windows-1252."""
    text = None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        cut_at_end = error.reason == "unexpected end of data" and error.end == len(raw)
        if cut_at_end:
            head = raw[: error.start].decode("utf-8")
            if any(ord(c) >= 0x80 for c in head):
                text = head
    if text is None:
        text = raw.decode("cp1252", errors="replace")
    return "".join(c for c in text if not drop(c))


def blank(text):
    return text.strip(" \t") == ""


def joined(parts, separator):
    return separator.join(part for part in parts if not blank(part))


def phone(raw: bytes):
    """TEL: digits, letters, blanks and + - ( ) . / # *; no escapes; no blanks at either end."""
    kept = bytes(b for b in raw if chr(b).isascii() and (chr(b).isalnum() or chr(b) in " +-()./#*"))
    return kept.strip(b" ").decode("ascii") or None


def contact_rows(path):
    # latin-1 keeps every byte as one character, so that each value's own bytes can be recovered.
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    rows = list(csv.reader(io.StringIO(text, newline=""), skipinitialspace=True))
    header, records = rows[0], rows[1:]
    assert header[:7] == ["Last name", "First name", "Unit#", "Address", "City", "Zip", "Home phone"], header
    return [dict(zip(header, (value.encode("latin-1") for value in record))) for record in records]


def member_name(entry: str):
    """The name at the start of a Note entry ("Given (Surname), M, 05Mar..."), as given name and surname. Only
    asked of plain generated names."""
    match = re.match(r"^(.*?)(?: \((.*)\))?, [MF]?(?:, |$)", entry)
    assert match, entry
    return joined([match.group(1), match.group(2) or ""], " ")


def expected_card(row, pieces):
    """What the card of a contact list record must hold. Each record's text is converted on its own, and a line
    of the Note holds several: `pieces` cuts the seasoned names out of it, to be converted alone."""

    def convert_line(line):
        if pieces is None:
            return convert(line)
        out, at = [], 0
        for match in pieces.finditer(line):
            out += [convert(line[at : match.start()]), convert(match.group())]
            at = match.end()
        return "".join(out) + convert(line[at:])

    surname = convert(row["Last name"])
    given = joined((convert(name) for name in row["First name"].split(b" & ")), " & ")
    city = row["City"]
    locality, region = city, b""
    if b"," in city:
        locality, region = city[: city.rindex(b",")], city[city.rindex(b",") + 1 :].strip(b" ")
    note_lines = [convert_line(line) for line in row["Note"].split(b"\r\n")]
    assert note_lines[-1] == "", row["Note"]
    # FN: the given names and the surname; else the first written member's name; else the address; else the
    # household's numbers, which the UID holds too.
    fn = joined([given, surname], " ")
    for entry in note_lines[:-1]:
        if not fn and not entry.startswith("  "):
            fn = member_name(entry)
    fn = fn or (convert(row["Address"]) if not blank(convert(row["Address"])) else None)
    unit = convert(row["Unit#"])
    return {
        "n": [surname, given, "", "", ""],
        "fn": fn,
        "adr": None
        if not (row["Address"] or row["City"] or row["Zip"])
        else ["", "", convert(row["Address"]), convert(locality), convert(region), convert(row["Zip"]), ""],
        "tel": phone(row["Home phone"]),
        "org": [unit] if unit else None,
        "categories": [unit] if unit else None,
        "note": "\n".join(note_lines[:-1]) or None,
    }


def read_vobject(path):
    import vobject  # Debian's python3-vobject

    with open(path, "rb") as f:
        text = f.read().decode("utf-8")

    def shape(card):
        def one(name):
            found = card.contents.get(name)
            return None if not found else found[0].value

        n, adr = one("n"), one("adr")
        return {
            "uid": one("uid"),
            "n": None if n is None else [n.family, n.given, n.additional, n.prefix, n.suffix],
            "fn": one("fn"),
            "adr": None
            if adr is None
            else [adr.box, adr.extended, adr.street, adr.city, adr.region, adr.code, adr.country],
            "tel": one("tel"),
            "org": one("org"),
            "categories": one("categories"),
            "note": one("note"),
        }

    return [shape(card) for card in vobject.readComponents(text)], []


def read_with(command):
    """A reader in another language, run as a child: its JSON gives the cards and the warnings."""
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        raise SystemExit(f"{command[0]} could not read the file (status {result.returncode})")
    read = json.loads(result.stdout)
    return read["cards"], read["warnings"]


def reader(name):
    if name == "vobject":
        return read_vobject
    if name.startswith("ical.js="):
        modules = name.split("=", 1)[1]
        if not os.path.isfile(os.path.join(modules, "ical.js", "package.json")):
            # A fresh clone has no ical.js until the test command installs it: skipped, not failed, so that
            # plain ctest passes there; scripts/test.sh installs it and demands that this test passed.
            print(f"skipped: no ical.js in {modules}: scripts/test.sh installs it", file=sys.stderr)
            raise SystemExit(SKIPPED)
        script = os.path.join(HERE, "vcard_readers", "ical_read.mjs")
        return lambda path: read_with(["node", script, modules, path])
    if name == "ez-vcard":
        for jar in EZ_VCARD_CLASSPATH.split(":"):
            if not os.path.isfile(jar):
                raise SystemExit(f"no {jar}: scripts/test.sh installs libez-vcard-java and libvinnie-java")
        script = os.path.join(HERE, "vcard_readers", "ez_vcard_read.java")
        return lambda path: read_with(["java", "-cp", EZ_VCARD_CLASSPATH, script, path])
    raise SystemExit(f"unknown reader {name}")


def check(folder, rollcard, read, pieces=None):
    for options in ([], ["/v"]):
        subprocess.run([rollcard, *options], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    path = os.path.join(folder, "ROLLCARD.VCF")
    with open(path, "rb") as f:
        raw = f.read()
    raw.decode("utf-8")  # strict: the file must be UTF-8
    # What the parsers showed to be right: no byte order mark (some read no card after one), CR LF line ends,
    # lines of at most 75 octets, version 3.0 and no CHARSET parameter.
    assert not raw.startswith(b"\xef\xbb\xbf"), "a byte order mark"
    lines = raw.split(b"\r\n")
    assert lines[-1] == b"" and all(b"\n" not in line and b"\r" not in line for line in lines), "CR LF only"
    assert all(len(line) <= 75 for line in lines), "a line over 75 octets"
    assert lines.count(b"VERSION:3.0") == lines.count(b"BEGIN:VCARD"), "a card that is not vCard 3.0"
    assert not any(re.match(rb"[^:]*;CHARSET=", line, re.IGNORECASE) for line in lines), "a CHARSET parameter"
    cards, warnings = read(path)
    for warning in warnings:
        print(f"{folder}: {warning}", file=sys.stderr)
    assert not warnings, f"{len(warnings)} warnings"
    rows = contact_rows(os.path.join(folder, "ROLLCARD.CSV"))
    assert len(cards) == len(rows), (len(cards), len(rows))
    for index, (actual, row) in enumerate(zip(cards, rows)):
        uid = actual.pop("uid")
        expected = expected_card(row, pieces)
        expected["fn"] = expected["fn"] or "Household " + uid.removeprefix("rollcard-")
        if expected != actual:
            for key in expected:
                if expected[key] != actual[key]:
                    print(f"card {index} {key}: expected {expected[key]!r}, got {actual[key]!r}", file=sys.stderr)
            raise SystemExit(f"{folder}: card {index} differs from its contact list record")
        assert re.fullmatch(r"rollcard-(-?\d+)-(-?\d+)", uid), uid
    # A second run gives every household the same UID.
    subprocess.run([rollcard, "/v"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        assert f.read() == raw, "a second run wrote another file"
    return len(cards)


def cut_name():
    """A name field of 40 bytes whose last given name's "ł" (two bytes) the 40 columns cut in two."""
    name = "Nowak, Bartłomiej Józef ".encode()
    name += b"Ma" * 8
    name = name[:39]
    return name + "ł".encode()


# Each seasoned household holds one kind of awkward field, so that a Note is all one encoding. `name` is every
# member's name field (with a few letters of the member's own given name after it, unless `whole`); `heads`, the
# name fields of positions 1 and 2 alone, and `others` the surname of the other members, who keep their given
# names; the address, the city and the phone replace those of position 1.
KINDS = [
    # ASCII that CSV and vCard must escape
    {"name": b'O"Dell; \\x, Jo', "address": b'1 "Main", \\St;', "city": b"Semi;colon, ST"},
    # Windows-1252, with a byte it leaves unassigned
    {"name": b"D\xe9j\xe0, Ren\xe9e", "address": b"3 Stra\xdfe \x80 9", "city": b"K\xf6ln\x9d, NRW"},
    # UTF-8
    {"name": "Núñez, José".encode(), "address": "5 Cañada Road".encode(), "city": "São Paulo, SP".encode()},
    # a lone continuation byte, controls
    {"name": b"Lone\xbf, Byte\x01Tab\t", "address": b"7 Ctrl\x1f\x7f Lane", "city": b"Plain, ST"},
    # UTF-8 cut inside a character by the name field's width
    {"name": cut_name(), "whole": True, "address": "9 Łąkowa".encode(), "city": "Łódź, PL".encode()},
    # what UTF-8 carries that the address book drops: separators, a C1 control, the byte order mark
    {"name": "Par\u2029k, Ann\u2028e\u0085 Lee\ufeff".encode(), "address": "1\u2028Main\u00a0Street".encode()},
    # blank names for the heads: FN is the first other member's name, or the address; a phone with punctuation
    {"heads": [b"", b""], "phone": b"555-0100, ext; 2"},
    # a blank first given name: FN "Kim Solo", not " & Kim Solo"
    {"heads": [b"Solo,", b"Solo, Kim"], "others": b"Solo", "phone": b"+1 (555) 010-0199 #2"},
    # nobody named: FN is the address
    {"name": b"", "whole": True},
    # nobody named and no address: FN is the household's numbers
    {"name": b"", "whole": True, "address": b"", "phone": b"\\;,"},
]


def put(line: bytearray, offset: int, width: int, text: bytes):
    line[offset : offset + width] = text[:width].ljust(width, b" ")


def name_parts(field: bytes):
    """The given name and surname that the membership reader takes from a name field."""
    name = field.rstrip(b" ")
    comma = name.find(b",")
    if comma < 0:
        return [name, name[: name.find(b" ")] if b" " in name else name]
    return [name[comma + 1 :].lstrip(b" \t"), name[:comma].rstrip(b" ")]


def season(folder):
    """Puts awkward fields into a generated stake, household by household; returns a pattern of the non-ASCII
    names it wrote."""
    path = os.path.join(folder, "MEMOUT.DAT")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    names = set()
    for i, raw in enumerate(lines):
        if len(raw) < 400:
            continue
        line = bytearray(raw)
        household, position = int(line[13:18]), int(line[18:20])
        if household % 3 != 0:
            continue
        kind = KINDS[(household // 3) % len(KINDS)]
        if "name" in kind:
            own = b"" if kind.get("whole") else line[20:60].split(b",", 1)[-1][:3].strip()
            put(line, 20, 40, kind["name"] + own)
        elif position <= 2:
            put(line, 20, 40, kind["heads"][position - 1])
        elif "others" in kind:
            put(line, 20, 40, kind["others"] + b"," + line[20:60].split(b",", 1)[-1])
        if position == 1:
            for field, offset, width in (("address", 145, 40), ("city", 185, 120), ("phone", 350, 20)):
                if field in kind:
                    put(line, offset, width, kind[field])
        names.update(part for part in name_parts(bytes(line[20:60])) if any(b >= 0x80 for b in part))
        lines[i] = bytes(line)
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines))
    with open(os.path.join(folder, "UNITNAME.TXT"), "ab") as f:
        f.write(b"1\tFirst, \\Ward;\r\n2\t\xc9glise Ward\r\n3\t" + "Cañada Ward".encode() + b"\r\n")
    return re.compile(b"|".join(re.escape(name) for name in sorted(names, key=len, reverse=True)))


def main():
    name, rollcard, generator, examples = sys.argv[1:5]
    read = reader(name)
    with tempfile.TemporaryDirectory() as work:
        ward = os.path.join(work, "ward")
        shutil.copytree(examples, ward)
        stake = os.path.join(work, "stake")
        os.mkdir(stake)
        subprocess.run([generator, "10000", stake, "5"], check=True)
        pieces = season(stake)
        counts = [check(ward, rollcard, read), check(stake, rollcard, read, pieces)]
    print(
        f"{name.split('=')[0]} read {counts[0]} cards of the sample ward and {counts[1]} of a seasoned"
        " 10,000-member stake: each says what the contact list says"
    )


if __name__ == "__main__":
    main()
