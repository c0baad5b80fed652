#include "report/report_file.h"

#include <charconv>

#include "platform/text_writer.h"

namespace rollcard {

void WriteReport(const STAKE& stake, Files& files, const std::string& path, const ReportFile& report, Console& console,
                 const std::function<void(const FAMILY& family, std::string& out)>& writeHousehold) {
  TextWriter file(files, path, report.privateFile);
  console.Write(std::string(report.announcement) + "[" + path + "]...");
  file.Write(report.header);
  std::string text;
  for (const FAMILY& family : stake.families()) {
    console.ShowProgress();
    text.clear();
    writeHousehold(family, text);
    file.Write(text);
  }
  file.Close();
  console.Write("done.\n");
}

void AppendInt(std::string& out, int value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace rollcard
