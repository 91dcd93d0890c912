// Continuing a saved village: the save runs with only the names a save calls, and a broken or hostile save stops
// the loading with one error naming the file, its line and the reason, no game to play and every file as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <lua5.1/lua.hpp>

#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGSaveReader.h"
#include "game/script/MGSaveWriter.h"
#include "game/ui/MGTaskList.h"
#include "game/ui/MGWindowGlobals.h"
#include "game/world/MGBackground.h"
#include "sdk/core/TWallClock.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/storage/TFile.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

str ReadText(const str& sPath) {
  str s;
  return TFile::ReadAll(sPath, s) ? s : str("(missing)");
}

void WriteText(const str& sPath, const str& sText) {
  TFile file;
  ASSERT_TRUE(file.Open(sPath, TFile::kWrite));
  ASSERT_EQ(file.Write(sText.data(), static_cast<long>(sText.size())), static_cast<long>(sText.size()));
  ASSERT_TRUE(file.Close());
}

// Every file of the player's folder but the error log, which the failure writes to.
std::map<str, str> UserFiles() {
  std::map<str, str> mFiles;
  for (const str& sFile : TFile::ListFiles("user:", true)) {
    if (sFile.find("MG_Errors") == str::npos) mFiles[sFile] = ReadText(sFile);
  }
  return mFiles;
}

// A script kept under tests/data/script.
str TestData(const char* sName) {
  std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/script/" + sName, std::ios::binary);
  if (!in.is_open()) return str("(missing ") + sName + ")";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

str Replaced(str s, const str& sFrom, const str& sTo) {
  const size_t i = s.find(sFrom);
  return i == str::npos ? str("(no \"" + sFrom + "\" in the save)") : s.replace(i, sFrom.size(), sTo);
}

// The line a save of this game's format opens its record with.
const str kFormatLine = "save_format = " + std::to_string(MGGame::kSaveFormat) + ",";

// The save without its closing line: the last one, or sCut and all after it.
str CutBefore(const str& s, const str& sCut) {
  const size_t i = s.find(sCut);
  return i == str::npos ? str("(no \"" + sCut + "\" in the save)") : s.substr(0, i);
}

// A text of 4 KiB (as long as a save's text may be) as `s`, a list of it a thousand times over (4 MB) as `t`, and a
// list of that list twenty times over (80 MB) as `u`, ahead of a save.
const str kLongTexts = "local s = 'x' for i = 1, 12 do s = s .. s end local t = {} for i = 1, 1000 do t[i] = s end "
                       "local u = {} for i = 1, 20 do u[i] = t end\n";

// The save with sEntry as the last entry of its GameInfos record (an entry of the same key before it gives way).
str WithLastGameInfosKey(const str& s, const str& sEntry) {
  const size_t iRecord = s.find("GameInfos");
  // The record's own end, not that of a list in it ("},").
  const size_t iEnd = iRecord == str::npos ? str::npos : s.find("\n}\n", iRecord);
  if (iEnd == str::npos) return "(no GameInfos record in the save)";
  return s.substr(0, iEnd) + "\n" + sEntry + s.substr(iEnd);
}

// The save with its record naming sName as the callback of the camera's arrival (a save written while the camera
// moved holds one).
str WithCameraCallback(const str& s, const str& sName) {
  return Replaced(s, kFormatLine, kFormatLine + "\ncamera_move_end_callback = \"" + sName + "\",");
}

// Removes the line that starts with sKey.
str WithoutLine(const str& s, const str& sKey) {
  const size_t i = s.find("\n" + sKey);
  if (i == str::npos) return "(no " + sKey + " line in the save)";
  return s.substr(0, i + 1) + s.substr(s.find('\n', i + 1) + 1);
}

class SaveReaderTest : public SampleVillageTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SampleVillageTest::SetUp());
    m_sSave = Settings()->GetSaveFileName();
  }
  void TearDown() override {
    TFile::DeleteFile(m_sSave);
    TFile::DeleteFile(Settings()->GetScoringFileName());
    SampleVillageTest::TearDown();
  }

  // The sample village saved at its start, then a new game object to continue it with.
  str SaveNewVillage() {
    LoadNewGame();
    EXPECT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
    NewGame();
    return ReadText(m_sSave);
  }
  // The level loaded and the save in place continued, as the game window's loading does: Init's result.
  // beforeTheSave runs once the level is loaded, just before the save is read.
  // bInParts: the save runs a part at a time, each part ending after the first block it may pause after, as in a
  // window whose frames are all spent; m_iParts counts them.
  ErrorCodeID Continue(const std::function<void()>& beforeTheSave = {}, bool bInParts = false) {
    g_bContinue = true;
    LoadSampleLevel(m_pGame, Script(), [this] { return ReadLog(); });
    if (beforeTheSave) beforeTheSave();
    if (!bInParts) return m_pGame->Init();
    m_iParts = 0;
    for (int iPart = 0; iPart < MGGame::kInitParts; ++iPart) {
      bool bPartDone = true;
      do {
        const ErrorCodeID result = m_pGame->RunInitPart(iPart, [] { return false; }, bPartDone);
        m_iParts += iPart == MGGame::kInitLoad ? 1 : 0;
        if (result != 0) return 1;
        // Between two parts (two frames) nothing built waits for its owner: a game closed then leaves nothing.
        EXPECT_TRUE(bPartDone || GetPendingObjects().empty()) << "part " << m_iParts;
      } while (!bPartDone);
    }
    return 0;
  }

  str m_sSave;
  int m_iParts = 0;
};

