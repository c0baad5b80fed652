#include "input/teachers_file.h"

#include <optional>
#include <string>

#include "input/fields.h"
#include "input/optional_file.h"

namespace rollcard {

TeachingAssignment DecodeAssignment(std::string_view line) {
  TeachingAssignment assignment;
  // The byte as a signed char, widened: the kind is stored however odd it is.
  const std::size_t kind = teaching_columns::kKind.offset;
  assignment.kind = line.size() <= kind ? 0 : static_cast<signed char>(line[kind]);
  assignment.SetTeachers(FieldText(line, teaching_columns::kTeacher1), FieldText(line, teaching_columns::kTeacher2));
  assignment.householdNumber = FieldInt(line, teaching_columns::kHouseholdNumber);
  assignment.position = FieldInt(line, teaching_columns::kPosition);
  return assignment;
}

namespace {

// An assignment and the member it is for, as a thread finds them.
struct FoundAssignment {
  TeachingAssignment assignment;
  std::optional<std::size_t> taught;
};

}  // namespace

bool ReadTeachers(StakeBuilder& builder, Files& files, Console& console, const std::string& folder) {
  const OptionalFile file{folder + kTeachersPath, kTeachersLineMax, teaching_columns::kRecordWidth,
                          "No teachers file found.\n", "teachers"};
  const auto reserve = [&](std::size_t lines) { builder.ReserveAssignments(lines); };
  const auto decode = [&](std::string_view line, TextStore& store) {
    FoundAssignment found{DecodeAssignment(line), std::nullopt};
    TeachingAssignment& assignment = found.assignment;
    // Only the first household with the number is searched, even when another unit has the same number.
    std::optional<std::size_t> household = builder.FindFirstHousehold(assignment.householdNumber);
    found.taught = household ? builder.FindByPosition(*household, assignment.position) : std::nullopt;
    // Kept whether it is for a member or not: an unmatched one is kept too, and a line's piece lives no longer than its
    // reader.
    assignment.SetTeachers(store.Keep(assignment.teacher1()), store.Keep(assignment.teacher2()));
    return found;
  };
  return ReadOptionalFile<FoundAssignment>(
      file, files, console, builder, reserve, decode, [&](const FoundAssignment& found) {
        const TeachingAssignment& assignment = found.assignment;
        if (found.taught) {
          builder.AttachAssignment(*found.taught, assignment);
        } else {
          console.Write("  Orphaned teachers " + std::string(assignment.teacher1()) + "-" +
                        std::string(assignment.teacher2()) + "\n");
          builder.KeepUnmatched(assignment);
        }
      });
}

}  // namespace rollcard
