// Households built in memory for the report tests: the documented worked examples and small variations.
#pragma once

#include <string>

#include "model/family.h"

namespace rollcard::test {

struct Birth {
  int year = 0, month = 0, day = 0, age = 0;
};

inline PERSON Person(int position, std::string givenName, std::string surname, std::string sex, Birth birth,
                     std::string statusFlag = "", std::string flags = "") {
  PERSON p;
  p.position = position;
  p.givenName = std::move(givenName);
  p.surname = std::move(surname);
  p.sex = std::move(sex);
  p.birthYear = birth.year;
  p.birthMonth = birth.month;
  p.birthDay = birth.day;
  p.age = birth.age;
  p.statusFlag = std::move(statusFlag);
  // flags: married, spouse is member, sealed to spouse, sealed to prior spouse
  if (flags.size() == 4) {
    p.married = flags.substr(0, 1);
    p.spouseIsMember = flags.substr(1, 1);
    p.sealedToSpouse = flags.substr(2, 1);
    p.sealedToPriorSpouse = flags.substr(3, 1);
  }
  return p;
}

// The contact list's worked example, as of 15 June 1999.
inline FAMILY SampleHousehold() {
  FAMILY f;
  f.surname = "Sample";
  f.unitName = "Hillside Ward";
  f.address = "12 Elm Street";
  f.city = "Lakeview";
  f.zip = "12345";
  f.phone = "555-0100";
  PERSON adam = Person(1, "Adam", "Sample", "M", {1961, 3, 5, 38}, "E", "YYYN");
  adam.callings.push_back(CALLING{1, "ORG1", "Instructor", "9902", 2});
  adam.teachers.push_back(TEACHERS{'H', 0, 1, "Doe, John", "Roe, Rick"});
  f.heads.push_back(adam);
  f.heads.push_back(Person(2, "Beth", "Other", "F", {1963, 11, 21, 35}, "E", "YYYN"));
  f.others.push_back(Person(3, "Carl", "Sample", "M", {1990, 7, 9, 8}, "E", "NNNN"));
  return f;
}

// The family report's worked example.
inline FAMILY SmithHousehold() {
  FAMILY f;
  f.surname = "Smith";
  f.address = "12 Elm St";
  f.phone = "555-0100";
  f.heads.push_back(Person(1, "John", "Smith", "M", {1950, 3, 5, 49}));
  f.heads.push_back(Person(2, "Jane", "Doe", "F", {1952, 7, 17, 47}));
  f.others.push_back(Person(3, "Billy", "Smith", "M", {1990, 2, 2, 9}));
  return f;
}

}  // namespace rollcard::test
