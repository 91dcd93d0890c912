// The bottom HUD with the real game and real villagers: which panel and buttons show for the scripts' switches,
// the counters, the name effect of a selected object, the villager's action line, the recentring for a wider
// screen, the effects centred on its children, and the highlights found through the whole window tree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/fx/HX2DFx.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGLabels.h"
#include "game/play/MGPointerInput.h"
#include "game/ui/MGAnimatedWindow.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGHighlightText.h"
#include "game/ui/MGInterfaceHighlight.h"
#include "game/ui/MGTooltip.h"
#include "sdk/script/LuaCall.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/play/PointerFixture.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

// Every child the HUD looks for, each 40 x 20 (buttons 64 x 64) along a row, and a text that is not a highlight.
// sLeftOut, when given, is left out of the layout; sPlain, when given, is a plain window instead of its kind.
str HUDLayout(const str& sLeftOut = "", const str& sPlain = "") {
  str sChildren;
  int iX = 0;
  auto add = [&](const char* pType, const char* pName, const char* pExtra = "") {
    if (pName == sLeftOut) return;
    if (pName == sPlain) {
      pType = "Window";
      pExtra = "";
    }
    sChildren += lw::Format(", { type = '%s', name = '%s', x = %d, y = 10, w = 40, h = 20%s%s }", pType, pName, iX,
                            *pExtra ? ", " : "", pExtra);
    iX += 20;
  };
  for (const char* p : {"map", "vitesse", "img_pop_heureux", "img_pop_normal", "img_pop_triste",
                        "previouscharacter", "nextcharacter"})
    add("Button", p);
  for (const char* p : {"fee", "tome", "boutique", "chien"})
    add("HighlightedButton", p,
        "images = { 'buttons/hud/fee_up', 'buttons/hud/fee_down', 'buttons/hud/fee_uphover' }, "
        "highlight_anim = 'anim/interface/highlight_fee.xml'");
  for (const char* p : {"population_value", "food_value", "faery_value", "pop_heureux_value", "pop_normal_value",
                        "pop_triste_value", "name_field", "nature_field", "exploration_field", "knowledge_field",
                        "music_field", "nom_ld_field", "desc_ld_field", "morals"})
    add("Text", p, "translate = false");
  add("HighlightedText", "action_description", "translate = false");
  add("Image", "portrait");
  for (const char* p : {"morals_veryhappy", "morals_happy", "morals_sad", "icon_nature", "icon_exploration",
                        "icon_savoir", "icon_musique", "img_cadre_morale_population", "img_cadre_chien_fee",
                        "icon_population"})
    add("Image", p);
  return "return { type = 'Window', name = 'game', w = 1024, h = 768, { type = 'BottomHUD', name = 'bottomHUD', "
         "x = 0, y = 600, w = 1024, h = 168" + sChildren + " } }";
}

// A job without a source, far out of the view: its end waits to be seen.
class FarJob : public MGQuestElement {
 public:
  FarJob(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
    m_vPosition = TVec2(5000.f, 5000.f);
  }
};

// A brain's queue, reached as the brain reaches it: the test's work joins a job it holds already.
struct BrainQueue : MGBrain {
  static std::list<MGAction*> MGBrain::*Member() { return &BrainQueue::m_lIntentions; }
};

class BottomHUDTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    TWindowManager* pManager = TWindowManager::GetInstance();
    pManager->AddWindowType("BottomHUD", MGBottomHUD::Factory);
    pManager->AddWindowType("HighlightedButton", MGHighlightButton::Factory);
    pManager->AddWindowType("HighlightedText", MGHighlightText::Factory);
    m_pGame->SetGameState(GameState::PLAYING);
    WriteUserFile("user:ui/hud.lua", HUDLayout());
    ASSERT_TRUE(pManager->DoModal("user:ui/hud.lua"));
    m_pHUD = OpenHUD();
    ASSERT_NE(m_pHUD, nullptr);
    ASSERT_EQ(m_pGame->GetBottomHUD(), m_pHUD) << "the HUD plugs itself into the game as it opens";
  }
  // The HUD of the open screen, found as any window is.
  static MGBottomHUD* OpenHUD() {
    TWindow* pRoot = TWindowManager::GetInstance()->GetRootWindow();
    return MGFindChild<MGBottomHUD>(pRoot, "bottomHUD");
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    PointerTest::TearDown();
  }

  bool Shown(const char* pName) const {
    TWindow* pWindow = m_pHUD->GetChildWindow(pName, 1);
    return pWindow && pWindow->IsEnabled();
  }
  str TextOf(const char* pName) const {
    TText* pText = MGFindChild<TText>(m_pHUD, pName);
    return pText ? pText->GetText() : "<none>";
  }
  MGGnome* Villager(float fMoral, const str& sName = "Pebble") {
    MGGnome* pGnome = MakeVillager("{ " + AllLevels(1, 2, 3, 4) + " }", sName);
    if (pGnome) pGnome->SetMoral(fMoral);
    return pGnome;
  }

  MGBottomHUD* m_pHUD = nullptr;
};

} // namespace

