// The mailing labels through the built binary: the option's rules, the console with its counts, ROLLCARD.INI's
// settings and its lines told, and a failed write that keeps last month's labels.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

class MailingLabelsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CopyExamples(dir); }
  test::RunResult Run(const std::vector<std::string>& args, const test::RunOptions& options = {}) {
    return test::RunBinary(dir.path(), args, options);
  }
  // The labels' first lines in the file's order.
  std::vector<std::string> Names() const {
    const std::string page = dir.Read("ROLLCRDL.HTM");
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = page.find("pt\"><div><bdi>", at)) != std::string::npos;) {
      at += 14;
      names.push_back(page.substr(at, page.find("</bdi>", at) - at));
    }
    return names;
  }
  test::TempDir dir;
};

const std::string kMembers = "  2 units read\n" + test::MembersPhase(12, 27);
// The sample ward: 11 households with a head, one of them without an address.
const std::string kWriting = test::WritingPhase(27, 12, "mailing labels (HTML)", "ROLLCRDL.HTM") +
                             "  10 labels on 1 sheets\n  1 households without an address left out\n";

TEST_F(MailingLabelsEndToEndTest, ConsoleOrderAndOptionRules) {
  const test::RunResult result = Run({"/l"});
  EXPECT_EQ(result.status, 0);
  // Neither callings nor teachers are read, and WITHHELD.TXT does not act.
  EXPECT_EQ(result.output, kMembers + kWriting);
  const std::vector<std::string> byPostalCode = Names();
  ASSERT_EQ(byPostalCode.size(), 10u);
  EXPECT_EQ(byPostalCode[0], "Thomas Lee &amp; Clara Abernathy");
  EXPECT_EQ(byPostalCode[2], "Marco Castellan &amp; Ines Delgado");
  const std::string labels = dir.Read("ROLLCRDL.HTM");
  EXPECT_NE(labels.find("@page { size: 8.5in 11in; margin: 0; }\r\n"), std::string::npos);
  EXPECT_NE(labels.find("<div class=\"label\" style=\"left: 5.6875in; top: 0.5in; font-size: 10pt\">"),
            std::string::npos);

  dir.Write("WITHHELD.TXT", "1234\t102\r\n");
  const test::RunResult withheld = Run({"/!", "/l"});
  EXPECT_EQ(withheld.output, kMembers + kWriting);
  EXPECT_EQ(dir.Read("ROLLCRDL.HTM"), labels);

  // The last report option wins, either way round.
  std::remove(dir.File("ROLLCRDL.HTM").c_str());
  ASSERT_EQ(Run({"/l", "/c"}).status, 0);
  EXPECT_FALSE(dir.Exists("ROLLCRDL.HTM"));
  std::remove(dir.File("ROLLCARD.CSV").c_str());
  ASSERT_EQ(Run({"/c", "/L"}).status, 0);
  EXPECT_TRUE(dir.Exists("ROLLCRDL.HTM"));
  EXPECT_FALSE(dir.Exists("ROLLCARD.CSV"));
}

TEST_F(MailingLabelsEndToEndTest, SettingsFile) {
  const std::vector<std::string> byPostalCode = (Run({"/l"}), Names());
  dir.Write("ROLLCARD.INI",
            "; labels for the A4 printer\r\nLabel Sheet = L7160\r\nfirst label = 20\r\nlabel order = surname\r\n"
            "label outlines = yes\r\nlabel colour = red\r\nfirst label = 0\r\n");
  const test::RunResult result = Run({"/l"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kMembers +
                               "  Ignored line 6 of ROLLCARD.INI: [label colour = red]\n"
                               "  Ignored line 7 of ROLLCARD.INI: [first label = 0]\n" +
                               test::WritingPhase(27, 12, "mailing labels (HTML)", "ROLLCRDL.HTM") +
                               "  10 labels on 2 sheets\n  1 households without an address left out\n");
  const std::string labels = dir.Read("ROLLCRDL.HTM");
  EXPECT_NE(labels.find("@page { size: 210mm 297mm; margin: 0; }\r\n"), std::string::npos);
  EXPECT_NE(labels.find("outline: 0.2mm solid #000"), std::string::npos);
  // Positions 20 and 21 of the first sheet, then the second sheet from its first.
  EXPECT_NE(labels.find("<div class=\"sheet\">\r\n<div class=\"label\" style=\"left: 73.29mm; top: 243.75mm; "),
            std::string::npos);
  EXPECT_NE(labels.find("</div>\r\n<div class=\"sheet\">\r\n<div class=\"label\" style=\"left: 7.25mm; top: 15.15mm; "),
            std::string::npos);
  // In surname order: the contact list's.
  const std::vector<std::string> bySurname = Names();
  ASSERT_EQ(bySurname.size(), 10u);
  EXPECT_NE(bySurname, byPostalCode);
  EXPECT_EQ(std::vector<std::string>(bySurname.begin(), bySurname.begin() + 3),
            (std::vector<std::string>{"Thomas Lee &amp; Clara Abernathy", "Daniel &amp; Grace Ashgrove",
                                      "Samuel Brightwater"}));

  // A settings file that is there but cannot be read is told, and the labels are made with the defaults.
  dir.Write("ROLLCARD.INI", std::string("label sheet = L7160\r\n\0", 22));
  const test::RunResult unreadable = Run({"/l"});
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_EQ(unreadable.output, kMembers + test::ReadError("ROLLCARD.INI", EILSEQ) + kWriting);
  EXPECT_EQ(Names(), byPostalCode);
  // The other reports do not read it.
  const test::RunResult contacts = Run({});
  EXPECT_EQ(contacts.output.find("ROLLCARD.INI"), std::string::npos);
}

TEST_F(MailingLabelsEndToEndTest, FailedWriteKeepsLastMonthsLabels) {
  const std::string lastMonth = "last month's labels\r\n";
  dir.Write("ROLLCRDL.HTM", lastMonth);
  const test::RunResult tooBig = Run({"/l"}, {.fileSizeLimit = 1000});
  EXPECT_EQ(tooBig.status, EFBIG);
  EXPECT_EQ(tooBig.output, kMembers + "Writing mailing labels (HTML) report to: [ROLLCRDL.HTM]..." +
                               test::Spinner(27, 12) + test::WriteError("ROLLCRDL.HTM", EFBIG));
  EXPECT_EQ(dir.Read("ROLLCRDL.HTM"), lastMonth);
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

}  // namespace
}  // namespace rollcard
