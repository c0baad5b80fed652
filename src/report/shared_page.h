// The frame of every shared page (the directory and the lists that follow it): the output opened and
// announced, the units walked under one rule for WITHHELD.TXT and for the units that ROLLCARD.INI chooses, a
// spinner step for every household of the export, the notes on files not read, the table of what was not
// matched, the page ended and committed, and then the withheld counts told. A page adds only its own sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/stake.h"
#include "model/withheld.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/report_file.h"
#include "report/unit_sections.h"

namespace rollcard {

// The units of a shared page: the unit sections (UnitSections) less every unit whose every household is
// withheld, which has no section and is not named anywhere on the page. The withheld households of the other
// units stay in their sections, for a page that shows what they hold without their names.
// `withheld` is per household as WithheldHouseholds::Flags gives it, or empty when nothing is withheld.
std::vector<UnitSection> SharedUnits(const Stake& stake, std::span<const std::uint8_t> withheld,
                                     bool everyHousehold = false);

class SharedPage {
 public:
  // Opens the page's file and announces it (FileError on failure, before anything is said).
  SharedPage(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
             const ReportFile& report, Console& console);

  // The page's units under the one rule (SharedUnits), less those that ROLLCARD.INI leaves out
  // (WithheldHouseholds::units), which the page names nowhere.
  std::vector<UnitSection> Units(bool everyHousehold = false) const {
    return SharedUnits(stake_, left_, everyHousehold);
  }

  std::string& out() { return output_.out(); }
  ReportOutput& output() { return output_; }
  // Whether the page leaves a household out: withheld, or of a unit left out.
  bool Withholds(std::uint32_t household) const { return !left_.empty() && left_[household] != 0; }
  // Per household, in the order of Stake::households(): 1 for one withheld; empty when nothing is. A household of
  // a unit left out is not withheld: its members are named where the page names someone without a household.
  const std::vector<std::uint8_t>& withheldFlags() const { return withheldFlags_; }

  // One household's spinner step and what `write` appends; every household of the export has one step.
  template <class Write>
  void Household(Write&& write) {
    ++steps_;
    output_.Household(write);
  }
  // The steps of the households not walked yet, each without bytes.
  void StepRest();

  // "<p class="note">No callings file was read.</p>", for `what` "callings".
  void NotRead(std::string_view what);

  // Starts and ends the table of records that matched no one, on a sheet of its own, section `index` headed
  // `name`, which the table's running row repeats; its rows are the page's.
  void StartUnmatched(std::size_t index, std::string_view name, std::string_view tableClass,
                      std::initializer_list<std::string_view> headers);
  void EndUnmatched();

  // Steps the households left, ends the page, puts it in its place ("done."), writes the page's own count
  // lines, and tells what WITHHELD.TXT left out: "  2 households withheld" and "  1 withheld households not found",
  // each only when not 0, and then, when ROLLCARD.INI chooses units, how many of the export's it left out:
  // "  1 units left out by ROLLCARD.INI". Throws FileError when the file cannot be written.
  void Commit(std::string_view countLines = {});

 private:
  const Stake& stake_;
  const WithheldHouseholds& withheld_;
  std::vector<std::uint8_t> withheldFlags_;
  std::vector<std::uint8_t> left_;  // withheld, or of a unit left out; empty when neither leaves out any
  ReportOutput output_;
  Console& console_;
  std::size_t steps_ = 0;
};

}  // namespace rollcard
