#!/usr/bin/env python3
"""Real spreadsheet readers read the member spreadsheet: Debian's python3-openpyxl reads the workbook of the
sample ward and of a generated stake seasoned with awkward fields (the address book test's), and every cell
must say what the contact list says of that member and household after the same conversion; LibreOffice
headless then converts each sheet to CSV, and every value must be the one that openpyxl read.

Usage: spreadsheet_readers_test.py ROLLCARD GENERATOR EXAMPLES_DIR
"""
import csv
import datetime
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import openpyxl

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vcard_client_test as vcard  # noqa: E402  the conversion, the contact list's records and the seasoning

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
MEMBER_HEADERS = ["Unit", "Household", "Surname", "Given names", "Head", "Sex", "Birthday", "Birth month", "Phone",
                  "Street address", "City line", "Postal code", "Callings", "Home teachers", "Visiting teachers"]
SENSITIVE_HEADERS = ["Birth date", "Age", "Married", "Spouse is member", "Sealed to spouse",
                     "Sealed to prior spouse", "Status"]
HOUSEHOLD_HEADERS = ["Unit", "Household", "Surname", "Heads' given names", "Street address", "City line",
                     "Postal code", "Phone", "Members"]
FOLD = str.maketrans("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ")


def cell(text):
    """What a text of the export is in the workbook: its text, or no value when it is empty."""
    return text if text != "" else None


def run(folder, rollcard, *args):
    result = subprocess.run([rollcard, *args], cwd=folder, stdout=subprocess.PIPE)
    assert result.returncode == 0, (args, result.returncode, result.stdout[-500:])


def sheet_rows(book, title):
    """The rows of a list that may go on over several sheets ("Members", "Members (2)"), headers checked."""
    rows, header = [], None
    for sheet in book.worksheets:
        if sheet.title != title and not re.fullmatch(re.escape(title) + r" \(\d+\)", sheet.title):
            continue
        values = list(sheet.iter_rows(values_only=True))
        assert header is None or values[0] == header, sheet.title
        header = values[0]
        rows += values[1:]
        assert sheet.freeze_panes == "A2", sheet.title
        assert sheet.auto_filter.ref == f"A1:{openpyxl.utils.get_column_letter(len(header))}{len(values)}"
    return list(header), rows


def entries(note):
    """The Note's entries, each as its first line and the lines that follow it."""
    out = []
    for line in note.split("\n"):
        if line.startswith("  "):
            out[-1][1].append(line[2:])
        else:
            out.append((line, []))
    return out


def birth_text(value):
    if isinstance(value, datetime.datetime):
        return f"{value.day:02d}{MONTHS[value.month - 1]}{value.year}"
    return value  # not a day of the calendar: the contact list's own text


def check_member(row, entry, household_surname):
    """One member's row against its entry in the Note of the contact list run with /!."""
    (first, more) = entry
    given, surname, sex, birth_date, age, status = row[3], row[2], row[5], row[15], row[16], row[21]
    rest = sex or ""
    if birth_date is not None:
        rest += ", " + birth_text(birth_date) + (f", {age}" if age is not None else "")
        day, month = (birth_date.day, MONTHS[birth_date.month - 1]) if isinstance(birth_date, datetime.datetime) \
            else (int(birth_date[:2]), birth_date[2:5])
        assert row[6] == f"{day} {month}", (row, first)
        assert row[7] == (MONTHS.index(month) + 1 if month in MONTHS else None), (row, first)
    else:
        assert row[6] is None and row[7] is None and age is None, row
    rest += ", " + (status or "")
    own = (given or "") + (f" ({surname or ''})" if (surname or "").translate(FOLD) !=
                           household_surname.translate(FOLD) else "")
    assert first == f"{own}, {rest}", (first, f"{own}, {rest}", row)
    # Callings first, then the teaching lines: "ORG-Title, Mar23" and "HT:name".
    teaching = len(more)
    while teaching > 0 and re.match(r"^[^ ]T:", more[teaching - 1]):
        teaching -= 1
    callings = []
    for line in more[:teaching]:
        body, since = line.rsplit(", ", 1)
        callings.append(f"{body} ({since})" if since else body)
    assert row[12] == cell("; ".join(callings)), (row[12], callings)
    for column, kind in ((13, "H"), (14, "V")):
        names = [line[3:] for line in more[teaching:] if line.startswith(kind + "T:")]
        assert row[column] == cell("; ".join(names)), (row[column], names)


