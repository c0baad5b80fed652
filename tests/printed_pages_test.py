#!/usr/bin/env python3
"""The printable pages as people get them: headless Chromium prints each page to PDF with its default print
settings, poppler reads the PDF back, and the checks look at what is on paper, against what the page's HTML
means to show. For the member directory, the birthday list, the callings list and the teaching routes of the
sample ward (with a household withheld) and of a generated stake of about 2,000 households:

- every section (a unit, a month, a kind of teaching) starts a sheet of its own, and every page names its
  section at the top left (the page's title on the first sheet);
- every heading, household block and table row appears in the page's order; a household's heading appears
  exactly once;
- no household block is split: its heading and its last line stand on the same page and in the same column;
- no table row is cut across pages, and a table that goes on over a page starts that page with its header row;
- every page says "Page N of M" at the bottom, N counting from 1 and M equal to the PDF's page count, with the
  day it was printed;
- no "file:" path and no .HTM name appears; no birth year appears in the directory unless /! asked for them,
  and never in the birthday list.

And for the contents page that /a writes beside every report of the sample ward a month on: every link names
a file that the run wrote beside it, the page names every report, and it prints on one sheet with its title at
the top left and "Page 1 of 1" at the foot.

And for the change report of the sample ward against an edited copy of it, and of the generated stake against
itself a month later: the same feet, tops and strays, each block whole in its page and column, each unit on a
sheet of its own under its name and first part, and the summary's counts against the parts and the console.

A PNG of each page's first two sheets is kept in the artefacts folder, so that a person can look at them.

Usage: printed_pages_test.py ROLLCARD GENERATOR EXAMPLES_DIR WORK_DIR ARTEFACTS_DIR
"""
import collections
import concurrent.futures
import functools
import html.parser
import os
import re
import shutil
import signal
import subprocess
import sys
import xml.etree.ElementTree as ET

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"]
MM = 72 / 25.4
XHTML = "{http://www.w3.org/1999/xhtml}"
BIRTH_DATE = re.compile(r"\b\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4}\b")
YEAR = re.compile(r"\b(18|19|20)\d\d\b")


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    raise SystemExit("no chromium on PATH")


def print_to_pdf(page, pdf, work):
    """Prints `page` to `pdf` with everything Chromium writes kept inside `work`: the profile and HOME both."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "home"))
    command = [find_chromium(), *FLAGS]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox on
    command += [f"--user-data-dir={os.path.join(work, 'profile')}", f"--print-to-pdf={os.path.abspath(pdf)}",
                "file://" + os.path.abspath(page)]
    env = dict(os.environ, HOME=os.path.join(work, "home"))
    env.pop("DISPLAY", None)
    with open(os.path.join(work, "chromium.log"), "w") as log:
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        try:
            status = process.wait(timeout=300)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise SystemExit(f"chromium did not finish printing {page}")
    # Chromium says 0 even when it printed nothing: only a PDF counts.
    if status != 0 or not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
        raise SystemExit(f"chromium could not print {page} (status {status}); see {work}/chromium.log")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def words(text):
    return text.split()


def page_margins(text):
    """The page's own top and bottom margins, from its @page rule, in millimetres."""
    margins = re.search(r"@page \{\s*margin: ([\d.]+)mm ([\d.]+)mm ([\d.]+)mm;", text)
    return {"top": float(margins[1]), "bottom": float(margins[3])}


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


def check_sheets(printed, section_of, fail):
    """Every page's foot says "Page N of M" and the day, its top left names the section it is in (`section_of`:
    the first page of each section, page 1 the page's title), and no path or .HTM name is printed."""
    current = None
    for number in range(1, printed.pages + 1):
        current = section_of.get(number, current)
        want = f"Page {number} of {printed.pages}"
        foot = printed.footer.get(number, "")
        if want not in foot or "Printed " not in foot:
            fail(f"page {number}: the foot reads {foot!r}, not {want!r} and the date")
        if printed.header.get(number) != current:
            fail(f"page {number}: the top left reads {printed.header.get(number)!r}, not {current!r}")
    lowered = printed.text.lower()
    for stray in ("file:", ".htm"):
        if stray in lowered:
            fail(f"{stray!r} is printed on a page")


