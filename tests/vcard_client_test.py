#!/usr/bin/env python3
"""A real vCard client reads the address book: python3-vobject parses every card written for the sample ward and
for a generated stake whose fields hold quotes, commas, semicolons, backslashes, control bytes and bytes from
0x80 to 0xFF, and each card must say what the contact list says of its household, after the same conversion.

Usage: vcard_client_test.py ROLLCARD GENERATOR EXAMPLES_DIR
"""
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

import vobject


def convert(raw: bytes) -> str:
    """A record's bytes as the address book must show them: UTF-8 when they are, else Windows-1252; controls but
    TAB dropped."""
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp1252", errors="replace")
    return "".join(c for c in text if c == "\t" or (ord(c) >= 0x20 and ord(c) != 0x7F))


def contact_rows(path):
    # latin-1 keeps every byte as one character, so that each value's own bytes can be recovered.
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    rows = list(csv.reader(io.StringIO(text, newline=""), skipinitialspace=True))
    header, records = rows[0], rows[1:]
    assert header[:7] == ["Last name", "First name", "Unit#", "Address", "City", "Zip", "Home phone"], header
    return [dict(zip(header, (value.encode("latin-1") for value in record))) for record in records]


def expected_card(row):
    surname, given = convert(row["Last name"]), convert(row["First name"])
    city = row["City"]
    locality, region = city, b""
    if b"," in city:
        locality, region = city[: city.rindex(b",")], city[city.rindex(b",") + 1 :].strip(b" ")
    note_lines = row["Note"].split(b"\r\n")
    assert note_lines[-1] == b"", row["Note"]
    return {
        "n": (surname, given),
        "fn": f"{given} {surname}" if surname else given,
        "adr": None
        if not (row["Address"] or row["City"] or row["Zip"])
        else (convert(row["Address"]), convert(locality), convert(region), convert(row["Zip"])),
        "tel": convert(row["Home phone"]) or None,
        "categories": convert(row["Unit#"]) or None,
        "note": "\n".join(convert(line) for line in note_lines[:-1]),
    }


def actual_card(card):
    def one(name):
        found = card.contents.get(name)
        return None if not found else found[0].value

    name, adr, categories = one("n"), one("adr"), one("categories")
    return {
        "n": (name.family, name.given),
        "fn": one("fn"),
        "adr": None if adr is None else (adr.street, adr.city, adr.region, adr.code),
        "tel": one("tel"),
        "categories": None if categories is None else ",".join(categories),
        "note": one("note"),
    }


def check(folder, rollcard):
    for options in ([], ["/v"]):
        subprocess.run([rollcard, *options], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "ROLLCARD.VCF"), "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # strict: the file must be UTF-8
    lines = raw.split(b"\r\n")
    assert lines[-1] == b"" and all(b"\n" not in line and b"\r" not in line for line in lines), "CR LF only"
    assert all(len(line) <= 75 for line in lines), "a line over 75 octets"
    cards = list(vobject.readComponents(text))
    rows = contact_rows(os.path.join(folder, "ROLLCARD.CSV"))
    assert len(cards) == len(rows), (len(cards), len(rows))
    uids = set()
    for index, (card, row) in enumerate(zip(cards, rows)):
        expected, actual = expected_card(row), actual_card(card)
        if expected != actual:
            for key in expected:
                if expected[key] != actual[key]:
                    print(f"card {index} {key}: expected {expected[key]!r}, got {actual[key]!r}", file=sys.stderr)
            raise SystemExit(f"{folder}: card {index} differs from its contact list record")
        uid = card.uid.value
        assert re.fullmatch(r"rollcard-(-?\d+)-(-?\d+)", uid), uid
        uids.add(uid)
    # A second run gives every household the same UID.
    subprocess.run([rollcard, "/v"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "ROLLCARD.VCF"), "rb") as f:
        assert f.read() == raw, "a second run wrote another file"
    return len(cards)


def put(line: bytearray, offset: int, width: int, text: bytes):
    line[offset : offset + width] = text[:width].ljust(width, b" ")


def season(folder):
    """Puts awkward bytes into a generated stake, field by field; each household holds one kind, so that a Note
    is all one encoding, as the same conversion of the whole Note column needs."""
    awkward = [
        (b'O"Dell; \\x, Jo', b'1 "Main", \\St;', b"Semi;colon, ST"),  # ASCII that CSV and vCard must escape
        (b"D\xe9j\xe0, Ren\xe9e", b"3 Stra\xdfe \x80 9", b"K\xf6ln\x9d, NRW"),  # Windows-1252, an unassigned byte
        ("Núñez, José".encode(), "5 Cañada Road".encode(), "São Paulo, SP".encode()),  # UTF-8
        (b"Lone\xbf, Byte\x01Tab\t", b"7 Ctrl\x1f\x7f Lane", b"Plain, ST"),  # a lone continuation byte, controls
    ]
    path = os.path.join(folder, "MEMOUT.DAT")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    for i, raw in enumerate(lines):
        if len(raw) < 400:
            continue
        line = bytearray(raw)
        household = int(line[13:18])
        if household % 3 == 0:
            name, address, city = awkward[(household // 3) % len(awkward)]
            surname, given = name.split(b",", 1)
            put(line, 20, 40, surname + b"," + given + line[20:60].split(b",", 1)[-1][:3].strip())
            put(line, 145, 40, address)
            put(line, 185, 120, city)
        lines[i] = bytes(line)
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines))
    with open(os.path.join(folder, "UNITNAME.TXT"), "ab") as f:
        f.write(b"1\tFirst, \\Ward;\r\n2\t\xc9glise Ward\r\n3\t" + "Cañada Ward".encode() + b"\r\n")


def main():
    rollcard, generator, examples = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        ward = os.path.join(work, "ward")
        shutil.copytree(examples, ward)
        stake = os.path.join(work, "stake")
        os.mkdir(stake)
        subprocess.run([generator, "10000", stake, "5"], check=True)
        season(stake)
        counts = [check(ward, rollcard), check(stake, rollcard)]
    print(f"vobject read {counts[0]} cards of the sample ward and {counts[1]} of a seasoned 10,000-member stake:"
          " each says what the contact list says")


if __name__ == "__main__":
    main()
