#include "input/fields.h"

namespace rollcard {

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return text.substr(0, end);
}

std::int32_t ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic: the wrap-around is the defined result, not an overflow.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::string_view FieldText(std::string_view line, std::size_t offset, std::size_t width) {
  if (offset >= line.size()) return {};
  std::string_view field = line.substr(offset, width);
  field = field.substr(0, field.find('\0'));
  return TrimRight(field);
}

std::int32_t FieldInt(std::string_view line, std::size_t offset, std::size_t width) {
  return ParseInt(FieldText(line, offset, width));
}

}  // namespace rollcard
