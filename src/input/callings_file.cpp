#include "input/callings_file.h"

#include <optional>
#include <string>

#include "input/fields.h"
#include "input/optional_file.h"

namespace rollcard {

Calling DecodeCalling(std::string_view line) {
  Calling calling;
  calling.orgCode = FieldText(line, calling_columns::kOrganisation);
  calling.title = FieldText(line, calling_columns::kTitle);
  calling.memberNumber = FieldInt(line, calling_columns::kMemberNumber);
  calling.callingDate = FieldText(line, calling_columns::kDate);
  calling.callingMonth = calling.callingDate.size() > 2 ? ParseInt(calling.callingDate.substr(2)) : 0;
  return calling;
}

namespace {

// A calling and its holder, as a thread finds them.
struct FoundCalling {
  Calling calling;
  std::optional<std::size_t> holder;
};

}  // namespace

bool ReadCallings(StakeBuilder& builder, Files& files, Console& console, const std::string& folder) {
  const OptionalFile file{folder + kCallingsPath, kCallingsLineMax, calling_columns::kRecordWidth,
                          "No callings file found.\n", "callings"};
  const auto reserve = [&](std::size_t lines) { builder.ReserveCallings(lines); };
  const auto decode = [&](std::string_view line, TextStore& store) {
    FoundCalling found{DecodeCalling(line), std::nullopt};
    Calling& calling = found.calling;
    if (calling.memberNumber == 0) return found;
    found.holder = builder.FindByMemberNumber(calling.memberNumber);
    // Kept whether it has a holder or not: an unmatched one is kept too, and a line's piece lives no longer than its
    // reader.
    calling.orgCode = store.Keep(calling.orgCode);
    calling.title = store.Keep(calling.title);
    calling.callingDate = store.Keep(calling.callingDate);
    return found;
  };
  std::uint32_t lines = 0;
  return ReadOptionalFile<FoundCalling>(file, files, console, builder, reserve, decode, [&](FoundCalling& found) {
    Calling& calling = found.calling;
    calling.fileOrder = lines++;
    if (calling.memberNumber == 0) return;
    if (found.holder) {
      builder.AttachCalling(*found.holder, calling);
    } else {
      console.Write("  Orphaned calling " + std::string(calling.orgCode) + "-" + std::string(calling.title) + "\n");
      builder.KeepUnmatched(calling);
    }
  });
}

}  // namespace rollcard
