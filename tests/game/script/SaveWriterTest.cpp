// The save writer over the sample village: the file as a whole, its saved variables, both files or neither when
// anything fails, the backups, and a village that comes back from its save as it was saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <vector>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGSavedInformation.h"
#include "game/core/MGScoring.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGSaveFormat.h"
#include "game/script/MGSaveWriter.h"
#include "game/ui/MGScoreWindow.h"
#include "game/world/MGZone.h"
#include "engine/tools/HX2DTimer.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/TWallClock.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

// 14 December 2026, noon (local time): every date of a save made under it.
std::time_t FixedNoon() {
  std::tm tmNoon = {};
  tmNoon.tm_year = 126;
  tmNoon.tm_mon = 11;
  tmNoon.tm_mday = 14;
  tmNoon.tm_hour = 12;
  tmNoon.tm_isdst = -1;
  return std::mktime(&tmNoon);
}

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

// The temporary files writers leave beside their targets.
int CountTemporaryFiles() {
  int iCount = 0;
  for (const str& sFile : TFile::ListFiles("user:", false)) iCount += sFile.find("bramblewick-tmp") != str::npos;
  return iCount;
}

class SaveWriterTest : public SampleVillageTest {
 protected:
  void SetUp() override {
    lw::SetWallClock(FixedNoon());
    ASSERT_NO_FATAL_FAILURE(SampleVillageTest::SetUp());
    m_sSave = Settings()->GetSaveFileName();
    m_sScoring = Settings()->GetScoringFileName();
    RemoveFiles();
  }
  void TearDown() override {
    TFile::SetWriteLimitForTests(-1);
    TFile::SetCommitFaultForTests("", TFile::kNoCommitFault);
    ReadBackEverySave();
    RemoveFiles();
    lw::ResetWallClock();
    SampleVillageTest::TearDown();
  }
  void RemoveFiles() {
    TFile::DeleteFile(m_sSave);
    TFile::DeleteFile(m_sScoring);
    for (int i = 0; i <= 9; ++i) TFile::DeleteFile(m_sSave + "0" + std::to_string(i));
    TFile::DeleteFile(m_sScoring + "00");
  }
  // A save the writer made (it may also answer 0 and save nothing) is kept, with the level it was made over, to be
  // read back once the test is over.
  ErrorCodeID Save() {
    const ErrorCodeID result = MGSaveWriter::Get().Save();
    str sWritten;
    if (result == 0 && TFile::ReadAll(Settings()->GetSaveFileName(), sWritten)) {
      m_vWritten.push_back({sWritten, m_sLevel});
    }
    return result;
  }
  void LoadNewGame(const str& sLevelAddition = "") {
    m_sLevel = sLevelAddition;
    SampleVillageTest::LoadNewGame(sLevelAddition);
  }
  // Whatever a test did with it afterwards, every save the writer called a success is continued by the reader, in
  // a game of its own over the level it was made over, without an error.
  void ReadBackEverySave() {
    if (!m_bReadBack) return;
    for (size_t i = 0; i < m_vWritten.size(); ++i) {
      SCOPED_TRACE("save " + std::to_string(i + 1) + " of the test, read back");
      RemoveFiles();
      WriteText(Settings()->GetSaveFileName(), m_vWritten[i].first);
      NewGame();
      const size_t uLog = ReadLog().size();
      g_bContinue = true;
      SampleVillageTest::LoadNewGame(m_vWritten[i].second);
      g_bContinue = false;
      EXPECT_EQ(ReadLog().find("ERROR", uLog), str::npos) << ReadLog().substr(uLog);
    }
  }
  str Backup(int i) const { return m_sSave + "0" + std::to_string(i); }

  str m_sSave;
  str m_sScoring;
  str m_sLevel;
  std::vector<std::pair<str, str>> m_vWritten;
  // False for a test whose level comes from a data folder of its own, gone once the test is over.
  bool m_bReadBack = true;
};

// The three windows a game screen may lack, each giving the writer a block of its own, so that where the writer
// puts them shows in the file.
class SavingFaeryWindow : public MGIFaeryWindow {
 public:
  void Update(float) override {}
  str GetName() const override { return "id_fee"; }
  ErrorCodeID Save(HX2DFile* pFile) override { return HX2DWriteSaveLine(pFile, "talking", true); }
};

class SavingTaskList : public MGITaskList {
 public:
  ErrorCodeID SaveTaskList(HX2DFile* pFile) override { return HX2DWriteSaveLine(pFile, "\nTasklist\n{\n}\n"); }
};

class SavingPanel : public MGIInformationWindow {
 public:
  ErrorCodeID DisplayInformation(const str&, const str&, const str&, int, const str&, bool) override { return 0; }
  void HidePseudoTooltip() override {}
  bool SnapshotInformation(MGSavedInformation& saved) override {
    saved.m_bHasCurrent = true;
    saved.m_iCurrentType = 0;
    saved.m_Current.m_sText = "the panel's message";
    return true;
  }
  bool ReplayInformation(const MGSavedInformation&) override { return false; }
};

size_t CountOf(const str& sText, const str& sPart) {
  size_t uCount = 0;
  for (size_t u = sText.find(sPart); u != str::npos; u = sText.find(sPart, u + 1)) ++uCount;
  return uCount;
}