class Page(html.parser.HTMLParser):
    """What a page means to show: its title, margins, and per section its name and its items in order:
    ("heading", text), ("block", [lines]) for a household of the directory, ("table", header, [rows]) with
    each row the words of its cells."""

    def __init__(self, text):
        super().__init__()
        self.margins = page_margins(text)
        self.title = re.search(r"<title>(.*?)</title>", text)[1]
        self.sections = []
        self._text = None  # the text being gathered, or None
        self._block = self._table = self._row = None
        self.feed(text)

    def _items(self):
        return self.sections[-1]["items"]

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.sections.append({"name": None, "items": []})
        elif not self.sections:
            return
        elif tag == "div" and attrs.get("class") == "household":
            self._block = []
            self._items().append(("block", self._block))
        elif tag == "table":
            self._table = ("table", [], [])
            self._items().append(self._table)
        elif tag == "tr" and self._table is not None:
            self._row = []
        elif tag in ("h2", "h3", "p", "li", "th", "td"):
            self._text = []
        elif tag in ("br", "span") and self._text is not None:
            # A line break, or the next part of a line, such as a birthday; an isolated name (<bdi>) is inline text.
            self._text.append(" ")

    def handle_endtag(self, tag):
        if tag in ("h2", "h3", "p", "li", "th", "td") and self._text is not None:
            text = " ".join("".join(self._text).split())
            self._text = None
            if tag == "h2":
                self.sections[-1]["name"] = text
            elif self._block is not None:
                self._block.append(text)
            elif tag == "th":
                self._table[1].append(text)
            elif tag == "td":
                self._row.append(text)
            elif tag == "h3":
                self._items().append(("heading", text))
        elif tag == "ul" and self._block is not None:
            self._block = None  # the members' list ends a household's block
        elif tag == "tr" and self._row is not None:
            if self._row:
                self._table[2].append(words(" ".join(self._row)))
            self._row = None
        elif tag == "table":
            self._table = None

    def handle_data(self, data):
        if self._text is not None:
            self._text.append(data)


class Printed:
    """The PDF as text lines in reading order: page, then column, then from the top."""

    def __init__(self, pdf, margins, columns):
        self.pages = int(re.search(r"^Pages:\s+(\d+)", run("pdfinfo", pdf), re.M)[1])
        self.text = run("pdftotext", "-layout", pdf, "-")
        self.header, self.footer, self.lines = {}, {}, []
        root = ET.fromstring(run("pdftotext", "-bbox-layout", pdf, "-"))
        for number, page in enumerate(root.iter(XHTML + "page"), 1):
            width, height = float(page.get("width")), float(page.get("height"))
            top, bottom = margins["top"] * MM, height - margins["bottom"] * MM
            head, foot, body = [], [], {"L": [], "R": []}
            for word in page.iter(XHTML + "word"):
                x0, y0, y1 = (float(word.get(k)) for k in ("xMin", "yMin", "yMax"))
                box = (x0, y0, y1, word.text or "")
                centre = (y0 + y1) / 2
                if centre < top:
                    head.append(box)
                elif centre > bottom:
                    foot.append(box)
                else:
                    body["R" if columns == 2 and x0 >= width / 2 else "L"].append(box)
            self.header[number] = " ".join(w[3] for w in sorted(head))
            self.footer[number] = " ".join(w[3] for w in sorted(foot))
            for column in "LR":
                line = None
                for x0, y0, y1, word in sorted(body[column], key=lambda w: (w[1], w[0])):
                    # A word whose top lies above the middle of the line's first word belongs to that line.
                    if line and y0 < (line["y0"] + line["y1"]) / 2:
                        line["words"].append((x0, word))
                        continue
                    line = {"page": number, "column": column, "y0": y0, "y1": y1, "words": [(x0, word)]}
                    self.lines.append(line)
        for line in self.lines:
            line["words"] = [word for _, word in sorted(line["words"])]
            line["text"] = " ".join(line["words"])


