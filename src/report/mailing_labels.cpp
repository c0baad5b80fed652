#include "report/mailing_labels.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "model/surname.h"
#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/name_parts.h"
#include "report/report_file.h"
#include "report/text_conversion.h"
#include "report/text_width.h"

namespace rollcard {

namespace {

// The text's own conversion, with no escapes: a label's lines are measured before they are escaped.
void AppendPlain(std::string& out, std::string_view value) { AppendConverted(out, value); }

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// From the label's edge to its text, left and right; at least 1.5 mm, and a little more for a printer that
// feeds a sheet a fraction askew.
constexpr double kInsetMm = 2.5;
constexpr double kPointsPerMm = 72 / 25.4;
// The sizes tried, largest first, in tenths of a point.
constexpr int kSizes[] = {100, 95, 90, 85, 80};
// Text is taken as 8% wider than the font's own widths, for a browser that lays it out with another font of the
// same family or rounds each glyph's advance up.
constexpr double kWidthAllowance = 1.08;
// Three lines at a line height of 1.15 and 10 pt take 12.2 mm, less than the lowest label of the table (25.4 mm)
// less its inset: only the width decides the size.
constexpr std::string_view kLineHeight = "1.15";

std::string_view OwnSurname(const Member& member, const Household& household) {
  return member.surname().empty() ? household.surname : member.surname();
}

bool ShowsText(std::string_view value) {
  std::string text;
  AppendPlain(text, value);
  return text.find_first_not_of(" \t") != std::string::npos;
}

// How much of a label's width, in thousandths of an em at `tenthsOfPoint`, its text may take.
std::uint64_t Room(double labelWidthMm, int tenthsOfPoint) {
  const double points = (labelWidthMm - 2 * kInsetMm) * kPointsPerMm;
  return static_cast<std::uint64_t>(points * 10000 / (tenthsOfPoint * kWidthAllowance));
}

// `line` cut to fit `room` with "…" after it; unchanged when it fits.
bool CutToFit(std::string& line, std::uint64_t room) {
  if (TextWidth(line) <= room) return false;
  const std::uint64_t ellipsis = TextWidth(kEllipsis);
  std::size_t keep = FittingPrefix(line, room > ellipsis ? room - ellipsis : 0);
  while (keep > 0 && (line[keep - 1] == ' ' || line[keep - 1] == '\t')) --keep;  // no blank before the "…"
  line.resize(keep);
  line.append(kEllipsis);
  return true;
}

// A length in the sheet's unit, as CSS: at most four decimals (a thousandth of a millimetre at worst), no
// trailing zeros, the unit after it.
void AppendLength(std::string& out, double value, const LabelSheet& sheet) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
  std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  if (text == "-0") text = "0";
  out.append(text).append(sheet.unit == SheetUnit::Inch ? "in" : "mm");
}

void AppendLine(std::string& out, std::string_view text) { out.append(text).append(kLineEnd); }

void AppendStyle(std::string& out, const LabelSettings& settings) {
  const LabelSheet& sheet = *settings.sheet;
  AppendLine(out, "<style>");
  // The sheet is the page: no margins of the browser's, so that a place on the page is a place on the sheet.
  out.append("@page { size: ");
  AppendLength(out, sheet.paperWidth, sheet);
  out.push_back(' ');
  AppendLength(out, sheet.paperHeight, sheet);
  AppendLine(out, "; margin: 0; }");
  AppendLine(out, "html, body { margin: 0; padding: 0; background: #fff; }");
  AppendLine(out,
             "body { font-family: \"Liberation Sans\", Arial, Helvetica, sans-serif; color: #000; "
             "-webkit-print-color-adjust: exact; print-color-adjust: exact; }");
  out.append(".sheet { position: relative; overflow: hidden; break-after: page; width: ");
  AppendLength(out, sheet.paperWidth, sheet);
  out.append("; height: ");
  AppendLength(out, sheet.paperHeight, sheet);
  AppendLine(out, "; }");
  AppendLine(out, ".sheet:last-child { break-after: auto; }");
  out.append(".label { position: absolute; box-sizing: border-box; overflow: hidden; width: ");
  AppendLength(out, sheet.labelWidth, sheet);
  out.append("; height: ");
  AppendLength(out, sheet.labelHeight, sheet);
  out.append(";").append(kLineEnd);
  out.append("  padding: 1.5mm ");
  AppendLength(out, kInsetMm / sheet.millimetres(), sheet);
  out.append("; display: flex; flex-direction: column; justify-content: center; line-height: ").append(kLineHeight);
  AppendLine(out, "; }");
  AppendLine(out, ".label div { white-space: nowrap; }");
  if (settings.outlines) AppendLine(out, ".label { outline: 0.2mm solid #000; outline-offset: -0.1mm; }");
  AppendLine(out, "@media screen { .sheet { margin: 1em auto; outline: 1px solid #000; } }");
  AppendLine(out, "</style>");
}

void AppendLabel(std::string& out, const LabelText& label, const LabelPlace& place, const LabelSheet& sheet) {
  out.append("<div class=\"label\" style=\"left: ");
  AppendLength(out, place.left, sheet);
  out.append("; top: ");
  AppendLength(out, place.top, sheet);
  out.append("; font-size: ");
  AppendInt(out, label.tenthsOfPoint / 10);
  if (label.tenthsOfPoint % 10 != 0) out.append(".").push_back(static_cast<char>('0' + label.tenthsOfPoint % 10));
  out.append("pt\">");
  for (const std::string& line : label.lines) {
    out.append("<div>");
    AppendIsolated(out, line);
    out.append("</div>");
  }
  AppendLine(out, "</div>");
}

// The households that get a label, as indexes into the stake's households, in the order asked for.
std::vector<std::uint32_t> LabelledHouseholds(const Stake& stake, LabelOrder order, std::size_t& withoutAddress) {
  std::vector<std::uint32_t> labelled;
  withoutAddress = 0;
  const std::span<const Household> households = stake.households();
  for (std::uint32_t index : stake.householdOrder()) {
    const Household& household = households[index];
    if (stake.WrittenHeads(household).empty()) continue;  // not in the contact list either
    if (household.address.find_first_not_of(" \t") == std::string_view::npos) {
      ++withoutAddress;
      continue;
    }
    labelled.push_back(index);
  }
  if (order == LabelOrder::PostalCode) {
    // Bulk mail goes by postal code; a household without one comes after all that have one.
    std::stable_sort(labelled.begin(), labelled.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view zipA = households[a].zip;
      const std::string_view zipB = households[b].zip;
      if (zipA.empty() != zipB.empty()) return zipB.empty();
      return zipA < zipB;
    });
  }
  return labelled;
}

}  // namespace