TEST_F(SaveWriterTest, TheFileFramesTheRecordAndTheBlocksInTheirOrder) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  const size_t uLog = ReadLog().size();
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sSave = ReadText(m_sSave);

  // The test game has none of the three windows: each block is left out with one warning, and the save is made.
  const str sLog = ReadLog().substr(uLog);
  for (const char* sWarning : {"the game has no faery window: the save has no Faery block",
                               "the game has no task list: the save has no Tasklist block",
                               "the game has no information panel: the save has no InformationWindows block"}) {
    EXPECT_EQ(CountOf(sLog, sWarning), 1u) << sWarning << "\n" << sLog;
  }
  for (const char* sBlock : {"\nFaery\n{\n", "\nTasklist\n{\n", "\nInformationWindows\n{\n"}) {
    EXPECT_EQ(sSave.find(sBlock), str::npos) << sBlock;
  }

  EXPECT_EQ(sSave.rfind("DebugOut( \"SAVE : loading the file saved on 14.12.2026, 12:00:00 (file : " + m_sSave +
                            ")\" );\n\nGameInfos\n{\nsave_format = 2,\ndate = \"12/14/26|12:00:00\",\n",
                        0),
            0u)
      << sSave.substr(0, 300);
  // The traps of the record's spelling, as the loader has always read them. A new game whose lessons are over has
  // its first quest in the tome, selected.
  for (const char* sLine : {"\nselected_quest_tol = \"Q01_first_harvest\", \n", "\nrecolt_quest =\"", "\nin_linear_tutorial = false,\n",
                            "\nfinished = false,\n", "\nplayed_time = 0.000000,\n", "}\n--#############--\n"}) {
    EXPECT_NE(sSave.find(sLine), str::npos) << sLine;
  }
  // The blocks in the writer's order: villagers, the dog, the other creatures, the sage, then the world's objects.
  size_t uLast = sSave.find("--#############--");
  for (const char* sBlock : {"\nCharacter\n{\n", "\nLabrador\n{\n", "\nSage\n{\n", "\nSource\n{\n"}) {
    const size_t uAt = sSave.find(sBlock, uLast);
    ASSERT_NE(uAt, str::npos) << sBlock;
    uLast = uAt;
  }
  // A villager's block ends with the type word of its kind.
  EXPECT_NE(sSave.find("gauge = "), str::npos);
  EXPECT_NE(sSave.find("metiers =\n{\nnature =\n{\nlevel = "), str::npos);
  EXPECT_TRUE(sSave.find("type = \"dryade\",\n}\n") != str::npos || sSave.find("type = \"pixie\",\n}\n") != str::npos ||
              sSave.find("type = \"gnome\",\n}\n") != str::npos || sSave.find("type = \"farfadet\",\n}\n") != str::npos);

  const str sScoring = ReadText(m_sScoring);
  EXPECT_EQ(sScoring.rfind("played_time = 0.000000;\ncumulated_faerie = ", 0), 0u) << sScoring;
  EXPECT_NE(sScoring.find("\nhave_chimere = \"false\";\n"), str::npos) << sScoring;
  EXPECT_NE(sScoring.find("\nfinished = \"false\";\n"), str::npos) << sScoring;
  EXPECT_EQ(CountTemporaryFiles(), 0);

  // The tome's list holds what a save gave the game: one quest read, one not. Continued from such a save, with the
  // tome's names set and the three windows open, the next save writes them in the record's old spelling and the
  // windows' blocks in their places.
  const str sEmptyTome = "\nquests_tome_of_lore = {\n},\n";
  const size_t uTome = sSave.find(sEmptyTome);
  ASSERT_NE(uTome, str::npos) << sSave.substr(0, 3000);
  WriteText(m_sSave, str(sSave).replace(uTome, sEmptyTome.size(),
                                        "\nquests_tome_of_lore = {\n\"Q_tome_read\",\"true\",\n"
                                        "\"Q_tome_unread\",\"false\",\n},\n"));
  NewGame();
  g_bContinue = true;
  LoadNewGame();
  g_bContinue = false;
  ASSERT_FALSE(HasFatalFailure());
  MGTuning::Get()->m_sBestiaryPage = "page_bees";
  MGTuning::Get()->m_sFireflyGatherStockName = "LD_reservoir";
  SavingFaeryWindow faeryWindow;
  SavingTaskList taskList;
  SavingPanel panel;
  m_pGame->SetFaeryWindow(&faeryWindow);
  m_pGame->SetTaskList(&taskList);
  m_pGame->SetInformationWindow(&panel);
  const size_t uLogWithWindows = ReadLog().size();
  const ErrorCodeID result = Save();
  m_pGame->SetFaeryWindow(nullptr);
  m_pGame->SetTaskList(nullptr);
  m_pGame->SetInformationWindow(nullptr);
  ASSERT_EQ(result, 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("the save has no", uLogWithWindows), str::npos) << ReadLog().substr(uLogWithWindows);
  const str sWithWindows = ReadText(m_sSave);
  for (const char* sLine : {"\nquests_tome_of_lore = {\n\"Q_tome_read\",\"true\",\n\"Q_tome_unread\",\"false\",\n},\n",
                            "\nbestiary_page_tol = \"page_bees\", \nfinished = ",
                            "\nfirefly_gather_stock =\"LD_reservoir\",\n"}) {
    EXPECT_NE(sWithWindows.find(sLine), str::npos) << sLine << "\n" << sWithWindows.substr(0, 3000);
  }
  // Every block the sample has in the writer's order (it runs no timer here), the windows' among them.
  uLast = sWithWindows.find("--#############--");
  for (const char* sBlock : {"\nCharacter\n{\n", "\nLabrador\n{\n", "\nFaery\n{\ntalking = true,\n}\n",
                             "\nHermitFaery\n{\n", "\nSage\n{\n", "\nSource\n{\n", "\nAnimatedObject\n{\n",
                             "\nKnowledgeTreeNode\n{\n", "\nQuest\n{\n", "\nQuest_Element\n{\n",
                             "\nTasklist\n{\n}\n", "\nFog\n{\n", "\nStaticObject\n{\n", "\nFadingObject\n{\n",
                             "\nCollectionObject\n{\n", "\nTreePopulation\n{\n", "\nEvent\n{\n",
                             "\nEventManager\n{\n", "\nTutorialCallback\n{\n", "\nTip\n{\n",
                             "\nInformationWindows\n{\n"}) {
    const size_t uAt = sWithWindows.find(sBlock, uLast);
    EXPECT_NE(uAt, str::npos) << sBlock;
    if (uAt != str::npos) uLast = uAt;
  }
  EXPECT_NE(sWithWindows.find("the panel's message", uLast), str::npos);
  // The last line says the file was written whole.
  const str sEnd = str("}\n\n") + kSaveClosingLine + "\n";
  EXPECT_EQ(sWithWindows.compare(sWithWindows.size() - sEnd.size(), sEnd.size(), sEnd), 0)
      << sWithWindows.substr(sWithWindows.size() - 200);
}

TEST_F(SaveWriterTest, SavedVariablesAreWrittenByTheirTypeCode) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  struct Case {
    const char* sSetup;
    const char* sExpected;
  };
  const Case kCases[] = {
      {"v = 3.7 tab_saved_variables = { v = 0 }", "\nv = 3,\n}\n"},
      {"v = 3.7 tab_saved_variables = { v = 1 }", "\nv = 3.700000,\n}\n"},
      {"v = 'a \"b\" \\\\ c\\nd' tab_saved_variables = { v = 2 }", "\nv = \"a \\\"b\\\" \\\\ c\\nd\",\n}\n"},
      // A name that is no Lua name is written as a quoted key, which the record reads the same.
      {"_G['end'] = 4 tab_saved_variables = { ['end'] = 0 }", "\n[\"end\"] = 4,\n}\n"},
      {"_G['my-var'] = 5 tab_saved_variables = { ['my-var'] = 0 }", "\n[\"my-var\"] = 5,\n}\n"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(Script()->DoLuaString(c.sSetup)) << c.sSetup;
    ASSERT_EQ(Save(), 0) << c.sSetup << ReadLog();
    const str sSave = ReadText(m_sSave);
    EXPECT_NE(sSave.find(c.sExpected), str::npos) << c.sSetup << "\n" << sSave.substr(0, 3000);
  }
}