class Checker:
    def __init__(self, name, page, printed):
        self.name, self.page, self.printed, self.faults = name, page, printed, []
        self.lines = printed.lines
        self.texts = [line["text"] for line in self.lines]
        self.by_first_word = collections.defaultdict(list)
        for i, text in enumerate(self.texts):
            self.by_first_word[text.split(" ", 1)[0]].append(i)
        # The next printed line to look at: the first after the title sheet, which ends with the printing date.
        self.at = next((i + 1 for i, text in enumerate(self.texts) if text.startswith("Printed ")), 0)

    def fail(self, fault):
        self.faults.append(fault)

    def text_ends(self, i, expected):
        return text_ends(self.texts, i, expected)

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

    def check(self, birth_years_allowed):
        for number, section in enumerate(self.page.sections):
            found = self.find_text(section["name"])
            if found is None:
                self.fail(f"section {section['name']!r} is missing or out of order")
                continue
            start = self.lines[found[0]]
            if found[0] > 0 and self.lines[found[0] - 1]["page"] == start["page"]:
                self.fail(f"section {section['name']!r} does not start a sheet")
            section["page"] = start["page"]
            self.at = found[1] + 1
            for item in section["items"]:
                getattr(self, "check_" + item[0])(*item[1:])
        self.check_pages()
        body = "\n".join(t for t in self.texts if not t.startswith("Printed "))
        if birth_years_allowed == "never":
            if YEAR.search(body):
                self.fail(f"a year is printed: {YEAR.search(body)[0]}")
        elif birth_years_allowed in (True, False) and birth_years_allowed != bool(BIRTH_DATE.search(body)):
            self.fail(f"{'no' if birth_years_allowed else 'a'} birth year is printed")

    def check_heading(self, text):
        found = self.find_text(text)
        if found is None:
            self.fail(f"heading {text!r} is missing or out of order")
            return
        self.at = found[1] + 1

    def check_block(self, lines):
        heading, last = lines[0], lines[-1]
        starts = [i for i in self.by_first_word[heading.split(" ", 1)[0]] if self.text_ends(i, heading) is not None]
        if len(starts) != 1:
            self.fail(f"heading {heading!r} appears {len(starts)} times")
        first = self.find_text(heading)
        if first is None:
            self.fail(f"heading {heading!r} is missing or out of order")
            return
        self.at = first[1] + 1
        final = self.find_text(last)
        if final is None:
            self.fail(f"{heading!r}: its last line {last!r} is missing")
            return
        a, b = self.lines[first[0]], self.lines[final[1]]
        if (a["page"], a["column"]) != (b["page"], b["column"]):
            self.fail(f"{heading!r} is split: page {a['page']}{a['column']} to {b['page']}{b['column']}")
        self.at = final[1] + 1

    def find_row(self, row, header_lines=()):
        """The printed lines of `row`, the first that can be from the current line on."""
        return next((u for i in range(self.at, len(self.lines)) if self.lines[i]["words"][:1] == row[:1]
                     and (u := self.row_lines(i, row, header_lines))), None)

    def check_table(self, header, rows):
        found = self.find_row(words(" ".join(header)))
        if found is None:
            self.fail(f"table header {' '.join(header)!r} is missing or out of order")
            return
        header_lines = [self.texts[k] for k in found]
        self.at = found[-1] + 1
        for row in rows:
            used = self.find_row(row, header_lines)
            if used is None:
                self.fail(f"table row {' '.join(row)!r} is missing or out of order")
                continue
            pages = {self.lines[k]["page"] for k in used}
            if len(pages) > 1:
                self.fail(f"table row {' '.join(row)!r} is cut across pages {sorted(pages)}")
            first = self.lines[used[0]]
            if first["page"] != self.lines[self.at - 1]["page"]:
                # The row opens a new page: the table's header must come first on it.
                top = next(k for k in range(len(self.lines)) if self.lines[k]["page"] == first["page"])
                if self.texts[top] != header_lines[0]:
                    self.fail(f"page {first['page']} goes on with a table without its header: {self.texts[top]!r}")
            self.at = used[-1] + 1

    def check_pages(self):
        section_of = {1: self.page.title}
        for section in self.page.sections:
            if "page" in section:
                section_of[section["page"]] = section["name"]
        check_sheets(self.printed, section_of, self.fail)


def check(name, html_path, pdf, birth_years_allowed):
    with open(html_path, encoding="utf-8") as f:
        page = Page(f.read())
    columns = 2 if any(item[0] == "block" for s in page.sections for item in s["items"]) else 1
    printed = Printed(pdf, page.margins, columns)
    checker = Checker(name, page, printed)
    checker.check(birth_years_allowed)
    for fault in checker.faults[:20]:
        print(f"FAIL {name}: {fault}")
    items = collections.Counter(item[0] for s in page.sections for item in s["items"])
    rows = sum(len(item[2]) for s in page.sections for item in s["items"] if item[0] == "table")
    print(f"{name}: {printed.pages} pages, {len(page.sections)} sections, {items['block']} blocks, "
          f"{items['table']} tables of {rows} rows: " + ("ok" if not checker.faults else f"{len(checker.faults)} faults"))
    return not checker.faults


