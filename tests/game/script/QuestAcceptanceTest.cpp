// The sample village's quests, played headless through the stages the game window runs: villagers put to work on
// the first quest, its progress, its completion seen on screen, the standby of a job that needs two, a knowledge
// purchase opening a tree check, every story quest completed by script, and what each story quest's end opens.
#include <algorithm>
#include <cmath>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DRenderableObject.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFadingObject.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/storage/TFile.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/quests/RecordingQuestInterface.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

// The messages the quests and their scripts send to the information panel, and their tasks (the other calls are
// recorded apart, in the base's form).
class QuestMessages : public RecordingQuestInterface {
 public:
  ErrorCodeID DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName, int iFaerieGain,
                                 const str&, bool) override {
    m_vMessages.push_back(
        lw::Format("info %s %s %s %d", sTextKey.c_str(), sImage.c_str(), sQuestName.c_str(), iFaerieGain));
    return 0;
  }
  ErrorCodeID DisplayButtonInformation(const str& sTextKey, const str&, const TVec2&, const str& sElementName,
                                       int iFaerieGain, const str&) override {
    m_vMessages.push_back(lw::Format("button %s %s %d", sTextKey.c_str(), sElementName.c_str(), iFaerieGain));
    return 0;
  }
  void PushTask(const str& sText, const str& sId, float fPriority) override {
    m_vMessages.push_back(lw::Format("task %s %s %g", sText.c_str(), sId.c_str(), fPriority));
  }
  std::vector<str> m_vMessages;
};

class QuestAcceptanceTest : public SampleVillageTest {
 protected:
  // A 1024 x 768 screen, as the program sets before any game: what is "on screen" is measured against it.
  QuestAcceptanceTest() : SampleVillageTest("Questers", true) {}
  void TearDown() override {
    if (m_pGame) m_pGame->SetQuestInterface(nullptr);
    SampleVillageTest::TearDown();
  }

  static MGQuest* Quest(const str& sName) {
    return dynamic_cast<MGQuest*>(HX2DObjectManager::GetObject(Class::MG_QUEST, sName));
  }
  static MGQuestElement* Element(const str& sName) {
    return dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, sName));
  }
  static MGCharacter* Villager(const str& sName) {
    return dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
  }
  double Lua(const str& sExpression) { return EvalNumber(sExpression); }

  // One frame as the program plays it: the animations' scripts move on with the clock (a deposit lasts as long as
  // its animation), then the game's frame.
  ErrorCodeID Play(uint32_t uMs) {
    TAnimatedSprite::AdvanceAll(uMs);
    return Frame(uMs);
  }

  // Plays frames of iMs game milliseconds until done() holds or iMaxFrames have run; whether it held.
  template <class Done>
  bool PlayUntil(Done done, int iMaxFrames, uint32_t uMs = 50) {
    for (int i = 0; i < iMaxFrames; ++i) {
      if (done()) return true;
      if (Play(uMs) != 0) return false;
    }
    return done();
  }

  // The pointer presses the villager, carries it and lets it go over vTarget (a world point), the view following
  // as the player would scroll it.
  void Drop(MGCharacter* pVillager, const TVec2& vTarget) {
    MGBackground* pBackground = MGBackground::GetInstance();
    TPoint body;
    bool bPicked = false;
    // Another villager passing in front is picked instead: the player presses elsewhere on the villager, or lets go
    // and waits for a clear view.
    for (int iTry = 0; iTry < 50 && !bPicked; ++iTry) {
      pBackground->SetViewPoint(pVillager->GetPosition().x, pVillager->GetPosition().y);
      ASSERT_EQ(Play(50), 0) << ReadLog();
      const TRect rect = pVillager->GetRect();
      for (int y = rect.bottom - 10; y > rect.top && !bPicked; y -= 8) {
        for (int x = rect.left + 4; x < rect.right && !bPicked; x += 8) {
          body = pBackground->WorldToScreen(TVec2(static_cast<float>(x), static_cast<float>(y)));
          m_pGame->GetPointerInput().OnMouseMove(body);
          m_pGame->GetPointerInput().OnMouseDown(body);
          bPicked = m_pGame->GetSelectedSprite() == pVillager;
          if (!bPicked) m_pGame->GetPointerInput().OnMouseUp(body);
        }
      }
      if (!bPicked) {
        for (int i = 0; i < 10; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
      }
    }
    ASSERT_TRUE(bPicked) << pVillager->GetName() << " could not be picked";
    m_pGame->GetPointerInput().OnMouseMove(TPoint(body.x + 60, body.y + 60));
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ASSERT_TRUE(pVillager->m_bDragging);
    pBackground->SetViewPoint(vTarget.x, vTarget.y);
    const TPoint target = pBackground->WorldToScreen(vTarget);
    m_pGame->GetPointerInput().OnMouseMove(target);
    ASSERT_EQ(Play(50), 0) << ReadLog();
    m_pGame->GetPointerInput().OnMouseUp(target);
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ASSERT_FALSE(pVillager->m_bDragging);
  }

  QuestMessages m_Messages;
};

} // namespace

