#!/usr/bin/env python3
"""The printable pages as people get them: Chromium and Firefox ESR, headless, print each page to PDF on US
Letter and on A4 (print_driver/print.mjs, through puppeteer-core), and Firefox a second time as its print dialog
does by default, with its own header (title, file URL) and footer ("1 of 5", date). poppler reads every word back
with its box, and the checks look at what is on paper against what the page's HTML means to show. For the member
directory, the birthday list, the callings list and the teaching routes of the sample ward (with a household
withheld) and of a generated stake of about 2,000 households, the directory of a stake of 315 households, the
change report and the contents page, per engine and paper:

- every heading, household block and table row appears once and in the page's order (blocks in the cells of a
  table row by row); no block is split unless it starts a column and is still taller than one, no table row is
  cut, and a table that goes on over a page starts that page with its header rows;
- no heading stands alone at a page's foot: what follows it starts on the same page;
- the first sheet holds the title and the first section; every later section starts a sheet of its own unless
  it has the class "flow";
- every page names its section at its top: in Chromium the margin box at the top left, and "Page N of M" with the
  day it was printed at the foot; in Firefox, which draws no margin boxes, the first line of the page's body (the
  running row of the table that the page goes on with, the section's heading, or a kept group's heading);
- no word reaches past the right margin, and no "file:" path or .HTM name is printed;
- with Firefox's header and footer, the page's own words stay where they were and none of Firefox's words
  overlaps one of them;
- the directory of the 315-household stake takes at most 70% of the sheets it took before the denser layout, and
  the sample ward's birthday list at most 4 sheets;
- with ROLLCARD.INI's "units =" naming one unit of the stake, no other unit's name is on any shared page.

A PNG of the first two sheets of each document, engine and paper is kept in the artefacts folder, so that a
person can look at them.

Usage: printed_pages_test.py ROLLCARD GENERATOR EXAMPLES_DIR WORK_DIR ARTEFACTS_DIR PRINT_DRIVER NPM_DIR
"""
import collections
import concurrent.futures
import functools
import glob
import html.parser
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

MM = 72 / 25.4
XHTML = "{http://www.w3.org/1999/xhtml}"
BIRTH_DATE = re.compile(r"\b\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4}\b")
YEAR = re.compile(r"\b(18|19|20)\d\d\b")
# The print modes of print.mjs, each with the browsers it may run; firefox-headers is Firefox with the print
# dialog's default header and footer.
MODES = {"chromium": ("chromium", "chromium-browser", "google-chrome"), "firefox": ("firefox-esr", "firefox"),
         "firefox-headers": ("firefox-esr", "firefox")}
PAPERS = ("letter", "a4")
# The member directory of the 315-household stake in Chromium before the denser layout, as the pages were then
# (two columns of households, 9 to 9.5 on a page): 37 sheets on Letter and 35 on A4. It must now take at most 70%.
DIRECTORY_SHEETS_BEFORE = {"letter": 37, "a4": 35}
DENSER = 0.7
BIRTHDAY_SHEETS = 4  # the sample ward's birthday list, at most
PIECE_GAP = 6  # points between two words of a line that part it into pieces, such as two columns' texts
NARROWEST_COLUMN = 25 * MM  # blocks that begin closer than this apart stand in one column (a list's indent)
SLACK = 1.0  # points: a word's box may pass a margin by this much (rounding, a glyph's overhang)


def find_browser(names):
    for name in names:
        if shutil.which(name):
            return shutil.which(name)
    raise SystemExit(f"none of {', '.join(names)} on PATH")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def words(text):
    return text.split()


def page_margins(text):
    """The page's own margins, from its first @page rule, in millimetres (a third figure is the bottom, the left is
    the right's)."""
    margins = re.search(r"@page \{\s*margin: ([\d.]+)mm ([\d.]+)mm ([\d.]+)mm;", text)
    return {"top": float(margins[1]), "right": float(margins[2]), "bottom": float(margins[3])}


def text_ends(texts, i, expected):
    """The last printed line of `expected` when it begins at line i (a long text wraps), else None."""
    joined = ""
    for j in range(i, len(texts)):
        joined = texts[j] if j == i else joined + " " + texts[j]
        if joined == expected:
            return j
        if not expected.startswith(joined + " "):
            return None
    return None


def pdf_words(pdf):
    """Per page: its size and its words as (xMin, yMin, xMax, yMax, text)."""
    root = ET.fromstring(run("pdftotext", "-bbox", pdf, "-"))
    pages = []
    for page in root.iter(XHTML + "page"):
        found = [(float(w.get("xMin")), float(w.get("yMin")), float(w.get("xMax")), float(w.get("yMax")), w.text or "")
                 for w in page.iter(XHTML + "word")]
        pages.append(((float(page.get("width")), float(page.get("height"))), found))
    return pages


def column_lefts(boxes, starts):
    """Where a page's columns begin: the left edges of the lines that begin a block (`starts`: the blocks' first
    lines by their first word), as pieces of a line apart from their neighbours by more than a word's space."""
    rows = collections.defaultdict(list)
    for box in boxes:
        rows[round(box[1])].append(box)
    lefts = set()
    for row in rows.values():
        row.sort()
        piece = [row[0]]
        for box in row[1:] + [None]:
            if box is not None and box[0] - piece[-1][2] <= PIECE_GAP:
                piece.append(box)
                continue
            text = " ".join(w[4] for w in piece)
            if any(start.startswith(text) for start in starts.get(piece[0][4], ())):
                lefts.add(round(piece[0][0]))
            piece = [box]
    merged = []
    for x in sorted(lefts):
        if not merged or x - merged[-1] >= NARROWEST_COLUMN:
            merged.append(x)
    return merged


