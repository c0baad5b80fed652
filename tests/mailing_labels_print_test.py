#!/usr/bin/env python3
"""The mailing labels as they come out of the browsers people print with: Chromium and Firefox ESR, headless,
print ROLLCRDL.HTM to PDF at scale 100% with no margins and no headers or footers (print_driver/print.mjs), and
poppler reads every word back with its box. For the sample ward and a generated stake of about 2,000
households, on a US Letter sheet (5160) and an A4 one (L7160), with and without a first label and in both
orders:

- the PDF has as many pages as the console says sheets, each the sheet's paper;
- every word lies inside one label, at least 1 mm from its edges;
- every label holds exactly one household's lines, the ones the page means to print there, in the page's order,
  and in postal code order unless the surname order was asked for;
- every full sheet holds as many labels as the sheet has, and the first label leaves the earlier places empty.

A PNG of each document's first sheet is kept in the artefacts folder, for a person to look at.

Usage: mailing_labels_print_test.py ROLLCARD GENERATOR EXAMPLES_DIR WORK_DIR ARTEFACTS_DIR PRINT_DRIVER NPM_DIR
"""
import html
import html.parser
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

PT = {"in": 72.0, "mm": 72 / 25.4}
CLEARANCE_MM = 1.0


def find_browser(names):
    for name in names:
        if shutil.which(name):
            return shutil.which(name)
    raise SystemExit(f"none of {', '.join(names)} on PATH")


class Labels(html.parser.HTMLParser):
    """The sheets and labels that the page places: per sheet, each label's box in points and its lines."""

    def __init__(self, text):
        super().__init__()
        style = text[text.index("<style>"):text.index("</style>")]
        size = re.search(r"\.label \{[^}]*width: ([\d.]+)(in|mm); height: ([\d.]+)(in|mm)", style)
        paper = re.search(r"@page \{ size: ([\d.]+)(in|mm) ([\d.]+)(in|mm)", style)
        self.unit = size.group(2)
        self.size = (float(size.group(1)) * PT[self.unit], float(size.group(3)) * PT[self.unit])
        self.paper = (float(paper.group(1)) * PT[self.unit], float(paper.group(3)) * PT[self.unit])
        self.sheets = []
        self.depth = 0
        self.label_depth = None
        self.line = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag != "div":
            return
        self.depth += 1
        if attrs.get("class") == "sheet":
            self.sheets.append([])
        elif attrs.get("class") == "label":
            place = dict(re.findall(r"(left|top): ([\d.]+)", attrs["style"]))
            box = (float(place["left"]) * PT[self.unit], float(place["top"]) * PT[self.unit])
            self.sheets[-1].append({"box": box, "lines": []})
            self.label_depth = self.depth
        elif self.label_depth is not None:
            self.sheets[-1][-1]["lines"].append("")
            self.line = True

    def handle_endtag(self, tag):
        if tag != "div":
            return
        if self.depth == self.label_depth:
            self.label_depth = None
        self.line = None
        self.depth -= 1

    def handle_data(self, data):
        if self.line:
            self.sheets[-1][-1]["lines"][-1] += data


def printed_words(pdf):
    """Per page: its size and its words as (xMin, yMin, xMax, yMax, text)."""
    xhtml = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    root = ET.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", xhtml))
    pages = []
    for page in root.iter("{http://www.w3.org/1999/xhtml}page"):
        words = [(float(w.get("xMin")), float(w.get("yMin")), float(w.get("xMax")), float(w.get("yMax")), w.text or "")
                 for w in page.iter("{http://www.w3.org/1999/xhtml}word")]
        pages.append(((float(page.get("width")), float(page.get("height"))), words))
    return pages


def check(name, labels, pdf, per_sheet, first_label, first_place, sheets_said, by_postal_code, fail):
    pages = printed_words(pdf)
    if len(pages) != sheets_said or len(pages) != len(labels.sheets):
        fail(f"{name}: {len(pages)} pages, the console says {sheets_said} sheets, the page has {len(labels.sheets)}")
    clearance = CLEARANCE_MM * PT["mm"]
    width, height = labels.size
    printed_order = []
    for number, ((size, words), placed) in enumerate(zip(pages, labels.sheets), 1):
        # Firefox gives a page size in whole points: A4 is 596 by 842.
        if abs(size[0] - labels.paper[0]) > 1 or abs(size[1] - labels.paper[1]) > 1:
            fail(f"{name}: page {number} is {size}, not the sheet's {labels.paper}")
        full = number not in (1, len(pages))
        if full and len(placed) != per_sheet:
            fail(f"{name}: page {number} holds {len(placed)} labels, not {per_sheet}")
        if number == 1 and placed:
            expected = min(per_sheet - first_label + 1, sum(len(each) for each in labels.sheets))
            if len(placed) != expected:
                fail(f"{name}: the first sheet holds {len(placed)} labels from place {first_label}, not {expected}")
            corner = tuple(v * PT[labels.unit] for v in first_place)
            if max(abs(a - b) for a, b in zip(placed[0]["box"], corner)) > 0.01:
                fail(f"{name}: the first label is at {placed[0]['box']}, not at place {first_label} {corner}")
        found = [[] for _ in placed]
        for word in words:
            inside = [i for i, label in enumerate(placed)
                      if label["box"][0] + clearance <= word[0] and word[2] <= label["box"][0] + width - clearance
                      and label["box"][1] + clearance <= word[1] and word[3] <= label["box"][1] + height - clearance]
            if len(inside) != 1:
                fail(f"{name}: page {number}: word {word[4]!r} at {word[:4]} lies in {len(inside)} labels "
                     "at least 1 mm from their edges")
                continue
            found[inside[0]].append(word)
        for label, label_words in zip(placed, found):
            label_words.sort(key=lambda w: (round(w[1]), w[0]))
            text = " ".join(w[4] for w in label_words)
            meant = " ".join(" ".join(html.unescape(line).split()) for line in label["lines"])
            if text != meant:
                fail(f"{name}: page {number}: the label at {label['box']} prints {text!r}, not {meant!r}")
            printed_order.append(label["lines"])
    if by_postal_code:
        zips = [lines[2].split()[-1] for lines in printed_order if lines[2].split()]
        if zips != sorted(zips):
            fail(f"{name}: labels not in postal code order")
    return len(printed_order)


