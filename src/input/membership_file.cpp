#include "input/membership_file.h"

#include <algorithm>

#include "input/fields.h"
#include "input/unit_names_file.h"
#include "model/number_index.h"
#include "platform/file_error.h"
#include "platform/text_reader.h"

namespace rollcard {

int FileTypeOf(std::size_t firstLineLength) {
  if (firstLineLength < 400) return 1;
  if (firstLineLength <= 450) return 3;
  return 2;
}

void NormaliseRecord(std::string_view line, int fileType, std::string& record) {
  record.assign(kRecordWidth, ' ');
  auto copy = [&](std::size_t from, std::size_t width, std::size_t to) {
    if (from >= line.size()) return;
    std::string_view piece = line.substr(from, width);
    std::copy(piece.begin(), piece.end(), record.begin() + static_cast<std::ptrdiff_t>(to));
  };
  if (fileType == 3) {
    copy(0, kRecordWidth, 0);
  } else {
    // Types 1 and 2 lack the 8 columns at 334 and the 4 at 374 of type 3; what follows each gap moves up.
    copy(0, 334, 0);
    copy(334, 32, 342);
    copy(366, 22, 378);
  }
}

namespace {

// The part of a name before the first comma, trimmed; without a comma, the part before the first blank.
std::string_view SurnameOf(std::string_view name) {
  std::size_t comma = name.find(',');
  if (comma != std::string_view::npos) return TrimRight(name.substr(0, comma));
  return name.substr(0, name.find(' '));
}

// The part of a name after the first comma, leading white space skipped; without a comma, the whole name.
std::string_view GivenNameOf(std::string_view name) {
  std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return name;
  std::string_view rest = name.substr(comma + 1);
  std::size_t start = 0;
  while (start < rest.size() && IsSpace(static_cast<unsigned char>(rest[start]))) ++start;
  return rest.substr(start);
}

std::string Text(std::string_view record, std::size_t offset, std::size_t width) {
  return std::string(FieldText(record, offset, width));
}

}  // namespace

PERSON DecodePerson(std::string_view record, const Date& today) {
  PERSON person;
  person.position = FieldInt(record, 18, 2);
  person.memberId = FieldInt(record, 140, kNumberColumns);
  std::string_view name = FieldText(record, 20, 40);
  person.givenName = GivenNameOf(name);
  person.surname = SurnameOf(name);
  person.sex = Text(record, 342, 1);
  person.statusFlag = Text(record, 343, 1);
  person.married = Text(record, 344, 1);
  person.spouseIsMember = Text(record, 346, 1);
  person.sealedToSpouse = Text(record, 347, 1);
  person.sealedToPriorSpouse = Text(record, 348, 1);
  person.birthDate = Text(record, 318, 8);
  person.birthYear = FieldInt(person.birthDate, 0, 4);
  person.birthMonth = FieldInt(person.birthDate, 4, 2);
  person.birthDay = FieldInt(person.birthDate, 6, 2);
  // The birth fields hold at most four digits, so this cannot overflow.
  person.age = today.year - person.birthYear;
  if (today.month < person.birthMonth || (today.month == person.birthMonth && today.day < person.birthDay)) {
    --person.age;
  }
  return person;
}

void AttachMember(FAMILY& family, PERSON&& person, std::string_view record) {
  if (person.position == 1) {
    // A later position-1 member replaces what an earlier one set.
    family.surname = person.surname;
    family.address = FieldText(record, 145, 40);
    family.phone = FieldText(record, 350, 20);
    family.city = FieldText(record, 185, 120);
    family.zip = FieldText(record, 305, 10);
  }
  bool head = person.position == 1 || person.position == 2;
  family.InsertByPosition(head ? family.heads : family.others, std::move(person));
}

void AddMember(STAKE& stake, std::string_view record, const Date& today) {
  PERSON person = DecodePerson(record, today);
  ++stake.memberCount;
  std::int32_t familyId = FieldInt(record, 13, kNumberColumns);
  std::int32_t unitNumber = FieldInt(record, 384, 12);
  if (FAMILY* family = stake.FindFamily(familyId, unitNumber)) {
    AttachMember(*family, std::move(person), record);
    return;
  }
  ++stake.familyCount;
  FAMILY family;
  family.familyId = familyId;
  family.unitNumber = unitNumber;
  // Only a missing entry falls back to the unit field: an entry with an empty name gives an empty name.
  std::optional<std::string_view> unitName = stake.FindUnitName(unitNumber);
  family.unitName = unitName ? *unitName : FieldText(record, 384, 12);
  AttachMember(family, std::move(person), record);
  stake.AddFamily(std::move(family));
}

STAKE LoadStake(Files& files, const std::string& path, Console& console, const Date& today) {
  STAKE stake;
  ReadUnitNames(stake, files, console);
  std::optional<TextReader> reader;
  if (int code = TextReader::Open(files, path, reader)) throw FileError(FileError::Op::Open, path, code);
  std::string line;
  std::string record;
  while (reader->ReadLine(line, kMembershipLineMax)) {
    bool complete = line.back() == '\n';
    if (stake.fileType == 0) {
      stake.fileType = FileTypeOf(line.size());
      console.Write("Processing members from [" + path + "] (type=" + std::to_string(stake.fileType) + ")...");
    }
    if (!complete && line.size() == kMembershipLineMax) reader->SkipRestOfLine();
    if (complete) line.pop_back();
    console.ShowProgress();
    if (stake.fileType == 3) {
      // Already in place: the fields read columns past the line's end as blanks by themselves.
      AddMember(stake, line, today);
    } else {
      NormaliseRecord(line, stake.fileType, record);
      AddMember(stake, record, today);
    }
  }
  stake.OrderMembers();
  console.Write("done.\n  " + std::to_string(stake.familyCount) + " families\n  " + std::to_string(stake.memberCount) +
                " members\n");
  return stake;
}

}  // namespace rollcard
