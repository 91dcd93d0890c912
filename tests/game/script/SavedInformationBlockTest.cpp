// The information panel's block of the save game: its text, read back by the Lua it is, and the reading's faults.
#include <gtest/gtest.h>

#include <memory>

#include "game/script/MGSavedInformationBlock.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "support/EngineFixture.h"

namespace {

class SavedInformationBlockTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The block is a call with one table: here the table is only kept, to be read as the game's reader reads it.
    ASSERT_TRUE(Script()->DoLuaString("function InformationWindows(t) gSaved = t end"));
  }

  // The block's text run as the save runs it, then read back; the reading's result in iResult.
  MGSavedInformation RunAndRead(const str& sBlock, ErrorCodeID& iResult) {
    MGSavedInformation saved;
    iResult = 99;
    EXPECT_TRUE(Script()->DoLuaString("gSaved = nil " + sBlock)) << sBlock;
    std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gSaved"));
    if (!pTable) {
      ADD_FAILURE() << "the block called nothing: " << sBlock;
      return saved;
    }
    iResult = MGReadSavedInformation(*pTable, saved);
    return saved;
  }

  // The block's text as the writer appends it.
  static str Block(const MGSavedInformation& saved) {
    str s;
    MGAppendSavedInformationBlock(s, saved);
    return s;
  }

  static MGSavedInformation::Entry Entry(const char* sText, int iGain = 0) {
    return {sText, "img/" + str(sText), "On" + str(sText), "Q_" + str(sText), iGain, "No" + str(sText), 1.5f, -2.f};
  }
};

} // namespace

TEST_F(SavedInformationBlockTest, TheBlockIsWrittenKeyByKeyInItsOrder) {
  MGSavedInformation saved;
  saved.m_bHasCurrent = true;
  saved.m_iCurrentType = 4;
  saved.m_Current = Entry("found", 5);
  saved.m_Choice.m_bPresent = true;
  saved.m_Choice.m_vEntries.push_back(Entry("ask"));
  saved.m_Tuto.m_bPresent = true;  // held only messages not to be kept
  saved.m_Normal.m_bPresent = true;
  saved.m_Normal.m_vEntries.push_back(Entry("done", 2));
  EXPECT_EQ(Block(saved),
            "\nInformationWindows\n{\n"
            "CurrentInformationWindow = \n{\ntype = 4,\ntext = \"found\",\nimage = \"img/found\",\n"
            "callback = \"Onfound\",\nquest_name = \"Q_found\",\nquest_faerie_gained = 5,\n"
            "viewX = 1.500000,\nviewY = -2.000000,\n},\n"
            "ChoiceInformationWindows = \n{\n{\ntext = \"ask\",\nimage = \"img/ask\",\ncallback = \"Onask\",\n"
            "quest_name = \"Q_ask\",\nquest_faerie_gained = 0,\ncallback_no = \"Noask\",\n},\n},\n"
            "TutoInformationWindows = \n{\n},\n"
            "NormalInformationWindows = \n{\n{\ntext = \"done\",\nimage = \"img/done\",\ncallback = \"Ondone\",\n"
            "quest_name = \"Q_done\",\nquest_faerie_gained = 2,\n},\n},\n"
            "}\n");
  // Nothing held: the empty frame.
  EXPECT_EQ(Block(MGSavedInformation()), "\nInformationWindows\n{\n}\n");
}

// Written, run and read again, any record gives the same block: texts with quotes, backslashes and line breaks
// come back unchanged, each kind with its own keys.
TEST_F(SavedInformationBlockTest, ABlockReadBackIsWrittenTheSame) {
  struct Case {
    const char* sWhat;
    int iType;
  };
  const Case kCases[] = {{"normal", 0}, {"choice", 1}, {"tutorial", 2}, {"report", 3}, {"button", 4}};
  for (const Case& c : kCases) {
    MGSavedInformation saved;
    saved.m_bHasCurrent = true;
    saved.m_iCurrentType = c.iType;
    saved.m_Current = Entry("say \"hi\" \\ then\nbye", 7);
    saved.m_Current.m_sCallbackNo = c.iType == 1 ? "NoSay" : "";
    if (c.iType != 4) saved.m_Current.m_fViewX = saved.m_Current.m_fViewY = 0.f;
    saved.m_Choice.m_bPresent = true;
    saved.m_Choice.m_vEntries = {Entry("a"), Entry("b")};
    saved.m_Button.m_bPresent = true;
    saved.m_Button.m_vEntries = {Entry("c", 5)};
    saved.m_Normal.m_bPresent = true;
    const str sBlock = Block(saved);
    ErrorCodeID iResult = 0;
    const MGSavedInformation read = RunAndRead(sBlock, iResult);
    EXPECT_EQ(iResult, 0) << c.sWhat;
    EXPECT_EQ(read.m_Current.m_sText, "say \"hi\" \\ then\nbye") << c.sWhat;
    EXPECT_EQ(read.m_iCurrentType, c.iType) << c.sWhat;
    ASSERT_EQ(read.m_Choice.m_vEntries.size(), 2u) << c.sWhat;
    EXPECT_EQ(read.m_Choice.m_vEntries[1].m_sText, "b") << c.sWhat;
    EXPECT_EQ(read.m_Button.m_vEntries[0].m_iFaerieGain, 5) << c.sWhat;
    EXPECT_TRUE(read.m_Normal.m_bPresent) << c.sWhat;
    EXPECT_FALSE(read.m_Tuto.m_bPresent) << c.sWhat;
    EXPECT_EQ(Block(read), sBlock) << c.sWhat;
  }
}