// The village comes back through the runner as it was saved, and the names it ran with were the save's own.
TEST_F(SaveReaderTest, ASaveRunsWithOnlyTheNamesASaveCalls) {
  const str sSave = SaveNewVillage();
  // A global the save sets stays in the save's own environment; DebugOut only logs.
  // A callback may name a function of the game's scripts.
  WriteText(m_sSave,
            WithCameraCallback(sSave, "F_always") + "\nG_start_food_quantity = 999\nDebugOut( 'read to the end' )\n");
  ASSERT_EQ(Continue(), 0) << ReadLog();
  EXPECT_EQ(Script()->GetGlobalNumber("G_start_food_quantity"), 15.0);
  EXPECT_TRUE(GetPendingObjects().empty());

  // Every name a save may call, in its order: the appliers first, the two interface records last.
  const std::vector<const char*> vNames = MGGetSaveFileNames();
  ASSERT_GE(vNames.size(), 32u);
  EXPECT_STREQ(vNames.front(), "AnimatedObject");
  EXPECT_STREQ(vNames[vNames.size() - 2], "Tasklist");
  EXPECT_STREQ(vNames.back(), "InformationWindows");
}

// A save run a part at a time, as a window's loading runs a large village's, builds the village a run at once does:
// saved again, it writes the same file. A block called where Lua cannot pause (from a function of the save, a
// string method's callback, a loop's iterator) runs on to the next pause; one the chunk returns with pauses there.
TEST_F(SaveReaderTest, ASaveRunInPartsBuildsTheVillageARunAtOnceBuilds) {
  // The date and the played time a save writes go on with the wall clock: it stands still here.
  struct StillClock {
    StillClock() { lw::SetWallClock(std::time(nullptr)); }
    ~StillClock() { lw::SetWallClock(0); }
  } stillClock;
  const str sSave = SaveNewVillage() + "\nlocal function Later() Tip{ name = 'later' } end Later()\n"
                                      "local _ = ('ab'):gsub('.', function() Tip{ name = 'called back' } end)\n"
                                      "for _ in Tip, { name = 'iterated' } do break end\n"
                                      "return Tip{ name = 'returned' }\n";
  auto savedAgain = [this] {
    EXPECT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
    return ReadText(m_sSave);
  };
  str sAtOnce;
  for (const bool bInParts : {false, true}) {
    SCOPED_TRACE(bInParts ? "in parts" : "at once");
    WriteText(m_sSave, sSave);
    g_pRandom->Seed(20261217);
    const size_t iLogStart = ReadLog().size();
    ASSERT_EQ(Continue({}, bInParts), 0) << ReadLog().substr(iLogStart);
    EXPECT_EQ(ReadLog().find("ERROR", iLogStart), str::npos) << ReadLog().substr(iLogStart);
    EXPECT_TRUE(GetPendingObjects().empty());
    EXPECT_TRUE(m_pGame->IsReadyToSave());
    if (!bInParts) {
      sAtOnce = savedAgain();
    } else {
      // GameInfos and the eight villagers' blocks each end a part at least.
      EXPECT_GT(m_iParts, 9);
      const str sInParts = savedAgain();
      size_t i = 0;
      while (i < sInParts.size() && i < sAtOnce.size() && sInParts[i] == sAtOnce[i]) ++i;
      EXPECT_EQ(sInParts, sAtOnce) << "first difference at " << i << ": "
                                   << sInParts.substr(i > 200 ? i - 200 : 0, 400);
    }
    NewGame();
  }

  // A game closed while its save runs (the player leaves during the loading) lets the run go: the next game
  // continues the same save whole.
  WriteText(m_sSave, sSave);
  g_bContinue = true;
  LoadSampleLevel(m_pGame, Script(), [this] { return ReadLog(); });
  bool bPartDone = true;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(m_pGame->RunInitPart(MGGame::kInitLoad, [] { return false; }, bPartDone), 0);
  ASSERT_FALSE(bPartDone);
  NewGame();
  g_pRandom->Seed(20261217);
  ASSERT_EQ(Continue(), 0) << ReadLog();
  EXPECT_TRUE(GetPendingObjects().empty());
  EXPECT_EQ(savedAgain(), sAtOnce);
}