class Printed:
    """The PDF as text lines in reading order: page, then column, then from the top. The band above the top margin
    is the page's header and the band below the bottom margin its footer; with `starts`, the first lines of the
    page's blocks, each page's body is parted into columns where those lines begin."""

    def __init__(self, pdf, margins, starts=()):
        self.sheets = pdf_words(pdf)
        self.pages = len(self.sheets)
        self.header, self.footer, self.lines = {}, {}, []
        self.first_line = {}
        by_first_word = collections.defaultdict(list)
        for start in starts:
            by_first_word[start.split(" ", 1)[0]].append(start)
        for number, ((width, height), page_words) in enumerate(self.sheets, 1):
            top, bottom = margins["top"] * MM, height - margins["bottom"] * MM
            head, foot, body = [], [], []
            for box in page_words:
                centre = (box[1] + box[3]) / 2
                (head if centre < top else foot if centre > bottom else body).append(box)
            self.header[number] = " ".join(w[4] for w in sorted(head))
            self.footer[number] = " ".join(w[4] for w in sorted(foot))
            edges = [x - SLACK for x in column_lefts(body, by_first_word)[1:]] if starts else []
            by_column = collections.defaultdict(list)
            for box in body:
                by_column[sum(1 for e in edges if box[0] >= e)].append(box)
            self.first_line[number] = len(self.lines)
            for column in sorted(by_column):
                line = None
                for x0, y0, x1, y1, word in sorted(by_column[column], key=lambda w: (w[1], w[0])):
                    # A word whose top lies above the middle of the line's first word belongs to that line.
                    if line and y0 < (line["y0"] + line["y1"]) / 2:
                        line["words"].append((x0, word))
                        continue
                    line = {"page": number, "column": column, "y0": y0, "y1": y1, "words": [(x0, word)]}
                    self.lines.append(line)
        for line in self.lines:
            line["x0"] = min(x for x, _ in line["words"])
            line["words"] = [word for _, word in sorted(line["words"])]
            line["text"] = " ".join(line["words"])

    def text(self):
        return "\n".join(" ".join(w[4] for w in page_words) for _, page_words in self.sheets)


def check_margins(printed, margins, fail, strays=True):
    """No word reaches past the right margin, and no path or .HTM name is printed (unless the page lists files)."""
    for number, ((width, _), page_words) in enumerate(printed.sheets, 1):
        limit = width - margins["right"] * MM + SLACK
        past = [w for w in page_words if w[2] > limit]
        if past:
            fail(f"page {number}: {past[0][4]!r} reaches {past[0][2]:.1f} pt, past the right margin at "
                 f"{limit - SLACK:.1f} pt ({len(past)} words)")
    lowered = printed.text().lower()
    for stray in ("file:", ".htm") if strays else ("file:",):
        if stray in lowered:
            fail(f"{stray!r} is printed on a page")


def check_feet(printed, fail):
    """Chromium's margin boxes: "Page N of M" and the day at every page's foot."""
    for number in range(1, printed.pages + 1):
        want = f"Page {number} of {printed.pages}"
        foot = printed.footer.get(number, "")
        if want not in foot or "Printed " not in foot:
            fail(f"page {number}: the foot reads {foot!r}, not {want!r} and the date")


class Page(html.parser.HTMLParser):
    """What a page means to show: its title, margins, the texts of its header, and per section its name, whether
    it flows on from the one before, and its items in order, each a dict with its "kind": a "heading" (h2 or h3,
    with its "text"), a "text" (a paragraph), a "block" (a household of the directory: its "lines"; in a table's
    cell, its "cell": the table and row), or a "table" (its "header" words, all of its head's cells, and its
    "rows", each the words of its cells). Every item has the "running" name of the table it stands in (the
    head's row of class "running"), or None."""

    def __init__(self, text):
        super().__init__()
        self.margins = page_margins(text)
        self.title = re.search(r"<title>(.*?)</title>", text)[1]
        self.head_texts, self.sections = [], []
        self._text = None  # the text being gathered, or None
        self._block = self._table = self._row = None
        self._tables = 0
        self._in_head = self._running_row = False
        self.feed(text)
        # Households that share one cell stand in the cell's columns, read column by column as the page's own;
        # only a cell of one household is a place in a table read row by row.
        per_cell = collections.Counter(item["cell"] for section in self.sections for item in section["items"]
                                       if item["kind"] == "block" and item["cell"] is not None)
        for section in self.sections:
            for item in section["items"]:
                if item["kind"] == "block" and per_cell[item["cell"]] > 1:
                    item["cell"] = None

    def _items(self):
        return self.sections[-1]["items"]

    def _running(self):
        return self._table["running"] if self._table is not None else None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        classes = (attrs.get("class") or "").split()
        if tag == "section":
            self.sections.append({"name": None, "flow": "flow" in classes, "items": []})
        elif not self.sections:
            if tag in ("h1", "li", "p"):
                self._text = []
            return
        if tag == "div" and "household" in classes:
            self._block = {"kind": "block", "lines": [], "running": self._running(), "cell": None}
            if self._table is not None:
                self._table["layout"] = True  # a table that places households, not one of rows
                self._block["cell"] = (self._table["number"], self._table["row_number"])
            self._items().append(self._block)
        elif tag == "table":
            self._tables += 1
            self._table = {"kind": "table", "header": [], "rows": [], "running": None, "layout": False,
                           "number": self._tables, "row_number": 0}
            self._items().append(self._table)
        elif tag == "thead":
            self._in_head = True
        elif tag == "tr" and self._table is not None:
            self._row = []
            self._table["row_number"] += 1
            self._running_row = self._in_head and "running" in classes
        elif tag in ("h2", "h3", "p", "li", "th", "td"):
            self._text = []
        elif tag in ("br", "span") and self._text is not None:
            # A line break, or the next part of a line, such as a birthday; an isolated name (<bdi>) is inline text.
            self._text.append(" ")

    def handle_endtag(self, tag):
        if not self.sections:
            if tag in ("h1", "li", "p") and self._text is not None:
                self.head_texts.append(" ".join("".join(self._text).split()))
                self._text = None
            return
        if tag in ("h2", "h3", "p", "li", "th", "td") and self._text is not None:
            text = " ".join("".join(self._text).split())
            self._text = None
            if tag == "h2" and self.sections[-1]["name"] is None:
                self.sections[-1]["name"] = text
            if self._block is not None:
                self._block["lines"].append(text)
            elif tag == "th" and self._table is not None:
                if self._running_row:
                    self._table["running"] = text
                self._table["header"] += words(text)
            elif tag == "td" and self._row is not None:
                self._row.append(text)
            elif tag in ("h2", "h3"):
                self._items().append({"kind": "heading", "text": text, "running": self._running(),
                                      "level": int(tag[1])})
            elif tag == "p" and self._table is None and text:
                self._items().append({"kind": "text", "text": text, "running": None})
        elif tag == "ul" and self._block is not None:
            self._block = None  # the members' list ends a household's block
        elif tag == "thead":
            self._in_head = False
        elif tag == "tr" and self._row is not None:
            if self._row and not self._table["layout"] and not self._in_head:
                self._table["rows"].append(words(" ".join(self._row)))
            self._row = None
        elif tag == "table" and self._table is not None:
            if self._table["layout"]:
                self._items().remove(self._table)
            self._table = None

    def handle_data(self, data):
        if self._text is not None:
            self._text.append(data)


