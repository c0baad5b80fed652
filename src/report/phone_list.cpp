#include "report/phone_list.h"

#include "report/report_file.h"

namespace rollcard {

void WritePhoneList(const STAKE& stake, Files& files, const std::string& path, Console& console) {
  WriteReport(stake, files, path, {"Writing phone list report to: ", ""}, console, WritePhoneLine);
}

void WritePhoneLine(const FAMILY& family, std::string& out) {
  if (family.heads.empty()) return;
  out.append(family.phone).append("\t").append(family.surname).append(", ").append(family.heads[0].givenName);
  if (family.heads.size() > 1) out.append(" & ").append(family.heads[1].givenName);
  out.push_back('\n');
}

}  // namespace rollcard