// Each save below gives one error, leaves no game to play and no file changed.
struct BadSave {
  const char* sWhat;
  std::function<str(const str&)> fnMake;
  // What the error log says about it.
  const char* sLogged;
  // The runaway cases run under a smaller budget or cap than a player's game, to stop in a test's time. Only the
  // save runs under it: the level's own scripts keep the player's, which a slower build needs.
  long long iInstructionMax = 0;
  size_t iMemoryRoom = 0;
  // Run in parts, it fails in this part or a later one: what it did before was spread over parts.
  int iFailsInPart = 1;
};

TEST_F(SaveReaderTest, ABrokenOrHostileSaveStopsTheLoadingAndChangesNoFile) {
  const str sSave = SaveNewVillage();
  // The game screen's task list, which a saved Tasklist block fills.
  MGTaskList taskList;
  const BadSave kBadSaves[] = {
      {"does not compile", [](const str& s) { return s + "\nCharacter\n{\nname = \n"; }, "expected"},
      {"is precompiled", [](const str&) { return str("\x1bLuaQ\0\1\4\x08", 9) + "GameInfos{}"; }, "precompiled"},
      {"is over the size cap",
       [](const str& s) { return s + "\n--" + str(static_cast<size_t>(kMaxSaveFileBytes), '#') + "\n"; },
       "more than the"},
      {"runs a command", [](const str& s) { return s + "\nos.execute( 'touch hacked' )\n"; }, "a save may not use os"},
      {"opens a file", [](const str& s) { return s + "\nio.open( 'x', 'w' )\n"; }, "a save may not use io"},
      {"runs a script", [](const str& s) { return s + "\nRunScript( 'config/init.cfg' )\n"; },
       "a save may not use RunScript"},
      {"saves", [](const str& s) { return s + "\nSave()\n"; }, "a save may not use Save"},
      {"finishes the game", [](const str& s) { return s + "\nSetGameFinished( true )\n"; },
       "a save may not use SetGameFinished"},
      {"loops forever", [](const str& s) { return s + "\nlocal n = 0 while true do n = n + 1 end\n"; },
       "script stopped", 20000000},
      // Each villager's block after a loop of five million instructions: run in parts, each part is within the
      // budget, and the run as a whole is not. Its instructions are spent by the fourth loop, in the fifth part; the
      // time the same budget allows (the blocks' own work counted with the loops) may end it a part or two sooner
      // on a slow machine, but never in the first.
      {"spends its budget a villager at a time",
       [](const str& s) {
         str sText = s;
         const str sBlock = "\nCharacter\n{";
         const str sLoop = "\nfor i = 1, 5000000 do end";
         for (size_t i = sText.find(sBlock); i != str::npos; i = sText.find(sBlock, i + sLoop.size() + 1)) {
           sText.insert(i, sLoop);
         }
         return sText;
       },
       "script stopped", 20000000, 0, 2},
      {"builds a huge table",
       [](const str& s) { return s + "\nlocal t = {} for i = 1, 1e9 do t[i] = { i } end\n"; }, "not enough memory",
       0, size_t(24) << 20},
      {"is of a later format",
       [](const str& s) { return Replaced(s, kFormatLine, "save_format = 3,"); },
       "This save was written by a newer version of the game (format 3); this version reads formats 1 to 2."},
      {"is of no format", [](const str& s) { return Replaced(s, kFormatLine, "save_format = 1.5,"); },
       "This save names a format no version of the game writes (1.5)"},
      // Cut short where a block begins: without its closing line, it would load as a smaller village.
      {"is cut short before its quests", [](const str& s) { return CutBefore(s, "\nQuest\n{"); },
       "it has no closing line \"--############# end of the save #############--\": the file was cut short"},
      {"is cut short after its record", [](const str& s) { return CutBefore(s, "\nCharacter\n{"); },
       "it has no closing line"},
      {"is cut short before its last line", [](const str& s) { return CutBefore(s, "--############# end"); },
       "it has no closing line"},
      {"never calls GameInfos", [](const str&) { return str("DebugOut( 'a save of nothing' )\n"); },
       "it never calls GameInfos"},
      {"is empty", [](const str&) { return str(); }, "it never calls GameInfos"},
      {"nests a table in itself",
       [](const str& s) { return s + "\nlocal t = {} t.t = t\nInformationWindows{ t }\n"; }, "nest deeper than"},
      {"starts with a block", [](const str& s) { return "Character\n{\nname = \"Early\",\n}\n" + s; },
       "Character block comes before its GameInfos block"},
      {"lacks work_factor", [](const str& s) { return WithoutLine(s, "work_factor"); }, "no usable value for work_factor"},
      // Records whose appliers refuse them: the loading stops there, as for a refused constructor.
      {"lists a task that is no table", [](const str& s) { return s + "\nTasklist{ Tasks = { 5 } }\n"; },
       "its Tasklist block was refused"},
      {"shows a message of no type",
       [](const str& s) {
         return s + "\nInformationWindows{ CurrentInformationWindow = { text = \"Hello\" } }\n";
       },
       "its InformationWindows block was refused"},
      // A text longer than any the game writes (the game would copy it from object to object).
      {"names a tip with a text of 5000 bytes",
       [](const str& s) { return s + "\nTip{ name = '" + str(5000, 't') + "' }\n"; },
       "its Tip block cannot be applied: it holds a text of 5000 bytes, more than the 4096 a save's text may hold"},
      {"holds a record's text of 5000 bytes",
       [](const str& s) { return WithCameraCallback(s, str(5000, 'c')); },
       "its GameInfos block cannot be applied: it holds a text of 5000 bytes"},
      // Texts the game would copy, far more of them than the file holds: one long text listed again and again,
      // or handed to block after block. One text twenty thousand times over costs the test little: Lua holds it
      // once.
      {"lists one long text again and again",
       [](const str& s) { return kLongTexts + WithLastGameInfosKey(s, "flags_mappemonde_not_display = u,"); },
       "its GameInfos block cannot be applied: its blocks hand over more text than"},
      {"hands one long text to block after block",
       [](const str& s) { return s + "\n" + kLongTexts + "for i = 1, 20 do Tip(t) end\n"; },
       "its Tip block cannot be applied: its blocks hand over more text than"},
      {"calls GameInfos twice", [](const str& s) { return s + "\nGameInfos{}\n"; },
       "its GameInfos block comes a second time"},
      // A class holds no more objects than its ids can number: the Move past the last is refused, once.
      {"builds a million actions", [](const str& s) { return s + "\n" + TestData("save_builds_a_million_actions.lua"); },
       "its Move block was refused"},
  };
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(Script()->GetState());
  ASSERT_NE(pLimits, nullptr);
  const long long iInstructionMax = pLimits->GetInstructionMax();
  const size_t iMemoryMax = pLimits->GetMemoryMax();
  for (const bool bInParts : {false, true}) {
    for (const BadSave& bad : kBadSaves) {
      SCOPED_TRACE(bad.sWhat);
      SCOPED_TRACE(bInParts ? "run in parts" : "run at once");
      WriteText(m_sSave, bad.fnMake(sSave));
      const std::map<str, str> mBefore = UserFiles();
      const size_t iLogStart = ReadLog().size();
      Script()->DoLuaString("gCommandQueue = {}");
      EXPECT_EQ(Continue(
                    [&] {
                      if (bad.iInstructionMax) pLimits->SetInstructionMax(bad.iInstructionMax);
                      if (bad.iMemoryRoom) pLimits->SetMemoryMax(pLimits->GetMemoryUsed() + bad.iMemoryRoom);
                    },
                    bInParts),
                1);
      pLimits->SetInstructionMax(iInstructionMax);
      pLimits->SetMemoryMax(iMemoryMax);
      if (bInParts) {
        EXPECT_GE(m_iParts, bad.iFailsInPart);
      }
      const str sLog = ReadLog().substr(iLogStart);
      EXPECT_NE(sLog.find(bad.sLogged), str::npos) << sLog;
      // One error box, whatever stopped the save.
      EXPECT_EQ(QueuedBoxes(), 1) << sLog;
      // The file is named, and where Lua knows the line, the line with it.
      EXPECT_NE(sLog.find("the save \"" + m_sSave + "\" cannot be loaded"), str::npos) << sLog;
      EXPECT_FALSE(m_pGame->IsReadyToSave());
      EXPECT_FALSE(m_pGame->IsLevelLoaded());
      EXPECT_TRUE(GetPendingObjects().empty());
      EXPECT_EQ(UserFiles(), mBefore);
      NewGame();
    }
  }
}

