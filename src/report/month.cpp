#include "report/month.h"

namespace rollcard {

std::string_view MonthAbbrev(int month) {
  static constexpr std::string_view kMonths[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 0 || month > 12) return "XXX";
  return kMonths[month];
}

}  // namespace rollcard