TEST_F(BottomHUDTest, TheMoodButtonsFollowBothSwitchesInEveryPanel) {
  MGGnome* pGnome = Villager(50.f);
  ASSERT_NE(pGnome, nullptr);
  MGTuning* pTuning = MGTuning::Get();
  struct Case {
    bool bButtonHUD, bDog, bSheet;
    bool bMoods, bArrows;
  };
  // The gates run after the panel: on the sheet the dog's switch brings the mood buttons back.
  const Case kCases[] = {
      {true, true, false, true, false},  {true, true, true, true, true},    {false, true, false, false, false},
      {false, true, true, true, false},  {true, false, false, true, false}, {true, false, true, false, true},
      {false, false, false, false, false}, {false, false, true, false, false},
  };
  for (const Case& c : kCases) {
    pTuning->m_bButtonHUDActivated = c.bButtonHUD;
    pTuning->m_bDogButtonActivated = c.bDog;
    m_pGame->SetSelectedSprite(c.bSheet ? pGnome : nullptr);
    m_pHUD->ForceTick();
    m_pHUD->ForceTick();
    const str sCase = lw::Format("hud %d dog %d sheet %d", c.bButtonHUD, c.bDog, c.bSheet);
    EXPECT_EQ(m_pHUD->GetPanel(), c.bSheet ? MGBottomHUD::kCharacterSheet : MGBottomHUD::kPopulation) << sCase;
    for (const char* p : {"img_pop_heureux", "img_pop_normal", "img_pop_triste"}) EXPECT_EQ(Shown(p), c.bMoods) << sCase << " " << p;
    // The mood panel's counts, frame and caption: always in the summary, with the buttons on the sheet (buttons
    // brought back without their counts told nothing).
    for (const char* p : {"pop_heureux_value", "pop_normal_value", "pop_triste_value", "img_cadre_morale_population",
                          "morals"})
      EXPECT_EQ(Shown(p), c.bSheet ? c.bMoods : true) << sCase << " " << p;
    EXPECT_EQ(Shown("previouscharacter"), c.bArrows) << sCase;
    EXPECT_EQ(Shown("nextcharacter"), c.bArrows) << sCase;
    EXPECT_EQ(Shown("chien"), c.bDog) << sCase;
    // The faery's and the dog's frame stays while one of its buttons does (the faery's is always on here).
    EXPECT_TRUE(Shown("img_cadre_chien_fee")) << sCase;
  }
}

TEST_F(BottomHUDTest, AButtonSwitchedOffGoesOnTheNextFrameAndComesBack) {
  struct Switch {
    const char* pButton;
    bool MGTuningData::*pFlag;
  };
  const Switch kSwitches[] = {{"fee", &MGTuningData::m_bFaeryButtonActivated},
                              {"map", &MGTuningData::m_bMapButtonActivated},
                              {"tome", &MGTuningData::m_bTomeButtonActivated},
                              {"boutique", &MGTuningData::m_bShopButtonActivated},
                              {"vitesse", &MGTuningData::m_bSpeedButtonActivated},
                              {"chien", &MGTuningData::m_bDogButtonActivated}};
  MGTuning* pTuning = MGTuning::Get();
  for (const Switch& s : kSwitches) {
    m_pHUD->ForceTick();
    ASSERT_TRUE(Shown(s.pButton)) << s.pButton;
    pTuning->*s.pFlag = false;
    m_pHUD->ForceTick();
    EXPECT_FALSE(Shown(s.pButton)) << s.pButton;
    pTuning->*s.pFlag = true;
    m_pHUD->ForceTick();
    EXPECT_TRUE(Shown(s.pButton)) << s.pButton;
  }
  // A button with other flag bits is left as it is.
  TWindow* pMap = m_pHUD->GetChildWindow("map", 1);
  pMap->SetFlags(TWindow::kFlagEnabled | 0x1);
  pTuning->m_bMapButtonActivated = false;
  m_pHUD->ForceTick();
  EXPECT_EQ(pMap->GetFlags(), TWindow::kFlagEnabled | 0x1u);
}

TEST_F(BottomHUDTest, CountersAreTruncatedAndClampedToTheirRange) {
  struct Case {
    double dValue;
    int iShown;
  };
  const Case kCases[] = {{12.9, 12}, {0.0, 0}, {99999.0, 99999}, {100000.0, 99999}, {123456.7, 99999},
                         {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, 99999},
                         // A forged balance below zero shows 0, never a minus sign.
                         {-3.5, 0}, {-50.0, 0}, {-1e300, 0}};
  for (const Case& c : kCases) EXPECT_EQ(MGBottomHUD::CounterValue(c.dValue), c.iShown) << c.dValue;

  // Through the frame: the villagers by mood, the threshold itself counting as the better mood.
  ASSERT_NE(Villager(75.f, "Pebble"), nullptr);
  ASSERT_NE(Villager(40.f, "Tinker"), nullptr);
  ASSERT_NE(Villager(39.f, "Burdock"), nullptr);
  m_pGame->GainFaerie(12.9);
  m_pHUD->ForceTick();
  EXPECT_EQ(TextOf("population_value"), "3");
  EXPECT_EQ(TextOf("faery_value"), "12");
  EXPECT_EQ(TextOf("pop_heureux_value"), "1");
  EXPECT_EQ(TextOf("pop_normal_value"), "1");
  EXPECT_EQ(TextOf("pop_triste_value"), "1");
}

