// The one template of the printable pages, the member directory and the lists that follow it: an HTML5 document
// in UTF-8 with its style inside and no scripts or outside files, so that it can be mailed as one attachment and
// printed from any browser. Where the browser draws the page's margin boxes (Chromium and its kin), every page
// has the page's title, or its section's name, at the top left, "Page N of M" at the bottom centre and the day
// it was printed at the bottom right, on whatever paper the printer holds, and no file path. Where it does not
// (Firefox), a table's running row names the section on each page, and the margins leave room for the
// browser's own header and footer. Every text of the export goes through AppendHtml.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "platform/clock.h"

namespace rollcard {

// Appends a text of the export converted to UTF-8 as every UTF-8 report converts it (AppendConverted), with
// the characters that HTML reserves written as references: & < > " and '.
void AppendHtml(std::string& out, std::string_view value);

// The same, as an element of its own, isolated from the text around it in both directions (<bdi>), so that a
// name or an address in a right-to-left script never reorders what stands beside it; nothing for an empty one.
// Every name, address, phone, unit name and calling title on a page is written so.
void AppendIsolated(std::string& out, std::string_view value);

// "24 December 2026", and "Printed 24 December 2026".
std::string LongDate(const Date& day);
std::string PrintedOn(const Date& day);

struct PageStart {
  std::string_view title;                   // the document's title and heading: "Member directory"
  std::span<const std::string> titleLines;  // lines of the first sheet under the heading, texts of the export
  // Each section that starts a sheet of its own (AppendSectionStart) names its pages; texts of the export. The
  // first sheet is the first section's: the title and what follows it stand on it. None for a page whose
  // sections all flow (AppendFlowSectionStart), whose pages are all named by the title.
  std::span<const std::string> sectionNames;
  std::string_view style;  // the page's own CSS rules, after the common ones
  Date printed;
};

// Appends the start of the document up to its title, which is a text of the program's own.
void AppendDocumentStart(std::string& out, std::string_view title);

// Appends the document's head and the start of the first sheet: the title, the lines under it and the day it
// was printed, which the first section follows on that sheet.
void AppendPageStart(std::string& out, const PageStart& page);

// Starts section `index` of PageStart::sectionNames, headed by its name in <h2>: on a new sheet, save the first
// section after the title.
void AppendSectionStart(std::string& out, std::size_t index, std::string_view name);
// Starts a section, headed by `name` in <h2>, that goes on after the one before on the same sheet
// (<section class="flow">): for a page of many short sections, whose tables' running rows name them.
void AppendFlowSectionStart(std::string& out, std::string_view name);
void AppendSectionEnd(std::string& out);

// A group that is never split across pages (<div class="keep">): a heading and its table, so that no heading
// stands alone at a page's foot, also in Firefox, which ignores break-after on headings.
void AppendKeepStart(std::string& out);
void AppendKeepEnd(std::string& out);
// The most rows a kept table has: a heading and this many rows fit on any page, each row wrapped onto a second
// line. A taller group keeps only its heading and first rows together (AppendTableContinued), as the browser
// would move it whole onto the next page, leave most of this one blank, and break it there all the same.
inline constexpr std::size_t kKeptRowsMax = 20;

// Ends the document.
void AppendPageEnd(std::string& out);

// A table whose header, in the program's own words, repeats on every printed page, and whose rows are never cut
// across pages. Each row is "<tr>", cells of "<td>...</td>", and "</tr>" with a line end. Its class names the
// page's widths for its columns, so that the tables of one kind line up. With `runningHtml` (HTML, its texts of
// the export isolated: "<bdi>Maple Ward</bdi>: January") the header begins with a running row across every
// column, small and plain, that names the section, and the part of it, on each page the table runs onto.
void AppendTableStart(std::string& out, std::string_view tableClass, std::initializer_list<std::string_view> headers,
                      std::string_view runningHtml = {});
void AppendTableEnd(std::string& out);
// A group taller than a page keeps only its heading and first rows (kLeadRows of them) together: this ends
// that table and the group, and goes on with the rest in a table of the same class and `columns` columns,
// whose header is the running row `runningHtml` alone, repeated on each page it runs onto, set under the first
// rows with no gap. It is ended as any other table.
inline constexpr std::size_t kLeadRows = 3;
void AppendTableContinued(std::string& out, std::string_view tableClass, std::string_view runningHtml,
                          std::size_t columns);
// The running row alone, "<tr class="running"><th colspan="3">...</th></tr>", for a <thead> written by hand.
void AppendRunningRow(std::string& out, std::string_view html, std::size_t columns);
// A cell with a text of the export, isolated; and one that never wraps (<td class="nowrap">), for a phone or a
// date.
void AppendCell(std::string& out, std::string_view text);
void AppendNowrapCell(std::string& out, std::string_view text);

// The shared pieces of the reports' texts (report/note.h) written as HTML: the export's texts converted and
// escaped, the program's own as they are.
struct HtmlText {
  std::string& out;
  void Text(std::string_view text) { AppendHtml(out, text); }
  void Literal(std::string_view text) { out.append(text); }
};

// A household's heading on every printable page (household_heading.h), as HTML, isolated:
// "<bdi>Castellan, Marco &amp; Ines</bdi>".
void AppendHouseholdHeading(std::string& out, const Stake& stake, const Household& household);

// What a shared page shows in place of the name of a member of a withheld household: a calling's holder, a
// teacher.
inline constexpr std::string_view kWithheld = "(withheld)";

// A household's city line: the city and its postal code after a blank ("Millbrook, ST 99001"), each converted
// by `Append`; nothing when it has neither.
template <void (*Append)(std::string&, std::string_view)>
void AppendCityText(std::string& out, const Household& household) {
  Append(out, household.city);
  if (!household.city.empty() && !household.zip.empty()) out.push_back(' ');
  Append(out, household.zip);
}

// The city line as HTML, isolated, its postal code never wrapped.
void AppendCityLine(std::string& out, const Household& household);

// A member's name as HTML, isolated: the given name and the member's own surname ("Ines Delgado").
void AppendMemberName(std::string& out, std::string_view givenName, std::string_view surname);
inline void AppendMemberName(std::string& out, const Member& member) {
  AppendMemberName(out, member.givenName(), member.surname());
}

}  // namespace rollcard