class ChangePage(html.parser.HTMLParser):
    """The change report as it means to be read: its summary, and per unit its parts, each a list of blocks of
    lines (a household's heading and lines, or a calling's one line)."""

    def __init__(self, text):
        super().__init__()
        self.summary, self.units = {}, []
        self._line, self._block, self._row = None, None, None
        self.margins = page_margins(text)
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.units.append({"name": None, "parts": []})
        elif tag == "tr":
            self._row = []
        elif tag in ("th", "td") and self._row is not None:
            self._line = []
        elif tag == "h2" and self.units:
            self._line = []
        elif tag == "h3" and self.units:
            self.units[-1]["parts"].append({"name": None, "blocks": []})
            self._line = []
        elif tag == "div" and attrs.get("class") == "household":
            self._block = []
            self.units[-1]["parts"][-1]["blocks"].append(self._block)
        elif tag == "ul" and attrs.get("class") == "lines":
            self._block = "lines"
        elif tag in ("h4", "p", "li") and self._block is not None:
            if self._block == "lines":
                self.units[-1]["parts"][-1]["blocks"].append([])
            self._line = []
        elif tag in ("br", "span") and self._line is not None:
            self._line.append(" ")  # the next part of a line, such as a birthday; <bdi> is inline text

    def handle_endtag(self, tag):
        text = " ".join("".join(self._line).split()) if self._line is not None else None
        if tag in ("th", "td") and self._row is not None:
            self._row.append(text)
        elif tag == "tr" and self._row:
            self.summary[self._row[0]] = int(self._row[1])
            self._row = None
        elif tag == "h2" and self.units:
            self.units[-1]["name"] = text
        elif tag == "h3" and self.units:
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


def check_changes(name, html_path, pdf, console, expected):
    """The change report on paper: each block whole, its heading and last line on one page and in one column
    (a unit's parts each have columns of their own, so blocks are found by their lines, not by reading order),
    each unit on a sheet of its own under its name and first part, the summary's counts those of the parts and
    of the console and on the first sheet, and `expected`, pairs of a part and a block's heading, in their
    parts."""
    with open(html_path, encoding="utf-8") as f:
        page = ChangePage(f.read())
    faults = []
    printed = Printed(pdf, page.margins, columns=2)
    texts = [line["text"] for line in printed.lines]
    used = set()
    blocks = 0
    section_of = {1: "Membership changes"}
    last_page = 1
    for unit in page.units:
        for p, part in enumerate(unit["parts"]):
            for k, block in enumerate(part["blocks"]):
                blocks += 1
                start = next((i for i in range(len(texts)) if i not in used and printed.lines[i]["page"] >= last_page
                              and text_ends(texts, i, block[0]) is not None), None)
                if start is None:
                    faults.append(f"{part['name']}: {block[0]!r} is missing")
                    continue
                first = printed.lines[start]
                end = next((e for i in range(start, len(texts))
                            if (printed.lines[i]["page"], printed.lines[i]["column"]) == (first["page"], first["column"])
                            and (e := text_ends(texts, i, block[-1])) is not None), None)
                if end is None:
                    faults.append(f"{block[0]!r}: its last line {block[-1]!r} is not in its page and column")
                    continue
                used.update(range(start, end + 1))
                section_of.setdefault(first["page"], unit["name"])
                if p == 0 and k == 0:
                    last_page = first["page"]
                    before = [line["text"] for line in printed.lines[:start] if line["page"] == first["page"]]
                    if before != [unit["name"], part["name"]]:
                        faults.append(f"unit {unit['name']!r} does not start its sheet: {before[:3]} come first")
    check_sheets(printed, section_of, faults.append)
    if BIRTH_DATE.search("\n".join(texts)):
        faults.append(f"a birth year is printed: {BIRTH_DATE.search(chr(10).join(texts))[0]}")
    counted = collections.Counter()
    for unit in page.units:
        for part in unit["parts"]:
            if part["name"] in ("Moved in", "Moved out"):
                counted[part["name"]] += len(part["blocks"])
            else:
                heading = 0 if part["name"].startswith("Callings") else 1
                counted[part["name"]] += sum(len(block) - heading for block in part["blocks"])
    words = {"Moved in": "households moved in", "Moved out": "households moved out", "New members": "new members",
             "Members no longer listed": "members no longer listed", "Changed": "changes",
             "Callings begun": "callings begun", "Callings ended": "callings ended",
             "Teaching assignments changed": "teaching assignments changed",
             "Members not matched": "members not matched"}
    first_sheet = printed.text.split("\f")[0]
    for part, count in page.summary.items():
        if counted[part] != count:
            faults.append(f"the summary counts {count} for {part!r}, the parts {counted[part]}")
        if f"\n  {count} {words[part]}\n" not in console:
            faults.append(f"the console does not count {count} {words[part]}")
        if not re.search(rf"{re.escape(part)}\s+{count}\b", first_sheet):
            faults.append(f"the first sheet lacks the count of {part!r}")
    for part_name, heading in expected:
        if not any(part["name"] == part_name and any(block[0] == heading for block in part["blocks"])
                   for unit in page.units for part in unit["parts"]):
            faults.append(f"{heading!r} is not under {part_name!r}")
    for fault in faults[:20]:
        print(f"FAIL {name}: {fault}")
    print(f"{name}: {printed.pages} pages, {len(page.units)} units, {blocks} blocks: "
          + ("ok" if not faults else f"{len(faults)} faults"))
    return not faults


