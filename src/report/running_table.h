// A table of a printable page that names, at the top of every printed page it runs onto, the part of the page it
// belongs to: its header starts with a running row, which browsers repeat with the header on every page, also
// those that draw no page margin boxes. Its columns take their widths from its <col> elements, as the running
// row, one cell across them all, gives the fixed layout none.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rollcard {

// Starts a table of class `tableClass` whose header is the running row `running` (HTML, already escaped) and
// then `headers`, in the program's own words. Rows and the end are as for AppendTableStart.
void AppendRunningTableStart(std::string& out, std::string_view tableClass, std::string_view running,
                             std::initializer_list<std::string_view> headers);

// A group that prints on one page when it fits one: a heading and the table or note that follows it.
void AppendKeepStart(std::string& out);
void AppendKeepEnd(std::string& out);

// A group taller than a page keeps only its heading and first rows together (kLeadRows of them): this ends
// that table and the group, and goes on with the rest in a table of the same class and `columns` columns,
// whose header is the running row `running` alone, repeated on each page it runs onto. The table of class
// "continued" is ended as any other; the page's style sets it under the first rows with no gap
// ("table.continued { margin-top: -0.8em; }", against the tables' bottom margin).
inline constexpr std::size_t kLeadRows = 3;
void AppendTableContinued(std::string& out, std::string_view tableClass, std::string_view running, int columns);

}  // namespace rollcard