class Checker:
    def __init__(self, name, page, printed, engine):
        self.name, self.page, self.printed, self.engine, self.faults = name, page, printed, engine, []
        self.lines = printed.lines
        self.texts = [line["text"] for line in self.lines]
        self.by_first_word = collections.defaultdict(list)
        for i, text in enumerate(self.texts):
            self.by_first_word[text.split(" ", 1)[0]].append(i)
        self.owner = {}  # line index: the item printed there, with its section
        # The next printed line to look at: the first after the page's header, which ends with the printing date.
        self.at = next((i + 1 for i, text in enumerate(self.texts) if text.startswith("Printed ")), 0)
        self.last_cell = None  # the place and cell of the last household block found in a table

    def fail(self, fault):
        self.faults.append(fault)

    def text_ends(self, i, expected):
        return text_ends(self.texts, i, expected)

    def claim(self, item, section, first, last, content=None):
        for k in range(first, last + 1):
            self.owner.setdefault(k, (item, section))
        item["first"], item["last"] = first, last
        item["content"] = first if content is None else content

    def find_text(self, expected):
        """Finds `expected` from the current line on: its first and last printed lines."""
        for i in range(self.at, len(self.texts)):
            end = self.text_ends(i, expected)
            if end is not None:
                return i, end
        return None

    def row_lines(self, i, row, header_lines=()):
        """The printed lines of a table row that begins at line i, as its words are used up (a cell's text may
        wrap); a repeated header between them means the row was cut."""
        need = collections.Counter(row)
        used = []
        j = i
        while need and j < len(self.lines):
            if used and self.texts[j] in header_lines:
                j += 1
                continue
            have = collections.Counter(self.lines[j]["words"])
            if any(have[w] > need[w] for w in have):
                break
            need -= have
            used.append(j)
            j += 1
        return used if not need else None

    def page_of(self, i):
        return self.lines[i]["page"]

    def check(self, birth_years_allowed):
        for number, section in enumerate(self.page.sections):
            for item in section["items"]:
                getattr(self, "check_" + item["kind"])(item, section)
                if item is section["items"][0] and "first" in item:
                    self.check_section_start(number, section, item)
            self.check_strays(section)
        self.check_tops()
        body = "\n".join(t for t in self.texts if not t.startswith("Printed "))
        if birth_years_allowed == "never":
            if YEAR.search(body):
                self.fail(f"a year is printed: {YEAR.search(body)[0]}")
        elif birth_years_allowed in (True, False) and birth_years_allowed != bool(BIRTH_DATE.search(body)):
            self.fail(f"{'no' if birth_years_allowed else 'a'} birth year is printed")

    def check_section_start(self, number, section, item):
        start = item["first"]
        section["page"] = self.page_of(start)
        if number == 0:
            if section["page"] != 1:
                self.fail(f"page 1 holds only the title: the first section {section['name']!r} begins on page "
                          f"{section['page']}")
        elif not section["flow"] and start > 0 and self.page_of(start - 1) == section["page"]:
            self.fail(f"page {section['page']}: section {section['name']!r} does not start a sheet")

    def check_strays(self, section):
        """No heading stands alone at a page's foot: what follows it begins on its page."""
        items = section["items"]
        for item, after in zip(items, items[1:]):
            if item["kind"] == "heading" and "last" in item and "content" in after:
                if self.page_of(item["last"]) != self.page_of(after["content"]):
                    self.fail(f"page {self.page_of(item['last'])}: heading {item['text']!r} stands alone at the foot, "
                              f"what follows it is on page {self.page_of(after['content'])}")

    def check_heading(self, item, section):
        found = self.find_text(item["text"])
        if found is None:
            self.fail(f"heading {item['text']!r} is missing or out of order")
            return
        self.claim(item, section, *found)
        self.at = found[1] + 1

    def check_text(self, item, section):
        """A paragraph, such as a note that a month has no birthdays."""
        found = self.find_text(item["text"])
        if found is None:
            self.fail(f"the text {item['text']!r} is missing or out of order")
            return
        self.claim(item, section, *found)
        self.at = found[1] + 1

    def top_of_column(self, i):
        line = self.lines[i]
        return i == 0 or (self.lines[i - 1]["page"], self.lines[i - 1]["column"]) != (line["page"], line["column"])

    def check_block(self, item, section):
        lines = item["lines"]
        heading, last = lines[0], lines[-1]
        starts = [i for i in self.by_first_word[heading.split(" ", 1)[0]] if self.text_ends(i, heading) is not None]
        if len(starts) != 1:
            self.fail(f"household {heading!r} appears {len(starts)} times")
        if item["cell"] is None:
            first = self.find_text(heading)
        else:
            # Households in a table's cells are read row by row: found anywhere, their order checked by place.
            first = next(((i, self.text_ends(i, heading)) for i in starts), None)
        if first is None:
            self.fail(f"household {heading!r} is missing or out of order")
            return
        saved, self.at = self.at, first[1] + 1
        # The last line by its words: a member's name that wraps beside the birthday interleaves their words.
        final = (lambda used: used and (used[0], used[-1]))(self.find_row(words(last))) if len(lines) > 1 else first
        self.at = saved
        if final is None:
            self.fail(f"household {heading!r}: its last line {last!r} is missing")
            return
        a, b = self.lines[first[0]], self.lines[final[1]]
        if (a["page"], a["column"]) != (b["page"], b["column"]) and not self.top_of_column(first[0]):
            self.fail(f"household {heading!r} is split: page {a['page']} column {a['column'] + 1} to page "
                      f"{b['page']} column {b['column'] + 1}")
        self.claim(item, section, first[0], final[1])
        if item["cell"] is None:
            self.at = final[1] + 1
            return
        place = (a["page"], a["y0"], a["x0"])
        if self.last_cell is not None:
            cell, (page, y0, x0) = self.last_cell
            if cell == item["cell"]:
                in_row = place[0] == page and abs(place[1] - y0) <= 2 and place[2] > x0
            else:
                in_row = place[0] > page or (place[0] == page and place[1] > y0 + 2)
            if not in_row:
                self.fail(f"page {a['page']}: household {heading!r} is out of order in its table")
        self.last_cell = (item["cell"], place)

    def find_row(self, row, header_lines=()):
        """The printed lines of `row`, the first that can be from the current line on."""
        return next((u for i in range(self.at, len(self.lines)) if self.lines[i]["words"][:1] == row[:1]
                     and (u := self.row_lines(i, row, header_lines))), None)

    def check_table(self, item, section):
        found = self.find_row(item["header"])
        if found is None:
            self.fail(f"table header {' '.join(item['header'])!r} is missing or out of order")
            return
        header_lines = [self.texts[k] for k in found]
        self.at = found[-1] + 1
        first_row = None
        for row in item["rows"]:
            used = self.find_row(row, header_lines)
            if used is None:
                self.fail(f"table row {' '.join(row)!r} is missing or out of order")
                continue
            first_row = used[0] if first_row is None else first_row
            pages = {self.lines[k]["page"] for k in used}
            if len(pages) > 1:
                self.fail(f"page {min(pages)}: table row {' '.join(row)!r} is cut across pages {sorted(pages)}")
            first = self.lines[used[0]]
            if first["page"] != self.lines[self.at - 1]["page"]:
                # The row opens a new page: the table's header must come first on it.
                top = self.printed.first_line[first["page"]]
                if self.texts[top] != header_lines[0]:
                    self.fail(f"page {first['page']} goes on with a table without its header "
                              f"{header_lines[0]!r}: it begins {self.texts[top]!r}")
            self.at = used[-1] + 1
        self.claim(item, section, found[0], self.at - 1, first_row)

    def check_tops(self):
        """Every page names its section at its top: in Chromium the margin box, in Firefox its body's first line."""
        for number in range(1, self.printed.pages + 1):
            start = self.printed.first_line[number]
            end = self.printed.first_line.get(number + 1, len(self.lines))
            owned = next((k for k in range(start, end) if k in self.owner), None)
            if owned is None:
                continue
            item, section = self.owner[owned]
            names = {section["name"], item["running"]} - {None}
            if self.engine == "chromium":
                if number == 1:
                    names.add(self.page.title)
                top = self.printed.header.get(number, "")
                if top not in names:
                    self.fail(f"page {number}: the top left reads {top!r}, not {' or '.join(sorted(names))!r}")
            elif number > 1:
                top = self.texts[start]
                heading_on_top = item["kind"] == "heading" and item["first"] == start
                if not heading_on_top and top != item["running"]:
                    want = item["running"] or f"a running row naming {section['name']}"
                    self.fail(f"page {number}: its first line reads {top!r}, not {want!r}")


