#include "model/label_sheets.h"

#include "model/ascii_case.h"

namespace rollcard {

namespace {

// The figures of each maker's template; the README says where each came from. The A4 sheets of 63.5 mm labels
// share one column layout, and so do those of 99.1 mm labels. 3474 has no margins: its labels reach the paper's
// edges, but for the half millimetre that its 8 rows of 37 mm leave at the top and the bottom.
constexpr LabelSheet kSheets[] = {
    {"5160", "US Letter", SheetUnit::Inch, 8.5, 11, 3, 10, 2.625, 1, 0.5, 0.1875, 2.75, 1},
    {"5161", "US Letter", SheetUnit::Inch, 8.5, 11, 2, 10, 4, 1, 0.5, 0.15625, 4.1875, 1},
    {"5162", "US Letter", SheetUnit::Inch, 8.5, 11, 2, 7, 4, 4.0 / 3, 5.0 / 6, 0.15625, 4.1875, 4.0 / 3},
    {"5163", "US Letter", SheetUnit::Inch, 8.5, 11, 2, 5, 4, 2, 0.5, 0.15625, 4.1875, 2},
    {"L7159", "A4", SheetUnit::Millimetre, 210, 297, 3, 8, 63.5, 33.9, 12.9, 7.25, 66.04, 33.9},
    {"L7160", "A4", SheetUnit::Millimetre, 210, 297, 3, 7, 63.5, 38.1, 15.15, 7.25, 66.04, 38.1},
    {"L7161", "A4", SheetUnit::Millimetre, 210, 297, 3, 6, 63.5, 46.6, 8.7, 7.25, 66.04, 46.6},
    {"L7162", "A4", SheetUnit::Millimetre, 210, 297, 2, 8, 99.1, 33.9, 12.9, 4.65, 101.6, 33.9},
    {"L7163", "A4", SheetUnit::Millimetre, 210, 297, 2, 7, 99.1, 38.1, 15.15, 4.65, 101.6, 38.1},
    {"3474", "A4", SheetUnit::Millimetre, 210, 297, 3, 8, 70, 37, 0.5, 0, 70, 37},
};

}  // namespace

std::span<const LabelSheet> LabelSheets() { return kSheets; }

const LabelSheet* FindLabelSheet(std::string_view number) {
  for (const LabelSheet& sheet : kSheets) {
    if (EqualIgnoringCase(sheet.number, number)) return &sheet;
  }
  return nullptr;
}

LabelPlace PlaceOfLabel(const LabelSheet& sheet, int firstLabel, std::size_t index) {
  const auto perSheet = static_cast<std::size_t>(sheet.labelsPerSheet());
  const std::size_t slot = static_cast<std::size_t>(firstLabel - 1) + index;
  const std::size_t position = slot % perSheet;
  const auto across = static_cast<std::size_t>(sheet.across);
  const std::size_t column = position % across;
  const std::size_t row = position / across;
  // Each place is reckoned from the sheet's edge, never from the label before it, so that nothing adds up.
  return {slot / perSheet, sheet.sideMargin + static_cast<double>(column) * sheet.pitchAcross,
          sheet.topMargin + static_cast<double>(row) * sheet.pitchDown};
}

std::size_t SheetsFor(const LabelSheet& sheet, int firstLabel, std::size_t labels) {
  if (labels == 0) return 0;
  return PlaceOfLabel(sheet, firstLabel, labels - 1).sheet + 1;
}

}  // namespace rollcard