// The scoring file as the score window reads it, over the sample village with a few more quests. The level's main
// quests (every quest but the three collections that can end: the faery stone's among them, the village's everyday
// work, which never ends, not) and its collection pieces (the collections' elements and the faery stone's) are
// counted from the level: all of both done finish the game, here 17 main quests and 40 pieces. The scoring file
// says so in the save where it first holds, while that save's record still has finished false; the next save has
// it true. The zones without fog and with it are counted each less the village's own; the competences are averaged
// over the villagers, 0 without any.
TEST_F(SaveWriterTest, TheScoringFileCountsQuestsPiecesZonesAndCompetences) {
  // The old tree's collection grown to 33 pieces: with the other two collections' 2 each and the stone's 3, 40.
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / lw::Format("bw-scoring-%d", static_cast<int>(getpid()));
  fs::create_directories(root / "package/quests");
  {
    str sEnt = "Quest{ name = 'Q_Collection_Ent', primary_quest = false, display_in_tome = false,\n";
    for (int i = 1; i <= 33; ++i) {
      sEnt += lw::Format("  Quest_Element{ name = 'QE_ent_%d', interaction = 'LD_Stone_ent_acorncap', "
                         "condition_begin = 'F_always', collection = true },\n", i);
    }
    std::FILE* pFile = std::fopen((root / "package/quests/Q_Collection_Ent.lua").c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    std::fputs((sEnt + "}\n").c_str(), pFile);
    std::fclose(pFile);
  }
  const std::vector<str> vRoots = lw::GetDataRoots();
  std::vector<str> vWithEnt = {root.string()};
  vWithEnt.insert(vWithEnt.end(), vRoots.begin(), vRoots.end());
  lw::SetDataRoots(vWithEnt);
  // Eight quests more than the sample's nine others that can end: 17 can be done.
  LoadNewGame("for i = 1, 8 do Quest{ name = 'Q_more_' .. i, primary_quest = false } end");
  lw::SetDataRoots(vRoots);
  fs::remove_all(root);
  m_bReadBack = false;
  ASSERT_FALSE(HasFatalFailure());

  std::vector<HX2DObject*> vQuests;
  HX2DObjectManager::GetObjectList(Class::MG_QUEST, vQuests);
  auto IsCollection = [](const str& sName) { return sName.rfind("Q_Collection_", 0) == 0; };
  // Done: the first iQuests quests that are no collection and can end, the first iPieces pieces (the stone's last),
  // and every collection quest itself when bCollections.
  auto Done = [&](int iQuests, int iPieces, bool bCollections) {
    std::vector<MGQuestElement*> vPieces;
    for (HX2DObject* pObject : vQuests) {
      MGQuest* pQuest = dynamic_cast<MGQuest*>(pObject);
      const bool bCollection = IsCollection(pQuest->GetName());
      pQuest->SetCompletedFlag(bCollection ? bCollections : pQuest->CanEnd() && iQuests-- > 0);
      for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
        pElement->SetCompletedFlag(false);
        if (bCollection) vPieces.insert(vPieces.begin(), pElement);
        else if (pQuest->GetName() == "Q_Stone_Faery") vPieces.push_back(pElement);
      }
    }
    ASSERT_EQ(vPieces.size(), 40u);
    for (int i = 0; i < iPieces; ++i) vPieces[i]->SetCompletedFlag(true);
  };
  int iMain = 0;
  for (HX2DObject* pObject : vQuests) {
    iMain += IsCollection(pObject->GetName()) || !dynamic_cast<MGQuest*>(pObject)->CanEnd() ? 0 : 1;
  }
  ASSERT_EQ(iMain, 17);

  struct Case {
    const char* sWhat;
    int iQuests;
    int iPieces;
    bool bCollections;
    const char* sCounts;
    const char* sFinished;
  };
  const Case kCases[] = {
      {"nothing done", 0, 0, false, "nb_secondary_quests = 0;\nnb_quests = 18;\nnb_main_quests = 17;\n"
                                    "nb_main_quests_completed = 0;\n", "finished = \"false\";"},
      {"the collections done: no quest more, their pieces", 0, 37, true,
       "nb_secondary_quests = 0;\n", "nb_collection_completed = 37;\n"},
      {"the stone's pieces are pieces", 3, 40, false, "nb_secondary_quests = 3;\n", "nb_collection_completed = 40;\n"},
      {"16 quests and 40 pieces", 16, 40, true, "nb_main_quests_completed = 16;\n", "finished = \"false\";"},
      {"17 quests and 39 pieces", 17, 39, true, "nb_collection_completed = 39;\n", "finished = \"false\";"},
  };
  for (const Case& c : kCases) {
    ASSERT_NO_FATAL_FAILURE(Done(c.iQuests, c.iPieces, c.bCollections)) << c.sWhat;
    ASSERT_EQ(Save(), 0) << c.sWhat << ReadLog();
    const str sScoring = ReadText(m_sScoring);
    EXPECT_NE(sScoring.find(c.sCounts), str::npos) << c.sWhat << "\n" << sScoring;
    EXPECT_NE(sScoring.find(c.sFinished), str::npos) << c.sWhat << "\n" << sScoring;
    EXPECT_FALSE(m_pGame->IsGameFinished()) << c.sWhat;
  }

  // The zones, less one each; the competences of the eight villagers of the sample (nature 3, exploration 3,
  // knowledge 2, music 5 levels in all).
  std::vector<HX2DObject*> vZones;
  HX2DObjectManager::GetObjectList(Class::MG_ZONE, vZones);
  int iClear = 0;
  for (HX2DObject* pZone : vZones) iClear += dynamic_cast<MGZone*>(pZone)->GetFogIDs().empty() ? 1 : 0;
  ASSERT_GT(static_cast<int>(vZones.size()), iClear);
  str sScoring = ReadText(m_sScoring);
  EXPECT_NE(sScoring.find(lw::Format("\nzone_without_fog = %d;\nzone_fog = %d;\n", iClear - 1,
                                     static_cast<int>(vZones.size()) - 1)),
            str::npos)
      << sScoring;
  EXPECT_NE(sScoring.find("\nnb_characters = 8;\n"), str::npos) << sScoring;
  EXPECT_NE(sScoring.find("\naverage_music = 0.625000;\naverage_exploration = 0.375000;\n"
                          "average_nature = 0.375000;\naverage_science = 0.250000;\n"),
            str::npos)
      << sScoring;

  // 17 and 40: finished in the scoring file, not yet in the save's record; the next save has it.
  ASSERT_NO_FATAL_FAILURE(Done(17, 40, false));
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_NE(ReadText(m_sScoring).find("\nfinished = \"true\";\n"), str::npos) << ReadText(m_sScoring);
  EXPECT_NE(ReadText(m_sSave).find("\nfinished = false,\n"), str::npos);
  EXPECT_TRUE(m_pGame->IsGameFinished());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_NE(ReadText(m_sSave).find("\nfinished = true,\n"), str::npos);
  EXPECT_NE(ReadText(m_sScoring).find("\nfinished = \"true\";\n"), str::npos);

  // No villager left: no average to take, 0 each.
  std::vector<HX2DObject*> vVillagers;
  HX2DObjectManager::GetObjectList(Class::MG_CHARACTER, vVillagers);
  for (HX2DObject* pVillager : vVillagers) ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pVillager->GetID()), 0);
  ASSERT_EQ(Save(), 0) << ReadLog();
  sScoring = ReadText(m_sScoring);
  EXPECT_NE(sScoring.find("\nnb_characters = 0;\n"), str::npos) << sScoring;
  EXPECT_NE(sScoring.find("\naverage_music = 0.000000;\naverage_exploration = 0.000000;\n"
                          "average_nature = 0.000000;\naverage_science = 0.000000;\n"),
            str::npos)
      << sScoring;
}

