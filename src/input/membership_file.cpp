#include "input/membership_file.h"

#include <algorithm>
#include <vector>

#include "input/fields.h"
#include "input/sliced_reading.h"
#include "input/unit_names_file.h"
#include "platform/file_error.h"
#include "platform/parallel.h"
#include "platform/text_reader.h"

namespace rollcard {

using namespace membership_columns;

MembershipLayout LayoutOf(std::size_t firstLineLength) {
  if (firstLineLength < 400) return MembershipLayout::Type1;
  if (firstLineLength <= 450) return MembershipLayout::Type3;
  return MembershipLayout::Type2;
}

void NormaliseRecord(std::string_view line, std::string& record) {
  record.assign(membership_columns::kRecordWidth, ' ');
  for (const membership_columns::Move& move : membership_columns::kShortLayoutMoves) {
    if (move.from >= line.size()) break;
    const std::string_view piece = line.substr(move.from, move.width);
    std::copy(piece.begin(), piece.end(), record.begin() + static_cast<std::ptrdiff_t>(move.to));
  }
}

namespace {

// The part of a name before its first comma (at `comma`), trimmed; without a comma, the part before the first
// blank.
std::string_view SurnameOf(std::string_view name, std::size_t comma) {
  if (comma != std::string_view::npos) return TrimRight(name.substr(0, comma));
  return name.substr(0, name.find(' '));
}

// The part of a name after its first comma (at `comma`), leading white space skipped; without a comma, the
// whole name.
std::string_view GivenNameOf(std::string_view name, std::size_t comma) {
  if (comma == std::string_view::npos) return name;
  std::string_view rest = name.substr(comma + 1);
  std::size_t start = 0;
  while (start < rest.size() && IsSpace(static_cast<unsigned char>(rest[start]))) ++start;
  return rest.substr(start);
}

}  // namespace

Member DecodeMember(std::string_view record, const Date& today, TextStore& store) {
  Member member;
  // Two columns hold -9 to 99 and four -999 to 9999, so the narrow fields take every value.
  member.position = static_cast<std::int16_t>(FieldInt(record, kPosition));
  member.memberNumber = FieldInt(record, kMemberNumber);
  // Both names lie inside the name field, so it is kept once and the two are views into it.
  std::string_view name = store.Keep(FieldText(record, kName));
  const std::size_t comma = name.find(',');
  member.SetGivenName(GivenNameOf(name, comma));
  member.SetSurname(SurnameOf(name, comma));
  member.sex = FieldChar(record, kSex);
  member.statusFlag = FieldChar(record, kStatus);
  member.married = FieldChar(record, kMarried);
  member.spouseIsMember = FieldChar(record, kSpouseIsMember);
  member.sealedToSpouse = FieldChar(record, kSealedToSpouse);
  member.sealedToPriorSpouse = FieldChar(record, kSealedToPriorSpouse);
  std::string_view birthDate = FieldText(record, kBirthDate);
  member.birthYear = static_cast<std::int16_t>(FieldInt(birthDate, kBirthYear));
  member.birthMonth = static_cast<std::int16_t>(FieldInt(birthDate, kBirthMonth));
  member.birthDay = static_cast<std::int16_t>(FieldInt(birthDate, kBirthDay));
  member.birthDate = birthDate;
  // The birth fields hold at most four digits, so this cannot overflow.
  member.age = today.year - member.birthYear;
  if (today.month < member.birthMonth || (today.month == member.birthMonth && today.day < member.birthDay)) {
    --member.age;
  }
  return member;
}

MemberDecoder::MemberDecoder(const StakeBuilder& units, TextStore& store, const Date& today)
    : units_(units), store_(store), today_(today) {}

DecodedMember MemberDecoder::Decode(std::string_view record) {
  DecodedMember decoded;
  decoded.member = DecodeMember(record, today_, store_);
  decoded.householdNumber = FieldInt(record, kHouseholdNumber);
  decoded.unitNumber = FieldInt(record, kUnit);
  // Only a missing entry falls back to the unit field: an entry with an empty name gives an empty name.
  if (std::optional<std::string_view> unitName = units_.FindUnitName(decoded.unitNumber)) {
    decoded.unitName = *unitName;
  } else {
    // The members of a household stand together, so the field is kept once for a run of them.
    const std::string_view field = FieldText(record, kUnit);
    if (field != lastUnitField_) lastUnitField_ = store_.Keep(field);
    decoded.unitName = lastUnitField_;
  }
  if (decoded.member.position == 1) {
    decoded.address = store_.Keep(FieldText(record, kAddress));
    decoded.phone = store_.Keep(FieldText(record, kPhone));
    decoded.city = store_.Keep(FieldText(record, kCity));
    decoded.zip = store_.Keep(FieldText(record, kPostalCode));
  }
  return decoded;
}

void PlaceMember(StakeBuilder& builder, const DecodedMember& decoded) {
  std::optional<std::size_t> household = builder.FindHousehold(decoded.householdNumber, decoded.unitNumber);
  if (!household) {
    Household created;
    created.householdNumber = decoded.householdNumber;
    created.unitNumber = decoded.unitNumber;
    created.unitName = decoded.unitName;
    household = builder.AddHousehold(created);
  }
  if (decoded.member.position == 1) {
    // A later position-1 member replaces what an earlier one set.
    Household& fields = builder.HouseholdAt(*household);
    fields.surname = decoded.member.surname();
    fields.address = decoded.address;
    fields.phone = decoded.phone;
    fields.city = decoded.city;
    fields.zip = decoded.zip;
  }
  builder.AddMember(*household, decoded.member);
}

void AddMember(StakeBuilder& builder, std::string_view record, const Date& today) {
  MemberDecoder decoder(builder, builder.store(), today);
  PlaceMember(builder, decoder.Decode(record));
}

namespace {

// The next line of the file as one piece: the rest of a longer line is dropped, as one line is one member.
// `first` hears the file's first line before the rest of it is dropped, whose read may fail.
template <class First>
bool ReadMemberLine(TextReader& reader, std::string_view& line, bool& complete, First&& first) {
  if (!reader.ReadLine(line, complete, kMembershipLineMax)) return false;
  first(line, complete);
  if (!complete && line.size() == kMembershipLineMax) reader.SkipRestOfLine();
  return true;
}

bool ReadMemberLine(TextReader& reader, std::string_view& line, bool& complete) {
  return ReadMemberLine(reader, line, complete, [](std::string_view, bool) {});
}

// The line in the type 3 layout: the line itself for type 3, whose fields read columns past its end as blanks by
// themselves, else `record` holding it normalised.
std::string_view AsRecord(std::string_view line, MembershipLayout layout, std::string& record) {
  if (layout == MembershipLayout::Type3) return line;
  NormaliseRecord(line, record);
  return record;
}

}  // namespace

std::optional<MembershipLayout> LoadStake(StakeBuilder& builder, Files& files, const std::string& path,
                                          Console& console, const Date& today) {
  ReadUnitNames(builder, files, console, FolderOf(path));
  std::optional<TextReader> reader;
  if (int code = TextReader::Open(files, path, reader)) throw FileError(FileError::Op::Open, path, code);
  std::optional<MembershipLayout> layout;
  // The first line tells the layout of the whole file.
  const auto announce = [&](std::string_view line, bool complete) {
    // The length counts the LF.
    layout = LayoutOf(line.size() + (complete ? 1 : 0));
    console.Write("Processing members from [" + path + "] (type=" + std::to_string(static_cast<int>(*layout)) + ")...");
    const std::size_t width = *layout == MembershipLayout::Type3 ? kRecordWidth : kShortRecordWidth;
    builder.ReserveMembers(reader->ExpectedLines(line, complete, width));
  };
  std::string_view line;
  bool complete = false;
  const Parallelism& parallelism = RunParallelism();
  const std::size_t threads = parallelism.ThreadsFor(reader->SizeHint());
  if (threads == 1) {
    MemberDecoder decoder(builder, builder.store(), today);
    std::string record;
    const auto announceFirst = [&](std::string_view first, bool ended) {
      if (!layout) announce(first, ended);
    };
    while (ReadMemberLine(*reader, line, complete, announceFirst)) {
      console.ShowProgress();
      PlaceMember(builder, decoder.Decode(AsRecord(line, *layout, record)));
    }
  } else {
    // Each thread keeps its members' text in a store of its own, which the Stake's takes over at the end.
    std::vector<TextStore> stores(threads);
    std::vector<MemberDecoder> decoders;
    decoders.reserve(threads);
    for (TextStore& store : stores) decoders.emplace_back(builder, store, today);
    ReadInSlices<DecodedMember>(
        *reader, threads, parallelism, kMembershipLineMax,
        [&](const TextSlice& slice) {
          TextReader first(slice);
          ReadMemberLine(first, line, complete, announce);
        },
        [&](const TextSlice& slice, std::size_t worker, std::vector<DecodedMember>& members) {
          if (!layout) return;
          TextReader lines(slice);
          if (slice.continuesLine) lines.SkipRestOfLine();
          std::string_view piece;
          bool ended = false;
          std::string record;
          while (ReadMemberLine(lines, piece, ended)) {
            members.push_back(decoders[worker].Decode(AsRecord(piece, *layout, record)));
          }
        },
        [&](const DecodedMember& member) {
          console.ShowProgress();
          PlaceMember(builder, member);
        });
    for (TextStore& store : stores) builder.store().Adopt(std::move(store));
  }
  console.Write("done.\n  " + std::to_string(builder.householdCount()) + " families\n  " +
                std::to_string(builder.memberCount()) + " members\n");
  return layout;
}

}  // namespace rollcard
