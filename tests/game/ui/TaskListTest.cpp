// The task list: the order of its tasks, the panel's slides on a manual clock, and its save block read back.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/HX2DFile.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGTaskList.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class TaskListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The list plugs itself into the running game.
    MGSettings::CreateInstance();
    MGGame::CreateInstance();
    TWindowManager::GetInstance()->AddWindowType("TaskListWindow", MGTaskList::Factory);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    MGGame::DestroyInstance();
    MGSettings::DestroyInstance();
    EngineTest::TearDown();
  }

  // A panel 200 wide that hides at y 800 and shows at y 700, sliding in one second.
  MGTaskList* Open(const str& sChildren = "{ type = 'Text', name = 'task_text', translate = false }") {
    WriteUserFile("user:ui/tasks.lua", "return { type = 'Window', name = 'top', { type = 'TaskListWindow', "
                                       "name = 'tasks', x = 0, y = 800, w = 200, h = 40, y_displayed = 700, "
                                       "transition_time = 1, " + sChildren + " } }");
    if (!TWindowManager::GetInstance()->DoModal("user:ui/tasks.lua")) return nullptr;
    return MGFindChild<MGTaskList>(TWindowManager::GetInstance()->GetTopModalWindow(), "tasks");
  }

  static std::vector<str> Ids(const MGTaskList& list) {
    std::vector<str> v;
    for (const auto& pTask : list.GetTasks()) v.push_back(pTask->GetId());
    return v;
  }

  // Reads a block back into pList as the save game does: the block is Lua that calls the global Tasklist.
  int ReadBack(MGTaskList* pList, const str& sBlock) {
    Script()->DoLuaString("function Tasklist(t) gTasklistRecord = t end");
    if (!Script()->DoLuaString(sBlock)) return -1;
    lua_State* L = Script()->GetState();
    lua_getglobal(L, "gTasklistRecord");
    TLuaTable record(L);
    return pList->ReadTaskList(&record);
  }
};

} // namespace

TEST_F(TaskListTest, PushesKeepPriorityOrderAndIdsUnique) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  pList->PushTask("t5", "five", 5.f);
  pList->PushTask("t1", "one", 1.f);
  pList->PushTask("t3", "three", 3.f);
  pList->PushTask("t2a", "two_a", 2.f);
  pList->PushTask("t2b", "two_b", 2.f);      // ties keep the order pushed
  pList->PushTask("again", "one", 0.f);      // an id already listed is ignored
  pList->PushTask("nan", "nan", std::nanf(""));  // a priority that is no number counts 0
  EXPECT_EQ(Ids(*pList), (std::vector<str>{"nan", "one", "two_a", "two_b", "three", "five"}));
  pList->PushBackTask("back", "back");      // last, whatever the others' priorities
  pList->PushFrontTask("front", "front");
  pList->PushBackTask("dup", "five");
  EXPECT_EQ(Ids(*pList), (std::vector<str>{"front", "nan", "one", "two_a", "two_b", "three", "five", "back"}));
  EXPECT_EQ(pList->GetTasks().front()->GetPriority(), 0.f);

  pList->PopElementTask("three");
  pList->PopElementTask("absent");
  pList->PopFrontTask();
  ASSERT_NE(pList->GetPreviousTask(), nullptr);
  EXPECT_EQ(pList->GetPreviousTask()->GetId(), "front");  // only the last popped stays
  EXPECT_EQ(Ids(*pList), (std::vector<str>{"nan", "one", "two_a", "two_b", "five", "back"}));
}

TEST_F(TaskListTest, ThePanelSlidesInWithTheFirstTaskAndOutWhenItChanges) {
  MGSettings::ResetDisplayForTests();
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  TText* pText = MGFindChild<TText>(pList, "task_text");
  ASSERT_NE(pText, nullptr);
  const int iX = MGSettings::GetScreenWidth() / 2 - 100;

  pList->Tick(0.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kHidden);  // nothing to show
  pList->PushTask("first", "a", 1.f);
  pList->Tick(0.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kSlidingIn);
  EXPECT_EQ(pText->GetText(), MGLabels::Get("first", ""));
  pList->Tick(250.f);
  EXPECT_EQ(pList->GetWindowRect().top, 775);  // a quarter of the way from 800 to 700
  EXPECT_EQ(pList->GetWindowRect().left, iX);
  pList->Tick(750.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kShown);
  EXPECT_EQ(pList->GetWindowRect().top, 700);

  // A task of lower priority goes first: the panel leaves and comes back with it.
  pList->PushTask("urgent", "b", 0.f);
  pList->Tick(33.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kSlidingOut);
  EXPECT_EQ(pText->GetText(), MGLabels::Get("first", ""));  // the text changes only as it comes back
  pList->Tick(1000.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kSlidingIn);
  EXPECT_EQ(pList->GetWindowRect().top, 800);
  EXPECT_EQ(pText->GetText(), MGLabels::Get("urgent", ""));
}