// A finishing save that fails leaves the statistics running: the next save that works writes the finished game's
// scoring file, where frozen statistics would have kept the old one for good.
TEST_F(SaveWriterTest, AFailedFinishingSaveLeavesTheScoringFileToTheNextSave) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sBefore = ReadText(m_sScoring);
  m_pGame->GainFaerie(5.0);
  // A saved variable's type that no save can write fails the finishing save.
  ASSERT_TRUE(Script()->DoLuaString("v = 1 tab_saved_variables = { v = 3 } SetGameFinishedCinematic(true)"));
  EXPECT_TRUE(m_pGame->IsGameFinished());
  EXPECT_FALSE(m_pGame->IsStatisticsFrozen());
  EXPECT_EQ(ReadText(m_sScoring), sBefore);
  // The report names the variable and its type.
  EXPECT_NE(ReadLog().find("the saved variable v has the type 3, none of 0 (whole), 1 (number), 2 (text)"),
            str::npos)
      << ReadLog();

  ASSERT_TRUE(Script()->DoLuaString("tab_saved_variables = { v = 0 }"));
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sAfter = ReadText(m_sScoring);
  EXPECT_NE(sAfter, sBefore);
  EXPECT_NE(sAfter.find("\ncumulated_faerie = "), str::npos) << sAfter;
  EXPECT_NE(ReadText(m_sSave).find("\nfinished = true,\nplayed_time = "), str::npos);
}

// The end of the game: finished, saved once more (its last scoring file with it), then frozen. Later saves leave the
// scoring file as it is and have none of the five statistics lines in their record.
TEST_F(SaveWriterTest, TheFinishedGameFreezesItsScoringFile) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  m_pGame->GainFaerie(5.0);
  ASSERT_TRUE(Script()->DoLuaString("SetGameFinishedCinematic(true)"));
  ASSERT_TRUE(m_pGame->IsStatisticsFrozen()) << ReadLog();
  const str sLast = ReadText(m_sScoring);
  EXPECT_NE(sLast.find("\ncumulated_faerie = "), str::npos) << sLast;
  EXPECT_NE(ReadText(m_sSave).find("\nfinished = true,\nplayed_time = "), str::npos);

  m_pGame->GainFaerie(50.0);
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sScoring), sLast);
  const str sSave = ReadText(m_sSave);
  EXPECT_NE(sSave.find("\nfinished = true,\nflags_mappemonde_not_display = {\n"), str::npos)
      << sSave.substr(0, 4000);
  for (const char* sLine : {"\nplayed_time = ", "\ncumulated_faerie = ", "\ncumulated_food = ", "\naverage_moral = ",
                            "\niter_average_moral = "}) {
    EXPECT_EQ(sSave.find(sLine), str::npos) << sLine;
  }
}

// The sounds playing: the game's own first, then each object's by the object's id; the running music and the
// spirits' sounds are left out (the loaded game and its spirits start them again). The music is known by its name:
// one whose file has gone away since it started does not stop the save.
TEST_F(SaveWriterTest, SoundInstancesComeInAFixedOrderWithoutTheMusicNorTheSpirits) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  MGSoundBook& book = MGSoundBook::Get();
  std::vector<HX2DObject*> vBrains;
  HX2DObjectManager::GetObjectList(Class::MG_SPIRIT_BRAIN, vBrains);
  ASSERT_FALSE(vBrains.empty());
  HX2DObject* pSpirit = dynamic_cast<MGSpiritBrain*>(vBrains.front())->GetOwner();
  HX2DObject* pFernia = HX2DObjectManager::FindObject(Class::MG_CHARACTER, "Fernia");
  HX2DObject* pDog = HX2DObjectManager::FindObject(Class::MG_PNJ, "Labrador");
  ASSERT_TRUE(pSpirit && pFernia && pDog);
  ASSERT_LT(pFernia->GetID(), pDog->GetID());
  auto Play = [&book](HX2DObject* pOwner, const char* sSound, bool bLoop) {
    TSoundRef pSound;
    ASSERT_EQ(book.GetSoundByName(sSound, SoundGroup::SFX, pSound), 0) << sSound;
    ASSERT_EQ(book.AddSoundInstance(pOwner, pSound->Play(bLoop), bLoop), 0) << sSound;
  };
  // Started in another order than the one written.
  ASSERT_NO_FATAL_FAILURE(Play(pDog, "sounds/jingle_negative", true));
  ASSERT_NO_FATAL_FAILURE(Play(pSpirit, "sounds/jingle_positive", true));
  ASSERT_NO_FATAL_FAILURE(Play(pFernia, "sounds/jingle_positive", false));
  ASSERT_NO_FATAL_FAILURE(Play(book.GetGame(), "sounds/jingle_negative", false));
  ASSERT_EQ(book.PlayMusic("sounds/music1", true), 0) << ReadLog();

  // The blocks as written: owner and file of each.
  auto Blocks = [this]() {
    const str sSave = ReadText(m_sSave);
    static const std::regex kBlock("\nSoundInstance\n\\{\nobject = \"([^\"]*)\",\nfile = \"([^\"]*)\",\n");
    std::vector<std::pair<str, str>> vBlocks;
    for (auto it = std::sregex_iterator(sSave.begin(), sSave.end(), kBlock); it != std::sregex_iterator(); ++it) {
      vBlocks.emplace_back((*it)[1].str(), (*it)[2].str());
    }
    return vBlocks;
  };
  ASSERT_EQ(Save(), 0) << ReadLog();
  const std::vector<std::pair<str, str>> vBlocks = Blocks();
  ObjectID lastID = 0;
  bool bOwnersBegun = false;
  for (const auto& block : vBlocks) {
    EXPECT_NE(block.first, pSpirit->GetName()) << "a spirit's sound";
    if (block.first.empty()) {
      EXPECT_FALSE(bOwnersBegun) << "the game's sound " << block.second << " after an object's";
      EXPECT_NE(block.second, "sounds/music1") << "the music";
      continue;
    }
    bOwnersBegun = true;
    HX2DObject* pOwner = HX2DObjectManager::GetObjectByName(block.first);
    ASSERT_NE(pOwner, nullptr) << block.first;
    EXPECT_LE(lastID, pOwner->GetID()) << block.first << " " << block.second;
    lastID = pOwner->GetID();
  }
  for (const std::pair<str, str>& expected : std::vector<std::pair<str, str>>{
           {"", "sounds/jingle_negative"}, {"Fernia", "sounds/jingle_positive"},
           {"Labrador", "sounds/jingle_negative"}}) {
    EXPECT_NE(std::find(vBlocks.begin(), vBlocks.end(), expected), vBlocks.end()) << expected.first;
  }

  // The music's file gone: the save is made all the same, with no error.
  book.SetCurrentMusic("sounds/music_gone_since");
  const size_t uLog = ReadLog().size();
  EXPECT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR", uLog), str::npos) << ReadLog().substr(uLog);
}

