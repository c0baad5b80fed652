// The membership file: one fixed-width line per member, in one of three layouts told apart by the length of
// the first line. Types 1 and 2 are brought to the type 3 columns before decoding, so decoding knows one layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/columns.h"
#include "model/stake.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

inline constexpr const char* kMembershipPath = "MEMOUT.DAT";
// Longest line piece read, LF included; the rest of a longer line is dropped, as one line is one member.
inline constexpr std::size_t kMembershipLineMax = 599;

// The three layouts of the file, numbered as the console shows them. Types 1 and 2 share their columns; a file
// of type 2 comes without callings and teachers files that match it.
enum class MembershipLayout { Type1 = 1, Type2 = 2, Type3 = 3 };

// The layout of the whole file from the length of its first line, LF included: below 400 type 1, 400 to 450
// type 3, above 450 type 2.
MembershipLayout LayoutOf(std::size_t firstLineLength);

// Puts `line` (without its LF) of a type 1 or type 2 file into `record` in the type 3 layout: exactly
// membership_columns::kRecordWidth columns, blank past the line's end.
void NormaliseRecord(std::string_view line, std::string& record);

// One member from a type 3 record, its text kept in `store`; `today` gives the age.
Member DecodeMember(std::string_view record, const Date& today, TextStore& store);

// A member as its record gives it, with what its household takes from it: all that the record alone tells, so
// that many records can be decoded at once.
struct DecodedMember {
  Member member;
  std::int32_t householdNumber = 0;
  std::int32_t unitNumber = 0;
  std::string_view unitName;                   // the unit names file's, else the record's unit field
  std::string_view address, phone, city, zip;  // a position-1 member's only
};

// Decodes type 3 records (of any length: columns past the end are blank), their text kept in `store`, the unit
// names looked up in `units`, which must not change meanwhile. One decoder for each thread.
class MemberDecoder {
 public:
  MemberDecoder(const StakeBuilder& units, TextStore& store, const Date& today);
  DecodedMember Decode(std::string_view record);

 private:
  const StakeBuilder& units_;
  TextStore& store_;
  Date today_;
  std::string_view lastUnitField_;  // the unit field kept last, for a unit that has no name
};

// Puts the member into the household with its household and unit number, creating the household at the end of
// the list when there is none yet: into its heads (position 1 or 2) or others. A position-1 member also gives
// the household its surname, address, city, postal code and phone.
void PlaceMember(StakeBuilder& builder, const DecodedMember& decoded);

// Decodes a type 3 record and places its member.
void AddMember(StakeBuilder& builder, std::string_view record, const Date& today);

// Fills `builder` with the unit names of the folder of `path`, then every member of the membership file at
// `path`, with progress and counts on `console`. Returns the file's layout, none when it has no line. Throws FileError
// when the membership file cannot be opened or read.
std::optional<MembershipLayout> LoadStake(StakeBuilder& builder, Files& files, const std::string& path,
                                          Console& console, const Date& today);

}  // namespace rollcard
