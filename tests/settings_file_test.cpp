// ROLLCARD.INI as a clerk keeps it in Notepad: keys in any case, blanks and comments anywhere they may stand,
// bad values told and passed over, 8-bit or UTF-16 with any line ends, and a file that cannot be read told
// without stopping the run.
#include "input/settings_file.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "fault_files.h"
#include "test_util.h"

namespace rollcard {
namespace {

// The settings as one line of text, to compare whole.
std::string Describe(const Settings& settings) {
  std::string text = std::string(settings.labels.sheet->number) + " first " +
                     std::to_string(settings.labels.firstLabel) +
                     (settings.labels.order == LabelOrder::PostalCode ? " postal code" : " surname") +
                     (settings.labels.outlines ? " outlines" : "");
  for (std::size_t i = 0; i < settings.units.size(); ++i) {
    text += (i == 0 ? " units " : ",") + std::to_string(settings.units[i]);
  }
  return text;
}

// An export of units 1234 and 5678, a household each, which a units line is checked against.
Stake TwoUnits() {
  StakeBuilder builder;
  for (std::int32_t unit : {1234, 5678}) {
    Household household;
    household.unitNumber = unit;
    household.householdNumber = 101;
    builder.AddHousehold(household);
  }
  return builder.Finish();
}

TEST(SettingsFileTest, EachLineAloneOnTheDefaults) {
  const std::string defaults = "5160 first 1 postal code";
  struct Case {
    std::string line;
    bool applied;
    std::string settings;
  } cases[] = {
      {"label sheet = L7160", true, "L7160 first 1 postal code"},
      {"LABEL SHEET=l7163", true, "L7163 first 1 postal code"},
      {"  Label   Sheet\t =\t3474  ", true, "3474 first 1 postal code"},
      {"label sheet = 5161", true, "5161 first 1 postal code"},
      {"label sheet = 9999", false, defaults},
      {"label sheet =", false, defaults},
      {"label sheet = 5160 5161", false, defaults},
      {"labelsheet = 5161", false, defaults},
      {"first label = 7", true, "5160 first 7 postal code"},
      {"first label = 30", true, "5160 first 30 postal code"},
      {"first label = 0", false, defaults},
      {"first label = -2", false, defaults},
      {"first label = 7th", false, defaults},
      {"first label = 1000", false, defaults},
      {"label order = surname", true, "5160 first 1 surname"},
      {"label order = Postal  Code", true, defaults},
      {"label order = zip", false, defaults},
      {"label outlines = yes", true, "5160 first 1 postal code outlines"},
      {"Label Outlines = TRUE", true, "5160 first 1 postal code outlines"},
      {"label outlines = no", true, defaults},
      {"label outlines = maybe", false, defaults},
      {"units = 1234", true, "5160 first 1 postal code units 1234"},
      {"UNITS=5678,1234", true, "5160 first 1 postal code units 5678,1234"},
      {"  Units \t= 1234 ,\t5678  ", true, "5160 first 1 postal code units 1234,5678"},
      {"units = 0042", true, "5160 first 1 postal code units 42"},
      {"units = 999999999", true, "5160 first 1 postal code units 999999999"},
      {"units =", false, defaults},
      {"units = 1234,", false, defaults},
      {"units = ,1234", false, defaults},
      {"units = 1234 5678", false, defaults},
      {"units = 1234; 5678", false, defaults},
      {"units = -1234", false, defaults},
      {"units = 1234x", false, defaults},
      // The export's unit field is 12 columns: a number as long, or written with its leading zeros, is one unit.
      {"units = 000000001234, 0000005678", true, "5160 first 1 postal code units 1234,5678"},
      {"units = 1000000000", true, "5160 first 1 postal code units 1000000000"},
      {"units = 2147483647", true, "5160 first 1 postal code units 2147483647"},
      {"units = 2147483648", false, defaults},
      {"units = 99999999999999999999", false, defaults},
      {"units = Millbrook Ward", false, defaults},
      // Comments, blank lines and what is not a setting at all.
      {"", true, defaults},
      {"   \t ", true, defaults},
      {"; label sheet = L7160", true, defaults},
      {"  # first label = 7", true, defaults},
      {"[labels]", false, defaults},
      {"label sheet", false, defaults},
      {"colour = red", false, defaults},
      {"= 5160", false, defaults},
      // A value ends at a NUL, as any text does.
      {std::string("first label = 7\0 8", 18), true, "5160 first 7 postal code"},
      {std::string("units = 1234\0, 5678", 20), true, "5160 first 1 postal code units 1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Settings settings;
    EXPECT_EQ(ApplySettingsLine(c.line, settings), c.applied);
    EXPECT_EQ(Describe(settings), c.settings);
  }
}

// `text` as UTF-16 with its byte order mark first.
std::string Utf16(std::u16string_view text, bool littleEndian) {
  std::string bytes;
  for (char16_t unit : u"\uFEFF" + std::u16string(text)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(SettingsFileTest, WholeFilesAsEditorsSaveThem) {
  const std::string unreadable = test::ReadError("ROLLCARD.INI", EILSEQ);
  struct Case {
    const char* name;
    std::string bytes;
    std::string console;
    std::string settings;
  } cases[] = {
      {"8-bit, CR LF", "; labels\r\nlabel sheet = L7160\r\nfirst label = 4\r\nlabel order = surname\r\n", "",
       "L7160 first 4 surname"},
      {"8-bit, LF, no line end at the end", "label sheet = 5163\nlabel outlines = yes", "",
       "5163 first 1 postal code outlines"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBFlabel sheet = L7162\r\n", "", "L7162 first 1 postal code"},
      {"UTF-8 byte order mark before units", "\xEF\xBB\xBFunits = 1234\n", "", "5160 first 1 postal code units 1234"},
      {"UTF-16 LE, CR alone", Utf16(u"label sheet = L7161\rcolour = r\u00F6d\r", true),
       "  Ignored line 2 of ROLLCARD.INI: [colour = r\xC3\xB6"
       "d]\n",
       "L7161 first 1 postal code"},
      {"UTF-16 BE, CR LF", Utf16(u"first label = 12\r\nlabel sheet = L7159\r\n", false), "",
       "L7159 first 12 postal code"},
      {"UTF-16 LE units", Utf16(u"; one ward\r\nunits = 5678\r\n", true), "", "5160 first 1 postal code units 5678"},
      // A unit that no household is in: the line changes nothing, and the units of an earlier line hold.
      {"units the export does not hold", "units = 1234\r\nunits = 5678, 4321\r\nunits = 4321\r\nunits = 5678, 5678\r\n",
       "  Ignored line 2 of ROLLCARD.INI: [units = 5678, 4321]\n  Ignored line 3 of ROLLCARD.INI: [units = 4321]\n",
       "5160 first 1 postal code units 5678,5678"},
      {"only units the export does not hold", "units = 4321\r\n", "  Ignored line 1 of ROLLCARD.INI: [units = 4321]\n",
       "5160 first 1 postal code"},
      // Every line told is quoted as the console shows it; the later of two values wins.
      {"bad lines", "label sheet = 5160x\r\nlabel\x1B[2J = 1\r\nfirst label = 3\r\nfirst label = 5\r\n",
       "  Ignored line 1 of ROLLCARD.INI: [label sheet = 5160x]\n  Ignored line 2 of ROLLCARD.INI: [label?[2J = 1]\n",
       "5160 first 5 postal code"},
      // A first label that the sheet chosen, wherever in the file, has no place for.
      {"first label past the sheet", "first label = 25\r\nlabel sheet = L7160\r\n",
       "  Ignored line 1 of ROLLCARD.INI: [first label = 25]\n", "L7160 first 1 postal code"},
      // A line longer than the reader takes is ignored whole, and its tail sets nothing.
      {"long line", "label order = surname" + std::string(1100, ' ') + "\r\nlabel sheet = 5162\r\n",
       "  Ignored line 1 of ROLLCARD.INI: [label order = surname" + std::string(1023 - 21, ' ') + "]\n",
       "5162 first 1 postal code"},
      // A long list of units that fits, and one cut at the line's end, whose tail names no unit of its own.
      {"long units lines",
       "units = " + std::string(1000, ' ') + "1234\r\nunits = 5678" + std::string(1020, ' ') + ", 1234\r\n",
       "  Ignored line 2 of ROLLCARD.INI: [units = 5678" + std::string(1023 - 12, ' ') + "]\n",
       "5160 first 1 postal code units 1234"},
      // Not saved as text: told, and nothing of it is used.
      {"NUL byte", std::string("label sheet = L7160\r\nfirst\0label = 2\r\n", 36), unreadable,
       "5160 first 1 postal code"},
      {"UTF-16 odd byte count", Utf16(u"label sheet = L7160\r\n", true) + "x", unreadable, "5160 first 1 postal code"},
  };
  const Stake stake = TwoUnits();
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  for (const Case& c : cases) {
    for (bool shortReads : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shortReads ? ", short reads" : ""));
      dir.Write("ROLLCARD.INI", c.bytes);
      test::FaultyFiles files;
      files.ShortTransfers(shortReads);
      test::StringConsole console;
      const Settings settings = ReadSettings(files, SystemFolders(), stake, console);
      EXPECT_EQ(console.text(), c.console);
      EXPECT_EQ(Describe(settings), c.settings);
    }
  }
}

// Nothing at the name says nothing; a file there that cannot be opened is told, and the defaults hold.
TEST(SettingsFileTest, MissingOrUnopenableFile) {
  const Stake stake = TwoUnits();
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::StringConsole quiet;
  EXPECT_EQ(Describe(ReadSettings(SystemFiles(), SystemFolders(), stake, quiet)), "5160 first 1 postal code");
  EXPECT_EQ(quiet.text(), "");
  dir.Write("ROLLCARD.INI", "label sheet = L7160\r\n");
  for (int code : {EACCES, ENOENT}) {  // ENOENT with something there: a link whose target is gone
    test::FaultyFiles files;
    files.FailAt(test::FaultyFiles::kOpenForReading, 1, code);
    test::StringConsole console;
    EXPECT_EQ(Describe(ReadSettings(files, SystemFolders(), stake, console)), "5160 first 1 postal code");
    EXPECT_EQ(console.text(), test::OpenError("ROLLCARD.INI", code));
  }
  test::FaultyFiles files;
  files.FailReadsOf("ROLLCARD.INI", EIO);
  test::StringConsole console;
  EXPECT_EQ(Describe(ReadSettings(files, SystemFolders(), stake, console)), "5160 first 1 postal code");
  EXPECT_EQ(console.text(), test::ReadError("ROLLCARD.INI", EIO));
}

}  // namespace
}  // namespace rollcard