// A small save can hand its blocks the same text again and again: the map's hidden flags, a list the game keeps and
// writes back whole. Texts of control bytes, four bytes each once written, can thus make a village whose save the
// writer could never write. Within what a save's texts may take once written back it loads and saves again, and the
// save written loads in turn; over it, it is refused at load with one error that says why, and no file changes.
TEST_F(SaveReaderTest, WhatASaveLoadsItsVillageCanSaveAgain) {
  const str sSave = SaveNewVillage();
  const struct {
    const char* sWhat;
    int iTexts;
    bool bLoads;
  } kSaves[] = {
      {"4,200 texts of 4,096 control bytes, 68.8 MB once written", 4200, false},
      {"2,000 texts of 4,096 control bytes, 32.8 MB once written", 2000, true},
  };
  for (const auto& c : kSaves) {
    SCOPED_TRACE(c.sWhat);
    const str sTexts = lw::Format("local s = '\\1' for i = 1, 12 do s = s .. s end local t = {} for i = 1, %d do "
                                  "t[i] = s end\n",
                                  c.iTexts);
    const str sText = sTexts + WithLastGameInfosKey(sSave, "flags_mappemonde_not_display = t,");
    ASSERT_LT(sText.size(), sSave.size() + 200);
    WriteText(m_sSave, sText);
    const std::map<str, str> mBefore = UserFiles();
    const size_t iLogStart = ReadLog().size();
    Script()->DoLuaString("gCommandQueue = {}");
    if (!c.bLoads) {
      EXPECT_EQ(Continue(), 1);
      const str sLog = ReadLog().substr(iLogStart);
      EXPECT_NE(sLog.find("the save \"" + m_sSave + "\" cannot be loaded (line "), str::npos) << sLog;
      EXPECT_NE(sLog.find("its GameInfos block cannot be applied: its blocks hand over more text than the 50331648 "
                          "bytes a save's texts may take once written back"),
                str::npos)
          << sLog;
      EXPECT_EQ(QueuedBoxes(), 1) << sLog;
      EXPECT_FALSE(m_pGame->IsLevelLoaded());
      EXPECT_TRUE(UserFiles() == mBefore) << "a file changed";
      NewGame();
      continue;
    }
    ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLogStart);
    ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog().substr(iLogStart);
    const str sWritten = ReadText(m_sSave);
    EXPECT_GT(sWritten.size(), static_cast<size_t>(c.iTexts) * 4 * 4096);
    NewGame();
    ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLogStart);
    EXPECT_EQ(ReadLog().find("ERROR", iLogStart), str::npos) << ReadLog().substr(iLogStart);
    NewGame();
  }
}

