#include "report/member_spreadsheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/file_error.h"
#include "platform/process.h"
#include "report/household_heading.h"
#include "report/month.h"
#include "report/name_parts.h"
#include "report/note.h"
#include "report/report_file.h"
#include "report/text_conversion.h"

namespace rollcard {

namespace {

// The columns' widths fit their longest value, but no column grows past this many characters.
constexpr std::size_t kWidestColumn = 50;

// Texts of the export converted to UTF-8, the program's own as they are: for the pieces of note.h.
struct ConvertedText {
  std::string& out;
  void Text(std::string_view text) { AppendConverted(out, text); }
  void Literal(std::string_view text) { out.append(text); }
};

void AppendPlain(std::string& out, std::string_view text) { AppendConverted(out, text); }

// The characters that a cell holds at most, in Excel and in the library, which refuses a longer text.
constexpr std::size_t kCellCharacters = 32767;

// Characters of UTF-8 text, which set a column's width.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text cell of what is already converted; an empty text is an empty cell. A text longer than a cell holds
// (a member with thousands of callings) is cut where the cell ends, at a character's start.
SheetCell Converted(std::string text) {
  if (text.size() > kCellCharacters && Characters(text) > kCellCharacters) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == kCellCharacters) {
        text.resize(at);
        break;
      }
    }
  }
  SheetCell cell;
  if (!text.empty()) {
    cell.kind = SheetCell::Kind::Text;
    cell.text = std::move(text);
  }
  return cell;
}

SheetCell TextCell(std::string_view value) {
  std::string text;
  AppendConverted(text, value);
  return Converted(std::move(text));
}

SheetCell NumberCell(int number) {
  SheetCell cell;
  cell.kind = SheetCell::Kind::Number;
  cell.number = number;
  return cell;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A day that a spreadsheet can hold as a date: one of the calendar, from 1 March 1900 on, before which Excel's
// count of days is off by its 29 February 1900.
bool IsSheetDate(int year, int month, int day) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year > 9999) return false;
  if (year < 1900 || (year == 1900 && month < 3)) return false;
  return day <= kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// The birth date as a date cell, or where it is no day of the calendar, as the contact list writes it
// ("31Feb1990").
SheetCell BirthDateCell(const Member& member) {
  SheetCell cell;
  if (IsSheetDate(member.birthYear, member.birthMonth, member.birthDay)) {
    cell.kind = SheetCell::Kind::Date;
    cell.date = {member.birthYear, member.birthMonth, member.birthDay};
    return cell;
  }
  std::string text;
  ConvertedText out{text};
  note::Number(out, member.birthDay, true);
  out.Literal(MonthAbbrev(member.birthMonth));
  note::Number(out, member.birthYear);
  return Converted(std::move(text));
}

// "EQ-Elders Quorum President (Mar23)", joined by "; ".
SheetCell CallingsCell(const Stake& stake, const Member& member) {
  std::string text;
  ConvertedText out{text};
  for (const Calling& calling : stake.Callings(member)) {
    if (!text.empty()) text.append("; ");
    out.Text(calling.orgCode);
    out.Literal("-");
    out.Text(calling.title);
    // A calling without a date shows none, rather than empty brackets.
    const std::size_t before = text.size();
    out.Literal(" (");
    const std::size_t sinceStart = text.size();
    note::Since(calling, out);
    if (text.size() == sinceStart) {
      text.resize(before);
    } else {
      out.Literal(")");
    }
  }
  return Converted(std::move(text));
}

// The names of the member's teachers of one kind, joined by "; ".
SheetCell TeachersCell(const Stake& stake, const Member& member, char kind) {
  std::string text;
  for (const TeachingAssignment& assignment : stake.Assignments(member)) {
    if (assignment.kind != kind) continue;
    for (std::string_view name : {assignment.teacher1(), assignment.teacher2()}) {
      if (name.empty()) continue;
      if (!text.empty()) text.append("; ");
      AppendConverted(text, name);
    }
  }
  return Converted(std::move(text));
}

