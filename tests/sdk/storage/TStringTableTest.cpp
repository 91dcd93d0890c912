/*
 * Checks a table of texts looked up by id, with %1 to %5 filled from arguments, and what loading
 * does to it. SetUp() writes an English and a French file, which the tests load by name. An id
 * that is not found gives "#####", so a missing text can be told from an empty one. A successful
 * load replaces the whole table; a failed one leaves both texts and language as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"
#include "sdk/storage/TStringTable.h"

namespace {

class TStringTableTest : public StorageFixture {
protected:
  void SetUp() override {
    StorageFixture::SetUp();
    // In the "utf8" entry the letter e is written as \x65, because a plain e after \xa9 would be
    // read as one more hex digit of that escape.
    Put(m_Data / "assets/strings_en.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<strings lang=\"en\">\n"
        "  <s id=\"windowtitle\">Bramblewick</s>\n"
        "  <s id=\"greet\">Hello %1, you have %2 acorns</s>\n"
        "  <s id=\"all\">%5%4%3%2%1</s>\n"
        "  <s id=\"odd\">100% of %6 and %1%1 and %</s>\n"
        "  <s id=\"styled\">Tom &amp; <i>Jerry</i> <font color='ff0000ff'>run</font></s>\n"
        "  <s id=\"utf8\">F\xc3\xa9\x65 \xe2\x80\x94 %1</s>\n"
        "  <s id=\"empty\"></s>\n"
        "  <s id=\"greet\">duplicate ignored</s>\n"
        "  <s>no id</s>\n"
        "</strings>\n");
    Put(m_Data / "assets/strings_fr.xml", "<strings lang=\"fr\"><s id=\"greet\">Bonjour %1</s></strings>");
  }
};

TEST_F(TStringTableTest, FillsArgumentsAndMarksMissingKeys) {
  TStringTable table;
  EXPECT_EQ(table.GetString("windowtitle"), "#####") << "empty table";
  ASSERT_TRUE(table.LoadStringTable("strings_en.xml"));
  EXPECT_EQ(table.GetLanguage(), "en");

  struct Case {
    const char* key;
    const char* a1;
    const char* a2;
    const char* expected;
  };
  // In "odd" just the two %1 are filled; "%6", "% " and the "%" at the very end stay as written.
  // In "styled" the entity is decoded, the tags are kept and the single quotes come out double.
  const Case cases[] = {
      {"windowtitle", "", "", "Bramblewick"},
      {"greet", "Moss", "3", "Hello Moss, you have 3 acorns"},
      {"greet", "", "", "Hello , you have  acorns"},
      {"greet", "%2", "x", "Hello %2, you have x acorns"}, // arguments are not read again
      {"odd", "a", "", "100% of %6 and aa and %"},
      {"styled", "", "", "Tom & <i>Jerry</i> <font color=\"ff0000ff\">run</font>"},
      {"utf8", "\xc3\xa0", "", "F\xc3\xa9\x65 \xe2\x80\x94 \xc3\xa0"},
      {"empty", "a", "", ""},
      {"nokey", "a", "", "#####"},
      {"", "", "", "#####"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(table.GetString(c.key, c.a1, c.a2), c.expected);
  }
  // The text names its arguments in reverse, so filling them in order of appearance would give
  // 12345.
  EXPECT_EQ(table.GetString("all", "1", "2", "3", "4", "5"), "54321");
  EXPECT_EQ(table.GetString("greet", "x", "y"), "Hello x, you have y acorns") << "first of a repeated id wins";
  EXPECT_TRUE(table.HasString("empty"));
  EXPECT_FALSE(table.HasString("nokey"));
}

TEST_F(TStringTableTest, LoadingReplacesAndAFailedLoadKeepsTheTable) {
  Put(m_Data / "direct.xml", "<strings><s id=\"k\">direct</s></strings>");
  Put(m_Data / "assets/broken.xml", "<strings><s id=\"k\">cut");
  Put(m_Data / "assets/wrongroot.xml", "<texts><s id=\"k\">x</s></texts>");

  TStringTable table;
  ASSERT_TRUE(table.LoadStringTable("strings_en.xml"));
  ASSERT_TRUE(table.LoadStringTable("strings_fr.xml"));
  EXPECT_EQ(table.GetString("greet", "Moss"), "Bonjour Moss");
  EXPECT_EQ(table.GetString("windowtitle"), "#####") << "keys of the previous language are gone";

  // A missing file, one cut off, one with the wrong root and a path starting with "..". The French
  // table is not loaded again between rounds, so any failure that damaged it would show.
  for (const char* bad : {"strings_ru.xml", "broken.xml", "wrongroot.xml", "../data/assets/strings_en.xml"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(table.LoadStringTable(bad));
    EXPECT_EQ(table.GetString("greet", "Moss"), "Bonjour Moss");
    EXPECT_EQ(table.GetLanguage(), "fr");
  }

  ASSERT_TRUE(table.LoadStringTable("direct.xml")) << "a name is looked up as given first";
  EXPECT_EQ(table.GetString("k"), "direct");
  ASSERT_TRUE(table.LoadStringTable("assets/strings_fr.xml"));
  // The French table just loaded has "greet", so the "#####" below can come only from Clear().
  table.Clear();
  EXPECT_EQ(table.GetString("greet"), "#####");
}

} // namespace