// Whatever the sample holds, every quest element of it belongs to a quest and the level loads without a report.
TEST_F(QuestAcceptanceTest, TheSampleLevelLoadsItsQuestsWholeAndPlaysAMinute) {
  LoadNewGame();
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST_ELEMENT)) {
    MGQuestElement* pElement = dynamic_cast<MGQuestElement*>(entry.second);
    ASSERT_NE(pElement, nullptr);
    EXPECT_NE(pElement->GetParent(), nullptr) << pElement->GetName();
  }
  for (int i = 0; i < 1200; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// How the two villagers are put to work on the strawberries, and where the player looks when the patch is empty.
struct HarvestCase {
  const char* sName;
  bool bByPointer;  // dropped by the pointer, else ForceQuestElement
  bool bSeen;       // the patch on screen when it empties
};
const HarvestCase kHarvestCases[] = {
    {"DroppedAndSeen", true, true},
    {"ForcedAndLookedAtLater", false, false},
};

class StrawberryHarvestTest : public QuestAcceptanceTest, public ::testing::WithParamInterface<HarvestCase> {};

// The first quest from the player's side: Burdock refused at the bridge, Fernia and Willowen at the strawberries,
// the percent held back while the work is in its first percent and the delay runs, then growing as the patch
// empties; the empty patch ends the element (at once when seen, after a look long enough when not), the villagers
// celebrate, Q01 pays and opens what it opens, and Burdock is now taken at the bridge, waiting for a helper.
TEST_P(StrawberryHarvestTest, FerniaAndWillowenHarvestTheStrawberryPatch) {
  const HarvestCase& c = GetParam();
  LoadNewGame();
  m_pGame->SetQuestInterface(&m_Messages);
  MGQuestElement* pElement = Element("QE01_strawberries");
  MGQuestElement* pBridge = Element("QE03_fix_bridge");
  MGQuest* pQuest = Quest("Q01_first_harvest");
  MGCharacter* pFernia = Villager("Fernia");
  MGCharacter* pWillowen = Villager("Willowen");
  MGCharacter* pBurdock = Villager("Burdock");
  ASSERT_TRUE(pElement && pBridge && pQuest && pFernia && pWillowen && pBurdock);
  MGSource* pPatch = pElement->GetSource();
  ASSERT_NE(pPatch, nullptr);
  MGSource* pBridgeSource = pBridge->GetSource();
  ASSERT_NE(pBridgeSource, nullptr);
  auto* pArrow = dynamic_cast<MGFadingObject*>(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_tuto_arrow"));
  ASSERT_NE(pArrow, nullptr);
  const float fFirstPercent = static_cast<float>(Lua("G_time_to_first_percent"));
  ASSERT_GT(fFirstPercent, 0.f);

  // The bridge waits for the first harvest: Burdock dropped on it is not taken.
  ASSERT_NO_FATAL_FAILURE(Drop(pBurdock, pBridgeSource->GetPosition()));
  EXPECT_EQ(pBridge->GetNumberOfUsers(), 0);
  EXPECT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), nullptr);

  // Nobody works yet: the delay does not run.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
  ASSERT_NE(pElement->GetFirstPercentTimer(), nullptr);
  EXPECT_FLOAT_EQ(pElement->GetFirstPercentTimer()->GetTimeLeft(), fFirstPercent);

  if (c.bByPointer) {
    ASSERT_NO_FATAL_FAILURE(Drop(pFernia, pPatch->GetPosition() + TVec2(0.f, -20.f)));
    // Willowen goes onto the patch's side that Fernia does not stand on.
    const float fSide = pFernia->GetPosition().x < pPatch->GetPosition().x ? 70.f : -70.f;
    ASSERT_NO_FATAL_FAILURE(Drop(pWillowen, pPatch->GetPosition() + TVec2(fSide, -30.f)));
  } else {
    // A forced job keeps the villager where she stands: the script puts each at one of the patch's places first.
    const SourcePositionList& lPlaces = pPatch->GetActionPositions();
    ASSERT_GE(lPlaces.size(), 2u);
    auto itPlace = lPlaces.begin();
    for (const char* sName : {"Fernia", "Willowen"}) {
      const TVec2 vPlace = (itPlace++)->m_vPosition;
      ASSERT_TRUE(Script()->DoLuaString(lw::Format("SetPosition('%s', %d, %d)", sName, static_cast<int>(vPlace.x),
                                                   static_cast<int>(vPlace.y))))
          << ReadLog();
      ASSERT_EQ(Lua(lw::Format("ForceQuestElement('QE01_strawberries', '%s')", sName)), 0.0) << ReadLog();
    }
  }
  const TVec2 vFerniaAtWork = pFernia->GetPosition(), vWillowenAtWork = pWillowen->GetPosition();
  EXPECT_TRUE(pElement->IsUser(pFernia));
  EXPECT_TRUE(pElement->IsUser(pWillowen));
  EXPECT_EQ(pFernia->GetBrain()->GetCurrentQuestElement(), pElement);
  EXPECT_EQ(pWillowen->GetBrain()->GetCurrentQuestElement(), pElement);

  MGBackground* pBackground = MGBackground::GetInstance();
  if (c.bSeen) {
    pBackground->SetViewPoint(pElement->GetPosition().x, pElement->GetPosition().y);
  } else {
    pBackground->SetViewPoint(pElement->GetPosition().x + 2000.f, pElement->GetPosition().y - 1500.f);
  }
  ASSERT_EQ(pElement->IsOnScreen(), c.bSeen);

  // The delay holds back only the percent that the first touch of the patch would show: while the work is within
  // its first percent and the delay runs, the HUD reads 0 % and no progress effect plays; work beyond it shows.
  // The delay runs out after its time of work.
  const float fDelayLeft = pElement->GetFirstPercentTimer()->GetTimeLeft();
  int iHeldFrames = 0, iDelayFrames = 0;
  bool bTouched = false;
  while (pElement->GetFirstPercentTimer() != nullptr && iDelayFrames < 1000) {
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ++iDelayFrames;
    // Both pick the patch from one of its places; a forced villager from the one she was put on, without a step.
    if (!bTouched && pPatch->GetStockPercent() < 100.f) {
      bTouched = true;
      EXPECT_TRUE(pPatch->IsInteractionPosition(pFernia->GetPosition()) ||
                  pPatch->IsInteractionPosition(pWillowen->GetPosition()))
          << iDelayFrames;
      if (!c.bByPointer) {
        EXPECT_EQ(pFernia->GetPosition(), vFerniaAtWork);
        EXPECT_EQ(pWillowen->GetPosition(), vWillowenAtWork);
      }
    }
    const float fLeft = pPatch->GetStockPercent() * 0.99f;
    if (pElement->GetFirstPercentTimer() == nullptr) break;
    if (fLeft > 98.f) {
      EXPECT_NE(pElement->GetActionDescription(pFernia).find(" : 0 %"), str::npos) << iDelayFrames;
      EXPECT_EQ(pElement->GetFxCount(), 0) << iDelayFrames;
      if (pPatch->GetStockPercent() < 100.f) ++iHeldFrames;
    } else {
      EXPECT_NEAR(pElement->GetProgressPercent(), fLeft, 1e-3f) << iDelayFrames;
    }
  }
  // Dropped or forced where they work, the villagers touch the patch within the delay.
  EXPECT_GT(iHeldFrames, 0) << "the first touch of the patch was never held back";
  EXPECT_NEAR(iDelayFrames * 0.05f, fDelayLeft, 0.051f);

  // The tutorial's arrow shows the patch while it is worked.
  EXPECT_TRUE(pArrow->IsVisible());
  EXPECT_FALSE(pArrow->IsFading());

  // The work done grows as the patch empties, and no more once it is empty.
  int iDone = 99 - static_cast<int>(pElement->GetProgressPercent());
  int iFrames = 0;
  double dFaerie = m_pGame->GetFaerie();
  while (!pElement->IsCompleted() && !pElement->IsToBeCompleted() && iFrames < 20 * 60 * 10) {
    dFaerie = m_pGame->GetFaerie();
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ++iFrames;
    const int iNow = 99 - static_cast<int>(pElement->GetProgressPercent());
    EXPECT_GE(iNow, iDone) << iFrames;
    iDone = iNow;
  }
  ASSERT_TRUE(pPatch->IsEmpty()) << ReadLog();
  EXPECT_EQ(iDone, 99);

  if (!c.bSeen) {
    // Ended off screen: the panel's message brings the player to it, and it waits to be looked at long enough.
    ASSERT_TRUE(pElement->IsToBeCompleted());
    EXPECT_EQ(m_Messages.m_vMessages, std::vector<str>{"button quest_element_end_text QE01_strawberries 5"});
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
    ASSERT_FALSE(pElement->IsCompleted());
    pBackground->SetViewPoint(pElement->GetPosition().x, pElement->GetPosition().y);
    const float fOnSight = static_cast<float>(Lua("G_time_on_sight"));
    iFrames = 0;
    while (!pElement->IsCompleted() && iFrames < 1000) {
      dFaerie = m_pGame->GetFaerie();
      ASSERT_EQ(Play(50), 0) << ReadLog();
      ++iFrames;
    }
    EXPECT_NEAR(iFrames * 0.05f, fOnSight, 0.11f);
  } else {
    EXPECT_EQ(m_Messages.m_vMessages.front(),
              "info quest_element_end_text backgrounds/dialog/vignette_fee QE01_strawberries 5");
  }
  ASSERT_TRUE(pElement->IsCompleted()) << ReadLog();

  // The end of the harvest says what comes next: the bridge's and the mill's objectives join the task list (the
  // bridge's first), the closing words tell where to go, and the quests the harvest opens are in the tome, the
  // bridge's selected; the bestiary stays on the farfadet met at the harvest.
  const std::vector<str> vNext{"task Q03_mend_bridge_objective Q03_mend_bridge -1",
                               "task Q04_water_mill_objective Q04_water_mill -1",
                               "info Q01_first_harvest_done backgrounds/dialog/vignette_fee Q01_first_harvest 0"};
  ASSERT_GE(m_Messages.m_vMessages.size(), vNext.size());
  EXPECT_EQ(std::vector<str>(m_Messages.m_vMessages.end() - static_cast<long>(vNext.size()),
                             m_Messages.m_vMessages.end()),
            vNext);
  for (const char* sNext : {"Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill"}) {
    EXPECT_TRUE(Quest(sNext)->IsCurrentlyInTome()) << sNext;
    EXPECT_FALSE(Quest(sNext)->HasBegun()) << sNext;
  }
  EXPECT_EQ(m_pGame->GetSelectedQuest(), "Q03_mend_bridge");
  EXPECT_EQ(m_pGame->GetTuning().m_sBestiaryPage, "bestiary_page_05");

  // The villagers are let go and celebrate; the quest pays the element's faerie and its own, runs its end and
  // switches the patch off.
  for (MGCharacter* pVillager : {pFernia, pWillowen}) {
    EXPECT_FALSE(pElement->IsUser(pVillager)) << pVillager->GetName();
    EXPECT_EQ(pVillager->GetBrain()->GetCurrentQuestElement(), nullptr) << pVillager->GetName();
    EXPECT_NE(pVillager->GetCurrentAnim() & Animation::WAIT_SUCCESS, 0u) << pVillager->GetName();
    EXPECT_TRUE(pVillager->GetEmoticon().GetCurrentEmoticon() == MGEmoticon::Choose("emoticon_end", 0))
        << pVillager->GetName() << " " << pVillager->GetEmoticon().GetCurrentEmoticon().m_sImageFileName;
  }
  EXPECT_TRUE(pQuest->IsCompleted());
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie() - dFaerie, pElement->GetGainFaerie() + pQuest->GetGainFaerie());
  EXPECT_FALSE(pPatch->IsActivated());
  EXPECT_TRUE(m_pGame->GetTuning().m_bShopButtonActivated);
  EXPECT_TRUE(pBridgeSource->IsFirstClickable());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();

  // The arrow has shown the way: it fades out (in its 30 frames) and stays hidden.
  EXPECT_TRUE(pArrow->IsFading() || !pArrow->IsVisible());
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
  EXPECT_FALSE(pArrow->IsVisible()) << "the tutorial's arrow stays over the harvested patch";

  // Burdock, refused at the bridge before, now takes its repair and waits for a second helper.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Play(50), 0) << ReadLog();
  ASSERT_NO_FATAL_FAILURE(Drop(pBurdock, pBridgeSource->GetPosition()));
  ASSERT_EQ(Play(50), 0) << ReadLog();
  EXPECT_TRUE(pBridge->IsUser(pBurdock));
  EXPECT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), pBridge);
  EXPECT_TRUE(pBurdock->GetBrain()->IsStandby());
  EXPECT_FALSE(pBridge->CanWork());
  EXPECT_NE(pBridge->GetStandByText().find(" 1 "), str::npos) << pBridge->GetStandByText();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