std::string Heading(const Stake& stake, const Household& household) {
  std::string heading;
  AppendHouseholdHeadingAs<AppendPlain>(heading, stake, household);
  return heading;
}

void AppendMemberRow(const Stake& stake, const Household& household, const std::string& heading, const Member& member,
                     bool head, bool includeSensitive, std::vector<SheetRow>& rows) {
  SheetRow& row = rows.emplace_back();
  row.reserve(includeSensitive ? 22 : 15);
  row.push_back(TextCell(household.unitName));
  row.push_back(Converted(heading));
  row.push_back(TextCell(member.surname()));
  row.push_back(TextCell(member.givenName()));
  row.push_back(head ? NumberCell(member.position) : SheetCell());
  row.push_back(TextCell(CharText(member.sex)));
  const bool born = member.birthDay != 0;  // as in the Note, a day of 0 shows no birth data at all
  if (born) {
    std::string birthday;
    ConvertedText out{birthday};
    note::Number(out, member.birthDay);
    out.Literal(" ");
    out.Literal(MonthAbbrev(member.birthMonth));
    row.push_back(Converted(std::move(birthday)));
  } else {
    row.emplace_back();
  }
  row.push_back(born && member.birthMonth >= 1 && member.birthMonth <= 12 ? NumberCell(member.birthMonth)
                                                                          : SheetCell());
  for (std::string_view value : {household.phone, household.address, household.city, household.zip}) {
    row.push_back(TextCell(value));
  }
  row.push_back(CallingsCell(stake, member));
  row.push_back(TeachersCell(stake, member, 'H'));
  row.push_back(TeachersCell(stake, member, 'V'));
  if (!includeSensitive) return;
  row.push_back(born ? BirthDateCell(member) : SheetCell());
  row.push_back(born && member.age > 0 ? NumberCell(member.age) : SheetCell());
  for (const char* flag : {&member.married, &member.spouseIsMember, &member.sealedToSpouse, &member.sealedToPriorSpouse,
                           &member.statusFlag}) {
    row.push_back(TextCell(CharText(*flag)));
  }
}

// The rows that the household's members take: its written heads and its others, when it has a head.
std::size_t MemberRowCount(const Stake& stake, const Household& household) {
  const std::size_t heads = stake.WrittenHeads(household).size();
  return heads == 0 ? 0 : heads + stake.Others(household).size();
}