REPORTS = 11  # that /a writes, each linked from the contents page


def check_contents(name, html_path, pdf):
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
    printed = Printed(pdf, page_margins(text), 1)
    title = re.search(r"<title>(.*?)</title>", text)[1]
    if printed.pages != 1:
        faults.append(f"it prints on {printed.pages} sheets, not one")
    if "Page 1 of 1" not in printed.footer.get(1, "") or "Printed " not in printed.footer.get(1, ""):
        faults.append(f"the foot reads {printed.footer.get(1)!r}")
    if printed.header.get(1) != title:
        faults.append(f"the top left reads {printed.header.get(1)!r}, not {title!r}")
    if "file:" in printed.text.lower():
        faults.append("a file: path is printed")
    flat = " ".join(printed.text.split())
    for report in re.findall(r"<tr><td>([^<]*)</td>", text):
        if report not in flat:
            faults.append(f"{report!r} is not on paper")
    for fault in faults:
        print(f"FAIL {name}: {fault}")
    print(f"{name}: {printed.pages} page, {len(links)} links: " + ("ok" if not faults else f"{len(faults)} faults"))
    return not faults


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


def main():
    rollcard, generate, examples, work, artefacts = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(artefacts, exist_ok=True)
    ward, stake = os.path.join(work, "ward"), os.path.join(work, "stake")
    shutil.copytree(examples, ward)
    with open(os.path.join(ward, "WITHHELD.TXT"), "w") as f:
        f.write("# left out at their request\r\n1234\t102\r\n")
    os.makedirs(stake)
    subprocess.run([generate, "13000", stake, "5"], check=True)
    runs = [(f"{kind} of the {where}", kind + "-" + where.split()[-1], folder, options, path, years)
            for kind, options, path, years in PAGES for where, folder in (("sample ward", ward),
                                                                             ("generated stake", stake))]
    runs.append(("directory of the sample ward with /!", "directory-ward-sensitive", ward, ["/!", "/d"],
                 "ROLLCRDD.HTM", True))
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
    subprocess.run([generate, "13000", later, "5", "--changed"], check=True)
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

    def print_and_check(name, stem, page, check_page):
        pdf = os.path.join(work, stem + ".pdf")
        print_to_pdf(page, pdf, os.path.join(work, "chromium-" + stem))
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "2", pdf, os.path.join(artefacts, stem)],
                       check=True)
        return check_page(name, page, pdf)

    # Each print has a profile of its own, so that they can run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        ok = all(list(pool.map(lambda args: print_and_check(*args), pages)))
    for path in ("ROLLCRDD.HTM", "ROLLCRDB.HTM"):
        with open(os.path.join(ward, path), encoding="utf-8") as f:
            if "Samuel" in f.read():
                print(f"FAIL: a withheld household is in {path}")
                ok = False
    print(f"first pages kept in {artefacts}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