// The creatures of no fixed name come in one walk by id, whatever their kind. A camera move under way is saved.
TEST_F(SaveWriterTest, CreaturesInterleaveById) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_TRUE(Script()->DoLuaString("function F_camera_there() end MoveCamera(640, 700, 120, 'F_camera_there')"));
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sSave = ReadText(m_sSave);
  EXPECT_NE(sSave.find("\ncamera_movement = true,\ncamera_move_x = 640.000000,\ncamera_move_y = 700.000000,\n"),
            str::npos)
      << sSave.substr(0, 600);
  EXPECT_NE(sSave.find("\ncamera_move_speed = 120.000000,\ncamera_move_end_callback = \"F_camera_there\",\n"),
            str::npos)
      << sSave.substr(0, 600);

  // Between the faery's block (or the dog's) and the sage's: the creatures, by id.
  const size_t uFrom = sSave.find("\nLabrador\n{\n");
  const size_t uTo = sSave.find("\nSage\n{\n");
  ASSERT_TRUE(uFrom != str::npos && uTo != str::npos && uFrom < uTo);
  static const std::regex kCreature("\n(HermitFaery|Bee|Luciole|Muse|Spirit)\n\\{\nname = \"([^\"]*)\",\n");
  std::vector<str> vKinds;
  ObjectID lastID = 0;
  const str sCreatures = sSave.substr(uFrom, uTo - uFrom);
  for (auto it = std::sregex_iterator(sCreatures.begin(), sCreatures.end(), kCreature); it != std::sregex_iterator();
       ++it) {
    HX2DObject* pCreature = HX2DObjectManager::FindObject(Class::MG_PNJ, (*it)[2].str());
    ASSERT_NE(pCreature, nullptr) << (*it)[2].str();
    EXPECT_LT(lastID, pCreature->GetID()) << (*it)[2].str();
    lastID = pCreature->GetID();
    if (std::find(vKinds.begin(), vKinds.end(), (*it)[1].str()) == vKinds.end()) vKinds.push_back((*it)[1].str());
  }
  // The sample has a muse, bees, a firefly, the hermit faery and a spirit: each kind is there.
  EXPECT_EQ(vKinds.size(), 5u) << sCreatures.substr(0, 2000);
}

// A village without its dog or its sage (a level that has none, or a save that lost the block) is saved without
// that block and a warning, as for a missing window: no error, so every later save still writes, and the village
// continues and saves the same again.
TEST_F(SaveWriterTest, AVillageWithoutItsDogOrItsSageIsSavedWithoutTheirBlock) {
  for (const char* sNamed : {"Labrador", "Sage"}) {
    SCOPED_TRACE(sNamed);
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    HX2DObject* pCreature = HX2DObjectManager::FindObject(Class::MG_PNJ, sNamed);
    ASSERT_NE(pCreature, nullptr);
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pCreature->GetID()), 0);
    const size_t uLog = ReadLog().size();
    ASSERT_EQ(Save(), 0) << ReadLog().substr(uLog);
    const str sLog = ReadLog().substr(uLog);
    EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
    EXPECT_NE(sLog.find(str("the save has no ") + sNamed + " block"), str::npos) << sLog;
    EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << sLog;
    const str sFirst = ReadText(m_sSave);
    EXPECT_EQ(sFirst.find(str("\n") + sNamed + "\n{\n"), str::npos);

    NewGame();
    g_bContinue = true;
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    g_bContinue = false;
    EXPECT_EQ(HX2DObjectManager::FindObject(Class::MG_PNJ, sNamed), nullptr);
    ASSERT_EQ(Save(), 0) << ReadLog();
    EXPECT_EQ(ReadText(m_sSave), sFirst);
  }
}

// The level's variables come in the order of their names, however the level filled its table: the same variables
// give the same bytes (a table filled in another order, or grown and emptied, walks in another order).
TEST_F(SaveWriterTest, SavedVariablesComeInTheOrderOfTheirNames) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_TRUE(Script()->DoLuaString("zeta, alpha, mid, b2, b10, Upper = 1, 2, 3, 4, 5, 6"));
  const char* const kFillings[] = {
      "tab_saved_variables = { zeta = 0, alpha = 0, mid = 0, b2 = 0, b10 = 0, Upper = 0 }",
      "tab_saved_variables = {} for _, k in ipairs{'Upper', 'b10', 'b2', 'mid', 'alpha', 'zeta'} do "
      "tab_saved_variables[k] = 0 end",
      "tab_saved_variables = {} for i = 1, 40 do tab_saved_variables['x' .. i] = 0 end "
      "for _, k in ipairs{'mid', 'zeta', 'b2', 'alpha', 'Upper', 'b10'} do tab_saved_variables[k] = 0 end "
      "for i = 1, 40 do tab_saved_variables['x' .. i] = nil end",
  };
  const str sExpected = "\nUpper = 6,\nalpha = 2,\nb10 = 5,\nb2 = 4,\nmid = 3,\nzeta = 1,\n}\n--#############--\n";
  str sFirst;
  for (const char* sFilling : kFillings) {
    ASSERT_TRUE(Script()->DoLuaString(sFilling)) << sFilling;
    ASSERT_EQ(Save(), 0) << sFilling << ReadLog();
    const str sSave = ReadText(m_sSave);
    EXPECT_NE(sSave.find(sExpected), str::npos) << sFilling << "\n" << sSave.substr(0, sSave.find("--####"));
    if (sFirst.empty()) sFirst = sSave;
    EXPECT_EQ(sSave, sFirst) << sFilling;
  }
}

// Whatever fails, the save and the scoring file stay as they were, and no temporary file is left behind.
TEST_F(SaveWriterTest, AFailedSaveLeavesBothFilesAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sOldSave = ReadText(m_sSave);
  const str sOldScoring = ReadText(m_sScoring);
  ASSERT_GT(sOldSave.size(), 2000u);

  struct Case {
    const char* sWhat;
    const char* sSetup;
    long lWriteLimit;
  };
  const Case kCases[] = {
      {"no saved variables", "tab_saved_variables = nil", -1},
      {"a type code out of range", "tab_saved_variables = { v = 3 }", -1},
      {"a disk full in the header", "", 10},
      {"a disk full in the record", "", 900},
      {"a disk full among the blocks", "", static_cast<long>(sOldSave.size()) / 2},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(Script()->DoLuaString(str("tab_saved_variables = { v = 0 } v = 1 ") + c.sSetup)) << c.sWhat;
    // A change that a successful save would have written.
    m_pGame->GainFaerie(1.0);
    TFile::SetWriteLimitForTests(c.lWriteLimit);
    EXPECT_EQ(Save(), 1) << c.sWhat;
    TFile::SetWriteLimitForTests(-1);
    EXPECT_EQ(ReadText(m_sSave), sOldSave) << c.sWhat;
    EXPECT_EQ(ReadText(m_sScoring), sOldScoring) << c.sWhat;
    EXPECT_EQ(CountTemporaryFiles(), 0) << c.sWhat;
  }
  ReadLog();
}

