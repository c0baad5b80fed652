// The frame of every printable page: the margins that leave room for a browser's own header and footer, the
// title sharing the first sheet with the first section, the running rows and kept groups that name a section
// on every page in every browser, and the postal codes, phones and dates that never wrap.
#include "report/html_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixtures.h"

namespace rollcard {
namespace {

std::string PageStartOf(const std::vector<std::string>& sections) {
  const std::vector<std::string> lines = {"Maple Ward"};
  std::string out;
  AppendPageStart(out, {"Callings by organisation", lines, sections, ".own { }\r\n", Date{2026, 12, 24}});
  return out;
}

TEST(HtmlPageTest, TheTitleSharesTheFirstSheetWithTheFirstSection) {
  const std::string page = PageStartOf({"Maple Ward", "Oak <Branch>"});
  EXPECT_NE(page.find("<style>\r\n@page {\r\n  margin: 20mm 14mm 20mm;\r\n"), std::string::npos);
  // The named pages, then the first one's name for what stands before the first section, then the style.
  EXPECT_NE(page.find("@page s0 { @top-left { content: \"Maple Ward\"; } }\r\n"
                      "@page s1 { @top-left { content: \"Oak \\3c Branch\\3e \"; } }\r\n"
                      "body { page: s0; }\r\nbody { font-family: "),
            std::string::npos);
  EXPECT_NE(page.find("section { break-before: page; }\r\nheader + section, section.flow { break-before: auto; }\r\n"),
            std::string::npos);
  for (const char* rule : {".keep { break-inside: avoid; }\r\n", ".nowrap { white-space: nowrap; }\r\n",
                           ".running th { font-size: 8.5pt; font-weight: normal; border-bottom: none; "
                           "padding-bottom: 0.3em; }\r\n@media screen { .running { display: none; } }\r\n"
                           "table.continued { margin-top: -0.8em; }\r\n.own { }\r\n"}) {
    EXPECT_NE(page.find(rule), std::string::npos) << rule;
  }
  EXPECT_TRUE(
      page.ends_with("<body>\r\n<header>\r\n<h1>Callings by organisation</h1>\r\n<ul class=\"title-lines\">\r\n"
                     "<li><bdi>Maple Ward</bdi></li>\r\n</ul>\r\n<p class=\"printed\">Printed 24 December "
                     "2026</p>\r\n</header>\r\n"));
  // A page of flowing sections, or of none, is the title's throughout.
  const std::string flowing = PageStartOf({});
  EXPECT_EQ(flowing.find("body { page:"), std::string::npos);
  EXPECT_EQ(flowing.find("@page s"), std::string::npos);

  std::string sections;
  AppendSectionStart(sections, 1, "Oak <Branch>");
  AppendSectionEnd(sections);
  AppendFlowSectionStart(sections, "Pine Ward");
  EXPECT_EQ(sections,
            "<section style=\"page: s1\">\r\n<h2><bdi>Oak &lt;Branch&gt;</bdi></h2>\r\n</section>\r\n"
            "<section class=\"flow\">\r\n<h2><bdi>Pine Ward</bdi></h2>\r\n");
}

TEST(HtmlPageTest, AKeptHeadingAndATableThatNamesItsSectionOnEveryPage) {
  std::string out;
  AppendKeepStart(out);
  out.append("<h3>January</h3>\r\n");
  AppendTableStart(out, "birthdays", {"Day", "Name"}, "<bdi>Maple Ward</bdi>: January");
  out.append("<tr>");
  AppendNowrapCell(out, "555-0101 x12");
  AppendCell(out, "");
  out.append("</tr>\r\n");
  AppendTableEnd(out);
  AppendKeepEnd(out);
  EXPECT_EQ(
      out,
      "<div class=\"keep\">\r\n<h3>January</h3>\r\n<table class=\"birthdays\">\r\n"
      "<colgroup><col><col></colgroup>\r\n"
      "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Maple Ward</bdi>: January</th></tr>\r\n"
      "<tr><th>Day</th><th>Name</th></tr></thead>\r\n<tbody>\r\n"
      "<tr><td class=\"nowrap\"><bdi>555-0101 x12</bdi></td><td></td></tr>\r\n</tbody>\r\n</table>\r\n</div>\r\n");
  // Without a running row, and the row alone for a header written by hand.
  std::string plain;
  AppendTableStart(plain, "contents", {"Report"});
  EXPECT_EQ(plain, "<table class=\"contents\">\r\n<thead><tr><th>Report</th></tr></thead>\r\n<tbody>\r\n");
  std::string row;
  AppendRunningRow(row, "<bdi>Maple Ward</bdi>", 3);
  EXPECT_EQ(row, "<tr class=\"running\"><th colspan=\"3\"><bdi>Maple Ward</bdi></th></tr>");
}

TEST(HtmlPageTest, APostalCodeThatCouldBreakIsKeptOnOneLine) {
  struct Case {
    const char* city;
    const char* zip;
    std::string expected;
  } cases[] = {
      {"Millbrook, ST", "99001", "<bdi>Millbrook, ST 99001</bdi>"},
      {"London", "SW1A 1AA", "<bdi>London <span class=\"nowrap\">SW1A 1AA</span></bdi>"},
      {"Millbrook, ST", "99001-1234", "<bdi>Millbrook, ST <span class=\"nowrap\">99001-1234</span></bdi>"},
      {"", "K1A 0B1", "<bdi><span class=\"nowrap\">K1A 0B1</span></bdi>"},
      {"Millbrook, ST", "", "<bdi>Millbrook, ST</bdi>"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    test::TestHousehold household;
    household.city = c.city;
    household.zip = c.zip;
    std::string out;
    AppendCityLine(out, household);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace rollcard