// The mood counts follow every change at the next frame: a moral moving while no villager comes or goes, a villager
// coming, one going (and its place in memory taken by nothing the counts read).
TEST_F(BottomHUDTest, TheMoodCountsFollowMoralsAndVillagersComingAndGoing) {
  MGGnome* pPebble = Villager(75.f, "Pebble");
  ASSERT_NE(pPebble, nullptr);
  ASSERT_NE(Villager(39.f, "Burdock"), nullptr);
  const auto Counts = [this] {
    m_pHUD->ForceTick();
    return TextOf("population_value") + " " + TextOf("pop_heureux_value") + " " + TextOf("pop_normal_value") + " " +
           TextOf("pop_triste_value");
  };
  EXPECT_EQ(Counts(), "2 1 0 1");
  pPebble->SetMoral(45.f);
  EXPECT_EQ(Counts(), "2 0 1 1");
  pPebble->SetMoral(10.f);
  EXPECT_EQ(Counts(), "2 0 0 2");
  ASSERT_NE(Villager(90.f, "Tinker"), nullptr);
  EXPECT_EQ(Counts(), "3 1 0 2");
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pPebble->GetID()), 0);
  EXPECT_EQ(Counts(), "2 1 0 1");
  HX2DObjectManager::DeleteAll();
  EXPECT_EQ(Counts(), "0 0 0 0");
}

TEST_F(BottomHUDTest, TheSheetShowsOneMoodTheLevelsAndWhatTheVillagerDoes) {
  MGGnome* pGnome = Villager(75.f);
  ASSERT_NE(pGnome, nullptr);
  m_pGame->SetSelectedSprite(pGnome);
  m_pHUD->ForceTick();
  EXPECT_TRUE(Shown("morals_veryhappy"));
  EXPECT_FALSE(Shown("morals_happy"));
  EXPECT_FALSE(Shown("morals_sad"));
  EXPECT_EQ(TextOf("name_field"), MGLabels::Get("Pebble", ""));
  EXPECT_EQ(TextOf("nature_field"), "1");
  EXPECT_EQ(TextOf("exploration_field"), "2");
  EXPECT_EQ(TextOf("knowledge_field"), "3");
  EXPECT_EQ(TextOf("music_field"), "4");
  // Idle, with no job and nothing to do.
  EXPECT_EQ(TextOf("action_description"), MGLabels::Get("glande", ""));
  // Carried, the line says what the drop would do, as the game writes it.
  pGnome->m_bDragging = true;
  m_pHUD->SetActionDescription("Drop to gather");
  m_pHUD->ForceTick();
  EXPECT_EQ(TextOf("action_description"), "Drop to gather");
  m_pHUD->SetActionDescription("Drop to sweep");
  m_pHUD->ForceTick();
  EXPECT_EQ(TextOf("action_description"), "Drop to sweep");
  pGnome->m_bDragging = false;
  pGnome->SetMoral(40.f);
  m_pHUD->ForceTick();
  EXPECT_TRUE(Shown("morals_happy"));
  EXPECT_EQ(TextOf("action_description"), MGLabels::Get("glande", ""));
  // Nothing selected: the population again, and no action line.
  m_pGame->SetSelectedSprite(nullptr);
  m_pHUD->ForceTick();
  EXPECT_EQ(m_pHUD->GetPanel(), MGBottomHUD::kPopulation);
  EXPECT_EQ(TextOf("action_description"), "");
  EXPECT_FALSE(Shown("portrait"));
  EXPECT_TRUE(Shown("img_cadre_morale_population"));
}