TEST_F(SaveWriterTest, NothingIsWrittenBeforeTheGameIsLoadedNorInTheLinearTutorial) {
  // The level is not loaded yet: the world is not the player's village.
  EXPECT_EQ(Save(), 1);
  EXPECT_FALSE(TFile::Exists(m_sSave));
  EXPECT_NE(ReadLog().find("has not finished loading"), str::npos);

  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  m_pGame->SetInLinearTutorial(true);
  EXPECT_EQ(Save(), 0);
  EXPECT_FALSE(TFile::Exists(m_sSave));
  EXPECT_FALSE(TFile::Exists(m_sScoring));
}

TEST_F(SaveWriterTest, OnlyTheNamesAProfileIsGivenAreWritten) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  const str kNames[] = {"user:../tribe0000.mgsav", "user:prefs.xml", "user:tribe0000.mgsav/x", "data:tribe0000.mgsav"};
  for (const str& sName : kNames) {
    EXPECT_FALSE(MGSettings::IsProfileSaveFileName(sName)) << sName;
    EXPECT_FALSE(MGSettings::IsProfileScoringFileName(sName)) << sName;
  }
  EXPECT_TRUE(MGSettings::IsProfileSaveFileName("user:tribe00012.mgsav"));
  EXPECT_TRUE(MGSettings::IsProfileScoringFileName("user:score0003.mgsav"));
  EXPECT_FALSE(MGSettings::IsProfileScoringFileName("user:tribe0003.mgsav"));
}

TEST_F(SaveWriterTest, BackupsRotateWithTheNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  // Nothing to copy: no file appears.
  EXPECT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0);
  EXPECT_FALSE(TFile::Exists(m_sSave + "01"));
  for (int i = 1; i <= 11; ++i) {
    WriteText(m_sSave, "save " + std::to_string(i));
    ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  }
  // Save 11 is the newest copy, save 3 the oldest kept.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(ReadText(m_sSave + "0" + std::to_string(i)), "save " + std::to_string(12 - i));
  EXPECT_FALSE(TFile::Exists(m_sSave + "010"));
}

// A new game started over a saved village keeps the old save as the newest backup at its first save.
TEST_F(SaveWriterTest, StartingOverKeepsTheOldVillageAmongTheBackups) {
  WriteText(m_sSave, "the old village");
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave + "01"), "the old village");
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_FALSE(TFile::Exists(m_sSave + "02"));
}

// The autosave rotates before it saves: the first one of a new game keeps the old village once, not twice.
TEST_F(SaveWriterTest, TheFirstAutosaveOfANewGameRotatesOnce) {
  WriteText(m_sSave, "the old village");
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave + "01"), "the old village");
  EXPECT_FALSE(TFile::Exists(m_sSave + "02"));
}

// A save that fails moves no backup: the save and its nine copies stay as they were, whether the autosave asked for
// the rotation or a new game started over a saved village does it at its first save. Once a save goes through, the
// rotation comes, once.
TEST_F(SaveWriterTest, AFailedSaveMovesNoBackup) {
  struct Case {
    const char* sWhat;
    bool bAutosave;
    const char* sSetup;
    long lWriteLimit;
  };
  const Case kCases[] = {
      {"the autosave on a full disk", true, "", 900},
      {"the autosave without saved variables", true, "tab_saved_variables = nil", -1},
      {"the first save over an old village on a full disk", false, "", 900},
      {"the first save over an old village without saved variables", false, "tab_saved_variables = nil", -1},
  };
  for (const Case& c : kCases) {
    RemoveFiles();
    WriteText(m_sSave, "the old village");
    for (int i = 1; i <= 9; ++i) WriteText(Backup(i), "backup " + std::to_string(i));
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    auto SaveAsAsked = [&c] {
      return c.bAutosave ? MGSaveWriter::Get().SaveRotatingBackups() : MGSaveWriter::Get().Save();
    };
    ASSERT_TRUE(Script()->DoLuaString(str("kept_saved_variables = tab_saved_variables ") + c.sSetup)) << c.sWhat;
    TFile::SetWriteLimitForTests(c.lWriteLimit);
    EXPECT_EQ(SaveAsAsked(), 1) << c.sWhat;
    TFile::SetWriteLimitForTests(-1);
    EXPECT_EQ(ReadText(m_sSave), "the old village") << c.sWhat;
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(ReadText(Backup(i)), "backup " + std::to_string(i)) << c.sWhat << " " << i;
    EXPECT_EQ(CountTemporaryFiles(), 0) << c.sWhat;

    ASSERT_TRUE(Script()->DoLuaString("tab_saved_variables = kept_saved_variables")) << c.sWhat;
    ASSERT_EQ(SaveAsAsked(), 0) << c.sWhat << ReadLog();
    EXPECT_EQ(ReadText(Backup(1)), "the old village") << c.sWhat;
    EXPECT_EQ(ReadText(Backup(2)), "backup 1") << c.sWhat;
    EXPECT_EQ(ReadText(Backup(9)), "backup 8") << c.sWhat;
    EXPECT_GT(ReadText(m_sSave).size(), 2000u) << c.sWhat;
  }
  ReadLog();
}

// The scoring file takes its place, then the save, and only then do the backups turn. A disk that refuses either
// rename leaves the save, the scoring file and the backups as they were (a scoring file already in place goes back);
// one that only fails to sync the folder after a rename has replaced the file: the save is made and the backups turn.
TEST_F(SaveWriterTest, TheBackupsTurnOnlyOnceBothFilesAreInPlace) {
  struct Case {
    const char* sWhat;
    bool bScoringFile;  // the fault is on the scoring file, else on the save
    TFile::CommitFault eFault;
    bool bAutosave;
    bool bMade;
  };
  const Case kCases[] = {
      {"the scoring file's rename refused", true, TFile::kRenameFails, true, false},
      {"the save's rename refused", false, TFile::kRenameFails, true, false},
      {"the save's rename refused, no turn asked", false, TFile::kRenameFails, false, false},
      {"the folder not synced after the scoring file", true, TFile::kFolderSyncFails, true, true},
      {"the folder not synced after the save", false, TFile::kFolderSyncFails, true, true},
  };
  for (const Case& c : kCases) {
    RemoveFiles();
    WriteText(m_sSave, "the old village");
    WriteText(m_sScoring, "the old scores");
    for (int i = 1; i <= 9; ++i) WriteText(Backup(i), "backup " + std::to_string(i));
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    // Only the autosave asks for the turn here: the new game's own turn before its first save is set aside.
    m_pGame->ForgetBackupBeforeFirstSave();
    TFile::SetCommitFaultForTests(c.bScoringFile ? m_sScoring : m_sSave, c.eFault);
    const ErrorCodeID result =
        c.bAutosave ? MGSaveWriter::Get().SaveRotatingBackups() : MGSaveWriter::Get().Save();
    TFile::SetCommitFaultForTests("", TFile::kNoCommitFault);
    EXPECT_EQ(result, c.bMade ? 0 : 1) << c.sWhat;
    EXPECT_EQ(CountTemporaryFiles(), 0) << c.sWhat;
    EXPECT_FALSE(TFile::Exists(m_sSave + "00")) << c.sWhat;
    EXPECT_FALSE(TFile::Exists(m_sScoring + "00")) << c.sWhat;
    if (c.bMade) {
      EXPECT_GT(ReadText(m_sSave).size(), 2000u) << c.sWhat;
      EXPECT_EQ(ReadText(m_sScoring).rfind("played_time = ", 0), 0u) << c.sWhat;
      EXPECT_EQ(ReadText(Backup(1)), "the old village") << c.sWhat;
      for (int i = 2; i <= 9; ++i) {
        EXPECT_EQ(ReadText(Backup(i)), "backup " + std::to_string(i - 1)) << c.sWhat << " " << i;
      }
    } else {
      EXPECT_EQ(ReadText(m_sSave), "the old village") << c.sWhat;
      EXPECT_EQ(ReadText(m_sScoring), "the old scores") << c.sWhat;
      for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(ReadText(Backup(i)), "backup " + std::to_string(i)) << c.sWhat << " " << i;
      }
    }
  }
  ReadLog();
}