INSTANTIATE_TEST_SUITE_P(QuestAcceptance, StrawberryHarvestTest, ::testing::ValuesIn(kHarvestCases),
                         [](const ::testing::TestParamInfo<HarvestCase>& harvest) { return str(harvest.param.sName); });

// The first music node bought with enough faerie: its price is taken, its function changes the game, and the moon
// pool's knowledge check, refused before, now passes.
TEST_F(QuestAcceptanceTest, AMusicNodeBoughtOpensTheMoonPool) {
  LoadNewGame();
  MGQuestElement* pPool = Element("QE07_wake_pool");
  ASSERT_NE(pPool, nullptr);
  auto treeChecksPass = [pPool] {
    bool bAny = false, bAll = true;
    for (const MGCheck& check : pPool->GetChecks()) {
      if (!check.IsForKnowledgeTree()) continue;
      bAny = true;
      bAll = bAll && check.IsMet(nullptr);
    }
    return bAny && bAll;
  };
  EXPECT_FALSE(treeChecksPass());
  auto* pNode = dynamic_cast<MGKnowledgeTreeNode*>(HX2DObjectManager::GetObject(Class::MG_KNOWLEDGE_NODE, "KN_music_1"));
  ASSERT_NE(pNode, nullptr);
  m_pGame->GainFaerie(1000.0);
  const double dFaerie = m_pGame->GetFaerie();
  const double dResistance = Lua("GetMusicianResistanceFactor()");
  ASSERT_TRUE(m_pGame->ReachKnowledgeTreeNode("KN_music_1", 4)) << ReadLog();
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), dFaerie - pNode->GetPrice());
  EXPECT_TRUE(pNode->IsReached());
  EXPECT_EQ(MGKnowledgeTree::GetLevel(4), 1);
  EXPECT_NE(Lua("GetMusicianResistanceFactor()"), dResistance);
  EXPECT_NEAR(Lua("GetMusicianResistanceFactor()"), 0.7, 1e-6);
  EXPECT_TRUE(treeChecksPass());
  // Bought once: asking again buys nothing more.
  EXPECT_FALSE(m_pGame->ReachKnowledgeTreeNode("KN_music_1", 4));
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), dFaerie - pNode->GetPrice());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// The training spots tell a villager how far she has come in the competence each trains, whatever is left of the
// spot: a villager put to work at each reads her own percent in that competence.
TEST_F(QuestAcceptanceTest, ATrainingSpotShowsTheVillagersProgressInItsCompetence) {
  LoadNewGame();
  const struct {
    const char* sElement;
    const char* sVillager;
    int eCompetence;
  } cases[] = {{"QE_train_nature", "Willowen", 1},
               {"QE_train_exploration", "Pip", 2},
               {"QE_train_knowledge", "Pebble", 3},
               {"QE_train_music", "Lark", 4}};
  for (const auto& c : cases) {
    MGCharacter* pVillager = Villager(c.sVillager);
    ASSERT_NE(pVillager, nullptr);
    // Some way into the competence, so that her percent is not the 0 an untouched spot would show too.
    ASSERT_EQ(pVillager->IncreaseCompetence(c.eCompetence, 4.f), 0) << ReadLog();
    ASSERT_EQ(Lua(str("ForceQuestElement('") + c.sElement + "', '" + c.sVillager + "')"), 0.0) << ReadLog();
  }
  ASSERT_EQ(Play(50), 0) << ReadLog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sElement);
    MGQuestElement* pSpot = Element(c.sElement);
    MGCharacter* pVillager = Villager(c.sVillager);
    ASSERT_TRUE(pSpot && pVillager);
    EXPECT_TRUE(pSpot->IsTraining());
    EXPECT_TRUE(pSpot->IsUser(pVillager));
    const int iPercent = pVillager->GetCompetencePercent(c.eCompetence);
    const str sText = pSpot->GetActionDescription(pVillager);
    EXPECT_EQ(sText.substr(sText.rfind(" : ")), lw::Format(" : %d %%", iPercent));
    EXPECT_GT(iPercent, 0);
  }
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// Every story quest completes by script, the view brought onto each element, without a report.
TEST_F(QuestAcceptanceTest, EveryStoryQuestCompletesByScript) {
  LoadNewGame();
  m_pGame->SetQuestInterface(&m_Messages);
  ASSERT_FALSE(HX2DObjectManager::GetIDMap(Class::MG_QUEST).empty());
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(entry.second);
    ASSERT_NE(pQuest, nullptr);
    if (pQuest->GetName() == "Q_population") continue;
    for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
      if (pElement->IsCompleted()) continue;
      MGBackground::GetInstance()->SetViewPoint(pElement->GetPosition().x, pElement->GetPosition().y);
      ASSERT_EQ(Lua("CompleteQuestElement('" + pElement->GetName() + "', true)"), 0.0) << pElement->GetName();
      ASSERT_TRUE(PlayUntil([&] { return pElement->IsCompleted(); }, 200)) << pElement->GetName() << ReadLog();
    }
    EXPECT_TRUE(pQuest->IsCompleted()) << pQuest->GetName();
  }
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // What the quests' ends tell the player reaches the panel, and the tidy green's start its task.
  const std::vector<str>& vPanel = m_Messages.m_vMessages;
  EXPECT_NE(std::find(vPanel.begin(), vPanel.end(),
                      "info Q03_mend_bridge_done backgrounds/dialog/vignette_fee Q03_mend_bridge 0"), vPanel.end());
  EXPECT_NE(std::find(vPanel.begin(), vPanel.end(),
                      "info Q08_festival_text backgrounds/dialog/vignette_fee Q08_moon_festival 0"), vPanel.end());
  ASSERT_EQ(Lua("Q02_NewStart('Pip') and 0 or 1"), 0.0) << ReadLog();
  EXPECT_EQ(m_Messages.m_vMessages.back(), "task Q02_tidy_green_objective Q02_tidy_green 5");
}