// The line of a villager at work follows its job's progress now and then; the end of the work is told at once,
// and stays told.
TEST_F(BottomHUDTest, TheEndOfTheWorkIsToldTheFrameItComes) {
  MGGnome* pGnome = Villager(75.f);
  ASSERT_NE(pGnome, nullptr);
  auto* pJob = new FarJob("QE_far", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pJob), 0);
  MGCharacterBrain* pBrain = pGnome->GetBrain();
  ASSERT_EQ(pBrain->LoadQuestElement(pJob, false, true), 0) << ReadLog();
  auto* pWork = new TestWork(HX2DObjectManager::GetAvailableID(Class::MG_FIX), ActionType::FIX, nullptr);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pWork, true), 0);
  pWork->SetOwner(pGnome);
  (pBrain->*BrainQueue::Member()).push_back(pWork);
  ASSERT_EQ(pBrain->ActivateIntentions(), 0) << ReadLog();
  ASSERT_EQ(pBrain->GetAssignedQuestElement(), pJob);
  ASSERT_EQ(pBrain->GetCurrentIntention(), pWork);
  m_pGame->SetSelectedSprite(pGnome);
  m_pHUD->ForceTick();
  const str sLabel = MGLabels::Get("QE_far", "");
  EXPECT_EQ(TextOf("action_description"), sLabel + " : 0 %");
  // Done out of sight: the job waits to be seen, the villager still on it. The HUD has had its tick of the frame:
  // the end is told all the same.
  ASSERT_EQ(pJob->Complete(), 0);
  ASSERT_TRUE(pJob->IsToBeCompleted());
  EXPECT_EQ(TextOf("action_description"), sLabel + " : 100 %");
  for (int i = 0; i < 10; ++i) m_pHUD->ForceTick();
  EXPECT_EQ(TextOf("action_description"), sLabel + " : 100 %");
  ASSERT_EQ(pBrain->ResetIntentions(false), 0) << ReadLog();
  m_pHUD->ForceTick();
  EXPECT_EQ(TextOf("action_description"), MGLabels::Get("glande", ""));
}

TEST_F(BottomHUDTest, ANewlySelectedObjectIsGreetedOnceWithItsName) {
  MGStaticObject* pOak = Decor("ST_oak", TVec2(300.f, 300.f), 1, "great_oak");
  ASSERT_NE(pOak, nullptr);
  m_pGame->SetSelectedSprite(pOak);
  m_pHUD->ForceTick();
  EXPECT_EQ(m_pHUD->GetPanel(), MGBottomHUD::kObjectSheet);
  EXPECT_EQ(TextOf("nom_ld_field"), MGLabels::Get("great_oak", ""));
  EXPECT_EQ(TextOf("desc_ld_field"), MGLabels::Get("great_oak_desc", ""));
  EXPECT_EQ(m_pHUD->GetInterfaceFXCount(), 1u);
  m_pHUD->ForceTick();  // the same object again: no second greeting
  EXPECT_EQ(m_pHUD->GetInterfaceFXCount(), 1u);
  m_pGame->SetSelectedSprite(nullptr);
  m_pHUD->ForceTick();
  m_pGame->SetSelectedSprite(pOak);
  m_pHUD->ForceTick();  // back after the population: greeted again
  EXPECT_EQ(m_pHUD->GetInterfaceFXCount(), 2u);
  EXPECT_EQ(m_pHUD->GetInterfaceFX().back()->GetScriptName(), "fx/fx_interface_3_bouton_large.lua");
  EXPECT_EQ(ReadLog().find("pFxRef->Init"), str::npos) << "the greeting's script loads";
}

TEST_F(BottomHUDTest, ChildrenMoveByHalfTheWidthChange) {
  TWindow* pMap = m_pHUD->GetChildWindow("map", 1);
  TWindow* pFee = m_pHUD->GetChildWindow("fee", 1);
  const int iMap = pMap->GetWindowRect().left;
  const int iFee = pFee->GetWindowRect().left;
  m_pHUD->SetWindowSize(1360, 168);
  m_pHUD->Recentre(1024);
  EXPECT_EQ(pMap->GetWindowRect().left, iMap + 168);
  EXPECT_EQ(pFee->GetWindowRect().left, iFee + 168);
  EXPECT_EQ(pMap->GetWindowRect().top, 10);
  m_pHUD->SetWindowSize(1024, 168);
  m_pHUD->Recentre(1360);
  EXPECT_EQ(pMap->GetWindowRect().left, iMap);
  EXPECT_EQ(pFee->GetWindowRect().left, iFee);
}

TEST_F(BottomHUDTest, EffectsOnChildrenAreOffsetFromTheCentre) {
  // Children moved to known places: "map" centred in the HUD, "vitesse" 100 right and 40 down of it.
  m_pHUD->GetChildWindow("map", 1)->SetWindowRect(TRect(492, 64, 532, 104));
  m_pHUD->GetChildWindow("vitesse", 1)->SetWindowRect(TRect(592, 104, 632, 124));
  m_pHUD->GetChildWindow("food_value", 1)->SetWindowRect(TRect(100, 10, 141, 31));
  struct Case {
    const char* pWindow;
    const char* pSecond;
    int iX, iY;
  };
  const Case kCases[] = {{"map", "", 0, 0}, {"map", "vitesse", 50, 20}, {"food_value", "", -392, -64},
                         {"vitesse", "map", 50, 10}};
  for (const Case& c : kCases) {
    ASSERT_EQ(m_pHUD->PlayInterfaceFXOnWindow(c.pWindow, "fx/fx_update_hud_big.lua", c.pSecond), 0) << c.pWindow;
    const TVec2& vOffset = m_pHUD->GetInterfaceFX().back()->GetOffset();
    EXPECT_EQ(vOffset.x, c.iX) << c.pWindow << " " << c.pSecond;
    EXPECT_EQ(vOffset.y, c.iY) << c.pWindow << " " << c.pSecond;
  }
  const size_t uCount = m_pHUD->GetInterfaceFXCount();
  EXPECT_EQ(m_pHUD->PlayInterfaceFXOnWindow("no_such_child", "fx/fx_update_hud_big.lua", ""), 1);
  EXPECT_EQ(m_pHUD->PlayInterfaceFXOnWindow("map", "fx/fx_update_hud_big.lua", "no_such_child"), 1);
  EXPECT_EQ(m_pHUD->GetInterfaceFXCount(), uCount);
  const str sLog = ReadLog();
  EXPECT_NE(sLog.find("pWindow"), str::npos);
  EXPECT_NE(sLog.find("pOptionalWindow"), str::npos);
  // A finished effect leaves the list.
  for (int i = 0; i < 200 && m_pHUD->GetInterfaceFXCount() > 0; ++i) m_pHUD->UpdateInterfaceFX(50.f);
  EXPECT_EQ(m_pHUD->GetInterfaceFXCount(), 0u);
}

