#include "sdk/script/LuaQuote.h"

#include <lua5.1/lua.hpp>

#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

str AllBytes() {
  str s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

str Range(int from, int to) {
  str s;
  for (int b = from; b <= to; ++b) s += static_cast<char>(b);
  return s;
}

class LuaQuoteTest : public ScriptTest {};

// Whatever the bytes, running `return <quoted>` gives them back unchanged, and the literal is one line, so it can
// sit in an error box chunk or a save file line without changing the code around it.
TEST_F(LuaQuoteTest, RoundTripsNastyText) {
  const std::vector<str> cases = {
      "",
      "plain text",
      "say \"hi\"",
      "back\\slash\\",
      "trailing backslash \\",
      "line\nbreak\r\ncrlf\r",
      "]] and [[ and ]=]",
      str("nul\0inside", 10),
      str("\0" "123", 4), // a NUL followed by digits must not merge into one escape
      str("\x01" "9", 2),
      Range(1, 31),
      Range(127, 255),
      "\xC3\xA9t\xC3\xA9 \xD0\xBF\xD1\x80\xD0\xB8",
      "\"); os.exit(); (\"",
      "\\\"; x = 1; --",
      AllBytes(),
  };
  for (const str& s : cases) {
    str quoted = lw::LuaQuote(s);
    EXPECT_EQ(quoted.find('\n'), str::npos);
    EXPECT_EQ(quoted.find('\r'), str::npos);
    ASSERT_TRUE(m_pScript->DoLuaString("return " + quoted, -1, 1)) << LastError();
    size_t len = 0;
    const char* p = lua_tolstring(L, -1, &len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(str(p, len), s) << "quoted as " << quoted;
    lua_pop(L, 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

// The literal's exact bytes, which save files keep from one version to the next: plain runs as they are, the short
// escapes, three-digit escapes for the other control bytes, bytes from 128 untouched, and appending keeps what the
// text already held.
TEST(LuaQuoteBytesTest, EscapesAreExactAndAppendingKeepsThePrefix) {
  const std::pair<str, str> cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\"", "\"\\\"\""},
      {"line\nbreak\r", "\"line\\nbreak\\r\""},
      {str("\0" "1", 2), "\"\\0001\""},
      {"\t\x1f\x7f", "\"\\009\\031\\127\""},
      {"\xC3\xA9t\xC3\xA9 ~", "\"\xC3\xA9t\xC3\xA9 ~\""},
      {"\\\\x\n\ny", "\"\\\\\\\\x\\n\\ny\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lw::LuaQuote(c.first), c.second) << c.first;
    str sOut = "key = ";
    lw::AppendLuaQuoted(sOut, c.first);
    EXPECT_EQ(sOut, "key = " + c.second) << c.first;
    // What a reader counts a text at is what it takes once written.
    EXPECT_EQ(lw::LuaQuotedLength(c.first.data(), c.first.size()), c.second.size()) << c.first;
  }
  EXPECT_EQ(lw::LuaQuotedLength(AllBytes().data(), 256), lw::LuaQuote(AllBytes()).size());
}

// The longest text of a chunk of quoted lines is measured as Lua reads it back, whatever its escapes: a byte each,
// however many characters the file gives it; and the line it stands on is the one Lua names.
TEST_F(LuaQuoteTest, TheLongestQuotedTextIsMeasuredAsLuaReadsIt) {
  const std::vector<str> texts = {"", "plain", "say \"hi\"\\", "line\nbreak\r", str("\0" "123", 4),
                                  Range(1, 31),  AllBytes(), "\xC3\xA9t\xC3\xA9"};
  for (size_t iLongest = 0; iLongest < texts.size(); ++iLongest) {
    str chunk = "t = {\n";
    size_t uExpectedLine = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      // Each text on a line of its own; the one measured longest is that one, repeated past all others.
      const str& s = i == iLongest ? texts[i] + AllBytes() + AllBytes() : texts[i];
      if (i == iLongest) uExpectedLine = i + 2;
      chunk += "[" + lw::LuaQuote("k" + std::to_string(i)) + "] = ";
      lw::AppendLuaQuoted(chunk, s);
      chunk += ",\n";
    }
    chunk += "}\n";
    size_t uLine = 0;
    size_t uWritten = 0;
    EXPECT_EQ(lw::LongestLuaQuoted(chunk.data(), chunk.size(), uLine, &uWritten), texts[iLongest].size() + 512)
        << iLongest;
    EXPECT_EQ(uLine, uExpectedLine) << iLongest;
    // The literals all together, the keys' with them, as written.
    size_t uExpectedWritten = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      const str& s = i == iLongest ? texts[i] + AllBytes() + AllBytes() : texts[i];
      uExpectedWritten += lw::LuaQuote("k" + std::to_string(i)).size() + lw::LuaQuote(s).size();
    }
    EXPECT_EQ(uWritten, uExpectedWritten) << iLongest;
    Run(chunk);
  }
  size_t uLine = 7;
  EXPECT_EQ(lw::LongestLuaQuoted("x = 1\n-- no text\n", 17, uLine), 0u);
  EXPECT_EQ(uLine, 0u);
}

// Text spliced into a chunk the way the error box does it can only ever be data.
TEST_F(LuaQuoteTest, SplicedTextCannotRunCode) {
  const str hostile = "\" ; Injected = 1 ; x = \"";
  str chunk = "Message = " + lw::LuaQuote(hostile) + "; Done = 1";
  Run(chunk);
  EXPECT_EQ(m_pScript->GetGlobalString("Message"), hostile);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Done"), 1);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Injected", -1), -1);
}

// A name the check lets through stands as a table key as it is, and Lua itself compiles it there; every other one
// (a keyword, a dash, a leading digit, a byte beyond ASCII) is refused, and Lua refuses it too.
TEST_F(LuaQuoteTest, OnlyPlainAsciiNamesThatAreNoKeywordsAreLuaNames) {
  const std::pair<str, bool> cases[] = {
      {"v", true},          {"G_tuto_stage", true}, {"_", true},          {"x10", true},
      {"Upper_Case9", true}, {"ends", true},        {"nil_", true},       {"", false},
      {"end", false},        {"nil", false},        {"function", false},  {"while", false},
      {"1st", false},        {"my-var", false},     {"a b", false},       {"a.b", false},
      {"\xC3\xA9t\xC3\xA9", false}, {str("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lw::IsLuaName(c.first), c.second) << c.first;
    EXPECT_EQ(lw::IsLuaName(c.first.data(), c.first.size()), c.second) << c.first;
    const str sChunk = "return { " + c.first + " = 1 }";
    const bool bCompiles = luaL_loadbuffer(L, sChunk.data(), sChunk.size(), "name") == 0;
    lua_pop(L, 1);
    EXPECT_EQ(bCompiles, c.second) << c.first;
  }
}

} // namespace