// A save of the first format (with "save_format = 1", or none, as the first saves were written) has no closing line:
// it loads as it always has.
TEST_F(SaveReaderTest, ASaveOfTheFirstFormatLoadsWithoutAClosingLine) {
  const str sWhole = SaveNewVillage();
  const str sUnclosed = CutBefore(sWhole, kSaveClosingLine);
  const struct {
    const char* sWhat;
    str sSaveText;
  } kFirstFormat[] = {
      {"named", Replaced(sUnclosed, kFormatLine, "save_format = 1,")},
      {"unnamed", Replaced(sUnclosed, kFormatLine + "\n", "")},
  };
  for (const auto& save : kFirstFormat) {
    SCOPED_TRACE(save.sWhat);
    WriteText(m_sSave, save.sSaveText);
    const size_t iLogStart = ReadLog().size();
    ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLogStart);
    EXPECT_EQ(ReadLog().find("ERROR", iLogStart), str::npos) << ReadLog().substr(iLogStart);
    EXPECT_TRUE(m_pGame->IsReadyToSave());
    NewGame();
  }
}

// A callback's name is data: any text the writer writes (one that is no Lua name, one that reads like a library
// function) reads back as that name, and calling it finds no function of that name: the call is reported when it
// comes, and nothing else runs.
TEST_F(SaveReaderTest, ACallbackNamingNoFunctionIsReadBackAndReportedWhenCalled) {
  const str sSave = SaveNewVillage();
  for (const str& sName : {str("os.exit"), str("after the rain"), str("say \"hi\"\n"), str("caf\xc3\xa9")}) {
    SCOPED_TRACE(sName);
    const str sCameraMove = kFormatLine + "\ncamera_movement = true,\ncamera_move_x = 0,\ncamera_move_y = 0,\n"
                                          "camera_move_speed = 100000,\ncamera_move_end_callback = " +
                            lw::LuaQuote(sName) + ",";
    WriteText(m_sSave, Replaced(sSave, kFormatLine, sCameraMove));
    ASSERT_EQ(Continue(), 0) << ReadLog();
    MGBackground* pBackground = MGBackground::GetInstance();
    ASSERT_NE(pBackground, nullptr);
    ASSERT_EQ(pBackground->GetEndMoveCallback(), sName);
    const size_t iLogStart = ReadLog().size();
    ErrorCodeID result = 0;
    for (int i = 0; i < 1000 && result == 0 && !pBackground->GetEndMoveCallback().empty(); ++i) {
      result = pBackground->UpdateCameraMove(100.f);
    }
    EXPECT_EQ(result, 1);
    EXPECT_NE(ReadLog().find("ERROR", iLogStart), str::npos) << ReadLog().substr(iLogStart);
    NewGame();
  }
}

