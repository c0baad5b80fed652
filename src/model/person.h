// One member of a household and the records attached to it from the optional files. Text fields hold the
// bytes of the input as they were decoded; nothing is converted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rollcard {

// One calling of a member.
struct CALLING {
  std::int32_t memberId = 0;
  std::string orgCode;            // up to 5 characters
  std::string title;              // up to 30 characters
  std::string callingDate;        // YYMM, up to 4 characters
  std::int32_t callingMonth = 0;  // the number from the date's third character on, 0 when there is none
};

// One home or visiting teaching assignment of a member.
struct TEACHERS {
  int kind = 0;  // the record's first byte as a signed char: 'H', 'V' or anything else
  std::int32_t familyId = 0;
  std::int32_t position = 0;
  std::string teacher1;  // up to 41 characters
  std::string teacher2;  // up to 41 characters
};

struct PERSON {
  std::int32_t position = 0;  // 1 and 2 are the household's heads
  std::int32_t memberId = 0;
  std::string givenName;  // up to 40 characters
  std::string surname;    // up to 40 characters
  std::string sex;        // the one-character fields below are empty when blank
  std::string birthDate;  // YYYYMMDD as in the file
  std::string statusFlag;
  std::string sealedToSpouse;
  std::string married;
  std::string spouseIsMember;
  std::string sealedToPriorSpouse;
  std::int32_t birthYear = 0;
  std::int32_t birthMonth = 0;
  std::int32_t birthDay = 0;  // 0: the reports print no birth data
  std::int32_t age = 0;
  std::vector<CALLING> callings;   // in the order of the callings file
  std::vector<TEACHERS> teachers;  // in the order of the teachers file
};

}  // namespace rollcard
