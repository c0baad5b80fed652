// The bytes of a text file that a person keeps in an editor such as Notepad, which saves it as UTF-8 (with or
// without a byte order mark), in the system's code page, or as UTF-16 ("Unicode", little- or big-endian, with a
// byte order mark). Read through this, every one of them is 8-bit text that the text reader can take.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace rollcard {

// Wraps `file`. A file that starts with a UTF-16 byte order mark (FF FE, or FE FF) is read as UTF-16 and handed
// on as UTF-8, its byte order mark as EF BB BF; any other is handed on as it is. Ctrl-Z ends the file, in either
// form. A read fails with EILSEQ where the file cannot have been saved as text: at a NUL byte of an 8-bit file,
// and at a NUL character, a surrogate without its pair or an odd last byte of a UTF-16 one.
std::unique_ptr<InputFile> ReadAsEditedText(std::unique_ptr<InputFile> file);

// The byte order mark that an editor may put before the first line of UTF-8 (and that a UTF-16 file's becomes).
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether a person would see a blank: a blank or a TAB.
inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks and TABs at either end, as a person typing into such a file means it.
inline std::string_view TrimBlanksAndTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace rollcard