std::string MailingShortName(const Household& household) {
  std::string name;
  NameParts<AppendPlain> parts(name);
  parts.Add(household.surname, "");
  if (parts.empty()) {
    name.append("Household ");
    AppendHouseholdNumbers(name, household);
  } else {
    name.append(" Household");
  }
  return name;
}

std::string MailingName(const Stake& stake, const Household& household) {
  std::vector<const Member*> named;
  for (const Member& head : stake.WrittenHeads(household)) {
    if (ShowsText(head.givenName())) named.push_back(&head);
  }
  if (named.empty()) return MailingShortName(household);
  std::string name;
  NameParts<AppendPlain> parts(name);
  parts.Add(named[0]->givenName(), "");
  if (named.size() == 1) {
    parts.Add(OwnSurname(*named[0], household), " ");
    return name;
  }
  const std::string_view first = OwnSurname(*named[0], household);
  const std::string_view second = OwnSurname(*named[1], household);
  if (CompareSurnames(first, household.surname) == 0 && CompareSurnames(second, household.surname) == 0) {
    parts.Add(named[1]->givenName(), " & ");
    parts.Add(household.surname, " ");
  } else {
    parts.Add(first, " ");
    parts.Add(named[1]->givenName(), " & ");
    parts.Add(second, " ");
  }
  return name;
}

LabelText LayOutLabel(const Stake& stake, const Household& household, double labelWidthMm) {
  LabelText label;
  std::string name = MailingName(stake, household);
  AppendPlain(label.lines[1], household.address);
  AppendCityText<AppendPlain>(label.lines[2], household);
  for (int size : kSizes) {
    const std::uint64_t room = Room(labelWidthMm, size);
    label.tenthsOfPoint = size;
    if (TextWidth(name) <= room && TextWidth(label.lines[1]) <= room && TextWidth(label.lines[2]) <= room) {
      label.lines[0] = std::move(name);
      return label;
    }
  }
  // Nothing fits at the smallest size: the short name if the name is what does not fit, and every line that
  // still does not fit cut.
  const std::uint64_t room = Room(labelWidthMm, kSizes[std::size(kSizes) - 1]);
  label.lines[0] = TextWidth(name) <= room ? std::move(name) : MailingShortName(household);
  for (std::string& line : label.lines) label.shortened = CutToFit(line, room) || label.shortened;
  return label;
}

void WriteMailingLabels(const Stake& stake, const LabelSettings& settings, Files& files, const std::string& path,
                        Console& console) {
  const LabelSheet& sheet = *settings.sheet;
  std::size_t withoutAddress = 0;
  const std::vector<std::uint32_t> labelled = LabelledHouseholds(stake, settings.order, withoutAddress);
  const double labelWidthMm = sheet.labelWidth * sheet.millimetres();

  ReportOutput output(files, path, {"Writing mailing labels (HTML) report to: ", ""}, console);
  std::string& out = output.out();
  AppendDocumentStart(out, "Mailing labels");
  AppendStyle(out, settings);
  AppendLine(out, "</head>");
  AppendLine(out, "<body>");
  std::size_t shortened = 0;
  for (std::size_t i = 0; i < labelled.size(); ++i) {
    const LabelPlace place = PlaceOfLabel(sheet, settings.firstLabel, i);
    const bool startsSheet = i == 0 || PlaceOfLabel(sheet, settings.firstLabel, i - 1).sheet != place.sheet;
    output.Household([&](std::string& text) {
      if (startsSheet) {
        if (i != 0) AppendLine(text, "</div>");
        AppendLine(text, "<div class=\"sheet\">");
      }
      const LabelText label = LayOutLabel(stake, stake.households()[labelled[i]], labelWidthMm);
      if (label.shortened) ++shortened;
      AppendLabel(text, label, place, sheet);
    });
  }
  // The households without a label, without an address or without a head, have a spinner step each too, as
  // in every report.
  for (std::size_t i = labelled.size(); i < stake.householdCount(); ++i) output.Household([](std::string&) {});
  if (!labelled.empty()) AppendLine(out, "</div>");
  AppendPageEnd(out);
  output.Commit();
  console.Write("  " + std::to_string(labelled.size()) + " labels on " +
                std::to_string(SheetsFor(sheet, settings.firstLabel, labelled.size())) + " sheets\n");
  if (withoutAddress != 0) {
    console.Write("  " + std::to_string(withoutAddress) + " households without an address left out\n");
  }
  if (shortened != 0) console.Write("  " + std::to_string(shortened) + " labels shortened\n");
}

}  // namespace rollcard
