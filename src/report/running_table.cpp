#include "report/running_table.h"

#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/report_file.h"

namespace rollcard {

void AppendRunningTableStart(std::string& out, std::string_view tableClass, std::string_view running,
                             std::initializer_list<std::string_view> headers) {
  out.append("<table class=\"").append(tableClass).append("\">").append(kLineEnd).append("<colgroup>");
  for (std::size_t i = 0; i < headers.size(); ++i) out.append("<col>");
  out.append("</colgroup>").append(kLineEnd).append("<thead><tr class=\"running\"><th colspan=\"");
  AppendInt(out, static_cast<int>(headers.size()));
  out.append("\">").append(running).append("</th></tr>").append(kLineEnd).append("<tr>");
  for (std::string_view header : headers) {
    out.append("<th>");
    AppendHtml(out, header);
    out.append("</th>");
  }
  out.append("</tr></thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
}

void AppendKeepStart(std::string& out) { out.append("<div class=\"keep\">").append(kLineEnd); }
void AppendKeepEnd(std::string& out) { out.append("</div>").append(kLineEnd); }

}  // namespace rollcard