// The newest backup is the save the new one replaced, whole, and stays so when the save file is written again.
TEST_F(SaveWriterTest, TheNewestBackupKeepsTheReplacedSave) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  m_pGame->GainFaerie(3.0);
  ASSERT_EQ(MGSaveWriter::Get().SaveRotatingBackups(), 0) << ReadLog();
  const str sSecond = ReadText(m_sSave);
  ASSERT_NE(sSecond, sFirst);
  EXPECT_EQ(ReadText(Backup(1)), sFirst);
  m_pGame->GainFaerie(3.0);
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(Backup(1)), sFirst);
  EXPECT_FALSE(TFile::Exists(Backup(2)));

  // Rotations with no save between them: the numbers they make hold the same save, and none fails.
  const str sThird = ReadText(m_sSave);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ReadText(Backup(i)), sThird) << i;
  EXPECT_EQ(ReadText(Backup(4)), sFirst);
  EXPECT_EQ(ReadText(m_sSave), sThird);
}

// A game started with no profile chosen (never through the menu, which asks for one first) keeps its village under
// a profile made for it, where the menu's "Continue" looks; another profile's save is not touched.
TEST_F(SaveWriterTest, AGameWithoutAProfileIsSavedUnderANewOne) {
  struct Case {
    const char* sWhat;
    bool bNoProfileAtAll;
    int iTribesAfter;
  };
  const Case kCases[] = {{"profiles, none chosen", false, 2}, {"no profile at all", true, 1}};
  for (const Case& c : kCases) {
    RemoveFiles();
    if (c.bNoProfileAtAll) {
      Settings()->DeleteTribe(0);
      ASSERT_EQ(Settings()->GetNumTribes(), 0) << c.sWhat;
    } else {
      WriteText(m_sSave, "another tribe's village");
      Settings()->SetCurrentTribe(-1);
    }
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    ASSERT_EQ(Save(), 0) << c.sWhat << ReadLog();
    EXPECT_NE(ReadLog().find("no profile was chosen"), str::npos) << c.sWhat;
    EXPECT_EQ(Settings()->GetNumTribes(), c.iTribesAfter) << c.sWhat;
    EXPECT_EQ(Settings()->GetCurrentTribe(), c.iTribesAfter - 1) << c.sWhat;
    EXPECT_FALSE(Settings()->GetCurrentTribeName().empty()) << c.sWhat;
    EXPECT_TRUE(Settings()->IsCurrentSaveFileExist()) << c.sWhat;
    const str sSaved = ReadText(Settings()->GetSaveFileName());
    if (!c.bNoProfileAtAll) {
      EXPECT_EQ(ReadText(m_sSave), "another tribe's village") << c.sWhat;
    }

    // Continued, the village comes back from there.
    NewGame();
    g_bContinue = true;
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    ASSERT_EQ(Save(), 0) << c.sWhat << ReadLog();
    EXPECT_EQ(ReadText(Settings()->GetSaveFileName()), sSaved) << c.sWhat;
    g_bContinue = false;
    for (int i = Settings()->GetNumTribes() - 1; i >= 0; --i) Settings()->DeleteTribe(i);
    Settings()->CreateNewTribe("Villagers");
    m_sSave = Settings()->GetSaveFileName();
    m_sScoring = Settings()->GetScoringFileName();
  }
}

// The village saved, loaded again through the game's own loading, and saved again: the same bytes.
TEST_F(SaveWriterTest, ASavedVillageComesBackAndSavesTheSame) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  const str sFirstScoring = ReadText(m_sScoring);

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave), sFirst);
  EXPECT_EQ(ReadText(m_sScoring), sFirstScoring);
}

// The sample village's quests, counted from the level: nine main quests (eight of the story and the faery stones';
// the village's everyday work never ends), so the report's percentage reaches 100 % once they are done, and the
// game is finished once its nine collection pieces are found too.
TEST_F(SaveWriterTest, TheSampleVillagesQuestsReachAHundredPercent) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  std::vector<HX2DObject*> vQuests;
  HX2DObjectManager::GetObjectList(Class::MG_QUEST, vQuests);
  auto QuestPercent = [this] {
    MGScoring scoring;
    scoring.ComputeScore();
    return MGScoreWindow::QuestPercent(scoring);
  };
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_NE(ReadText(m_sScoring).find("\nnb_main_quests = 9;\nnb_main_quests_completed = 0;\n"), str::npos)
      << ReadText(m_sScoring);
  EXPECT_EQ(QuestPercent(), 0);

  for (HX2DObject* pObject : vQuests) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(pObject);
    if (pQuest->CanEnd() && pQuest->GetName().rfind("Q_Collection_", 0) != 0) pQuest->SetCompletedFlag(true);
  }
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_NE(ReadText(m_sScoring).find("\nnb_main_quests_completed = 9;\n"), str::npos) << ReadText(m_sScoring);
  EXPECT_EQ(QuestPercent(), 100);
  EXPECT_NE(ReadText(m_sScoring).find("\nfinished = \"false\";\n"), str::npos) << "no piece found yet";

  for (HX2DObject* pObject : vQuests) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(pObject);
    if (pQuest->GetName().rfind("Q_Collection_", 0) != 0 && pQuest->GetName() != "Q_Stone_Faery") continue;
    for (MGQuestElement* pPiece : pQuest->GetQuestElements()) pPiece->SetCompletedFlag(true);
  }
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_NE(ReadText(m_sScoring).find("\nnb_collection_completed = 9;\n"), str::npos) << ReadText(m_sScoring);
  EXPECT_NE(ReadText(m_sScoring).find("\nfinished = \"true\";\n"), str::npos) << ReadText(m_sScoring);
  EXPECT_TRUE(m_pGame->IsGameFinished());
}

