#include "input/callings_file.h"

#include <optional>
#include <string>

#include "input/fields.h"
#include "input/optional_file.h"
#include "model/member_index.h"
#include "model/number_index.h"

namespace rollcard {

CALLING DecodeCalling(std::string_view line) {
  CALLING calling;
  calling.orgCode = FieldText(line, 30, 5);
  calling.title = FieldText(line, 37, 30);
  calling.memberId = FieldInt(line, 69, kNumberColumns);
  calling.callingDate = FieldText(line, 115, 4);
  calling.callingMonth = calling.callingDate.size() > 2 ? ParseInt(std::string_view(calling.callingDate).substr(2)) : 0;
  return calling;
}

void ReadCallings(STAKE& stake, Files& files, Console& console) {
  if (stake.fileType == 2) return;
  std::optional<MemberIndex> members;  // built once, when the file has opened
  const OptionalFile file{kCallingsPath, kCallingsLineMax, "No callings file found.\n", "callings"};
  ReadOptionalFile(file, files, console, [&](std::string_view line) {
    CALLING calling = DecodeCalling(line);
    if (calling.memberId == 0) return;
    if (!members) members.emplace(stake);
    if (PERSON* holder = members->FindByMemberId(calling.memberId)) {
      holder->callings.push_back(std::move(calling));
    } else {
      console.Write("  Orphaned calling " + calling.orgCode + "-" + calling.title + "\n");
    }
  });
}

}  // namespace rollcard