def check(folder, rollcard, pieces=None):
    """Reads the workbooks of one folder; returns the number of members and households read."""
    run(folder, rollcard, "/!")
    records = vcard.contact_rows(os.path.join(folder, "ROLLCARD.CSV"))
    run(folder, rollcard, "/!", "/s")
    sensitive = openpyxl.load_workbook(os.path.join(folder, "ROLLCRDS.XLSX"))
    assert sensitive.properties.title == "Member spreadsheet"
    header, members = sheet_rows(sensitive, "Members")
    assert header == MEMBER_HEADERS + SENSITIVE_HEADERS, header
    header, households = sheet_rows(sensitive, "Households")
    assert header == HOUSEHOLD_HEADERS, header
    assert len(households) == len(records), (len(households), len(records))

    at = 0
    for record, household in zip(records, households):
        convert = vcard.convert
        note = vcard.expected_card(record, pieces)["note"] or ""
        listed = entries(note)
        rows = members[at : at + len(listed)]
        at += len(listed)
        assert len(rows) == len(listed), record
        surname = convert(record["Last name"])
        given = vcard.joined((convert(name) for name in record["First name"].split(b" & ")), " & ")
        home = [convert(record[name]) for name in ("Unit#", "Address", "City", "Zip", "Home phone")]
        assert household[0] == cell(home[0]) and household[2] == cell(surname), household
        assert household[3] == cell(given), (household[3], given)
        assert list(household[4:8]) == [cell(home[1]), cell(home[2]), cell(home[3]), cell(home[4])], household
        assert household[8] == len(listed) and household[1], household
        for row, entry in zip(rows, listed):
            assert row[0] == cell(home[0]) and row[1] == household[1], (row, household)
            assert list(row[8:12]) == [cell(home[4]), cell(home[1]), cell(home[2]), cell(home[3])], row
            check_member(row, entry, surname)
        # The marital flags that the contact list shows are those of its position-1 head.
        heads = [row for row in rows if row[4] in (1, 2)]
        flags = next((row for row in heads if row[4] == 1), rows[0])
        shown = [cell(convert(record[name])) for name in
                 ("Married", "Spouse is member", "Sealed to spouse", "Sealed to prior spouse")]
        assert list(flags[17:21]) == shown, (flags, shown)
    assert at == len(members), (at, len(members))
    check_libreoffice(folder, os.path.join(folder, "ROLLCRDS.XLSX"), sensitive)

    # Without /!: the same rows without the sensitive columns.
    run(folder, rollcard, "/s")
    plain = openpyxl.load_workbook(os.path.join(folder, "ROLLCRDS.XLSX"))
    header, plain_members = sheet_rows(plain, "Members")
    assert header == MEMBER_HEADERS and [row[:15] for row in members] == plain_members
    assert sheet_rows(plain, "Households")[1] == households

    return len(members), len(households)


def shown(value):
    """A cell as LibreOffice writes it to CSV in the American locale."""
    if value is None:
        return ""
    if isinstance(value, datetime.datetime):
        return f"{value.day} {MONTHS[value.month - 1]} {value.year}"
    return str(value)


def check_libreoffice(folder, path, book):
    """LibreOffice converts every sheet to a CSV file of its own, which must hold what openpyxl read."""
    out = os.path.join(folder, "csv")
    profile = os.path.join(folder, "profile")
    # Comma, double quote, UTF-8, from line 1, American locale, each cell as shown, every sheet.
    options = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1"
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", options,
                    "--outdir", out, path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=300)
    for sheet in book.worksheets:
        name = os.path.join(out, f"ROLLCRDS-{sheet.title}.csv")
        with open(name, encoding="utf-8", newline="") as f:
            converted = list(csv.reader(f))
        expected = [[shown(value) for value in row] for row in sheet.iter_rows(values_only=True)]
        # LibreOffice leaves out the empty cells at the end of a row.
        width = len(expected[0])
        converted = [row + [""] * (width - len(row)) for row in converted]
        assert converted == expected, (sheet.title, next((a, b) for a, b in zip(converted, expected) if a != b))
    shutil.rmtree(out)


def main():
    rollcard, generator, examples = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        ward = os.path.join(work, "ward")
        shutil.copytree(examples, ward)
        stake = os.path.join(work, "stake")
        os.mkdir(stake)
        subprocess.run([generator, "10000", stake, "5"], check=True)
        pieces = vcard.season(stake)
        counts = [check(ward, rollcard), check(stake, rollcard, pieces)]
    print(f"openpyxl and LibreOffice read {counts[0][0]} members and {counts[0][1]} households of the sample ward"
          f" and {counts[1][0]} members and {counts[1][1]} households of a seasoned 10,000-member stake: each"
          " says what the contact list says")


if __name__ == "__main__":
    main()