TEST_F(BottomHUDTest, HighlightsAreFoundInAnyOpenWindow) {
  struct Case {
    const char* pName;
    int iButton, iText;
    // The failed checks each call reports (the button's first, then the text's); "" for none.
    const char* pButtonCheck;
    const char* pTextCheck;
  };
  // A highlight button, a highlight text, a plain text and no window at all.
  const Case kCases[] = {{"fee", 0, 1, "", "pText"},
                         {"action_description", 1, 0, "pButton", ""},
                         {"food_value", 1, 1, "pButton", "pText"},
                         {"nowhere", 0, 1, "", "pWindow"}};
  for (const Case& c : kCases) {
    size_t uStart = ReadLog().size();
    EXPECT_EQ(MGHighlightButtonNamed(c.pName, false), c.iButton) << c.pName;
    str sLog = ReadLog().substr(uStart);
    if (*c.pButtonCheck) EXPECT_NE(sLog.find(c.pButtonCheck), str::npos) << c.pName << "\n" << sLog;
    else EXPECT_EQ(sLog, "") << c.pName;
    uStart = ReadLog().size();
    EXPECT_EQ(MGHighlightTextNamed(c.pName, 1.f), c.iText) << c.pName;
    sLog = ReadLog().substr(uStart);
    if (*c.pTextCheck) EXPECT_NE(sLog.find(c.pTextCheck), str::npos) << c.pName << "\n" << sLog;
    else EXPECT_EQ(sLog, "") << c.pName;
  }
  const str sLog = ReadLog();
  for (const char* p : {"pButton", "pWindow", "pText"}) EXPECT_NE(sLog.find(p), str::npos) << p;
}

TEST_F(BottomHUDTest, ALoopingHighlightRestartsUntilThePointerComes) {
  auto* pFee = MGFindChild<MGHighlightButton>(m_pHUD, "fee");
  ASSERT_NE(pFee, nullptr);
  MGAnimatedWindow* pGlow = pFee->GetHighlight();
  ASSERT_NE(pGlow, nullptr) << ReadLog();
  EXPECT_FALSE(pGlow->IsEnabled());
  ASSERT_EQ(m_pHUD->HighlightButton("fee", true), 0);
  EXPECT_TRUE(pGlow->IsEnabled());
  EXPECT_FALSE(pFee->GetChildWindow("image0", 1)->IsEnabled()) << "the glow draws the whole button";
  EXPECT_TRUE(pGlow->IsPlaying());
  // Its animation ends: the loop starts it again.
  ASSERT_EQ(pGlow->StopAnim(), 0);
  pFee->OnTaskAnimate();
  EXPECT_TRUE(pGlow->IsPlaying());
  // The pointer over it ends the highlight at once, and the button's own picture is back.
  pFee->SetState(TButton::kMouseHover);
  EXPECT_FALSE(pFee->IsLooping());
  EXPECT_FALSE(pGlow->IsEnabled());
  EXPECT_FALSE(pGlow->IsPlaying());
  EXPECT_TRUE(pFee->GetChildWindow("image2", 1)->IsEnabled());
  pFee->OnTaskAnimate();
  EXPECT_FALSE(pGlow->IsPlaying());
  // Played once, it is not started again.
  ASSERT_EQ(pFee->StartHighlight(false), 0);
  ASSERT_EQ(pGlow->StopAnim(), 0);
  pFee->OnTaskAnimate();
  EXPECT_FALSE(pGlow->IsPlaying());
}

TEST_F(BottomHUDTest, TheHookGoesWithTheWindow) {
  TWindowManager::GetInstance()->DestroyAllWindows();
  EXPECT_EQ(OpenHUD(), nullptr);
  EXPECT_EQ(m_pGame->GetBottomHUD(), nullptr);
}

