#include "report/html_page.h"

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
// the first sheet with the title, and sections that each start a sheet of their own.
constexpr std::string_view kCommonStyle =
    "body { font-family: \"Liberation Sans\", Arial, Helvetica, sans-serif; font-size: 10pt; line-height: 1.3;\r\n"
    "  color: #000; background: #fff; margin: 0 auto; padding: 1em; max-width: 60em; }\r\n"
    "@media print { body { font-size: 9.5pt; padding: 0; max-width: none; } }\r\n"
    "h1 { font-size: 22pt; margin: 0 0 0.4em; }\r\n"
    "h2 { font-size: 14pt; margin: 0 0 0.6em; padding-bottom: 0.15em; border-bottom: 1.5pt solid #000; }\r\n"
    ".title-lines { list-style: none; margin: 0 0 1em; padding: 0; font-size: 13pt; }\r\n"
    ".printed { font-size: 11pt; }\r\n"
    "section { break-before: page; }\r\n"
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
    "@media screen { .running { display: none; } }\r\n";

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
  // The margin boxes: filled on every page, so that the browser adds no header or footer of its own. They take
  // their font from the page, not from the body.
  AppendLine(out, "@page {");
  AppendLine(out, "  margin: 16mm 14mm 15mm;");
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

void AppendSectionEnd(std::string& out) { AppendLine(out, "</section>"); }

void AppendPageEnd(std::string& out) {
  AppendLine(out, "</body>");
  AppendLine(out, "</html>");
}

void AppendTableStart(std::string& out, std::string_view tableClass, std::initializer_list<std::string_view> headers) {
  out.append("<table class=\"").append(tableClass).append("\">").append(kLineEnd).append("<thead><tr>");
  for (std::string_view header : headers) {
    out.append("<th>");
    AppendHtml(out, header);
    out.append("</th>");
  }
  out.append("</tr></thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendTableEnd(std::string& out) { out.append("</tbody>").append(kLineEnd).append("</table>").append(kLineEnd); }

void AppendCell(std::string& out, std::string_view text) {
  out.append("<td>");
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
  AppendCityText<AppendHtml>(out, household);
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