// What each story quest's end opens, the quests completed by script in the story's order from the end of a new
// game's lessons, which lists the first harvest's objective: the quests it opens are in the tome (the tome opening on
// the first), the main ones' objectives on the task list, below every task pushed before (so shown first), and its
// closing words on the panel; the feast ends before the glade is awake, so the festival waits for the glade's end.
// All along, every step of a quest in the tome that can be worked is listed there, and the mill's wheel, once
// mended, is drawn once: turning in the river.
struct QuestEnd {
  const char* sQuest;
  std::vector<str> vOpened;  // the quest to take first first
  std::vector<str> vTasks;
  const char* sWaiting = "";  // a quest it leads to that waits for another
};
const QuestEnd kQuestEnds[] = {
    {"Q01_first_harvest",
     {"Q03_mend_bridge", "Q04_water_mill", "Q02_tidy_green"},
     {"task Q03_mend_bridge_objective Q03_mend_bridge -1", "task Q04_water_mill_objective Q04_water_mill -1"}},
    {"Q02_tidy_green", {}, {}},
    {"Q03_mend_bridge", {"Q06_whispering_wood"}, {"task Q06_whispering_wood_objective Q06_whispering_wood -2"}},
    {"Q04_water_mill", {"Q05_first_feast"}, {"task Q05_first_feast_objective Q05_first_feast -3"}},
    {"Q05_first_feast", {}, {}, "Q08_moon_festival"},
    {"Q06_whispering_wood", {"Q07_moonlit_glade"}, {"task Q07_moonlit_glade_objective Q07_moonlit_glade -5"}},
    {"Q07_moonlit_glade", {"Q08_moon_festival"}, {"task Q08_moon_festival_objective Q08_moon_festival -6"}},
};

