#include "report/html_page.h"

#include <algorithm>

#include "platform/replacement_file.h"
#include "report/household_heading.h"
#include "report/month.h"
#include "report/report_file.h"
#include "report/text_conversion.h"

namespace rollcard {

namespace {

constexpr AsciiEscapes kHtmlEscapes =
    AsciiEscapes().With('&', "&amp;").With('<', "&lt;").With('>', "&gt;").With('"', "&quot;").With('\'', "&#39;");

// Inside a CSS string in the style element: the quote and the backslash end or escape the string, and "<" could
// end the element itself, so each is written as a hexadecimal escape, which a blank ends.
constexpr AsciiEscapes kCssStringEscapes =
    AsciiEscapes().With('"', "\\22 ").With('\\', "\\5c ").With('<', "\\3c ").With('>', "\\3e ");

void AppendCssString(std::string& out, std::string_view value) {
  out.push_back('"');
  AppendConverted(out, value, kCssStringEscapes);
  out.push_back('"');
}

void AppendLine(std::string& out, std::string_view text) { out.append(text).append(kLineEnd); }

// What every printable page shares: the boxes in the page margins, a sans-serif that prints crisply in black,
// the title heading the first sheet with the first section under it, and each later section on a sheet of its
// own unless it flows on after the one before. A heading stays with what follows it (.keep, as Firefox ignores
// break-after on headings), and a table's running row names its section on every page it runs onto, also where
// the browser draws no margin boxes; on screen the page's own headings do that.
constexpr std::string_view kCommonStyle =
    "body { font-family: \"Liberation Sans\", Arial, Helvetica, sans-serif; font-size: 10pt; line-height: 1.3;\r\n"
    "  color: #000; background: #fff; margin: 0 auto; padding: 1em; max-width: 60em; }\r\n"
    "@media print { body { font-size: 9.5pt; padding: 0; max-width: none; } }\r\n"
    "h1 { font-size: 22pt; margin: 0 0 0.4em; }\r\n"
    "h2 { font-size: 14pt; margin: 0 0 0.6em; padding-bottom: 0.15em; border-bottom: 1.5pt solid #000; }\r\n"
    ".title-lines { list-style: none; margin: 0 0 1em; padding: 0; font-size: 13pt; }\r\n"
    ".printed { font-size: 11pt; }\r\n"
    "section { break-before: page; }\r\n"
    "header + section, section.flow { break-before: auto; }\r\n"
    "@media screen { section { margin-top: 2.5em; } }\r\n"
    "h3 { font-size: 11pt; margin: 0.9em 0 0.3em; break-after: avoid; }\r\n"
    "table { border-collapse: collapse; width: 100%; margin: 0 0 0.8em; table-layout: fixed; }\r\n"
    "thead { display: table-header-group; }\r\n"
    "tr { break-inside: avoid; }\r\n"
    "th, td { text-align: left; vertical-align: top; padding: 0.15em 0.8em 0.15em 0; }\r\n"
    "th { font-weight: bold; border-bottom: 1pt solid #000; }\r\n"
    "td { border-bottom: 0.3pt solid #000; }\r\n"
    ".note { font-style: italic; }\r\n"
    ".keep { break-inside: avoid; }\r\n"
    ".nowrap { white-space: nowrap; }\r\n"
    ".running th { font-size: 8.5pt; font-weight: normal; border-bottom: none; padding-bottom: 0.3em; }\r\n"
    "@media screen { .running { display: none; } }\r\n"
    "table.continued { margin-top: -0.8em; }\r\n";

}  // namespace

void AppendHtml(std::string& out, std::string_view value) { AppendConverted(out, value, kHtmlEscapes); }

void AppendIsolated(std::string& out, std::string_view value) {
  if (value.empty()) return;
  out.append("<bdi>");
  AppendHtml(out, value);
  out.append("</bdi>");
}

std::string LongDate(const Date& day) {
  std::string text;
  AppendInt(text, day.day);
  text.append(" ").append(MonthName(day.month)).append(" ");
  AppendInt(text, day.year);
  return text;
}

std::string PrintedOn(const Date& day) { return "Printed " + LongDate(day); }

void AppendDocumentStart(std::string& out, std::string_view title) {
  AppendLine(out, "<!DOCTYPE html>");
  AppendLine(out, "<html lang=\"en\">");
  AppendLine(out, "<head>");
  AppendLine(out, "<meta charset=\"utf-8\">");
  AppendLine(out, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  out.append("<title>");
  AppendHtml(out, title);
  AppendLine(out, "</title>");
}

void AppendPageStart(std::string& out, const PageStart& page) {
  const std::string printed = PrintedOn(page.printed);
  AppendDocumentStart(out, page.title);
  AppendLine(out, "<style>");
  // The margin boxes: filled on every page, so that a browser that draws them adds no header or footer of its
  // own. They take their font from the page, not from the body. Firefox draws none, and with its print dialog's
  // defaults prints a header and a footer of its own, whose bands reach past a margin of 15 mm: 20 mm at the top
  // and the bottom leave them room, so that they never print over the page's first or last line.
  AppendLine(out, "@page {");
  AppendLine(out, "  margin: 20mm 14mm 20mm;");
  AppendLine(out, "  font-family: \"Liberation Sans\", Arial, Helvetica, sans-serif; font-size: 8.5pt;");
  out.append("  @top-left { content: ");
  AppendCssString(out, page.title);
  AppendLine(out, "; }");
  AppendLine(out, "  @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); }");
  out.append("  @bottom-right { content: ");
  AppendCssString(out, printed);
  AppendLine(out, "; }");
  AppendLine(out, "}");
  // A named page for each section, so that the section's name heads each of its pages.
  for (std::size_t i = 0; i < page.sectionNames.size(); ++i) {
    out.append("@page s");
    AppendInt(out, static_cast<int>(i));
    out.append(" { @top-left { content: ");
    AppendCssString(out, page.sectionNames[i]);
    AppendLine(out, "; } }");
  }
  // The first sheet is the first section's: a change of named page would force a break between the title and
  // it, and would leave the title alone on a sheet. What stands before the first section shares its page.
  if (!page.sectionNames.empty()) AppendLine(out, "body { page: s0; }");
  out.append(kCommonStyle).append(page.style);
  AppendLine(out, "</style>");
  AppendLine(out, "</head>");
  AppendLine(out, "<body>");
  AppendLine(out, "<header>");
  out.append("<h1>");
  AppendHtml(out, page.title);
  AppendLine(out, "</h1>");
  if (!page.titleLines.empty()) {
    AppendLine(out, "<ul class=\"title-lines\">");
    for (const std::string& line : page.titleLines) {
      out.append("<li>");
      AppendIsolated(out, line);
      AppendLine(out, "</li>");
    }
    AppendLine(out, "</ul>");
  }
  out.append("<p class=\"printed\">").append(printed);
  AppendLine(out, "</p>");
  AppendLine(out, "</header>");
}

void AppendSectionStart(std::string& out, std::size_t index, std::string_view name) {
  out.append("<section style=\"page: s");
  AppendInt(out, static_cast<int>(index));
  out.append("\">").append(kLineEnd).append("<h2>");
  AppendIsolated(out, name);
  AppendLine(out, "</h2>");
}

void AppendFlowSectionStart(std::string& out, std::string_view name) {
  out.append("<section class=\"flow\">").append(kLineEnd).append("<h2>");
  AppendIsolated(out, name);
  AppendLine(out, "</h2>");
}

void AppendSectionEnd(std::string& out) { AppendLine(out, "</section>"); }

void AppendKeepStart(std::string& out) { AppendLine(out, "<div class=\"keep\">"); }
void AppendKeepEnd(std::string& out) { AppendLine(out, "</div>"); }

void AppendPageEnd(std::string& out) {
  AppendLine(out, "</body>");
  AppendLine(out, "</html>");
}

void AppendRunningRow(std::string& out, std::string_view html, std::size_t columns) {
  out.append("<tr class=\"running\"><th colspan=\"");
  AppendInt(out, static_cast<int>(columns));
  out.append("\">").append(html).append("</th></tr>");
}

void AppendTableStart(std::string& out, std::string_view tableClass, std::initializer_list<std::string_view> headers,
                      std::string_view runningHtml) {
  out.append("<table class=\"").append(tableClass).append("\">").append(kLineEnd);
  if (!runningHtml.empty()) {
    // The running row, one cell across every column, gives the fixed layout no widths: the columns take theirs
    // from the page's style for the table's <col> elements.
    out.append("<colgroup>");
    for (std::size_t i = 0; i < headers.size(); ++i) out.append("<col>");
    out.append("</colgroup>").append(kLineEnd).append("<thead>");
    AppendRunningRow(out, runningHtml, headers.size());
    out.append(kLineEnd);
  } else {
    out.append("<thead>");
  }
  out.append("<tr>");
  for (std::string_view header : headers) {
    out.append("<th>");
    AppendHtml(out, header);
    out.append("</th>");
  }
  out.append("</tr></thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendTableContinued(std::string& out, std::string_view tableClass, std::string_view runningHtml,
                          std::size_t columns) {
  AppendTableEnd(out);
  AppendKeepEnd(out);
  out.append("<table class=\"").append(tableClass).append(" continued\">").append(kLineEnd).append("<colgroup>");
  for (std::size_t i = 0; i < columns; ++i) out.append("<col>");
  out.append("</colgroup>").append(kLineEnd).append("<thead>");
  AppendRunningRow(out, runningHtml, columns);
  out.append("</thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendTableEnd(std::string& out) { out.append("</tbody>").append(kLineEnd).append("</table>").append(kLineEnd); }

void AppendCell(std::string& out, std::string_view text) {
  out.append("<td>");
  AppendIsolated(out, text);
  out.append("</td>");
}

void AppendNowrapCell(std::string& out, std::string_view text) {
  out.append("<td class=\"nowrap\">");
  AppendIsolated(out, text);
  out.append("</td>");
}

void AppendHouseholdHeading(std::string& out, const Stake& stake, const Household& household) {
  out.append("<bdi>");
  AppendHouseholdHeadingAs<AppendHtml>(out, stake, household);
  out.append("</bdi>");
}

void AppendCityLine(std::string& out, const Household& household) {
  if (household.city.empty() && household.zip.empty()) return;
  out.append("<bdi>");
  AppendHtml(out, household.city);
  if (!household.city.empty() && !household.zip.empty()) out.push_back(' ');
  // A postal code of letters and digits alone has no place to break; one with a blank or a hyphen ("SW1A 1AA",
  // "99001-1234") is kept on one line.
  const bool canBreak = std::any_of(household.zip.begin(), household.zip.end(), [](char c) {
    return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  });
  if (canBreak) out.append("<span class=\"nowrap\">");
  AppendHtml(out, household.zip);
  if (canBreak) out.append("</span>");
  out.append("</bdi>");
}

void AppendMemberName(std::string& out, std::string_view givenName, std::string_view surname) {
  out.append("<bdi>");
  AppendHtml(out, givenName);
  if (!surname.empty()) {
    out.push_back(' ');
    AppendHtml(out, surname);
  }
  out.append("</bdi>");
}

}  // namespace rollcard