// Seconds since 1970 at the start of `day` in UTC, which the document's properties show as its date.
std::time_t StartOfDay(const Date& day) {
  // Days since 1 March of year 0 by whole eras of 400 years, then back to 1 January 1970.
  const int year = day.year - (day.month <= 2 ? 1 : 0);
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (day.month + (day.month > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
  return static_cast<std::time_t>(days * 86400);
}

// What the library failed with, as an error number: the one the system gave its last failed call, or EIO when
// it failed without one.
int ErrorNumber(int savedErrno) { return savedErrno != 0 ? savedErrno : EIO; }

// The workbook while it is written. Freed without being written when the run stops before its end; the files
// the sheets' rows went into are closed then, as only writing the workbook would close them.
struct WorkbookDeleter {
  void operator()(lxw_workbook* book) const {
    lxw_sheet* sheet = nullptr;
    STAILQ_FOREACH(sheet, book->sheets, list_pointers) {
      if (!sheet->is_chartsheet && sheet->u.worksheet->optimize_tmpfile) {
        std::fclose(sheet->u.worksheet->optimize_tmpfile);
      }
    }
    lxw_workbook_free(book);
  }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

struct Formats {
  lxw_format* header = nullptr;
  lxw_format* text = nullptr;
  lxw_format* date = nullptr;
};

// The sheets of one list: "Members", then "Members (2)" and on as each fills, each with its header row bold
// and frozen, an autofilter over its columns and widths that fit its values.
class SheetList {
 public:
  SheetList(lxw_workbook* book, std::string_view name, std::vector<std::string> headers, std::size_t rows,
            std::size_t sheetRows, const Formats& formats)
      : headers_(std::move(headers)), sheetRows_(sheetRows), formats_(formats) {
    const std::size_t count = std::max<std::size_t>(1, (rows + sheetRows - 1) / sheetRows);
    for (std::size_t index = 0; index < count; ++index) {
      std::string sheetName(name);
      if (index > 0) sheetName += " (" + std::to_string(index + 1) + ")";
      errno = 0;
      lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
      if (sheet == nullptr) {
        error_ = ErrorNumber(errno);
        return;
      }
      sheets_.push_back({sheet, 0, {}});
      Sheet& added = sheets_.back();
      added.widths.resize(headers_.size());
      for (std::size_t column = 0; column < headers_.size(); ++column) {
        Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), headers_[column].c_str(),
                                     formats_.header));
        added.widths[column] = Characters(headers_[column]);
      }
    }
  }

  // The first error number, 0 when none came.
  int error() const { return error_; }

  void Write(const SheetRow& row) {
    if (sheets_.empty()) return;
    if (sheets_[current_].rows == sheetRows_ && current_ + 1 < sheets_.size()) ++current_;
    Sheet& sheet = sheets_[current_];
    const auto rowNumber = static_cast<lxw_row_t>(++sheet.rows);
    char digits[16];
    for (std::size_t column = 0; column < row.size(); ++column) {
      const SheetCell& cell = row[column];
      const auto col = static_cast<lxw_col_t>(column);
      std::size_t width = 0;
      switch (cell.kind) {
        case SheetCell::Kind::Empty:
          break;
        case SheetCell::Kind::Text:
          Check(worksheet_write_string(sheet.sheet, rowNumber, col, cell.text.c_str(), nullptr));
          width = Characters(cell.text);
          break;
        case SheetCell::Kind::Number:
          Check(worksheet_write_number(sheet.sheet, rowNumber, col, cell.number, nullptr));
          width = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", cell.number));
          break;
        case SheetCell::Kind::Date: {
          lxw_datetime date = {cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
          Check(worksheet_write_datetime(sheet.sheet, rowNumber, col, &date, formats_.date));
          width = 11;  // "28 Feb 1990"
          break;
        }
      }
      sheet.widths[column] = std::max(sheet.widths[column], width);
    }
  }

  // Sets each sheet's widths, frozen header and autofilter, and sees that its rows were all written.
  void Finish(const std::vector<bool>& textColumns) {
    for (Sheet& sheet : sheets_) {
      for (std::size_t column = 0; column < sheet.widths.size(); ++column) {
        const double width = static_cast<double>(std::min(sheet.widths[column], kWidestColumn) + 2);
        const auto col = static_cast<lxw_col_t>(column);
        // Text columns keep what is typed into them as text, as the cells written there are.
        Check(worksheet_set_column(sheet.sheet, col, col, width, textColumns[column] ? formats_.text : nullptr));
      }
      worksheet_freeze_panes(sheet.sheet, 1, 0);
      Check(worksheet_autofilter(sheet.sheet, 0, 0, static_cast<lxw_row_t>(sheet.rows),
                                 static_cast<lxw_col_t>(headers_.size() - 1)));
      // The library writes the rows into a file of its own and does not look at the outcome: a disk that
      // filled on the way shows here.
      FILE* rows = sheet.sheet->optimize_tmpfile;
      if (rows != nullptr && error_ == 0 && (std::fflush(rows) != 0 || std::ferror(rows) != 0)) {
        error_ = ErrorNumber(errno);
      }
    }
  }

 private:
  struct Sheet {
    lxw_worksheet* sheet;
    std::size_t rows;
    std::vector<std::size_t> widths;
  };

  void Check(lxw_error result) {
    if (result == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();
    if (result != LXW_NO_ERROR && error_ == 0) error_ = EIO;
  }

  std::vector<std::string> headers_;
  std::size_t sheetRows_;
  Formats formats_;
  std::vector<Sheet> sheets_;
  std::size_t current_ = 0;
  int error_ = 0;
};

// The file beside the report that the library writes the workbook into, named as a temporary file of the
// report, so that what a run killed on the way leaves is removed by a later run as any other temporary file.
// Removed at the end.
class LibraryFile {
 public:
  LibraryFile(Files& files, const std::string& path) : files_(files) {
    std::unique_ptr<OutputFile> file;
    int error;
    {
      // A signal that ends the run removes it too, once its name is known.
      const EndingSignalsHeld held;
      error = files_.CreateTemporary(path, true, path_, file);
      if (error == 0) pending_.emplace(path_);
    }
    // The library opens it itself: ours is closed first, as Windows lets only one writer have it.
    if (error == 0) error = file->Close();
    if (error != 0) {
      if (!path_.empty()) files_.Remove(path_);
      throw FileError(FileError::Op::Open, path, error);
    }
  }
  ~LibraryFile() {
    const EndingSignalsHeld held;
    files_.Remove(path_);
    pending_.reset();
  }
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  Files& files_;
  std::string path_;
  std::optional<PendingTemporary> pending_;
};

// Sends the workbook's bytes into the report. 0, or the error number.
int CopyInto(Files& files, const std::string& from, ReportOutput& output) {
  std::unique_ptr<InputFile> file;
  if (const int error = files.OpenForReading(from, file)) return error;
  // Where the system lets an open file go, its name goes now, so that a signal that ends the run on the way
  // leaves nothing of it behind; elsewhere LibraryFile removes it at the end.
  files.Remove(from);
  char buffer[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (const int error = file->Read(buffer, sizeof buffer, got)) return error;
    if (got == 0) return 0;
    output.out().append(buffer, got);
    output.SendIfFull();
  }
}

}  // namespace

std::vector<std::string> MemberHeaders(bool includeSensitive) {
  std::vector<std::string> headers = {"Unit",      "Household",   "Surname",     "Given names",   "Head",
                                      "Sex",       "Birthday",    "Birth month", "Phone",         "Street address",
                                      "City line", "Postal code", "Callings",    "Home teachers", "Visiting teachers"};
  if (includeSensitive) {
    headers.insert(headers.end(), {"Birth date", "Age", "Married", "Spouse is member", "Sealed to spouse",
                                   "Sealed to prior spouse", "Status"});
  }
  return headers;
}

std::vector<std::string> HouseholdHeaders() {
  return {"Unit",        "Household", "Surname", "Heads' given names", "Street address", "City line",
          "Postal code", "Phone",     "Members"};
}

void AppendMemberRows(const Stake& stake, const Household& household, bool includeSensitive,
                      std::vector<SheetRow>& rows) {
  if (stake.WrittenHeads(household).empty()) return;
  const std::string heading = Heading(stake, household);
  for (const Member& head : stake.WrittenHeads(household)) {
    AppendMemberRow(stake, household, heading, head, true, includeSensitive, rows);
  }
  for (const Member& other : stake.Others(household)) {
    AppendMemberRow(stake, household, heading, other, false, includeSensitive, rows);
  }
}

SheetRow HouseholdRow(const Stake& stake, const Household& household) {
  std::string givenNames;
  NameParts<AppendPlain> names(givenNames);  // a blank given name leaves no dangling "&"
  note::GivenNames(stake.WrittenHeads(household), names);
  SheetRow row;
  row.push_back(TextCell(household.unitName));
  row.push_back(Converted(Heading(stake, household)));
  row.push_back(TextCell(household.surname));
  row.push_back(Converted(std::move(givenNames)));
  for (std::string_view value : {household.address, household.city, household.zip, household.phone}) {
    row.push_back(TextCell(value));
  }
  row.push_back(NumberCell(static_cast<int>(MemberRowCount(stake, household))));
  return row;
}

void WriteMemberSpreadsheet(const Stake& stake, Files& files, const std::string& path, bool includeSensitive,
                            const Date& today, Console& console, std::size_t sheetRows) {
  std::size_t memberRows = 0;
  std::size_t householdRows = 0;
  stake.ForEachHousehold([&](const Household& household) {
    const std::size_t rows = MemberRowCount(stake, household);
    memberRows += rows;
    householdRows += rows > 0 ? 1 : 0;
  });

  LibraryFile workbook(files, path);
  // The rows go straight into the library's own files instead of its memory, which a million members would
  // fill. Those files go beside the report rather than into the system's temporary folder, which on Windows is
  // the drive's root and often not ours to write; the library removes each as it closes it (and at once where
  // the system lets an open file be removed), and tries the temporary folders when the report's will not do.
  std::string tmpdir = FolderOf(path);
  if (tmpdir.empty()) tmpdir = ".";
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir.data();
  errno = 0;
  Workbook book(workbook_new_opt(workbook.path().c_str(), &options));
  if (!book) throw FileError(FileError::Op::Open, path, ErrorNumber(errno));

  // The run's date, not the clock's, so that a run on the same export gives the same bytes.
  std::string title = "Member spreadsheet";
  lxw_doc_properties properties = {};
  properties.title = title.data();
  properties.created = StartOfDay(today);
  if (workbook_set_properties(book.get(), &properties) == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();

  Formats formats;
  formats.header = workbook_add_format(book.get());
  formats.text = workbook_add_format(book.get());
  formats.date = workbook_add_format(book.get());
  if (!formats.header || !formats.text || !formats.date) throw std::bad_alloc();
  format_set_bold(formats.header);
  format_set_num_format(formats.text, "@");
  format_set_num_format(formats.date, "d mmm yyyy");  // the month's name in the reader's language

  SheetList members(book.get(), "Members", MemberHeaders(includeSensitive), memberRows, sheetRows, formats);
  SheetList households(book.get(), "Households", HouseholdHeaders(), householdRows, sheetRows, formats);
  if (const int error = members.error() ? members.error() : households.error()) {
    throw FileError(FileError::Op::Open, path, error);
  }

  ReportOutput output(files, path, {"Writing member spreadsheet (Excel) report to: ", "", includeSensitive}, console);
  std::vector<SheetRow> rows;
  stake.ForEachHousehold([&](const Household& household) {
    output.Household([&](std::string&) {
      rows.clear();
      AppendMemberRows(stake, household, includeSensitive, rows);
      if (rows.empty()) return;
      for (const SheetRow& row : rows) members.Write(row);
      households.Write(HouseholdRow(stake, household));
    });
  });

  std::vector<bool> memberText(MemberHeaders(includeSensitive).size(), true);
  for (std::size_t number : {4, 7}) memberText[number] = false;   // Head and Birth month
  if (includeSensitive) memberText[15] = memberText[16] = false;  // Birth date and Age
  std::vector<bool> householdText(HouseholdHeaders().size(), true);
  householdText.back() = false;  // Members
  members.Finish(memberText);
  households.Finish(householdText);
  int error = members.error() ? members.error() : households.error();
  if (error == 0) {
    errno = 0;
    const lxw_error closed = workbook_close(book.release());
    const int closeErrno = errno;
    if (closed == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();
    // The library passes over failed writes into its own files, which leaves the workbook cut short: a disk
    // that filled on the way is a failure even when it says none.
    if (closed != LXW_NO_ERROR || closeErrno == ENOSPC || closeErrno == EFBIG || closeErrno == EIO) {
      error = ErrorNumber(closeErrno);
    }
  }
  if (error == 0) error = CopyInto(files, workbook.path(), output);
  if (error != 0) throw FileError(FileError::Op::Write, path, error);
  output.Commit();
}

}  // namespace rollcard