def main():
    rollcard, generate, examples, work, artefacts, driver, npm = map(os.path.abspath, sys.argv[1:8])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(artefacts, exist_ok=True)
    # The driver is run from beside the modules it imports.
    shutil.copy(driver, os.path.join(npm, "print.mjs"))
    ward = os.path.join(work, "ward")
    shutil.copytree(examples, ward)
    stake = os.path.join(work, "stake")
    os.makedirs(stake)
    subprocess.run([generate, "13000", stake, "5"], check=True, stdout=subprocess.DEVNULL)
    # The sample ward with a street address of the field's whole 40 characters and a head's given names too long
    # for one line with the household's names: a label cut with "…" and one with the short name.
    awkward = os.path.join(work, "awkward")
    shutil.copytree(examples, awkward)
    with open(os.path.join(awkward, "MEMOUT.DAT"), "rb") as f:
        lines = f.read().split(b"\n")
    for i, line in enumerate(lines):
        if line[20:60].startswith(b"Abernathy, Thomas"):
            lines[i] = line[:145] + b"12345 North Wandering Meadows Boulevard W" + line[185:]
        if line[20:60].startswith(b"Castellan, Marco"):
            lines[i] = line[:20] + b"Castellan, Maximiliano Bartholomew Augus" + line[60:]
    with open(os.path.join(awkward, "MEMOUT.DAT"), "wb") as f:
        f.write(b"\n".join(lines))
    # name, folder, settings, labels per sheet, first label and its place on the sheet (the maker's figures, in
    # the sheet's unit), in postal code order
    documents = [
        ("ward-5160", ward, "", 30, 1, (0.1875, 0.5), True),
        ("ward-L7160", ward, "label sheet = L7160\r\nfirst label = 5\r\nlabel order = surname\r\n"
                             "label outlines = yes\r\n", 21, 5, (7.25 + 66.04, 15.15 + 38.1), False),
        ("stake-5160", stake, "first label = 29\r\n", 30, 29, (0.1875 + 2.75, 0.5 + 9), True),
        ("stake-L7160", stake, "label sheet = l7160\r\n", 21, 1, (7.25, 15.15), True),
        ("awkward-L7160", awkward, "label sheet = L7160\r\n", 21, 1, (7.25, 15.15), True),
    ]
    failures = []
    fail = failures.append
    prepared = []
    for name, folder, settings, per_sheet, first_label, first_place, by_postal_code in documents:
        folder_copy = os.path.join(work, name)
        shutil.copytree(folder, folder_copy)
        with open(os.path.join(folder_copy, "ROLLCARD.INI"), "w", newline="") as f:
            f.write(settings)
        run = subprocess.run([rollcard, "/n", "/l"], cwd=folder_copy, capture_output=True)
        console = run.stdout.decode("utf-8", "replace")
        said = re.search(r"  (\d+) labels on (\d+) sheets", console)
        if run.returncode != 0 or not said or "Ignored line" in console:
            raise SystemExit(f"{name}: rollcard said {console!r} (status {run.returncode})")
        if name.startswith("awkward") and "  1 labels shortened\n" not in console:
            raise SystemExit(f"{name}: rollcard said {console!r}, not that a label was shortened")
        page = os.path.join(folder_copy, "ROLLCRDL.HTM")
        with open(page, encoding="utf-8") as f:
            labels = Labels(f.read())
        prepared.append((name, page, labels, per_sheet, first_label, first_place, int(said.group(1)),
                         int(said.group(2)), by_postal_code))
    for engine, names in (("chromium", ("chromium", "chromium-browser", "google-chrome")),
                          ("firefox", ("firefox-esr", "firefox"))):
        executable = find_browser(names)
        command = ["node", os.path.join(npm, "print.mjs"), engine, executable, os.path.join(work, f"profile-{engine}")]
        for name, page, *_ in prepared:
            command += [page, os.path.join(work, f"{name}-{engine}.pdf")]
        subprocess.run(command, check=True, timeout=600)
        for name, page, labels, per_sheet, first_label, first_place, count, sheets, by_postal_code in prepared:
            pdf = os.path.join(work, f"{name}-{engine}.pdf")
            printed = check(f"{name} in {engine}", labels, pdf, per_sheet, first_label, first_place, sheets,
                            by_postal_code, fail)
            if printed != count:
                fail(f"{name} in {engine}: {printed} labels printed, the console says {count}")
            subprocess.run(["pdftoppm", "-r", "60", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
                            os.path.join(artefacts, f"labels-{name}-{engine}")], check=True)
            print(f"{name} in {engine}: {count} labels on {sheets} sheets")
    for failure in failures[:50]:
        print("FAIL:", failure)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("mailing labels print right in Chromium and Firefox")
    return 0


if __name__ == "__main__":
    sys.exit(main())
