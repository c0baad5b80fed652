#include "report/contents_page.h"

#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

// A fixed table takes its columns' widths from the header row.
constexpr std::string_view kContentsStyle =
    ".contents th:nth-child(1) { width: 15%; }\r\n"
    ".contents th:nth-child(2) { width: 25%; }\r\n"
    ".contents th:nth-child(3) { width: 16%; }\r\n"
    ".contents th:nth-child(4) { width: 16%; }\r\n"
    ".contents th:nth-child(5) { width: 28%; }\r\n"
    ".failed { font-weight: bold; }\r\n";

void AppendLine(std::string& out, std::string_view text) { out.append(text).append(kLineEnd); }

void AppendRow(std::string& out, const ContentsEntry& entry) {
  out.append("<tr>");
  AppendCell(out, entry.name);
  AppendCell(out, entry.purpose);
  AppendCell(out, entry.use);
  out.append("<td>");
  if (entry.failure) {
    // No link to a file that this run did not write: an earlier one may stand there.
    out.append("<span class=\"failed\">Not written:</span> ");
    AppendHtml(out, *entry.failure);
  } else {
    out.append("<a href=\"");
    AppendHtml(out, entry.file);
    out.append("\">");
    AppendHtml(out, entry.file);
    out.append("</a>");
  }
  out.append("</td><td>");
  for (std::size_t i = 0; i < entry.counts.size(); ++i) {
    if (i != 0) out.append(", ");
    AppendHtml(out, entry.counts[i]);
  }
  out.append("</td></tr>").append(kLineEnd);
}

}  // namespace

void WriteContentsPage(const ContentsInput& input, Files& files, const std::string& path, const Date& today,
                       Console& console) {
  std::vector<std::string> lines;
  if (input.exportDay) lines.push_back("Export of " + LongDate(*input.exportDay));
  ReportOutput output(files, path, {"Writing contents (HTML) report to: ", "", false}, console);
  std::string& out = output.out();
  AppendPageStart(out, {"Reports of this export", lines, {}, kContentsStyle, today});
  AppendTableStart(out, "contents", {"Report", "What it is for", "Use", "File", "Counts"});
  for (const ContentsEntry& entry : input.entries) AppendRow(out, entry);
  AppendTableEnd(out);
  AppendLine(out,
             "<p>Open a file from here, or from the folder that holds this page; the links work wherever the folder "
             "is copied or mailed whole. The HTML pages print from any browser.</p>");
  AppendPageEnd(out);
  output.Commit();
}

}  // namespace rollcard
