#include "input/teachers_file.h"

#include <string>

#include "input/fields.h"
#include "input/optional_file.h"
#include "model/number_index.h"

namespace rollcard {

TEACHERS DecodeTeachers(std::string_view line) {
  TEACHERS teachers;
  // The byte as a signed char, widened: the kind is stored however odd it is.
  teachers.kind = line.empty() ? 0 : static_cast<signed char>(line[0]);
  teachers.SetTeachers(FieldText(line, 48, 41), FieldText(line, 89, 41));
  teachers.familyId = FieldInt(line, 369, kNumberColumns);
  teachers.position = FieldInt(line, 374, 2);
  return teachers;
}

void ReadTeachers(StakeBuilder& stake, Files& files, Console& console) {
  if (stake.fileType == 2) return;
  const OptionalFile file{kTeachersPath, kTeachersLineMax, "No teachers file found.\n", "teachers"};
  const auto reserve = [&](std::size_t lines) { stake.ReserveTeachers(lines); };
  ReadOptionalFile(file, files, console, reserve, [&](std::string_view line) {
    TEACHERS teachers = DecodeTeachers(line);
    // Only the first household with the number is searched, even when another unit has the same number.
    std::optional<std::size_t> family = stake.FindFamily(teachers.familyId, -1);
    std::optional<std::size_t> taught = family ? stake.FindByPosition(*family, teachers.position) : std::nullopt;
    if (taught) {
      teachers.SetTeachers(stake.Keep(teachers.teacher1()), stake.Keep(teachers.teacher2()));
      stake.AttachTeachers(*taught, teachers);
    } else {
      console.Write("  Orphaned teachers " + std::string(teachers.teacher1()) + "-" + std::string(teachers.teacher2()) +
                    "\n");
    }
  });
}

}  // namespace rollcard
