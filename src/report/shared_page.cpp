#include "report/shared_page.h"

#include <algorithm>

#include "report/html_page.h"

namespace rollcard {

namespace {

// After "done.": how many households the page left out ("  2 households withheld") and how many entries of
// WITHHELD.TXT named no household ("  1 withheld households not found"), each only when not 0.
void TellWithheld(const Stake& stake, const WithheldHouseholds& withheld, Console& console) {
  if (withheld.empty()) return;
  const WithheldHouseholds::Tally tally = withheld.Count(stake);
  if (tally.withheld != 0) console.Write("  " + std::to_string(tally.withheld) + " households withheld\n");
  if (tally.entriesNotFound != 0) {
    console.Write("  " + std::to_string(tally.entriesNotFound) + " withheld households not found\n");
  }
}

}  // namespace

std::vector<UnitSection> SharedUnits(const Stake& stake, std::span<const std::uint8_t> withheld, bool everyHousehold) {
  std::vector<UnitSection> units = UnitSections(stake, everyHousehold);
  if (withheld.empty()) return units;
  std::erase_if(units, [&](const UnitSection& unit) {
    return std::all_of(unit.households.begin(), unit.households.end(),
                       [&](std::uint32_t index) { return withheld[index] != 0; });
  });
  return units;
}

SharedPage::SharedPage(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                       const ReportFile& report, Console& console)
    : stake_(stake),
      withheld_(withheld),
      left_(withheld.empty() ? std::vector<std::uint8_t>() : withheld.Flags(stake)),
      output_(files, path, report, console),
      console_(console) {}

void SharedPage::StepRest() {
  while (steps_ < stake_.householdCount()) Household([](std::string&) {});
}

void SharedPage::NotRead(std::string_view what) {
  out().append("<p class=\"note\">No ").append(what).append(" file was read.</p>").append(kLineEnd);
}

void SharedPage::StartUnmatched(std::size_t index, std::string_view name, std::string_view tableClass,
                                std::initializer_list<std::string_view> headers) {
  AppendSectionStart(out(), index, name);
  AppendTableStart(out(), tableClass, headers);
}

void SharedPage::EndUnmatched() {
  AppendTableEnd(out());
  AppendSectionEnd(out());
}

void SharedPage::Commit(std::string_view countLines) {
  StepRest();
  AppendPageEnd(out());
  output_.Commit();
  if (!countLines.empty()) console_.Write(std::string(countLines));
  TellWithheld(stake_, withheld_, console_);
}

}  // namespace rollcard