def check(name, html_path, pdf, engine, birth_years_allowed):
    with open(html_path, encoding="utf-8") as f:
        page = Page(f.read())
    starts = [item["lines"][0] for s in page.sections for item in s["items"] if item["kind"] == "block"]
    printed = Printed(pdf, page.margins, starts)
    checker = Checker(name, page, printed, engine)
    checker.check(birth_years_allowed)
    check_margins(printed, page.margins, checker.fail)
    if engine == "chromium":
        check_feet(printed, checker.fail)
    items = collections.Counter(item["kind"] for s in page.sections for item in s["items"])
    rows = sum(len(item["rows"]) for s in page.sections for item in s["items"] if item["kind"] == "table")
    summary = (f"{printed.pages} pages, {len(page.sections)} sections, {items['block']} blocks, "
               f"{items['table']} tables of {rows} rows")
    return printed.pages, checker.faults, summary


PARTS = {"Moved in": "households moved in", "Moved out": "households moved out", "New members": "new members",
         "Members no longer listed": "members no longer listed", "Changed": "changes",
         "Callings begun": "callings begun", "Callings ended": "callings ended",
         "Teaching assignments changed": "teaching assignments changed",
         "Members not matched": "members not matched"}


class ChangePage(html.parser.HTMLParser):
    """The change report as it means to be read: its summary (the tables before the first unit: rows of a part
    and its count, or a row per unit with a column per part), and per unit its parts, each a list of blocks of
    lines (a household's heading and lines, or a calling's one line), and the running rows of its tables."""

    def __init__(self, text):
        super().__init__()
        self.summary_rows, self.units = [], []
        self._line, self._block, self._row = None, None, None
        self._running_row = False
        self.margins = page_margins(text)
        self.feed(text)
        self.units = [unit for unit in self.units if unit["parts"]]
        self.summary, self.per_unit = self._counts()

    def _counts(self):
        """The summary's totals per part, and per unit name its counts per part."""
        totals, per_unit = {}, {}
        kinds = None
        for row in self.summary_rows:
            if row[0] in PARTS and len(row) == 2 and row[1].isdigit():
                totals[row[0]] = int(row[1])
            elif any(cell in PARTS for cell in row[1:]) and kinds is None:
                kinds = row
            elif kinds is not None and len(row) == len(kinds) and all(c.isdigit() for c in row[1:] if c):
                counts = {kind: int(c or 0) for kind, c in zip(kinds[1:], row[1:]) if kind in PARTS}
                per_unit[row[0]] = counts
        if per_unit and not totals:
            named = {unit["name"] for unit in self.units}
            units = [counts for name, counts in per_unit.items() if name in named]
            extra = [counts for name, counts in per_unit.items() if name not in named]
            # A row that names no unit is the totals'; without one, the units' rows add up.
            totals = extra[-1] if extra else {k: sum(c[k] for c in units) for k in (units[0] if units else {})}
        return totals, per_unit

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        classes = (attrs.get("class") or "").split()
        if tag == "section":
            self.units.append({"name": None, "parts": [], "flow": "flow" in classes, "running": set()})
        elif tag == "tr":
            self._row = []
            self._running_row = "running" in classes
        elif tag in ("th", "td") and self._row is not None and self._block is None:
            self._line = []
        elif tag == "h2" and self.units:
            self._line = []
        elif tag == "h3" and self.units:
            self.units[-1]["parts"].append({"name": None, "blocks": []})
            self._line = []
        elif tag == "div" and "household" in classes and self.units and self.units[-1]["parts"]:
            self._block = []
            self.units[-1]["parts"][-1]["blocks"].append(self._block)
        elif tag == "ul" and "lines" in classes and self.units and self.units[-1]["parts"]:
            self._block = "lines"
        elif tag in ("h4", "p", "li") and self._block is not None:
            if self._block == "lines":
                self.units[-1]["parts"][-1]["blocks"].append([])
            self._line = []
        elif tag in ("br", "span") and self._line is not None:
            self._line.append(" ")  # the next part of a line, such as a birthday; <bdi> is inline text

    def handle_endtag(self, tag):
        text = " ".join("".join(self._line).split()) if self._line is not None else None
        if tag in ("th", "td") and self._row is not None and text is not None and self._block is None:
            self._row.append(text)
            if self._running_row and self.units:
                self.units[-1]["running"].add(text)
        elif tag == "tr" and self._row is not None:
            if self._row and not self._running_row and (not self.units or not self.units[-1]["parts"]):
                self.summary_rows.append(self._row)
            self._row = None
        elif tag == "h2" and self.units and text is not None:
            self.units[-1]["name"] = self.units[-1]["name"] or text
        elif tag == "h3" and self.units and text is not None:
            self.units[-1]["parts"][-1]["name"] = text
        elif tag in ("h4", "p", "li") and text is not None and self._block is not None:
            blocks = self.units[-1]["parts"][-1]["blocks"]
            blocks[-1].append(text)
        elif (tag == "div" and self._block not in (None, "lines")) or (tag == "ul" and self._block == "lines"):
            self._block = None
        if tag in ("th", "td", "h2", "h3", "h4", "p", "li"):
            self._line = None

    def handle_data(self, data):
        if self._line is not None:
            self._line.append(data)