TEST_F(QuestAcceptanceTest, EachStoryQuestsEndOpensWhatFollowsAndListsTheStepsThatCanBeWorked) {
  m_pGame->SetQuestInterface(&m_Messages);
  LoadNewGame();
  auto tasks = [this] {
    std::vector<str> vTasks;
    for (const str& sMessage : m_Messages.m_vMessages) {
      if (sMessage.rfind("task ", 0) == 0) vTasks.push_back(sMessage);
    }
    return vTasks;
  };
  EXPECT_EQ(tasks(), std::vector<str>{"task Q01_first_harvest_objective Q01_first_harvest 0"});
  m_Messages.m_vMessages.clear();
  auto* pWheelSource = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName("LD_mill_wheel"));
  auto* pTurningWheel = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName("AO_mill_wheel"));
  ASSERT_TRUE(pWheelSource && pTurningWheel);
  // Every step of a story quest in the tome, not done, that can be worked (its own steps before it done) is listed.
  auto stepsListed = [] {
    str sMissing;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) {
      MGQuest* pQuest = dynamic_cast<MGQuest*>(entry.second);
      if (!pQuest->IsCurrentlyInTome() || pQuest->IsCompleted() || pQuest->GetName().rfind("Q0", 0) != 0) continue;
      for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
        if (!pElement->IsCompleted() && pElement->ArePrerequisitesCompleted() && !pElement->IsCurrentlyInTome())
          sMissing += " " + pElement->GetName();
      }
    }
    return sMissing;
  };
  for (const QuestEnd& end : kQuestEnds) {
    SCOPED_TRACE(end.sQuest);
    MGQuest* pQuest = Quest(end.sQuest);
    ASSERT_NE(pQuest, nullptr);
    for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
      if (pElement->IsCompleted()) continue;
      MGBackground::GetInstance()->SetViewPoint(pElement->GetPosition().x, pElement->GetPosition().y);
      ASSERT_EQ(Lua("CompleteQuestElement('" + pElement->GetName() + "', true)"), 0.0) << pElement->GetName();
      ASSERT_TRUE(PlayUntil([&] { return pElement->IsCompleted(); }, 200)) << pElement->GetName() << ReadLog();
      EXPECT_EQ(stepsListed(), "") << "after " << pElement->GetName();
      if (pElement->GetName() == "QE04_fix_wheel") {
        EXPECT_FALSE(pWheelSource->IsVisible()) << "the mended wheel stands on the bank beside the turning one";
        EXPECT_TRUE(pTurningWheel->IsVisible()) << "the mended wheel does not turn";
      }
    }
    ASSERT_TRUE(pQuest->IsCompleted()) << ReadLog();
    bool bToldWhereToGo = false;
    for (const str& sMessage : m_Messages.m_vMessages) {
      bToldWhereToGo = bToldWhereToGo || sMessage == lw::Format("info %s_done backgrounds/dialog/vignette_fee %s 0",
                                                                end.sQuest, end.sQuest);
    }
    EXPECT_EQ(tasks(), end.vTasks);
    EXPECT_EQ(bToldWhereToGo, pQuest->IsPrimaryQuest());
    for (const str& sOpened : end.vOpened) EXPECT_TRUE(Quest(sOpened)->IsCurrentlyInTome()) << sOpened;
    if (!end.vOpened.empty()) {
      EXPECT_EQ(m_pGame->GetSelectedQuest(), end.vOpened.front());
    }
    if (*end.sWaiting) {
      EXPECT_FALSE(Quest(end.sWaiting)->IsCurrentlyInTome()) << end.sWaiting;
    }
    // The bestiary opens on a creature already met, a page it can turn from.
    const str sPage = MGTuning::Get()->m_sBestiaryPage;
    EXPECT_EQ(Lua("(function() for _, s in ipairs(GetBestiaryPagesToDisplay()) do if s == '" + sPage +
                  "' then return 1 end end return 0 end)()"),
              1.0)
        << sPage;
    m_Messages.m_vMessages.clear();
  }
  EXPECT_FALSE(pWheelSource->IsVisible());
  EXPECT_TRUE(pTurningWheel->IsVisible());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// A villager let go on one who has just taken a job at a source (still landing there, or on her way to her place)