// A callback's name that holds a binding of the program, or a value that is no function, is data like any other: a
// village whose level script armed a timer with it is saved and continued. When the timer ends the name is refused:
// the binding is never called, nothing of the program runs under the save's name, and the timer ends without it,
// with a warning that names it and its callback; the game goes on, and the next save holds the timer without the
// name.
TEST_F(SaveReaderTest, ASavedNameHoldingABindingOrNoFunctionLoadsAndItsTimerEndsWithoutItWhenItEnds) {
  const str kMarker = "-- the save as the test left it: no Save wrote it again\n";
  const struct {
    const char* sName;
    const char* sWhy;
  } kNames[] = {
      {"Save", "\"Save\" is a binding of the program, not a function of the scripts"},
      {"SetGameFinished", "\"SetGameFinished\" is a binding of the program"},
      {"RunScript", "\"RunScript\" is a binding of the program"},
      {"G_start_food_quantity", "\"G_start_food_quantity\" holds a number, not a function of the scripts"},
      {"F_renamed_since", "\"F_renamed_since\" names no function of the scripts"},
  };
  for (const auto& name : kNames) {
    SCOPED_TRACE(name.sName);
    // A new game each time, not the save the last one left.
    g_bContinue = false;
    LoadNewGame();
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("assert(CreateTimer('after the rain', 5, '%s') == 0)", name.sName)))
        << ReadLog();
    ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
    const str sSave = ReadText(m_sSave);
    ASSERT_NE(sSave.find(str("callback_end = \"") + name.sName + "\""), str::npos) << "the writer wrote the name";
    NewGame();
    const size_t iLoadStart = ReadLog().size();
    ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLoadStart);
    EXPECT_EQ(ReadLog().find("ERROR", iLoadStart), str::npos) << ReadLog().substr(iLoadStart);
    EXPECT_TRUE(m_pGame->IsReadyToSave());
    auto* pTimer = dynamic_cast<HX2DTimer*>(HX2DObjectManager::FindObject(Class::HX2D_TIMER, "after the rain"));
    ASSERT_NE(pTimer, nullptr);
    ASSERT_EQ(pTimer->GetEndCallback(), name.sName);

    WriteText(m_sSave, kMarker);
    const size_t iCallStart = ReadLog().size();
    EXPECT_EQ(pTimer->Update(6000.f), 0);
    const str sLog = ReadLog().substr(iCallStart);
    EXPECT_NE(sLog.find(str("WARNING : \"the callback of the timer \"after the rain\" cannot be called: ") + name.sWhy),
              str::npos)
        << sLog;
    EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
    EXPECT_EQ(HX2DObjectManager::FindObject(Class::HX2D_TIMER, "after the rain"), pTimer);
    EXPECT_TRUE(pTimer->HasEnded());
    EXPECT_EQ(ReadText(m_sSave), kMarker);
    EXPECT_FALSE(m_pGame->IsGameFinished());
    EXPECT_EQ(Script()->GetGlobalNumber("G_start_food_quantity"), 15.0);
    ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
    const str sSavedAgain = ReadText(m_sSave);
    EXPECT_NE(sSavedAgain.find("\"after the rain\""), str::npos) << "the timer is not saved again";
    EXPECT_EQ(sSavedAgain.find(str("callback_end = \"") + name.sName + "\""), str::npos) << "the name is saved again";
    NewGame();
  }
}

