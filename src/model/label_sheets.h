// The sheets of self-adhesive labels that offices buy, by the maker's number, each with the figures of its
// template: paper, labels across and down, label size, the margins to the first label and the pitches from one
// label to the next. Every figure is in the sheet's own unit, inches for US Letter and millimetres for A4, so
// that a position is the template's figure and not a conversion of it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace rollcard {

enum class SheetUnit { Inch, Millimetre };

struct LabelSheet {
  std::string_view number;  // as printed on the pack: "5160", "L7160"
  std::string_view paper;   // "US Letter", "A4"
  SheetUnit unit;
  double paperWidth;
  double paperHeight;
  int across;
  int down;
  double labelWidth;
  double labelHeight;
  double topMargin;    // paper's top edge to the first row's top edge
  double sideMargin;   // paper's left edge to the first column's left edge
  double pitchAcross;  // one label's left edge to the next one's across
  double pitchDown;    // one label's top edge to the next one's down

  int labelsPerSheet() const { return across * down; }
  // How many millimetres one of the sheet's units is.
  double millimetres() const { return unit == SheetUnit::Inch ? 25.4 : 1.0; }
};

// Every sheet the program knows, the default first.
std::span<const LabelSheet> LabelSheets();
inline const LabelSheet& DefaultLabelSheet() { return LabelSheets().front(); }

// The sheet with this number, in any letter case; none when no sheet has it.
const LabelSheet* FindLabelSheet(std::string_view number);

enum class LabelOrder { PostalCode, Surname };

// How a run lays its labels out: on which sheet, from which place of the first one, in which order, and
// whether each label's outline is drawn (for a test print on plain paper held against a sheet).
struct LabelSettings {
  const LabelSheet* sheet = &DefaultLabelSheet();
  int firstLabel = 1;  // from 1, across then down, at most the sheet's labelsPerSheet()
  LabelOrder order = LabelOrder::PostalCode;
  bool outlines = false;
};

// Where a label goes: its sheet, counting from 0, and its top left corner on that sheet in the sheet's unit.
struct LabelPlace {
  std::size_t sheet = 0;
  double left = 0;
  double top = 0;
};

// The place of the label at `index` (from 0) of a run that starts at position `firstLabel` (from 1, across then
// down) of the first sheet and fills every later sheet from its first position. `firstLabel` is at most the
// sheet's labelsPerSheet().
LabelPlace PlaceOfLabel(const LabelSheet& sheet, int firstLabel, std::size_t index);

// The sheets that `labels` labels starting at `firstLabel` take; none for none.
std::size_t SheetsFor(const LabelSheet& sheet, int firstLabel, std::size_t labels);

}  // namespace rollcard