// is taken by that source as if let go on it: Willowen joins Fernia at the strawberry patch, and Burdock, a third
// for a job of two, is refused there.
TEST_F(QuestAcceptanceTest, AVillagerLetGoOnOneJustPutToWorkIsTakenByHerSource) {
  LoadNewGame();
  m_pGame->SetQuestInterface(&m_Messages);
  MGQuestElement* pElement = Element("QE01_strawberries");
  MGCharacter* pFernia = Villager("Fernia");
  MGCharacter* pWillowen = Villager("Willowen");
  MGCharacter* pBurdock = Villager("Burdock");
  ASSERT_TRUE(pElement && pFernia && pWillowen && pBurdock && pElement->GetSource());
  ASSERT_NO_FATAL_FAILURE(Drop(pFernia, pElement->GetSource()->GetPosition() + TVec2(0.f, -20.f)));
  ASSERT_TRUE(pElement->IsUser(pFernia));
  struct LetGo {
    MGCharacter* pVillager;
    bool bTaken;
  };
  for (const LetGo& letGo : {LetGo{pWillowen, true}, LetGo{pBurdock, false}}) {
    SCOPED_TRACE(letGo.pVillager->GetName());
    // Not yet at work: no gathering of the patch is under way for Fernia.
    MGAction* pFerniaDoing = pFernia->GetBrain()->GetCurrentIntention();
    ASSERT_TRUE(pFerniaDoing == nullptr || pFerniaDoing->GetSource() == nullptr);
    const TRect rect = pFernia->GetRect();
    ASSERT_NO_FATAL_FAILURE(Drop(letGo.pVillager, TVec2((rect.left + rect.right) * 0.5f, rect.bottom - 12.f)));
    EXPECT_EQ(pElement->IsUser(letGo.pVillager), letGo.bTaken);
    EXPECT_EQ(letGo.pVillager->GetBrain()->GetCurrentQuestElement(), letGo.bTaken ? pElement : nullptr);
    if (!letGo.bTaken) {
      const MGAction* pDoing = letGo.pVillager->GetBrain()->GetCurrentIntention();
      ASSERT_NE(pDoing, nullptr);
      EXPECT_EQ(pDoing->GetType(), ActionType::IMPOSSIBLE_ACTION);
    }
  }
}

