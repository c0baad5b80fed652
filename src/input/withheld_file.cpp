#include "input/withheld_file.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/edited_text.h"
#include "input/fields.h"
#include "platform/file_error.h"
#include "platform/text_reader.h"

namespace rollcard {

namespace {

// A whole number: an optional sign and at least one digit, nothing else. Its value wraps as the export's
// numbers do, so that equal digit strings match.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  return ParseInt(text);
}

}  // namespace

WithheldLine DecodeWithheldLine(std::string_view line) {
  // The line is text: it ends at a NUL byte as any other text does.
  line = TrimBlanksAndTabs(TrimRight(line.substr(0, line.find('\0'))));
  if (line.empty() || line.front() == '#') return {};
  // A comment after the number: a "#" that follows a blank or a TAB.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '#' && IsBlankOrTab(line[i - 1])) {
      line = TrimBlanksAndTabs(line.substr(0, i));
      break;
    }
  }
  const std::size_t gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos) {
    if (std::optional<std::int32_t> number = WholeNumber(line)) {
      return {WithheldLine::Kind::HouseholdNumber, 0, *number};
    }
  } else {
    std::optional<std::int32_t> unit = WholeNumber(line.substr(0, gap));
    std::optional<std::int32_t> household = WholeNumber(TrimBlanksAndTabs(line.substr(gap)));
    if (unit && household) return {WithheldLine::Kind::UnitAndHousehold, *unit, *household};
  }
  return {WithheldLine::Kind::NotANumber, 0, 0};
}

WithheldHouseholds ReadWithheld(Files& files, Folders& folders, Console& console) {
  WithheldHouseholds withheld;
  std::unique_ptr<InputFile> file;
  if (int code = files.OpenForReading(kWithheldPath, file)) {
    // Opening a symbolic link whose target is gone says ENOENT too; only nothing at all at the name is missing.
    FolderEntry entry;
    if (code == ENOENT && folders.Inspect(kWithheldPath, entry) == 0 && entry.kind == EntryKind::Missing) {
      return withheld;
    }
    throw FileError(FileError::Op::Open, kWithheldPath, code);
  }
  TextReader reader(ReadAsEditedText(std::move(file)), kWithheldPath);
  std::string_view line;
  bool complete = false;
  // The lines that name a household, all of them before any is indexed, so that the tables are made once at
  // their size.
  std::vector<WithheldHouseholds::Line> named;
  for (std::int64_t number = 1; reader.ReadLine(line, complete, kWithheldLineMax); ++number) {
    if (!complete && line.size() == kWithheldLineMax) reader.SkipRestOfLine();
    if (number == 1 && line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
    const WithheldLine decoded = DecodeWithheldLine(line);
    switch (decoded.kind) {
      case WithheldLine::Kind::Comment:
        break;
      case WithheldLine::Kind::HouseholdNumber:
      case WithheldLine::Kind::UnitAndHousehold:
        named.push_back(
            {decoded.kind == WithheldLine::Kind::HouseholdNumber, decoded.unitNumber, decoded.householdNumber});
        break;
      case WithheldLine::Kind::NotANumber:
        console.Write("  Ignored line " + std::to_string(number) + " of " + kWithheldPath + ": [" +
                      QuotedOnConsole(line) + "]\n");
        break;
    }
  }
  withheld.AddAll(named);
  return withheld;
}

}  // namespace rollcard
