// One member of a household and the records attached to it from the optional files. Text fields are views into
// the STAKE's text store and hold the bytes of the input as they were decoded; nothing is converted. A
// one-character field is the character itself, '\0' when the column is blank.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rollcard {

// A text of at most N characters held in the record itself: for a short field, cheaper than a view and the
// bytes it points to.
template <std::size_t N>
struct ShortText {
  char bytes[N] = {};
  std::uint8_t size = 0;

  ShortText& operator=(std::string_view text) {
    size = static_cast<std::uint8_t>(std::min(N, text.size()));
    // An empty view may have no data at all, which memcpy must not be given.
    if (size > 0) std::memcpy(bytes, text.data(), size);
    return *this;
  }
  operator std::string_view() const { return {bytes, size}; }
  friend bool operator==(const ShortText& a, std::string_view b) { return std::string_view(a) == b; }
};

// One calling of a member.
struct CALLING {
  std::int32_t memberId = 0;
  std::string_view orgCode;       // up to 5 characters
  std::string_view title;         // up to 30 characters
  std::string_view callingDate;   // YYMM, up to 4 characters
  std::int32_t callingMonth = 0;  // the number from the date's third character on, 0 when there is none
};

// One home or visiting teaching assignment of a member.
struct TEACHERS {
  int kind = 0;  // the record's first byte as a signed char: 'H', 'V' or anything else
  std::int32_t familyId = 0;
  std::int32_t position = 0;
  std::string_view teacher1;  // up to 41 characters
  std::string_view teacher2;  // up to 41 characters
};

struct PERSON {
  std::int32_t position = 0;  // 1 and 2 are the household's heads
  std::int32_t memberId = 0;
  std::string_view givenName;  // up to 40 characters
  std::string_view surname;    // up to 40 characters
  ShortText<8> birthDate;      // YYYYMMDD as in the file
  char sex = '\0';
  char statusFlag = '\0';
  char sealedToSpouse = '\0';
  char married = '\0';
  char spouseIsMember = '\0';
  char sealedToPriorSpouse = '\0';
  std::int32_t birthYear = 0;
  std::int32_t birthMonth = 0;
  std::int32_t birthDay = 0;  // 0: the reports print no birth data
  std::int32_t age = 0;
  // Where the member's callings and teaching assignments start in the STAKE's flat lists, which hold them
  // member by member in file order; the next member's start is this one's end (STAKE::Callings and
  // STAKE::Teachers give them).
  std::uint32_t callingsBegin = 0;
  std::uint32_t teachersBegin = 0;
};

// A one-character field as text: empty for '\0'.
inline std::string_view CharText(const char& c) { return c == '\0' ? std::string_view() : std::string_view(&c, 1); }

}  // namespace rollcard
