#include "input/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input/edited_text.h"
#include "model/ascii_case.h"
#include "model/withheld.h"
#include "platform/file_error.h"
#include "platform/text_reader.h"

namespace rollcard {

namespace {

// Words typed with one blank or several between them, in any letter case: "Label  Sheet" is "label sheet".
bool SameWords(std::string_view typed, std::string_view words) {
  for (std::size_t i = 0;; ++i) {
    if (typed.empty() || i == words.size()) return typed.empty() && i == words.size();
    if (words[i] == ' ') {
      if (!IsBlankOrTab(typed.front())) return false;
      while (!typed.empty() && IsBlankOrTab(typed.front())) typed.remove_prefix(1);
      continue;
    }
    if (LowerAscii(typed.front()) != words[i]) return false;
    typed.remove_prefix(1);
  }
}

std::optional<bool> YesOrNo(std::string_view value) {
  for (std::string_view yes : {"yes", "true", "on", "1"}) {
    if (EqualIgnoringCase(value, yes)) return true;
  }
  for (std::string_view no : {"no", "false", "off", "0"}) {
    if (EqualIgnoringCase(value, no)) return false;
  }
  return std::nullopt;
}

// A position on a sheet: digits only, from 1 to the most labels any sheet holds (the chosen sheet's count is
// checked once the whole file is read, as the sheet may come later in it).
std::optional<int> Position(std::string_view value) {
  if (value.empty() || value.size() > 3) return std::nullopt;
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1) return std::nullopt;
  return number;
}

// Unit numbers separated by commas, blanks around each free: "1234, 5678". Each is digits only, leading zeros
// free, as the export's 12 columns may write it, and at most the largest number a unit of the export can have.
std::optional<std::vector<std::int32_t>> UnitNumbers(std::string_view value) {
  std::vector<std::int32_t> numbers;
  for (;;) {
    const std::size_t comma = value.find(',');
    const std::string_view item = TrimBlanksAndTabs(value.substr(0, comma));
    if (item.empty()) return std::nullopt;
    std::int64_t number = 0;
    for (char c : item) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
      if (number > INT32_MAX) return std::nullopt;
    }
    numbers.push_back(static_cast<std::int32_t>(number));
    if (comma == std::string_view::npos) return numbers;
    value.remove_prefix(comma + 1);
  }
}

// Whether every unit of `units` is one of `held` (UnitNumbersOf): a lookup per unit given, so that a file of many units
// lines costs no walk of the households each.
bool HoldsUnits(const std::vector<std::int32_t>& held, const std::vector<std::int32_t>& units) {
  return std::all_of(units.begin(), units.end(),
                     [&](std::int32_t unit) { return std::binary_search(held.begin(), held.end(), unit); });
}

// One key: its words as the file writes them (lower case, one blank between words), and what a value does to
// the settings; false for a value it does not take.
struct SettingsKey {
  std::string_view name;
  bool (*apply)(std::string_view value, Settings& settings);
};

constexpr SettingsKey kKeys[] = {
    {"label sheet",
     [](std::string_view value, Settings& settings) {
       const LabelSheet* sheet = FindLabelSheet(value);
       if (sheet) settings.labels.sheet = sheet;
       return sheet != nullptr;
     }},
    {"first label",
     [](std::string_view value, Settings& settings) {
       const std::optional<int> position = Position(value);
       if (position) settings.labels.firstLabel = *position;
       return position.has_value();
     }},
    {"label order",
     [](std::string_view value, Settings& settings) {
       if (SameWords(value, "postal code")) {
         settings.labels.order = LabelOrder::PostalCode;
       } else if (SameWords(value, "surname")) {
         settings.labels.order = LabelOrder::Surname;
       } else {
         return false;
       }
       return true;
     }},
    {"label outlines",
     [](std::string_view value, Settings& settings) {
       const std::optional<bool> yes = YesOrNo(value);
       if (yes) settings.labels.outlines = *yes;
       return yes.has_value();
     }},
    {"units",
     [](std::string_view value, Settings& settings) {
       std::optional<std::vector<std::int32_t>> units = UnitNumbers(value);
       if (units) settings.units = std::move(*units);
       return units.has_value();
     }},
};

void TellIgnored(std::int64_t number, std::string_view line, Console& console) {
  console.Write("  Ignored line " + std::to_string(number) + " of " + kSettingsPath + ": [" + QuotedOnConsole(line) +
                "]\n");
}

}  // namespace

bool ApplySettingsLine(std::string_view line, Settings& settings) {
  // The line is text: it ends at a NUL byte as any other text does.
  line = TrimBlanksAndTabs(line.substr(0, line.find('\0')));
  if (line.empty() || line.front() == ';' || line.front() == '#') return true;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = TrimBlanksAndTabs(line.substr(0, equals));
  const std::string_view value = TrimBlanksAndTabs(line.substr(equals + 1));
  for (const SettingsKey& row : kKeys) {
    if (SameWords(key, row.name)) return row.apply(value, settings);
  }
  return false;
}

Settings ReadSettings(Files& files, Folders& folders, const Stake& stake, Console& console) {
  std::unique_ptr<InputFile> file;
  if (int code = files.OpenForReading(kSettingsPath, file)) {
    // Opening a symbolic link whose target is gone says ENOENT too; only nothing at all at the name is missing.
    FolderEntry entry;
    if (code != ENOENT || folders.Inspect(kSettingsPath, entry) != 0 || entry.kind != EntryKind::Missing) {
      console.Write(FileError(FileError::Op::Open, kSettingsPath, code).Message());
    }
    return {};
  }
  Settings settings;
  // The line that set the first label, told after all if the sheet chosen has fewer places.
  std::int64_t firstLabelLine = 0;
  std::string firstLabelText;
  // The export's units, gathered at the first units line.
  std::optional<std::vector<std::int32_t>> held;
  try {
    TextReader reader(ReadAsEditedText(std::move(file)), kSettingsPath);
    std::string_view line;
    bool complete = false;
    for (std::int64_t number = 1; reader.ReadLine(line, complete, kSettingsLineMax); ++number) {
      const bool cut = !complete && line.size() == kSettingsLineMax;
      if (cut) reader.SkipRestOfLine();
      if (number == 1 && line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
      const int firstLabel = settings.labels.firstLabel;
      std::vector<std::int32_t> units = settings.units;
      if (cut || !ApplySettingsLine(line, settings)) {
        TellIgnored(number, line, console);
      } else if (settings.units != units &&
                 !HoldsUnits(held ? *held : held.emplace(UnitNumbersOf(stake)), settings.units)) {
        TellIgnored(number, line, console);
        settings.units = std::move(units);
      } else if (settings.labels.firstLabel != firstLabel) {
        firstLabelLine = number;
        firstLabelText = line;
      }
    }
  } catch (const FileError& error) {
    console.Write(error.Message());
    return {};
  }
  if (settings.labels.firstLabel > settings.labels.sheet->labelsPerSheet()) {
    TellIgnored(firstLabelLine, firstLabelText, console);
    settings.labels.firstLabel = 1;
  }
  return settings;
}

}  // namespace rollcard
