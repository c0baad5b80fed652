/*
 * Gives a page its unit list, output and closing messages under one choice of what to leave out.
 * That choice is made at construction as two flag lists: one for withheld households, the other
 * adding those of units not chosen. An empty list leaves out nothing, so readers test for that
 * before indexing. Commit comes last: it ends the page and then reports the counts.
 */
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

// After those: how many of the export's units the units that ROLLCARD.INI chooses leave out.
void TellUnitsLeftOut(const Stake& stake, const ChosenUnits& units, Console& console) {
  // Once units are chosen the line is written even when the count is 0, unlike the withheld
  // counts.
  if (units.everyUnit()) return;
  const std::vector<std::int32_t> numbers = UnitNumbersOf(stake);
  const auto left =
      std::count_if(numbers.begin(), numbers.end(), [&](std::int32_t unit) { return !units.Shows(unit); });
  console.Write("  " + std::to_string(left) + " units left out by ROLLCARD.INI\n");
}

// Per household: 1 for one that the page leaves out, withheld or of a unit left out; empty when none is.
std::vector<std::uint8_t> LeftOut(const Stake& stake, const WithheldHouseholds& withheld,
                                  const std::vector<std::uint8_t>& withheldFlags) {
  if (withheld.units().everyUnit()) return withheldFlags;
  std::vector<std::uint8_t> left = withheldFlags;
  // The copy is empty when nothing is withheld, so it needs a slot per household before the loop.
  // With three households, the second in a unit not chosen, it becomes 0, 1, 0.
  left.resize(stake.householdCount(), 0);
  const std::span<const Household> households = stake.households();
  for (std::size_t h = 0; h < households.size(); ++h) {
    if (!withheld.units().Shows(households[h].unitNumber)) left[h] = 1;
  }
  return left;
}

}  // namespace

std::vector<UnitSection> SharedUnits(const Stake& stake, std::span<const std::uint8_t> withheld, bool everyHousehold) {
  std::vector<UnitSection> units = UnitSections(stake, everyHousehold);
  if (withheld.empty()) return units;
  // One household not withheld keeps its whole section. A section without households is dropped
  // too, as all_of holds for an empty range.
  std::erase_if(units, [&](const UnitSection& unit) {
    return std::all_of(unit.households.begin(), unit.households.end(),
                       [&](std::uint32_t index) { return withheld[index] != 0; });
  });
  return units;
}

// The flags are made before the combined list that reads them; members are initialized in the
// order the class declares them.
SharedPage::SharedPage(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                       const ReportFile& report, Console& console)
    : stake_(stake),
      withheld_(withheld),
      withheldFlags_(withheld.empty() ? std::vector<std::uint8_t>() : withheld.Flags(stake)),
      left_(LeftOut(stake, withheld, withheldFlags_)),
      output_(files, path, report, console),
      console_(console) {}

// Household raises the step count, which ends the loop: after 10 of 12 households, two empty steps
// follow.
void SharedPage::StepRest() {
  while (steps_ < stake_.householdCount()) Household([](std::string&) {});
}

void SharedPage::NotRead(std::string_view what) {
  // The text goes in unescaped, so it must be valid as HTML already.
  out().append("<p class=\"note\">No ").append(what).append(" file was read.</p>").append(kLineEnd);
}

void SharedPage::StartUnmatched(std::size_t index, std::string_view name, std::string_view tableClass,
                                std::initializer_list<std::string_view> headers) {
  AppendSectionStart(out(), index, name);
  std::string running;
  AppendIsolated(running, name);
  AppendTableStart(out(), tableClass, headers, running);
}

void SharedPage::EndUnmatched() {
  AppendTableEnd(out());
  AppendSectionEnd(out());
}

void SharedPage::Commit(std::string_view countLines) {
  StepRest();
  AppendPageEnd(out());
  // The counts wait for this call, so a failed write throws before any is told.
  output_.Commit();
  if (!countLines.empty()) console_.Write(std::string(countLines));
  TellWithheld(stake_, withheld_, console_);
  TellUnitsLeftOut(stake_, withheld_.units(), console_);
}

}  // namespace rollcard
