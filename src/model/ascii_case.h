// Letter case of ASCII text, for the words a person types into a settings file or a sheet's number: only A to
// Z and a to z are letters here, so that no locale and no byte beyond ASCII changes what matches.
#pragma once

#include <cstddef>
#include <string_view>

namespace rollcard {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace rollcard