// A current message without its type, or a queue value that is no table, stops the reading with its error; what was
// read before stays. Missing keys and numbers that are none read as their defaults; a queue past what the panel
// keeps is cut there.
TEST_F(SavedInformationBlockTest, BadBlocksAreReportedAndStopTheReading) {
  struct Case {
    const char* sWhat;
    const char* sBlock;
    ErrorCodeID iResult;
    const char* sInLog;
    bool bHasCurrent;
    size_t uChoices;
    size_t uTutos;
  };
  const Case kCases[] = {
      {"a current message without a type",
       "InformationWindows{ CurrentInformationWindow = { text = 't' }, ChoiceInformationWindows = { { text = 'a' } } }",
       1, "iWindowType != -1", false, 0, 0},
      {"a choice that is a text",
       "InformationWindows{ ChoiceInformationWindows = { { text = 'a' }, 'b', { text = 'c' } }, "
       "TutoInformationWindows = { { text = 't' } } }",
       1, "value->IsTable()", false, 1, 0},
      {"a tutorial step that is a number",
       "InformationWindows{ CurrentInformationWindow = { type = 2, text = 't' }, ChoiceInformationWindows = { { } }, "
       "TutoInformationWindows = { 4 } }",
       1, "value->IsTable()", true, 1, 0},
      {"missing keys and numbers that are none",
       "InformationWindows{ CurrentInformationWindow = { type = 4, viewX = 0/0, viewY = 1/0, "
       "quest_faerie_gained = -1/0 }, TutoInformationWindows = { {} } }",
       0, "", true, 0, 1},
      // Forged: every message replayed is compared with the whole queue, so an unbounded queue would hold the
      // loading outside any script budget; the queue stops at what the panel keeps.
      {"a huge queue",
       "local t = {} for i = 1, 100000 do t[i] = { text = 't' .. i } end "
       "InformationWindows{ TutoInformationWindows = t }",
       0, "a saved message queue is longer than the panel keeps", false, 0, 256},
  };
  for (const Case& c : kCases) {
    const size_t uLogBefore = ReadLog().size();
    ErrorCodeID iResult = 0;
    const MGSavedInformation read = RunAndRead(c.sBlock, iResult);
    EXPECT_EQ(iResult, c.iResult) << c.sWhat;
    if (*c.sInLog) {
      EXPECT_NE(ReadLog().find(c.sInLog, uLogBefore), str::npos) << c.sWhat;
    }
    EXPECT_EQ(read.m_bHasCurrent, c.bHasCurrent) << c.sWhat;
    EXPECT_EQ(read.m_Choice.m_vEntries.size(), c.uChoices) << c.sWhat;
    EXPECT_EQ(read.m_Tuto.m_vEntries.size(), c.uTutos) << c.sWhat;
    // Whatever the block held, what was read writes a block that runs.
    ErrorCodeID iAgain = 99;
    RunAndRead(Block(read), iAgain);
    EXPECT_EQ(iAgain, 0) << c.sWhat;
  }
  // The defaults: empty texts, 0 for the gain and the view point.
  ErrorCodeID iResult = 0;
  const MGSavedInformation read = RunAndRead(kCases[3].sBlock, iResult);
  EXPECT_EQ(read.m_Current.m_sText, "");
  EXPECT_EQ(read.m_Current.m_fViewX, 0.f);
  EXPECT_EQ(read.m_Current.m_fViewY, 0.f);
  EXPECT_EQ(read.m_Current.m_iFaerieGain, 0);
}
