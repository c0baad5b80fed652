#include "input/callings_file.h"

#include <string>

#include "input/fields.h"
#include "input/optional_file.h"
#include "model/number_index.h"

namespace rollcard {

CALLING DecodeCalling(std::string_view line) {
  CALLING calling;
  calling.orgCode = FieldText(line, 30, 5);
  calling.title = FieldText(line, 37, 30);
  calling.memberId = FieldInt(line, 69, kNumberColumns);
  calling.callingDate = FieldText(line, 115, 4);
  calling.callingMonth = calling.callingDate.size() > 2 ? ParseInt(calling.callingDate.substr(2)) : 0;
  return calling;
}

void ReadCallings(StakeBuilder& stake, Files& files, Console& console) {
  if (stake.fileType == 2) return;
  const OptionalFile file{kCallingsPath, kCallingsLineMax, "No callings file found.\n", "callings"};
  const auto reserve = [&](std::size_t lines) { stake.ReserveCallings(lines); };
  ReadOptionalFile(file, files, console, reserve, [&](std::string_view line) {
    CALLING calling = DecodeCalling(line);
    if (calling.memberId == 0) return;
    if (std::optional<std::size_t> holder = stake.FindByMemberId(calling.memberId)) {
      calling.orgCode = stake.Keep(calling.orgCode);
      calling.title = stake.Keep(calling.title);
      calling.callingDate = stake.Keep(calling.callingDate);
      stake.AttachCalling(*holder, calling);
    } else {
      console.Write("  Orphaned calling " + std::string(calling.orgCode) + "-" + std::string(calling.title) + "\n");
    }
  });
}

}  // namespace rollcard