// The banquet's cook cooks its meal down: her work wears the kitchen's stock, so that her line in the HUD reads her
// cooking in percent. Once the meal is cooked she is let go, and the brewer and the musician go on without her: the
// tune plays to its end, the newcomer comes, and the kitchen is ready for the next banquet.
TEST_F(QuestAcceptanceTest, TheCookCooksTheMealDownAndTheBanquetGoesOnOnceItIsCooked) {
  LoadNewGame();
  MGQuestElement* pCook = Element("QE_banquet_cook");
  MGQuestElement* pPlay = Element("QE_banquet_play");
  ASSERT_TRUE(pCook && pPlay && pCook->GetSource() && Element("QE_banquet_brew"));
  MGSource* pKitchen = pCook->GetSource();
  ASSERT_FLOAT_EQ(pKitchen->GetStockPercent(), 100.f);
  ASSERT_TRUE(Script()->DoLuaString("for _, e in ipairs({ 'QE_banquet_cook', 'QE_banquet_brew', 'QE_banquet_play', "
                                    "'QE_banquet_dance' }) do SetQuestElementActivated(e, true) end GainFood(60)"))
      << ReadLog();
  // Each at a place of the job's own: a forced job keeps the villager where she stands.
  ASSERT_TRUE(Script()->DoLuaString("SetPosition('Burdock', 110, 1000) SetPosition('Pebble', -150, 950) "
                                    "SetPosition('Lark', 260, 1020)"))
      << ReadLog();
  for (const char* sForce : {"ForceQuestElement('QE_banquet_cook', 'Burdock')",
                             "ForceQuestElement('QE_banquet_brew', 'Pebble')",
                             "ForceQuestElement('QE_banquet_play', 'Lark')"})
    ASSERT_EQ(Lua(sForce), 0.0) << sForce << ReadLog();
  MGCharacter* pBurdock = Villager("Burdock");
  MGCharacter* pLark = Villager("Lark");
  const double dPopulation = Lua("GetPopulation()");

  // The cooking wears the kitchen's stock down, and the cook's line reads it.
  int iFrames = 0;
  str sLine;
  while (pKitchen->GetStockPercent() > 80.f && iFrames < 600) {
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ++iFrames;
  }
  ASSERT_LE(pKitchen->GetStockPercent(), 80.f) << "the cooking wears nothing down";
  ASSERT_TRUE(pCook->IsUser(pBurdock));
  sLine = pCook->GetActionDescription(pBurdock);
  ASSERT_NE(sLine.rfind(" : "), str::npos) << sLine;
  EXPECT_GE(std::atoi(sLine.c_str() + sLine.rfind(" : ") + 3), 15) << sLine;

  // A quick cook: the meal is all but cooked while the tune plays. Cooked, the cook is let go at the end of her
  // round; the musician plays on and the banquet ends with its newcomer.
  ASSERT_EQ(Lua("G_banquet_payed"), 1.0) << "the banquet ended before the test could hurry the meal";
  pKitchen->SetCurrentStock(0.2f);
  iFrames = 0;
  bool bCookLetGoDuringTheTune = false;
  while (Lua("GetPopulation()") == dPopulation && iFrames < 1200) {
    ASSERT_EQ(Play(50), 0) << ReadLog();
    ++iFrames;
    if (Lua("G_banquet_payed") == 1.0 && !pCook->IsUser(pBurdock)) {
      bCookLetGoDuringTheTune = true;
      EXPECT_EQ(pKitchen->GetStockPercent(), 0.f);
      EXPECT_TRUE(pPlay->IsUser(pLark)) << "the musician was let go before his tune, frame " << iFrames;
      EXPECT_FALSE(pLark->GetBrain()->IsStandby()) << "the musician waits for the cook who is done, frame " << iFrames;
    }
  }
  EXPECT_TRUE(bCookLetGoDuringTheTune) << "the cook stayed once her meal was cooked";
  EXPECT_EQ(Lua("GetPopulation()"), dPopulation + 1) << "the banquet never ended";
  EXPECT_EQ(Lua("G_banquet_payed"), 0.0);
  EXPECT_FLOAT_EQ(pKitchen->GetStockPercent(), 100.f) << "the kitchen is not ready for the next banquet";
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}
