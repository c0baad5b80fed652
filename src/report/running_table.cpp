/*
 * Builds the opening markup of tables whose header begins with a running row, and splits such a
 * table in two when its group is too long to keep together. Both table functions use one helper
 * that leaves the header open, so each adds its column headings, or none, and then closes it. The
 * caller writes the rows and the table's end.
 */
#include "report/running_table.h"

#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

// The table's start up to its running row, and that row: "<table ...><colgroup>...<thead><tr class="running">".
void AppendRunningRow(std::string& out, std::string_view tableClass, std::string_view running, int columns) {
  out.append("<table class=\"").append(tableClass).append("\">").append(kLineEnd).append("<colgroup>");
  for (int i = 0; i < columns; ++i) out.append("<col>");
  out.append("</colgroup>").append(kLineEnd).append("<thead><tr class=\"running\"><th colspan=\"");
  AppendInt(out, columns);
  out.append("\">").append(running).append("</th></tr>");
}

}  // namespace

void AppendRunningTableStart(std::string& out, std::string_view tableClass, std::string_view running,
                             std::initializer_list<std::string_view> headers) {
  AppendRunningRow(out, tableClass, running, static_cast<int>(headers.size()));
  out.append(kLineEnd).append("<tr>");
  for (std::string_view header : headers) {
    out.append("<th>");
    AppendHtml(out, header);
    out.append("</th>");
  }
  out.append("</tr></thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendTableContinued(std::string& out, std::string_view tableClass, std::string_view running, int columns) {
  // The table ends before the group that holds it; the caller must not end that group again.
  AppendTableEnd(out);
  AppendKeepEnd(out);
  // "route" becomes "route continued", so style rules for the first class, column widths among
  // them, still match.
  std::string continued(tableClass);
  continued.append(" continued");
  AppendRunningRow(out, continued, running, columns);
  out.append("</thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendKeepStart(std::string& out) { out.append("<div class=\"keep\">").append(kLineEnd); }
void AppendKeepEnd(std::string& out) { out.append("</div>").append(kLineEnd); }

}  // namespace rollcard
