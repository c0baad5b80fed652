// One member of a household and the records attached to it from the optional files. Text fields are views into
// the Stake's text store and hold the bytes of the input as they were decoded; nothing is converted. A
// one-character field is the character itself, '\0' when the column is blank.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rollcard {

// A text of at most N characters and no NUL, held in the record itself: for a short field, cheaper than a view
// and the bytes it points to. The bytes after the text are NULs, which give its length.
template <std::size_t N>
struct ShortText {
  char bytes[N] = {};

  ShortText& operator=(std::string_view text) {
    const std::size_t size = std::min(N, text.size());
    std::fill(std::begin(bytes), std::end(bytes), '\0');
    // An empty view may have no data at all, which memcpy must not be given.
    if (size > 0) std::memcpy(bytes, text.data(), size);
    return *this;
  }
  operator std::string_view() const {
    return {bytes, static_cast<std::size_t>(std::find(std::begin(bytes), std::end(bytes), '\0') - bytes)};
  }
  friend bool operator==(const ShortText& a, std::string_view b) { return std::string_view(a) == b; }
};

// Two names held as a start and a length apiece, the lengths one byte each: a name field is 40 columns, and a
// longer text is cut at 255 bytes. A record holds it as its first member, [[no_unique_address]], so that the
// fields after it fill its tail instead of padding.
class TwoNames {
 public:
  std::string_view first() const { return {first_, firstSize_}; }
  std::string_view second() const { return {second_, secondSize_}; }
  void SetFirst(std::string_view text) { Set(text, first_, firstSize_); }
  void SetSecond(std::string_view text) { Set(text, second_, secondSize_); }

 private:
  static void Set(std::string_view text, const char*& data, std::uint8_t& size) {
    data = text.data();
    size = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), UINT8_MAX));
  }

  const char* first_ = nullptr;
  const char* second_ = nullptr;
  std::uint8_t firstSize_ = 0;
  std::uint8_t secondSize_ = 0;
};

// One calling of a member.
struct Calling {
  std::int32_t memberNumber = 0;
  std::string_view orgCode;       // up to 5 characters
  std::string_view title;         // up to 30 characters
  std::string_view callingDate;   // YYMM, up to 4 characters
  std::int32_t callingMonth = 0;  // the number from the date's third character on, 0 when there is none
  std::uint32_t fileOrder = 0;    // its place among the callings file's lines, from 0
};

// One home or visiting teaching assignment of a member.
struct TeachingAssignment {
 private:
  [[no_unique_address]] TwoNames teachers_;

 public:
  int kind = 0;  // the record's first byte as a signed char: 'H', 'V' or anything else
  std::int32_t householdNumber = 0;
  std::int32_t position = 0;

  std::string_view teacher1() const { return teachers_.first(); }   // up to 41 characters
  std::string_view teacher2() const { return teachers_.second(); }  // up to 41 characters
  void SetTeachers(std::string_view first, std::string_view second) {
    teachers_.SetFirst(first);
    teachers_.SetSecond(second);
  }
};

// One member, in 56 bytes: the one-byte fields fill the tail of the names, then come the 16-bit and the 32-bit
// fields, so that nothing is padding.
struct Member {
 private:
  [[no_unique_address]] TwoNames names_;

 public:
  std::string_view givenName() const { return names_.first(); }  // up to 40 characters
  std::string_view surname() const { return names_.second(); }   // up to 40 characters
  void SetGivenName(std::string_view text) { names_.SetFirst(text); }
  void SetSurname(std::string_view text) { names_.SetSecond(text); }

  ShortText<8> birthDate;  // YYYYMMDD as in the file
  char sex = '\0';
  char statusFlag = '\0';
  char sealedToSpouse = '\0';
  char married = '\0';
  char spouseIsMember = '\0';
  char sealedToPriorSpouse = '\0';
  std::int16_t position = 0;  // 1 and 2 are the household's heads; two columns
  // From the birth date's four and two columns.
  std::int16_t birthYear = 0;
  std::int16_t birthMonth = 0;
  std::int16_t birthDay = 0;  // 0: the reports print no birth data
  std::int32_t memberNumber = 0;
  std::int32_t age = 0;
  // Where the member's callings and teaching assignments start in the Stake's flat lists, which hold them
  // member by member in file order; the next member's start is this one's end (Stake::Callings and
  // Stake::Teachers give them).
  std::uint32_t callingsBegin = 0;
  std::uint32_t assignmentsBegin = 0;
};

// A million members and as many assignments are most of a run's memory: keep them this small.
static_assert(sizeof(TeachingAssignment) <= 32 && sizeof(Member) <= 56);

// A one-character field as text: empty for '\0'.
inline std::string_view CharText(const char& c) { return c == '\0' ? std::string_view() : std::string_view(&c, 1); }

}  // namespace rollcard