TEST_F(BottomHUDTest, TheScreenWidthMovesTheChildrenAtOpeningAndAtATogglingDraw) {
  const int iMap = m_pHUD->GetChildWindow("map", 1)->GetWindowRect().left;
  const int iFee = m_pHUD->GetChildWindow("fee", 1)->GetWindowRect().left;
  // The display switched by the settings, as the options window does, while the HUD is open: its next drawing
  // follows, there and back, and a drawing with no switch moves nothing.
  m_pBackend->SetDisplayModes({{1024, 768}, {1360, 768}});
  MGSettings::ProbeDisplayModes(m_pBackend);
  struct Case {
    int iResolution, iWidth, iShift;
  };
  const Case kCases[] = {{1, 1360, 168}, {1, 1360, 168}, {0, 1024, 0}, {1, 1360, 168}};
  for (const Case& c : kCases) {
    MGSettings::GetInstance()->ToggleResolution(c.iResolution, false);
    ASSERT_EQ(MGSettings::GetScreenWidth(), c.iWidth);
    m_pHUD->Draw();
    EXPECT_EQ(m_pHUD->GetWindowWidth(), c.iWidth);
    EXPECT_EQ(m_pHUD->GetWindowHeight(), 168);
    EXPECT_EQ(m_pHUD->GetChildWindow("map", 1)->GetWindowRect().left, iMap + c.iShift) << c.iWidth;
    EXPECT_EQ(m_pHUD->GetChildWindow("fee", 1)->GetWindowRect().left, iFee + c.iShift) << c.iWidth;
    EXPECT_EQ(m_pHUD->GetChildWindow("map", 1)->GetWindowRect().top, 10) << c.iWidth;
  }
  // Opened on the wide screen, the layout drawn 1024 wide stands centred at once.
  MGSettings::GetInstance()->GetPrefs()->SetInt("resolution", 1, -1, true);
  SetTestScreen(m_pBackend, 1360, 768);
  ASSERT_EQ(MGSettings::GetScreenWidth(), 1360);
  TWindowManager::GetInstance()->DestroyAllWindows();
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/hud.lua"));
  m_pHUD = OpenHUD();
  ASSERT_NE(m_pHUD, nullptr);
  EXPECT_EQ(m_pGame->GetBottomHUD(), m_pHUD);
  EXPECT_EQ(m_pHUD->GetWindowWidth(), 1360);
  EXPECT_EQ(m_pHUD->GetChildWindow("map", 1)->GetWindowRect().left, iMap + 168);
  m_pHUD->Draw();  // no second move
  EXPECT_EQ(m_pHUD->GetChildWindow("map", 1)->GetWindowRect().left, iMap + 168);
}

TEST_F(BottomHUDTest, AChildTheLayoutLacksIsReportedOnceByNameAndTheHUDRunsOnWithoutIt) {
  // Every child the HUD needs, each left out in turn, and a few given as a plain window instead of their kind.
  struct Case {
    const char* pName;
    bool bPlain;
  };
  const Case kCases[] = {
      {"fee", false}, {"map", false}, {"tome", false}, {"boutique", false}, {"vitesse", false}, {"chien", false},
      {"img_pop_heureux", false}, {"img_pop_normal", false}, {"img_pop_triste", false},
      {"previouscharacter", false}, {"nextcharacter", false}, {"population_value", false}, {"food_value", false},
      {"faery_value", false}, {"action_description", false}, {"pop_heureux_value", false},
      {"pop_normal_value", false}, {"pop_triste_value", false}, {"name_field", false}, {"nature_field", false},
      {"exploration_field", false}, {"knowledge_field", false}, {"music_field", false}, {"nom_ld_field", false},
      {"desc_ld_field", false}, {"portrait", false}, {"morals_veryhappy", false}, {"morals_happy", false},
      {"morals_sad", false}, {"icon_nature", false}, {"icon_exploration", false}, {"icon_savoir", false},
      {"icon_musique", false}, {"morals", false}, {"img_cadre_morale_population", false},
      {"img_cadre_chien_fee", false},
      {"map", true}, {"food_value", true}, {"portrait", true},
  };
  MGGnome* pGnome = Villager(75.f);
  MGStaticObject* pOak = Decor("ST_oak", TVec2(300.f, 300.f), 1, "great_oak");
  ASSERT_NE(pGnome, nullptr);
  ASSERT_NE(pOak, nullptr);
  TWindowManager* pManager = TWindowManager::GetInstance();
  for (const Case& c : kCases) {
    const str sCase = lw::Format("%s%s", c.pName, c.bPlain ? " (plain)" : "");
    pManager->DestroyAllWindows();
    const size_t uStart = ReadLog().size();
    WriteUserFile("user:ui/hud.lua", HUDLayout(c.bPlain ? "" : c.pName, c.bPlain ? c.pName : ""));
    ASSERT_TRUE(pManager->DoModal("user:ui/hud.lua")) << sCase;
    m_pHUD = OpenHUD();
    ASSERT_NE(m_pHUD, nullptr) << sCase;
    EXPECT_EQ(m_pGame->GetBottomHUD(), m_pHUD) << sCase;
    // Every panel, the counters, the effects and the drawing go on with what the layout has.
    for (HX2DRenderableObject* pSelected : {static_cast<HX2DRenderableObject*>(nullptr),
                                            static_cast<HX2DRenderableObject*>(pGnome),
                                            static_cast<HX2DRenderableObject*>(pOak)}) {
      m_pGame->SetSelectedSprite(pSelected);
      m_pHUD->ForceTick();
      m_pHUD->ForceTick();
    }
    m_pHUD->UpdateInterfaceFX(50.f);
    m_pHUD->Draw();
    m_pHUD->PostDraw();
    m_pGame->SetSelectedSprite(nullptr);
    m_pHUD->ForceTick();
    EXPECT_EQ(m_pHUD->GetPanel(), MGBottomHUD::kPopulation) << sCase;
    EXPECT_EQ(m_pGame->GetGameState(), GameState::PLAYING) << sCase;
    // The report names the child and the window, once, as the HUD opened.
    const str sLog = ReadLog().substr(uStart);
    const str sReport = lw::Format("child \"%s\" of window \"bottomHUD\" %s", c.pName,
                                   c.bPlain ? "is a " : "is missing from the layout");
    const size_t uFound = sLog.find(sReport);
    EXPECT_NE(uFound, str::npos) << sCase << "\n" << sLog;
    EXPECT_EQ(uFound, sLog.rfind(sReport)) << sCase << ": reported more than once\n" << sLog;
    // Nothing else is reported: no step looks for the child again.
    EXPECT_EQ(sLog.find("pWindow"), str::npos) << sCase << "\n" << sLog;
    EXPECT_EQ(sLog.find("child \""), uFound) << sCase << "\n" << sLog;
    EXPECT_EQ(sLog.find("child \"", uFound + 1), str::npos) << sCase << "\n" << sLog;
  }
}