// The banner is drawn over the game's screen and under the dialogs that dim it, but not over the windows that
// cover that screen: the map, the tome, the shop. It keeps sliding under them and is drawn again once they close.
TEST_F(TaskListTest, TheBannerIsNotDrawnOverTheWindowsThatCoverTheGame) {
  lw::RecordingRenderDevice device;
  TRenderer renderer(&device);
  MGTaskList* pList = Open("texture = 'interface/tasklist/task_background', "
                           "{ type = 'Text', name = 'task_text', w = 200, h = 40, translate = false }");
  ASSERT_NE(pList, nullptr);
  pList->PushTask("Q03_mend_bridge_objective", "bridge", 0.f);
  pList->Tick(0.f);
  pList->Tick(1000.f);
  ASSERT_EQ(pList->GetState(), MGTaskList::kShown);
  // The picture, or the text (a texture of its own, named after it).
  const auto Drawn = [&](const char* sPart) {
    device.Clear();
    TWindowManager::GetInstance()->DrawScreen();
    for (const auto& record : device.GetQuads()) {
      if (record.m_sTexture.find(sPart) != std::string_view::npos) return true;
    }
    return false;
  };
  struct Case {
    GameState eState;
    bool bDrawn;
  };
  const Case cases[] = {
      {GameState::PLAYING, true},  {GameState::MAP, false},         {GameState::TOME, false},
      {GameState::SHOP, false},    {GameState::OPTIONS, true},      {GameState::PAUSED, true},
      {GameState::EVENT_DIALOG, true}, {GameState::TIP_DIALOG, true}, {GameState::PLAYING, true},
  };
  for (const Case& c : cases) {
    MGGame::GetInstance()->SetGameState(c.eState);
    EXPECT_EQ(Drawn("task_background"), c.bDrawn) << static_cast<int>(c.eState);
    EXPECT_EQ(Drawn("text:"), c.bDrawn) << static_cast<int>(c.eState);
  }
  // Under the map a new first task still comes in: the slides go on.
  MGGame::GetInstance()->SetGameState(GameState::MAP);
  pList->PushTask("Q04_water_mill_objective", "mill", -1.f);
  pList->Tick(33.f);
  pList->Tick(1000.f);
  pList->Tick(1000.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kShown);
  EXPECT_EQ(MGFindChild<TText>(pList, "task_text")->GetText(), MGLabels::Get("Q04_water_mill_objective", ""));
  EXPECT_FALSE(Drawn("text:"));
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  EXPECT_TRUE(Drawn("text:"));
}

// The shown task, popped and then forgotten as the previous task, may leave its memory to a new task: the panel
// must still see the new task as a change.
TEST_F(TaskListTest, ATaskAtTheAddressOfTheDeletedShownTaskStillShows) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  pList->PushTask("a", "a", 0.f);
  pList->Tick(0.f);
  pList->Tick(1000.f);
  ASSERT_EQ(pList->GetState(), MGTaskList::kShown);
  pList->PopFrontTask();       // "a" is the previous task
  pList->PushTask("b", "b", 0.f);
  pList->PopFrontTask();       // "a" is deleted, "b" is the previous task
  pList->PushTask("c", "c", 0.f);
  EXPECT_EQ(pList->GetShownTask(), nullptr);
  pList->Tick(0.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kSlidingOut);
}