def check_changes(name, html_path, pdf, engine, console, expected):
    """The change report on paper: each block whole, its heading and last line on one page and in one column
    (a unit's parts each have columns of their own, so blocks are found by their lines, not by reading order),
    each unit under its name and a part's heading on the page of its first block, on a sheet of its own unless it
    flows, every page named, the summary's counts those of the parts and of the console and on the first sheet,
    and `expected`, pairs of a part and a block's heading, in their parts."""
    with open(html_path, encoding="utf-8") as f:
        page = ChangePage(f.read())
    faults = []
    starts = [block[0] for unit in page.units for part in unit["parts"] for block in part["blocks"]]
    printed = Printed(pdf, page.margins, starts)
    texts = [line["text"] for line in printed.lines]
    used = set()
    blocks = 0
    unit_of = {}  # page: the unit its first block belongs to
    last_page = 1
    for u, unit in enumerate(page.units):
        for p, part in enumerate(unit["parts"]):
            for k, block in enumerate(part["blocks"]):
                blocks += 1
                start = next((i for i in range(len(texts)) if i not in used and printed.lines[i]["page"] >= last_page
                              and text_ends(texts, i, block[0]) is not None), None)
                if start is None:
                    faults.append(f"{part['name']}: {block[0]!r} is missing")
                    continue
                first = printed.lines[start]
                place = (first["page"], first["column"])
                end = next((e for i in range(start, len(texts))
                            if (printed.lines[i]["page"], printed.lines[i]["column"]) == place
                            and (e := text_ends(texts, i, block[-1])) is not None), None)
                if end is None:
                    faults.append(f"page {first['page']}: {block[0]!r}: its last line {block[-1]!r} is not in its "
                                  "page and column")
                    continue
                used.update(range(start, end + 1))
                unit_of.setdefault(first["page"], unit)
                last_page = first["page"]
                if k != 0:
                    continue
                # A unit's name and a part's heading stand on the page of the part's first block.
                before = [line["text"] for line in printed.lines[:start] if line["page"] == first["page"]]
                for heading in ([unit["name"]] if p == 0 else []) + [part["name"]]:
                    if heading not in before:
                        faults.append(f"page {first['page']}: {block[0]!r} of {unit['name']!r} is not under its "
                                      f"heading {heading!r}, which stands alone on an earlier page")
                if p == 0 and u > 0 and not unit["flow"] and before[:2] != [unit["name"], part["name"]]:
                    faults.append(f"page {first['page']}: unit {unit['name']!r} does not start its sheet: "
                                  f"{before[:3]} come first")
    if page.units and page.units[0]["name"] not in texts[:printed.first_line.get(2, len(texts))]:
        faults.append(f"page 1 holds only the title and the summary: {page.units[0]['name']!r} is not on it")
    current = None
    for number in range(1, printed.pages + 1):
        current = unit_of.get(number, current)
        if current is None:
            continue
        names = {current["name"], *current["running"]} | {part["name"] for part in current["parts"]}
        if engine == "chromium":
            # The units flow, so they have no named pages: the box names the report, and the running row the unit.
            if (number > 1 and printed.header.get(number) not in names
                    and texts[printed.first_line[number]] not in names):
                faults.append(f"page {number}: neither the top left ({printed.header.get(number)!r}) nor the first "
                              f"line ({texts[printed.first_line[number]]!r}) names {current['name']!r}")
        elif number > 1 and texts[printed.first_line[number]] not in names:
            faults.append(f"page {number}: its first line reads {texts[printed.first_line[number]]!r}, "
                          f"not {current['name']!r}")
    check_margins(printed, page.margins, faults.append)
    if engine == "chromium":
        check_feet(printed, faults.append)
    if BIRTH_DATE.search("\n".join(texts)):
        faults.append(f"a birth year is printed: {BIRTH_DATE.search(chr(10).join(texts))[0]}")
    counted = collections.Counter()
    per_unit = collections.defaultdict(collections.Counter)
    for unit in page.units:
        for part in unit["parts"]:
            if part["name"] in ("Moved in", "Moved out"):
                n = len(part["blocks"])
            else:
                heading = 0 if part["name"].startswith("Callings") else 1
                n = sum(len(block) - heading for block in part["blocks"])
            counted[part["name"]] += n
            per_unit[unit["name"]][part["name"]] += n
    first_sheet = printed.text().split("\n")[0]
    for part, count in page.summary.items():
        if counted[part] != count:
            faults.append(f"the summary counts {count} for {part!r}, the parts {counted[part]}")
        if f"\n  {count} {PARTS[part]}\n" not in console:
            faults.append(f"the console does not count {count} {PARTS[part]}")
        if part not in first_sheet or str(count) not in first_sheet.split():
            faults.append(f"page 1 lacks the count of {part!r}")
    for unit_name, counts in page.per_unit.items():
        for part, count in counts.items():
            if unit_name in per_unit and per_unit[unit_name][part] != count:
                faults.append(f"the summary counts {count} for {part!r} in {unit_name!r}, its parts "
                              f"{per_unit[unit_name][part]}")
    for part_name, heading in expected:
        if not any(part["name"] == part_name and any(block[0] == heading for block in part["blocks"])
                   for unit in page.units for part in unit["parts"]):
            faults.append(f"{heading!r} is not under {part_name!r}")
    return printed.pages, faults, f"{printed.pages} pages, {len(page.units)} units, {blocks} blocks"