// A message's buttons saved with a binding's name for "no" load too: the click is where the name is refused.
TEST_F(SaveReaderTest, AMessageWhoseButtonNamesABindingLoads) {
  const str sSave = SaveNewVillage();
  MGTaskList taskList;
  WriteText(m_sSave, sSave + "\nInformationWindows\n{\nChoiceInformationWindows =\n{\n{\ntext = \"Sure?\",\n"
                             "callback = \"F_always\",\ncallback_no = \"Save\",\n},\n},\n}\n");
  const size_t iLogStart = ReadLog().size();
  ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLogStart);
  EXPECT_EQ(ReadLog().find("ERROR", iLogStart), str::npos) << ReadLog().substr(iLogStart);
  EXPECT_TRUE(m_pGame->IsReadyToSave());
}

// A quest element's saved stock the element cannot take (the level changed since the save) is a warning: the element
// keeps the level's stock, the rest of its record applies (its completion with it), and so does the rest of the save.
TEST_F(SaveReaderTest, AStockAQuestElementCannotTakeIsAWarningAndTheRestApplies) {
  const str sSave = SaveNewVillage();
  const struct {
    const char* sElement;
    const char* sStock;
    const char* sWarning;
  } kStocks[] = {
      {"QE_train_nature", "LD_gone", "names the stock \"LD_gone\", which is no food stock of the level"},
      {"QE_train_nature", "LD_berry_bush", "names the stock \"LD_berry_bush\", which is no food stock of the level"},
      {"QE02_sweep", "LD_mill_stock", "names the stock \"LD_mill_stock\", which its deposits cannot fill"},
  };
  for (const auto& c : kStocks) {
    SCOPED_TRACE(c.sElement + str(" ") + c.sStock);
    const str sBlock = lw::Format("\nQuest_Element{ name = \"%s\", stock = \"%s\", has_begun = true, "
                                  "timetotimecompleted = true, tobecompleted = true }\n",
                                  c.sElement, c.sStock);
    WriteText(m_sSave, sSave + sBlock);
    const size_t iLogStart = ReadLog().size();
    ASSERT_EQ(Continue(), 0) << ReadLog().substr(iLogStart);
    const str sLog = ReadLog().substr(iLogStart);
    EXPECT_NE(sLog.find(c.sWarning), str::npos) << sLog;
    EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
    EXPECT_TRUE(m_pGame->IsReadyToSave());
    auto* pElement = dynamic_cast<MGQuestElement*>(HX2DObjectManager::FindObject(Class::MG_QUEST_ELEMENT, c.sElement));
    ASSERT_NE(pElement, nullptr);
    EXPECT_NE(pElement->GetStockName(), c.sStock);
    EXPECT_TRUE(pElement->HasBegun());
    EXPECT_TRUE(pElement->IsToBeCompleted());
    NewGame();
  }
}

// Set by the stand-in of a window's button below: a saved name must never reach it.
bool s_bWindowButtonPressed = false;
void PressWindowButton() { s_bWindowButtonPressed = true; }

// A save naming, as the function the camera's arrival calls, a name nothing holds while the save runs, which a
// window binds later to one of its buttons: the save loads, but when the camera arrives the binding is not called;
// the call is refused through the game's reporting and the game stops on it.
TEST_F(SaveReaderTest, ASavedNameAWindowBindsLaterNeverCallsTheBinding) {
  const str sSave = SaveNewVillage();
  for (const char* sWindowGlobal : {"SaveOptions", "AcceptEvent", "SelectNextTribe"}) {
    SCOPED_TRACE(sWindowGlobal);
    const str sCameraMove = kFormatLine + "\ncamera_movement = true,\ncamera_move_x = 0,\ncamera_move_y = 0,\n"
                                          "camera_move_speed = 100000,\ncamera_move_end_callback = \"" +
                            sWindowGlobal + "\",";
    WriteText(m_sSave, Replaced(sSave, kFormatLine, sCameraMove));
    lua_State* L = Script()->GetState();
    lua_pushnil(L);
    lua_setglobal(L, sWindowGlobal);
    ASSERT_EQ(Continue(), 0) << ReadLog();
    MGBackground* pBackground = MGBackground::GetInstance();
    ASSERT_NE(pBackground, nullptr);
    ASSERT_EQ(pBackground->GetEndMoveCallback(), sWindowGlobal);

    MGWindowGlobals windowGlobals;
    ASSERT_TRUE(windowGlobals.BindFunction(sWindowGlobal, &PressWindowButton));
    s_bWindowButtonPressed = false;
    const size_t iLogStart = ReadLog().size();
    ErrorCodeID result = 0;
    for (int i = 0; i < 1000 && result == 0 && !pBackground->GetEndMoveCallback().empty(); ++i) {
      result = pBackground->UpdateCameraMove(100.f);
    }
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(s_bWindowButtonPressed);
    const str sLog = ReadLog().substr(iLogStart);
    EXPECT_NE(sLog.find(str("\"") + sWindowGlobal + "\" is a binding of the program"), str::npos) << sLog;
    windowGlobals.Clear();
    NewGame();
  }
}