TEST_F(TaskListTest, TheSaveBlockReadsBackByteIdentical) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetSaveBlock(), "\nTasklist\n{\n}\n");

  const str kHostile = "say \"hi\"\nthen ]] end; os.exit() --";
  pList->PushTask(kHostile, "id \"1\"", 2.5f);
  pList->PushTask("plain", "plain", 1.f);
  pList->PushTask("gone", "gone", 9.f);
  pList->PopElementTask("gone");
  const str sBlock = pList->GetSaveBlock();
  EXPECT_EQ(sBlock,
            "\nTasklist\n{\nTasks = \n{\n"
            "{ text = \"plain\",id = \"plain\",priority = 1.000000, },\n"
            "{ text = \"say \\\"hi\\\"\\nthen ]] end; os.exit() --\",id = \"id \\\"1\\\"\",priority = 2.500000, },\n"
            "},\nPreviousTask = \n{\ntext = \"gone\",\nid = \"gone\",\npriority = 9.000000,\n},\n}\n");

  TWindowManager::GetInstance()->DestroyAllWindows();
  MGTaskList* pAgain = Open();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(ReadBack(pAgain, sBlock), 0);
  EXPECT_EQ(pAgain->GetSaveBlock(), sBlock);
  ASSERT_EQ(pAgain->GetTasks().size(), 2u);
  EXPECT_EQ(pAgain->GetTasks()[1]->GetText(), kHostile);

  // Through the save file itself.
  HX2DFile file("user:tasks.sav");
  ASSERT_TRUE(file.Open(TFile::kWriteText));
  EXPECT_EQ(pAgain->SaveTaskList(&file), 0);
  file.Close();
  str sWritten;
  ASSERT_TRUE(TFile::ReadAll("user:tasks.sav", sWritten));
  EXPECT_EQ(sWritten, sBlock);
  EXPECT_EQ(MGITaskList::Get(), pAgain);
}

TEST_F(TaskListTest, ABackTaskMovesBeforeHigherPrioritiesOnceReadBack) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  pList->PushTask("high", "high", 4.f);
  pList->PushBackTask("back", "back");
  const str sBlock = pList->GetSaveBlock();
  TWindowManager::GetInstance()->DestroyAllWindows();
  MGTaskList* pAgain = Open();
  ASSERT_NE(pAgain, nullptr);
  ASSERT_EQ(ReadBack(pAgain, sBlock), 0);
  EXPECT_EQ(Ids(*pAgain), (std::vector<str>{"back", "high"}));
}

TEST_F(TaskListTest, AnEntryThatIsNotATableStopsTheReading) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(ReadBack(pList, "Tasklist{ Tasks = { { text = 'a', id = 'a' }, 'oops', { text = 'b', id = 'b' } } }"), 1);
  EXPECT_EQ(Ids(*pList), (std::vector<str>{"a"}));
  EXPECT_NE(ReadLog().find("value->IsTable()"), str::npos);
}

// A forged save (or a runaway script) with a huge list: every push scans and sorts the list, so an unbounded one
// would hold the loading for hours outside any script budget. The list stops at its size, reported once.
TEST_F(TaskListTest, AHugeSavedListStopsAtTheListsSize) {
  MGTaskList* pList = Open();
  ASSERT_NE(pList, nullptr);
  const str sBlock = "local t = {} for i = 1, 100000 do t[i] = { text = 'x', id = 't' .. i, priority = -i } end "
                     "Tasklist{ Tasks = t }";
  EXPECT_EQ(ReadBack(pList, sBlock), 0);
  EXPECT_EQ(pList->GetTasks().size(), MGTaskList::kMaxTasks);
  pList->PushBackTask("late", "late");
  pList->PushFrontTask("late", "late");
  pList->PushTask("late", "late", 0.f);
  EXPECT_EQ(pList->GetTasks().size(), MGTaskList::kMaxTasks);
  const str sLog = ReadLog();
  EXPECT_NE(sLog.find("the saved task list is longer than a task list holds"), str::npos);
  const size_t uFirst = sLog.find("the task list is full");
  EXPECT_NE(uFirst, str::npos);
  EXPECT_EQ(sLog.find("the task list is full", uFirst + 1), str::npos) << "reported once";
}

TEST_F(TaskListTest, AMissingTextChildIsReportedOnceAndTheListStillWorks) {
  MGTaskList* pList = Open("{ type = 'Window', name = 'task_text' }");
  ASSERT_NE(pList, nullptr);
  EXPECT_NE(ReadLog().find("task_text"), str::npos);
  pList->PushTask("a", "a", 0.f);
  pList->Tick(0.f);
  EXPECT_EQ(pList->GetState(), MGTaskList::kSlidingIn);
}

TEST_F(TaskListTest, TheHookIsTakenBackOnlyByTheListThatHoldsIt) {
  MGTaskList* pFirst = Open();
  ASSERT_NE(pFirst, nullptr);
  std::unique_ptr<MGTaskList> pSecond(static_cast<MGTaskList*>(MGTaskList::Factory()));
  EXPECT_EQ(MGITaskList::Get(), pSecond.get());
  TWindowManager::GetInstance()->DestroyAllWindows();  // the first goes: the second stays installed
  EXPECT_EQ(MGITaskList::Get(), pSecond.get());
  EXPECT_EQ(MGTaskList::GetInstance(), pSecond.get());
  pSecond.reset();
  EXPECT_EQ(MGITaskList::Get(), nullptr);
  EXPECT_EQ(MGTaskList::GetInstance(), nullptr);
}