REPORTS = 11  # that /a writes, each linked from the contents page


def check_contents(name, html_path, pdf, engine):
    with open(html_path, encoding="utf-8") as f:
        text = f.read()
    faults = []
    folder = os.path.dirname(html_path)
    links = re.findall(r'<a href="([^"]*)">', text)
    if len(links) != REPORTS:
        faults.append(f"{len(links)} links, not one for each of the {REPORTS} reports")
    for link in links:
        if "/" in link or "\\" in link or not os.path.isfile(os.path.join(folder, link)):
            faults.append(f"the link {link!r} names no file beside the page")
    margins = page_margins(text)
    printed = Printed(pdf, margins)
    title = re.search(r"<title>(.*?)</title>", text)[1]
    if printed.pages != 1:
        faults.append(f"it prints on {printed.pages} sheets, not one")
    if engine == "chromium":
        check_feet(printed, faults.append)
        if printed.header.get(1) != title:
            faults.append(f"page 1: the top left reads {printed.header.get(1)!r}, not {title!r}")
    check_margins(printed, margins, faults.append, strays=False)
    flat = " ".join(printed.text().split())
    for report in re.findall(r"<tr><td>([^<]*)</td>", text):
        if report not in flat:
            faults.append(f"{report!r} is not on paper")
    return printed.pages, faults, f"{printed.pages} page, {len(links)} links"


def check_headers(plain_pdf, headers_pdf):
    """Firefox with its header and footer against Firefox without: the page's words where they were, and none
    of Firefox's own words (those the plain print lacks) overlapping one of them."""
    faults = []
    plain, headed = pdf_words(plain_pdf), pdf_words(headers_pdf)
    if len(plain) != len(headed):
        faults.append(f"{len(headed)} pages with Firefox's header and footer, {len(plain)} without")
    own_words = 0
    key = lambda w: (round(w[0], 1), round(w[1], 1), w[4])  # noqa: E731
    for number, ((_, page_words), (_, headed_words)) in enumerate(zip(plain, headed), 1):
        mine = collections.Counter(key(w) for w in page_words)
        theirs = []
        for w in headed_words:
            if mine[key(w)]:
                mine[key(w)] -= 1
            else:
                theirs.append(w)
        if +mine:
            faults.append(f"page {number}: the page's words moved under Firefox's header and footer: "
                          f"{sorted(+mine)[:3]}")
        own_words += len(theirs)
        for t in theirs:
            hit = next((w for w in page_words if t[0] < w[2] and w[0] < t[2] and t[1] < w[3] and w[1] < t[3]), None)
            if hit:
                faults.append(f"page {number}: Firefox's {t[4]!r} overlaps the page's {hit[4]!r} at "
                              f"{hit[0]:.0f},{hit[1]:.0f} pt")
    if not own_words:
        faults.append("Firefox printed no header or footer")
    return len(headed), faults, f"{len(headed)} pages, {own_words} words of Firefox's own"