// The faery flies over the HUD: the pointer on her means the HUD's window under her, and where no HUD window is
// under her the bubble goes.
TEST_F(BottomHUDTest, TheTooltipOverTheFaeryIsTheOneOfTheHudWindowUnderHer) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  TWindow* pScreen = m_pHUD->GetParent();
  ASSERT_NE(pScreen, nullptr);
  auto* pFaery = new TWindow();
  pFaery->SetName("Faery");
  pFaery->SetWindowSize(1024, 768);
  pScreen->AdoptChild(pFaery);
  MGTooltip tooltip;
  struct Row {
    TPoint point;          // on the faery, in screen pixels
    bool bShown;
    const char* pKey;      // the text's key when shown
  };
  const Row kRows[] = {
      {TPoint(5, 615), true, "map_tooltip"},   // over the map button, alone there
      {TPoint(1010, 760), false, ""},          // over the HUD, on no window of it
      {TPoint(300, 200), false, ""},           // over the world above the HUD
      {TPoint(5, 615), true, "map_tooltip"},   // back over the button
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.point.x);
    SCOPED_TRACE(row.point.y);
    EXPECT_TRUE(tooltip.OnHover(pFaery, row.point));
    ASSERT_EQ(tooltip.IsShown(), row.bShown);
    if (!row.bShown) continue;
    EXPECT_EQ(tooltip.GetBubble()->GetParent(), m_pHUD) << "the bubble shows in the HUD";
    EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get(row.pKey, ""));
  }
}

// A hand that carries a villager or drags the map over the HUD brings no bubble: the release is no move, and one
// shown on the way stayed after it. The next move over a button shows its bubble again.
TEST_F(BottomHUDTest, NoBubbleComesWhileTheHandHoldsAVillagerOrTheMap) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  MGTooltip tooltip;
  auto* pShop = MGFindChild<TButton>(m_pHUD, "boutique");
  ASSERT_NE(pShop, nullptr);
  MGPointerInput& hand = m_pGame->GetPointerInput();
  // Shown over the button; the hand then takes the map (a press on the world) and passes over the button again.
  EXPECT_TRUE(tooltip.OnHover(pShop, TPoint(5, 5)));
  ASSERT_TRUE(tooltip.IsShown());
  hand.OnMouseDown(TPoint(300, 200));
  ASSERT_TRUE(hand.IsMouseButtonDown());
  EXPECT_TRUE(tooltip.OnHover(pShop, TPoint(6, 6)));
  EXPECT_FALSE(tooltip.IsShown()) << "the bubble went as the hand took hold";
  EXPECT_TRUE(tooltip.OnHover(pShop, TPoint(7, 7)));
  EXPECT_FALSE(tooltip.IsShown()) << "no bubble over a button while the hand holds";
  hand.OnMouseUp(TPoint(300, 200));
  EXPECT_FALSE(tooltip.IsShown()) << "the release brings none";
  EXPECT_TRUE(tooltip.OnHover(pShop, TPoint(8, 8)));
  EXPECT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get("shop_tooltip", ""));
}