// A block whose applier refuses it reports the reason itself; its box names the save and the block's line too.
TEST_F(SaveReaderTest, TheBoxOfARefusedBlockNamesTheSaveAndItsLine) {
  const str sSave = SaveNewVillage();
  MGTaskList taskList;
  int iLines = 0;
  for (char c : sSave) iLines += c == '\n';
  const struct {
    const char* sWhat;
    str sSaveText;
    const char* sReason;
  } kRefusedBlocks[] = {
      {"a task that is no table", sSave + "\nTasklist{ Tasks = { 5 } }\n", "value->IsTable()"},
      {"a message of no type", sSave + "\nInformationWindows{ CurrentInformationWindow = { text = \"Hi\" } }\n",
       "iWindowType != -1"},
  };
  for (const auto& refused : kRefusedBlocks) {
    SCOPED_TRACE(refused.sWhat);
    WriteText(m_sSave, refused.sSaveText);
    Script()->DoLuaString("gCommandQueue = {} gBoxes = {}");
    EXPECT_EQ(Continue(), 1);
    ASSERT_EQ(QueuedBoxes(), 1) << ReadLog();
    const str sBox = RunQueueAndGetBoxText(1);
    EXPECT_EQ(sBox.find("While reading the save \"" + m_sSave + "\" (line " + std::to_string(iLines + 2) + "):\n"),
              0u) << sBox;
    EXPECT_NE(sBox.find(refused.sReason), str::npos) << sBox;
    NewGame();
  }
}

// The refusal says on which line of the save it was met, and its box says the file, that line and the reason, each
// once, and nothing of the program's own files.
TEST_F(SaveReaderTest, TheErrorNamesTheLineOfTheSave) {
  const str sSave = SaveNewVillage();
  int iLines = 0;
  for (char c : sSave) iLines += c == '\n';
  const str sAfter = std::to_string(iLines + 2);
  const struct {
    const char* sWhat;
    str sSaveText;
    str sSentence;
  } kRefusals[] = {
      {"a name a save may not use", sSave + "\nio.write( 'x' )\n",
       "cannot be loaded (line " + sAfter + "): a save may not use io"},
      {"a text that does not compile", sSave + "\nCharacter\n{\nname = \n",
       "cannot be loaded (line " + std::to_string(iLines + 5) + "): unexpected symbol near '<eof>'"},
      {"no GameInfos", "DebugOut( 'nothing' )\n", "cannot be loaded: it never calls GameInfos"},
  };
  for (const auto& refusal : kRefusals) {
    SCOPED_TRACE(refusal.sWhat);
    WriteText(m_sSave, refusal.sSaveText);
    Script()->DoLuaString("gCommandQueue = {} gBoxes = {}");
    const size_t iLogStart = ReadLog().size();
    EXPECT_EQ(Continue(), 1);
    const str sSentence = "the save \"" + m_sSave + "\" " + refusal.sSentence;
    EXPECT_NE(ReadLog().substr(iLogStart).find(sSentence), str::npos) << ReadLog().substr(iLogStart);
    ASSERT_EQ(QueuedBoxes(), 1) << ReadLog();
    const str sBox = RunQueueAndGetBoxText(1);
    EXPECT_NE(sBox.find(sSentence), str::npos) << sBox;
    EXPECT_EQ(sBox.find(m_sSave), sBox.rfind(m_sSave)) << "the file named once: " << sBox;
    EXPECT_EQ(sBox.find(".cpp"), str::npos) << sBox;
    EXPECT_EQ(sBox.find(" at line "), str::npos) << sBox;
    NewGame();
  }
}

} // namespace