def edit_ward(folder):
    """A month later in the sample ward: the Quills move away and June Fairweather moves in, Mateo is born to
    the Castellans and their phone is new, Wren Everly is no longer listed, Ivy Oakridge's birthday was put
    right, Maeve O'Connell takes over the Primary class and Ines Delgado is called to teach, and Thomas Lee
    Abernathy has a new home teacher."""
    def put(line, offset, width, text):
        line = line.ljust(offset + width)
        return line[:offset] + text.ljust(width)[:width] + line[offset + width:]

    def rewrite(name, change):
        path = os.path.join(folder, name)
        with open(path, newline="") as f:
            lines = [line for line in f.read().split("\r\n") if line]
        with open(path, "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in change(lines)))

    def members(lines):
        out = []
        for line in lines:
            name = line[20:60].rstrip()
            if name.startswith("Quill") or name == "Everly, Wren":
                continue
            if line[13:18] == "00103":
                line = put(line, 350, 20, "555-0199")
            if name == "Oakridge, Ivy":
                line = put(line, 318, 8, "20150306")
            out.append(line)
            if name == "Castellan, Lucia":
                out.append(put(put(put(put(line, 18, 2, "04"), 20, 40, "Castellan, Mateo"), 140, 5, "10034"),
                               318, 8, "20261102"))
        june = put(put(put(put(out[0], 13, 5, "00112"), 20, 40, "Fairweather, June"), 140, 5, "11201"),
                   145, 40, "3 Mill Lane")
        return out + [put(put(june, 350, 20, "555-0150"), 318, 8, "19880412")]

    def callings(lines):
        lines = [put(line, 69, 5, "10072") if line[30:35].rstrip() == "PRI" else line for line in lines]
        return lines + [put(put(put(lines[0], 30, 5, "RS"), 37, 30, "Relief Society Teacher"), 69, 5, "10032")]

    def teachers(lines):
        return [put(line, 89, 41, "Oakridge, Henry") if i == 1 else line for i, line in enumerate(lines)]

    rewrite("MEMOUT.DAT", members)
    rewrite("ORGOUT.DAT", callings)
    rewrite("HTVTOUT.DAT", teachers)


# Each page: its option, its file, and what it shows of birth dates: whole ones (True) or none (False), no year
# at all ("never"), or none to look for (None: the page shows no birthdays, and its numbers are no years).
PAGES = [("directory", ["/d"], "ROLLCRDD.HTM", False), ("birthdays", ["/b"], "ROLLCRDB.HTM", "never"),
         ("callings", ["/o"], "ROLLCRDO.HTM", None), ("routes", ["/t"], "ROLLCRDT.HTM", None)]
# The pages that show units, each limited by "units =".
SHARED = ("ROLLCRDD.HTM", "ROLLCRDB.HTM", "ROLLCRDO.HTM", "ROLLCRDT.HTM", "ROLLCRDM.HTM", "ROLLCARD.HTM")


def unit_names(folder):
    with open(os.path.join(folder, "UNITNAME.TXT"), encoding="utf-8") as f:
        return dict(line.rstrip("\r\n").split("\t", 1) for line in f if "\t" in line)


def prepare(rollcard, generate, examples, work):
    """Writes every page to check into `work`: a list of (name, stem, page, check) with check(name, page, pdf,
    engine) giving the page count, the faults and a summary; and the folder of the stake limited to one unit."""
    ward, stake, small = (os.path.join(work, name) for name in ("ward", "stake", "stake-315"))
    shutil.copytree(examples, ward)
    with open(os.path.join(ward, "WITHHELD.TXT"), "w") as f:
        f.write("# left out at their request\r\n1234\t102\r\n")
    for folder, members in ((stake, "13000"), (small, "2006")):
        os.makedirs(folder)
        subprocess.run([generate, members, folder, "5"], check=True, stdout=subprocess.DEVNULL)
    runs = [(f"{kind} of the {where}", kind + "-" + where.split()[-1], folder, options, path, years)
            for kind, options, path, years in PAGES for where, folder in (("sample ward", ward),
                                                                             ("generated stake", stake))]
    runs.append(("directory of the sample ward with /!", "directory-ward-sensitive", ward, ["/!", "/d"],
                 "ROLLCRDD.HTM", True))
    runs.append(("directory of the 315-household stake", "directory-315", small, ["/d"], "ROLLCRDD.HTM", False))
    pages = []
    for name, stem, folder, options, path, years in runs:
        subprocess.run([rollcard, *options], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        # A page of its own for each run: the sample ward's directory is written twice, with and without /!.
        page = os.path.join(work, stem + ".htm")
        shutil.copyfile(os.path.join(folder, path), page)
        pages.append((name, stem, page, functools.partial(check, birth_years_allowed=years)))

    # The change report: the sample ward kept, then an edited copy of it a month later; and the generated stake
    # against a copy of it a month later, for units and parts that fill pages.
    month, later = os.path.join(work, "month"), os.path.join(work, "stake-later")
    shutil.copytree(examples, month)
    os.utime(os.path.join(month, "MEMOUT.DAT"), (1795953600, 1795953600))  # 2026-11-29
    subprocess.run([rollcard, "/m"], cwd=month, check=True, stdout=subprocess.DEVNULL)
    edit_ward(month)
    os.utime(os.path.join(month, "MEMOUT.DAT"), (1797768000, 1797768000))  # 2026-12-20
    shutil.copytree(stake, later)
    subprocess.run([rollcard, "/m"], cwd=later, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([generate, "13000", later, "5", "--changed"], check=True, stdout=subprocess.DEVNULL)
    # The stake a month later with every page, limited to its second unit.
    limited = os.path.join(work, "stake-one-unit")
    shutil.copytree(later, limited)
    expected = [("Moved in", "Fairweather, June"), ("Moved out", "Quill, Beatrice"),
                ("New members", "Castellan, Marco & Ines"), ("Members no longer listed", "Everly, Nora"),
                ("Changed", "Oakridge, Henry & Alice"),
                ("Callings begun", "PRI-Primary Teacher: Abernathy, Clara \u2192 O'Connell, Maeve"),
                ("Teaching assignments changed", "Abernathy, Thomas Lee & Clara")]
    for name, stem, folder, want in (("change report of the sample ward", "changes", month, expected),
                                     ("change report of the generated stake", "changes-stake", later, [])):
        console = subprocess.run([rollcard, "/m"], cwd=folder, check=True, capture_output=True, text=True).stdout
        page = os.path.join(work, stem + ".htm")
        shutil.copyfile(os.path.join(folder, "ROLLCRDM.HTM"), page)
        pages.append((name, stem, page, functools.partial(check_changes, console=console, expected=want)))

    # The contents page beside every report of the sample ward a month on, printed where it lies, so that its
    # links are looked up beside it.
    every = os.path.join(work, "every")
    shutil.copytree(month, every)
    subprocess.run([rollcard, "/a"], cwd=every, check=True, stdout=subprocess.DEVNULL)
    pages.append(("contents page of the sample ward", "contents", os.path.join(every, "ROLLCARD.HTM"), check_contents))

    with open(os.path.join(limited, "ROLLCARD.INI"), "w", newline="") as f:
        f.write("; the second unit only\r\nunits = 2\r\n")
    subprocess.run([rollcard, "/a"], cwd=limited, check=True, stdout=subprocess.DEVNULL)
    return pages, limited


def check_one_unit(folder, printed_texts):
    """With "units = 2", the other units' names are in no shared page, on screen or on paper."""
    faults = []
    names = unit_names(folder)
    kept = names.pop("2")
    for path in SHARED:
        with open(os.path.join(folder, path), encoding="utf-8") as f:
            shown = html.unescape(f.read())
        if kept not in shown and path != "ROLLCARD.HTM":  # the contents page need name no unit
            faults.append(f"{path}: the unit kept, {kept!r}, is not on the page")
        for where, text in (("on the page", shown), ("printed (Chromium, Letter)", printed_texts[path])):
            others = [other for other in names.values() if other in text]
            if others:
                faults.append(f"{path}: {', '.join(others)} {where}, though ROLLCARD.INI names only unit 2")
    return faults


def print_all(jobs, driver, work):
    """Prints every (mode, paper, page, pdf) of `jobs`: per mode and paper the pages shared out over a few
    browsers by their size, all browsers side by side, each with a profile of its own."""
    groups = collections.defaultdict(list)
    for mode, paper, page, pdf in jobs:
        groups[(mode, paper)].append((page, pdf))
    commands = []
    for (mode, paper), pairs in groups.items():
        share = 2 if mode == "chromium" else 3  # Firefox prints slower
        buckets = [[] for _ in range(share)]
        sizes = [0] * share
        for page, pdf in sorted(pairs, key=lambda p: -os.path.getsize(p[0])):
            least = sizes.index(min(sizes))
            buckets[least].append((page, pdf))
            sizes[least] += os.path.getsize(page)
        for n, bucket in enumerate(buckets):
            profile = os.path.join(work, "profiles", f"{mode}-{paper}-{n}")
            command = ["node", driver, mode, find_browser(MODES[mode]), profile,
                       f"--paper={paper}"]
            for page, pdf in bucket:
                command += [page, pdf]
            commands.append(command)

    def run_one(command):
        began = time.monotonic()
        done = subprocess.run(command, capture_output=True, text=True, timeout=600)
        print(f"{command[2]} {command[5][8:]}: {(len(command) - 6) // 2} pages printed in "
              f"{time.monotonic() - began:.0f} s", flush=True)
        if done.returncode != 0:
            return f"{command[2]} {command[5][8:]}: print.mjs failed ({done.returncode}): {done.stderr[-2000:]}"
        return None

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(commands)) as pool:
        return [e for e in pool.map(run_one, commands) if e]


def check_print(name, stem, page, check_page, mode, paper, work, artefacts):
    pdf = os.path.join(work, "pdf", f"{stem}-{mode}-{paper}.pdf")
    # pdftoppm numbers the pictures with as many digits as the document has pages: an earlier run's may differ.
    for old in glob.glob(os.path.join(glob.escape(artefacts), f"{glob.escape(stem)}-{mode}-{paper}-*.png")):
        os.remove(old)
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "2", pdf,
                    os.path.join(artefacts, f"{stem}-{mode}-{paper}")], check=True)
    if mode == "firefox-headers":
        count, faults, summary = check_headers(os.path.join(work, "pdf", f"{stem}-firefox-{paper}.pdf"), pdf)
    else:
        count, faults, summary = check_page(name, page, pdf, mode)
    if stem == "directory-315" and mode == "chromium":
        most = int(DIRECTORY_SHEETS_BEFORE[paper] * DENSER)
        if count > most:
            faults.append(f"{count} sheets, more than {most}: 70% of the {DIRECTORY_SHEETS_BEFORE[paper]} before")
    if stem == "birthdays-ward" and mode != "firefox-headers" and count > BIRTHDAY_SHEETS:
        faults.append(f"{count} sheets, more than {BIRTHDAY_SHEETS}")
    return name, mode, paper, faults, summary


