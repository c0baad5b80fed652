// Mailing labels: one label per household that the contact list writes and that has a street address, its
// name for mail, street address and city line, placed at its position on a sheet of labels as the maker's
// template gives it. Every label and every sheet is absolutely placed in the sheet's own unit, so that nothing
// adds up from row to row, and each line's size is decided here so that no line runs past its label.
#pragma once

#include <cstddef>
#include <string>

#include "model/label_sheets.h"
#include "model/stake.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// The household's name for mail, converted as every page converts its texts (not escaped): the written heads'
// given names before the household's surname when they share it ("Thomas Lee & Clara Abernathy"), each with
// their own surname when the second head's differs ("Marco Castellan & Ines Delgado"), a head whose given name
// is blank left out with its "&"; with no given name to show, MailingShortName.
std::string MailingName(const Stake& stake, const Household& household);
// The household's surname and "Household" ("Castellan Household"); "Household 1234-105" without a surname.
std::string MailingShortName(const Household& household);

// What a label prints: its lines, converted, each cut at a character boundary with "…" where it does not fit at
// the smallest size, and the size in tenths of a point (100 down to 80) at which all of them fit.
struct LabelText {
  std::string lines[3];
  int tenthsOfPoint = 100;
  bool shortened = false;  // a line was cut
};
// Lays out the household's label for a label `labelWidthMm` wide: the largest size at which the name, the street
// address and the city line fit, the short name in place of a name that fits at no size.
LabelText LayOutLabel(const Stake& stake, const Household& household, double labelWidthMm);

// Writes the labels to `path` in the order `settings` asks (postal code, then the contact list's order; or the
// contact list's order), from the first sheet's position `settings.firstLabel`. Says "  30 labels on 1 sheets"
// after "done.", and the households without an address and the labels shortened, when there are any. Throws
// FileError when the file cannot be written; an earlier file of that name then stays as it was.
void WriteMailingLabels(const Stake& stake, const LabelSettings& settings, Files& files, const std::string& path,
                        Console& console);

}  // namespace rollcard