// Whatever texts the village holds (timers a script named and armed with any text, the level's saved texts under
// names that are no Lua names, a text of control bytes as long as a save's text may be, which its escapes make four
// times as long in the file), the save the writer writes is one its reader reads back: the village continues and
// saves the same bytes again. A save its reader would refuse is not written: one over the size a save file may
// have, or with a text longer than a save's text may be, is refused and told, and the old save stays.
TEST_F(SaveWriterTest, WhatTheWriterWritesItsReaderReadsBack) {
  const str sControlBytes(kMaxSavedTextBytes, '\x01');
  // The level's own texts, saved under names of every kind (set once the game has started, as a script would);
  // Lua reads "\1" as the byte 1.
  const str sLevel = "tab_saved_variables['my-var'] = 2 tab_saved_variables['end'] = 2 "
                     "tab_saved_variables.G_controls = 2";
  ASSERT_NO_FATAL_FAILURE(LoadNewGame(sLevel));
  ASSERT_TRUE(Script()->DoLuaString("_G['my-var'] = 'say \"hi\"\\n\\\\ and go' _G['end'] = 'caf\\195\\169' "
                                    "G_controls = string.rep('\\1', " + std::to_string(kMaxSavedTextBytes) + ")"));
  // Timers named and armed with texts that are no Lua names.
  const str kOddNames[] = {"after the rain", "os.exit", "say \"hi\"\n", "caf\xc3\xa9", "\x02\x7f\\"};
  for (const str& sName : kOddNames) {
    ASSERT_TRUE(Script()->DoLuaString("CreateTimer(" + lw::LuaQuote("timer " + sName) + ", 60, " + lw::LuaQuote(sName) +
                                      ")"))
        << sName;
  }
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  EXPECT_NE(sFirst.find(lw::LuaQuote(sControlBytes)), str::npos);
  EXPECT_GT(sFirst.size(), 4 * kMaxSavedTextBytes);

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame(sLevel));
  g_bContinue = false;
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();
  for (const str& sName : kOddNames) {
    auto* pTimer = dynamic_cast<HX2DTimer*>(HX2DObjectManager::FindObject(Class::HX2D_TIMER, "timer " + sName));
    ASSERT_NE(pTimer, nullptr) << sName;
    EXPECT_EQ(pTimer->GetEndCallback(), sName);
  }
  EXPECT_TRUE(Script()->GetGlobalString("G_controls") == sControlBytes);
  EXPECT_EQ(Script()->GetGlobalString("my-var"), "say \"hi\"\n\\ and go");
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_TRUE(ReadText(m_sSave) == sFirst) << "the second save differs";
  const str sScoring = ReadText(m_sScoring);

  const struct {
    const char* sWhat;
    const char* sLua;
    const char* sTold;
  } kUnreadable[] = {
      {"a text one byte too long", "G_controls = G_controls .. '\\1'",
       "the save would hold a text of 4097 bytes (line "},
      // Five thousand texts of 4 KiB, 16 KiB each once escaped: over the 64 MiB of a save file.
      {"a save too large",
       "G_controls = string.rep('\\1', 4096) for i = 1, 5000 do tab_saved_variables['G_more' .. i] = 2 "
       "_G['G_more' .. i] = G_controls end",
       "more than the 67108864 a save may hold: it is not written, and the old save stays"},
      // Thirty-one hundred of them, 50.8 MB once escaped: the file is within its 64 MiB, but its texts take more than
      // the reader would run, and the village could not be continued.
      {"texts too long once written",
       "for i = 3101, 5000 do tab_saved_variables['G_more' .. i] = nil _G['G_more' .. i] = nil end",
       "more than the 50331648 a save's texts may take: it is not written, and the old save stays"},
  };
  for (const auto& c : kUnreadable) {
    SCOPED_TRACE(c.sWhat);
    ASSERT_TRUE(Script()->DoLuaString(c.sLua)) << ReadLog();
    const size_t uLog = ReadLog().size();
    EXPECT_EQ(Save(), 1);
    EXPECT_NE(ReadLog().find(c.sTold, uLog), str::npos) << ReadLog().substr(uLog);
    EXPECT_TRUE(ReadText(m_sSave) == sFirst) << "the old save changed";
    EXPECT_EQ(ReadText(m_sScoring), sScoring);
    EXPECT_EQ(CountTemporaryFiles(), 0);
  }
}

// A save naming a quest, a quest element, a knowledge node, an event, a tutorial step or a tip the level no longer
// has (a level that changed since) loads with each such block skipped and a warning: no error is reported, so the
// run's error flag stays clear and the saves that follow (the one on leaving refuses to write after any error) still
// write.
TEST_F(SaveWriterTest, BlocksNamingWhatTheLevelLostAreSkippedWithoutAnError) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();
  ASSERT_EQ(Save(), 0) << ReadLog();
  const char* const kLostBlocks[] = {
      "\nQuest\n{\nname = \"Q_gone\",\ncompleted = true,\n}\n",
      "\nQuest_Element\n{\nname = \"QE_gone\",\ncompleted = true,\n}\n",
      "\nKnowledgeTreeNode\n{\nname = \"KN_gone\",\nreached = true,\n}\n",
      "\nEvent\n{\nname = \"EV_gone\",\n}\n",
      "\nTutorialCallback\n{\nname = \"TUTO_gone\",\ndone = true,\n}\n",
      "\nTip\n{\nname = \"TIP_gone\",\n}\n",
  };
  str sEdited = ReadText(m_sSave);
  for (const char* sBlock : kLostBlocks) sEdited += sBlock;
  WriteText(m_sSave, sEdited);
  const str sLogBefore = ReadLog();

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  g_bContinue = false;
  const str sLog = ReadLog().substr(sLogBefore.size());
  EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << sLog;
  for (const char* sName : {"Quest block names \"Q_gone\"", "Quest_Element block names \"QE_gone\"",
                            "KnowledgeTreeNode block names \"KN_gone\"", "Event block names \"EV_gone\"",
                            "TutorialCallback block names \"TUTO_gone\"", "Tip block names \"TIP_gone\""}) {
    EXPECT_NE(sLog.find(sName), str::npos) << sName << "\n" << sLog;
  }
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave).find("_gone"), str::npos);
}

// Without a panel open, the panel's messages a save gave back wait with the game and are written back unchanged,
// through a load and a save again.
TEST_F(SaveWriterTest, WithoutAPanelTheSavedMessagesAreWrittenBackUnchanged) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave).find("InformationWindows"), str::npos);
  EXPECT_NE(ReadLog().find("no information panel"), str::npos);

  const str sBlock =
      "\nInformationWindows\n{\nCurrentInformationWindow = \n{\ntype = 0,\ntext = \"a \\\"b\\\" \\\\ c\\nd\",\n"
      "image = \"img\",\ncallback = \"\",\nquest_name = \"Q01_first_harvest\",\nquest_faerie_gained = 12,\n},\n"
      "NormalInformationWindows = \n{\n},\n}\n";
  ASSERT_TRUE(Script()->DoLuaString(sBlock)) << sBlock;
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  EXPECT_NE(sFirst.find(sBlock), str::npos) << sFirst.substr(sFirst.size() > 2000 ? sFirst.size() - 2000 : 0);

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave), sFirst);
}

} // namespace