def main():
    rollcard, generate, examples, work, artefacts, driver, npm = map(os.path.abspath, sys.argv[1:8])
    began = time.monotonic()
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "pdf"))
    os.makedirs(artefacts, exist_ok=True)
    # The driver is run from beside the modules it imports, under a name of its own: the mailing labels' test
    # copies it there too, maybe at the same time.
    shutil.copy(driver, os.path.join(npm, "print-pages.mjs"))
    driver = os.path.join(npm, "print-pages.mjs")
    pages, limited = prepare(rollcard, generate, examples, work)
    for path in SHARED:
        pages.append((f"{path} of the stake limited to one unit", "one-unit-" + path[:-4].lower(),
                      os.path.join(limited, path), None))
    jobs = [(mode, paper, page, os.path.join(work, "pdf", f"{stem}-{mode}-{paper}.pdf"))
            for _, stem, page, check_page in pages for mode in MODES for paper in PAPERS
            if check_page is not None or (mode, paper) == ("chromium", "letter")]
    errors = print_all(jobs, driver, work)
    for error in errors:
        print("FAIL:", error)
    # scripts/pictures.sh makes the README's pictures from Chromium's prints on Letter, as STEM.pdf.
    for _, stem, _, _ in pages:
        if os.path.exists(os.path.join(work, "pdf", f"{stem}-chromium-letter.pdf")):
            shutil.copyfile(os.path.join(work, "pdf", f"{stem}-chromium-letter.pdf"), os.path.join(work, stem + ".pdf"))
    printed_at = time.monotonic()
    ok = not errors
    one_unit_texts = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=8) as pool:
        futures = [pool.submit(check_print, name, stem, page, check_page, mode, paper, work, artefacts)
                   for name, stem, page, check_page in pages for mode in MODES for paper in PAPERS
                   if check_page is not None and not errors]
        for future in futures:
            name, mode, paper, faults, summary = future.result()
            for fault in faults[:20]:
                print(f"FAIL {name} [{mode}, {paper}]: {fault}")
            print(f"{name} [{mode}, {paper}]: {summary}: " + ("ok" if not faults else f"{len(faults)} faults"))
            ok = ok and not faults
    if not errors:
        for path in SHARED:
            pdf = os.path.join(work, "pdf", f"one-unit-{path[:-4].lower()}-chromium-letter.pdf")
            one_unit_texts[path] = " ".join(w[4] for _, page_words in pdf_words(pdf) for w in page_words)
        for fault in check_one_unit(limited, one_unit_texts):
            print(f"FAIL units = 2: {fault}")
            ok = False
    for path in ("ROLLCRDD.HTM", "ROLLCRDB.HTM"):
        with open(os.path.join(work, "ward", path), encoding="utf-8") as f:
            if "Samuel" in f.read():
                print(f"FAIL: a withheld household is in {path}")
                ok = False
    print(f"made the pages and printed {len(jobs)} PDFs in {printed_at - began:.0f} s, checked them in "
          f"{time.monotonic() - printed_at:.0f} s; first pages kept in {artefacts}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
