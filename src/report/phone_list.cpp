#include "report/phone_list.h"

#include "platform/text_writer.h"
#include "report/report_file.h"

namespace rollcard {

void WritePhoneList(const STAKE& stake, Files& files, const std::string& path, Console& console) {
  WriteReport(stake, files, path, {"Writing phone list report to: ", ""}, console, WritePhoneLine);
}

void WritePhoneLine(const STAKE& stake, const FAMILY& family, std::string& out) {
  std::span<const PERSON> heads = stake.Heads(family);
  if (heads.empty()) return;
  out.append(family.phone).append("\t").append(family.surname).append(", ").append(heads[0].givenName());
  if (heads.size() > 1) out.append(" & ").append(heads[1].givenName());
  out.append(kLineEnd);
}

}  // namespace rollcard