// The bubble is pushed back inside the HUD, often right under the pointer: the pointer goes through it, to the
// button under it, for hovering as for pressing, and the button's tooltip stays.
TEST_F(BottomHUDTest, ThePointerGoesThroughTheTooltipsBubbleToTheButtonUnderIt) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  TWindowManager* pManager = TWindowManager::GetInstance();
  auto* pTooltip = new MGTooltip();
  pManager->AdoptHoverHandler(pTooltip);
  auto* pMap = MGFindChild<TButton>(m_pHUD, "map");
  ASSERT_NE(pMap, nullptr);
  const TPoint point = pMap->ClientToScreen(TPoint(10, 10));
  const auto Send = [&](TEvent::EType eType) {
    TEvent ev(eType);
    ev.point = point;
    pManager->HandleEvent(ev);
  };
  Send(TEvent::kMouseMove);
  ASSERT_TRUE(pTooltip->IsShown());
  // The bubble under the pointer, its text too.
  pTooltip->GetBubble()->SetWindowPos(m_pHUD->ScreenToClient(point).x - 5, m_pHUD->ScreenToClient(point).y - 5);
  ASSERT_TRUE(pTooltip->GetBubble()->GetScreenRect().Contains(point));
  ASSERT_TRUE(pTooltip->GetText()->GetScreenRect().Contains(point));
  EXPECT_EQ(m_pHUD->ChildWindowFromPoint(m_pHUD->ScreenToClient(point)), pMap);
  Send(TEvent::kMouseMove);
  EXPECT_EQ(pManager->GetHoveredWindow(), pMap);
  EXPECT_TRUE(pTooltip->IsShown()) << "the map's tooltip stays over the map";
  EXPECT_EQ(pTooltip->GetText()->GetText(), MGLabels::Get("map_tooltip", ""));
  pTooltip->GetBubble()->SetWindowPos(m_pHUD->ScreenToClient(point).x - 5, m_pHUD->ScreenToClient(point).y - 5);
  Send(TEvent::kMouseDown);
  EXPECT_EQ(pMap->GetMouseState(), TButton::kMouseDown) << "the press went to the map button";
  Send(TEvent::kMouseUp);
  EXPECT_EQ(pMap->GetMouseState(), TButton::kMouseHover);
}

// A script may make reading an undeclared global an error. The tooltip reads "<window>_tooltip" at every pointer
// move and its font as it starts: neither read may raise outside a protected call (Lua would end the program); a
// window without a tooltip hides the bubble.
TEST_F(BottomHUDTest, StrictGlobalsInTheGameScriptLeaveTheTooltipWorking) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  Script()->DoLuaString("tooltip_font = nil "
                        "setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end })");
  str sErrors;
  lw::SetScriptErrorSink([&sErrors](const str& s) { sErrors += s + "\n"; });
  // Undone however the test ends.
  struct Restore {
    TScript* pScript;
    ~Restore() {
      lw::SetScriptErrorSink({});
      pScript->DoLuaString("setmetatable(_G, nil)");
    }
  } restore{Script()};
  MGTooltip tooltip;
  auto* pMap = MGFindChild<TButton>(m_pHUD, "map");
  TWindow* pBare = m_pHUD->GetChildWindow("population_value", 1);
  ASSERT_NE(pMap, nullptr);
  ASSERT_NE(pBare, nullptr);
  EXPECT_TRUE(tooltip.OnHover(pMap, TPoint(5, 5)));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get("map_tooltip", ""));
  EXPECT_TRUE(tooltip.OnHover(pBare, TPoint(5, 5)));
  EXPECT_FALSE(tooltip.IsShown()) << "a window without a tooltip hides the bubble";
  EXPECT_NE(sErrors.find("undeclared tooltip_font"), str::npos) << sErrors;
  EXPECT_NE(sErrors.find("undeclared population_value_tooltip"), str::npos) << sErrors;
}

// A window without a tooltip shows its parent's, looked for level by level up to the HUD: a layout deeper than
// the Lua stack may hold still finds the key at the top.
TEST_F(BottomHUDTest, AVeryDeepWindowFindsItsAncestorsTooltip) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  auto* pMap = MGFindChild<TButton>(m_pHUD, "map");
  ASSERT_NE(pMap, nullptr);
  std::vector<TWindow*> vChain;
  TWindow* pParent = pMap;
  for (int i = 0; i < 9000; ++i) {
    auto* pWindow = new TWindow();
    pWindow->SetName(lw::Format("deep%d", i));
    pWindow->SetWindowSize(40, 20);
    pParent->AdoptChild(pWindow);
    vChain.push_back(pWindow);
    pParent = pWindow;
  }
  MGTooltip tooltip;
  EXPECT_TRUE(tooltip.OnHover(vChain.back(), TPoint(5, 5)));
  EXPECT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get("map_tooltip", ""));
  tooltip.Hide();
  // Taken down from the bottom: a window deletes its children inside its own destructor.
  for (auto it = vChain.rbegin(); it != vChain.rend(); ++it) {
    (*it)->GetParent()->OrphanChild(*it);
    delete *it;
  }
}
