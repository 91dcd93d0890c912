// The spirit's mind: the fear gauge it makes a villager show, the drain by distance, its zone scan, its decisions,
// its wander through the zone, the attack and the fight, the scare and the time away.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGFight.h"
#include "game/core/MGTuning.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGEmoticon.h"
#include "tests/game/ai/SpiritFixture.h"

TEST(FearGaugeTest, TheGaugeStartsAtTheBandOfTheMoralThatTheFleeingLimitAllows) {
  struct Case {
    float fMoral, fLimit;
    int iVariant;
  };
  const Case cases[] = {
      {90, 10, 0}, {80.5f, 50, 0},
      {70, 10, 1}, {80, 10, 1},
      {55, 10, 2}, {55, 50, 4},  // the 40..60 band needs a limit below 40, the 20..40 one below 20
      {30, 10, 3}, {30, 30, 4},
      {14.5f, 50, 4}, {14, 50, 5},  // X = (50 + 20) x 0.2 = 14
      {6.1f, 10, 4}, {6, 10, 5}, {5.9f, 10, 5},  // X = 6
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MGCharacter::GetFearGaugeStart(c.fMoral, c.fLimit), c.iVariant)
        << "moral " << c.fMoral << ", limit " << c.fLimit;
  }
}

TEST(FearGaugeTest, TheGaugeStepsOnlyOnTheThresholdsADrainCrosses) {
  struct Case {
    float fMoral, fPrevious, fLimit;
    int iVariant;  // -1: no step
  };
  const Case cases[] = {
      {79, 81, 10, 1},  {59, 61, 10, 2},  {59, 61, 60, -1},  // crossing 60 needs a limit below 60
      {39, 41, 10, 3},  {19, 21, 10, 4},  {19, 21, 20, -1},  {5.9f, 6.1f, 10, 5},
      {61, 62, 10, -1}, {60, 61, 10, -1},  // landing exactly on a threshold crosses nothing
      {50, 70, 10, 2},  // from the first threshold crossed, highest first: 60
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MGCharacter::GetFearGaugeStep(c.fMoral, c.fPrevious, c.fLimit), c.iVariant)
        << c.fPrevious << " -> " << c.fMoral << ", limit " << c.fLimit;
  }
}

TEST_F(SpiritTest, TheDrainFallsOffWithTheDistanceAndNeverGoesNegative) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", 0, 0);
  ASSERT_NE(pLark, nullptr) << ReadLog();
  const float fR = pLark->GetSpiritResistance();
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  // Moral per second: 10 x R at 50 units or nearer, nothing from 250 on, straight in between (curvature 0: the
  // speed is 10 x (250 / a - 1) / (250 / 50 - 1)).
  struct Case {
    float fDistance, fPerSecond;
  };
  const Case cases[] = {{0, 10}, {50, 10}, {100, 3.75f}, {125, 2.5f}, {250, 0}, {600, 0}};
  for (const Case& c : cases) {
    pLark->SetPosition(TVec2(c.fDistance, 0), false);
    EXPECT_NEAR(pBrain->MoralDecrease(pLark, 1000.f, false), c.fPerSecond * fR, 1e-4) << c.fDistance;
  }
}

TEST_F(SpiritTest, AMissingPowerFactorIsTheBrainsOwnOneAndAGivenOneMultipliesTheDrain) {
  MakeZone("Z_field", -400, -300, 400, 300);
  struct Case {
    const char* sKeys;
    float fPower;
  };
  const Case cases[] = {{"", 1.f}, {", power_factor = 2", 2.f}, {", power_factor = 0", 0.f}};
  for (const Case& c : cases) {
    MGSpirit* pSpirit = MakeSpiritAt(0, 0, "Z_field", c.sKeys);
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    EXPECT_FLOAT_EQ(pSpirit->GetBrain()->GetPowerFactor(), c.fPower) << c.sKeys;
    MGPixies* pLark = MakePixie("Lark", 10, 0);
    const float fDrain = pSpirit->GetBrain()->MoralDecrease(pLark, 1000.f, false);
    EXPECT_NEAR(fDrain, 10.f * pLark->GetSpiritResistance() * c.fPower, 1e-4) << c.sKeys;
    EXPECT_GE(fDrain, 0.f);
    HX2DObjectManager::UnRegisterObject(pLark->GetID());
    HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
  }
}

TEST_F(SpiritTest, SettingsThatCannotMakeADrainWarnAndDrainNothing) {
  MakeZone("Z_field", -400, -300, 400, 300);
  const char* settings[] = {
      "attack_min_distance = 0, attack_max_distance = 0",     // all the defaults: 0 / 0
      "attack_min_distance = 100, attack_max_distance = 100", // min = max
      "attack_min_distance = 200, attack_max_distance = 100", // min > max
      "moral_decrease_courbure_factor = 1",                   // (min - k min) = 0
      "moral_decrease_courbure_factor = 3",
  };
  for (const char* sSettings : settings) {
    const int iWarnings = LogCount("drain no moral");
    ASSERT_TRUE(Script()->DoLuaString(str("for k, v in pairs({") + sSettings + "}) do spirit_settings[k] = v end"));
    MGSpirit* pSpirit = MakeSpiritAt(0, 0);
    ASSERT_NE(pSpirit, nullptr) << sSettings << ReadLog();
    EXPECT_EQ(LogCount("drain no moral"), iWarnings + 1) << sSettings;
    MGPixies* pLark = MakePixie("Lark", 10, 0);
    for (float fDistance : {0.f, 50.f, 100.f, 150.f, 1000.f}) {
      pLark->SetPosition(TVec2(fDistance, 0), false);
      EXPECT_EQ(pSpirit->GetBrain()->MoralDecrease(pLark, 1000.f, false), 0.f) << sSettings;
    }
    ASSERT_EQ(pSpirit->GetBrain()->Simulate(60000.f), 0);
    HX2DObjectManager::UnRegisterObject(pLark->GetID());
    HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
    ASSERT_TRUE(Script()->DoLuaString(kSpiritConfig));
  }
}

TEST_F(SpiritTest, WithoutItsSettingsNoSpiritIsBuiltAndNothingOfItStays) {
  MakeZone("Z_field", -400, -300, 400, 300);
  ASSERT_TRUE(Script()->DoLuaString("spirit_settings = nil"));
  EXPECT_EQ(MakeSpiritAt(0, 0), nullptr);
  EXPECT_EQ(ErrorCount(4), 1) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_PNJ), 0u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_SPIRIT_BRAIN), 0u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ANIMAL), 0u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_PET_BRAIN), 0u);
}

namespace {

// Finishes the spirit's walk at once and lets the brain decide the next: the direction it then holds, and where the
// new line starts.
int NextLine(MGSpirit* pSpirit, TVec2& vFrom) {
  MGBrain* pBrain = pSpirit->GetBrain();
  if (MGMove* pMove = dynamic_cast<MGMove*>(pBrain->GetCurrentIntention()))
    pSpirit->SetPosition(pMove->GetDestination(), true);
  vFrom = pSpirit->GetPosition();
  EXPECT_EQ(pBrain->Update(0.f), 0);
  return pSpirit->GetBrain()->GetDirection();
}

} // namespace

TEST_F(SpiritTest, TheWanderTurnsBy45DegreesAndFlipsItsSenseEverySecondLine) {
  // Lines of 40, short enough to keep off the field's edges, where they would be shortened.
  ASSERT_TRUE(Script()->DoLuaString("spirit_settings.distance_straight_line_low = 40 "
                                    "spirit_settings.distance_straight_line_high = 40"));
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  int iDirection = pSpirit->GetBrain()->GetDirection();
  const int expected[] = {45, -45, -45, 45, 45, -45, -45, 45};
  for (int iTurn : expected) {
    TVec2 vFrom;
    const int iNext = NextLine(pSpirit, vFrom);
    EXPECT_EQ(iNext, ((iDirection + iTurn) % 360 + 360) % 360) << ReadLog();
    // The line runs in that direction, shortened only where the field's rectangle would end it.
    MGMove* pMove = dynamic_cast<MGMove*>(pSpirit->GetBrain()->GetCurrentIntention());
    ASSERT_NE(pMove, nullptr);
    const TVec2 vLine = pMove->GetDestination() - vFrom;
    const float a = static_cast<float>(iNext) * 3.14159265f / 180.f;
    EXPECT_NEAR(vLine.x * std::sin(a) - vLine.y * std::cos(a), 0.f, 0.5f);
    EXPECT_GT(vLine.x * std::cos(a) + vLine.y * std::sin(a), 0.f);
    iDirection = iNext;
  }
  EXPECT_EQ(ErrorCount(23), 0) << ReadLog();
}

TEST_F(SpiritTest, ASpiritOutsideItsWanderRectangleHeadsBackAlongTheNearestOfTheEightDirections) {
  MakeZone("Z_field", -400, -300, 400, 300);  // wander rectangle -320..320 x -240..240
  struct Case {
    TVec2 vFrom;
    TVec2 vHeading;
  };
  const Case cases[] = {
      {{-380, 10}, {1, 0}}, {{380, -20}, {-1, 0}}, {{10, -290}, {0, 1}}, {{-380, -280}, {0.7071f, 0.7071f}}};
  for (const Case& c : cases) {
    MGSpirit* pSpirit = MakeSpiritAt(c.vFrom.x, c.vFrom.y);
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    const int iDirection = pSpirit->GetBrain()->GetDirection();
    ASSERT_EQ(pSpirit->GetBrain()->Update(0.f), 0) << ReadLog();
    MGMove* pMove = dynamic_cast<MGMove*>(pSpirit->GetBrain()->GetCurrentIntention());
    ASSERT_NE(pMove, nullptr);
    TVec2 vWay = pMove->GetDestination() - c.vFrom;
    vWay.Normalize();
    EXPECT_NEAR(vWay.x, c.vHeading.x, 0.01f) << c.vFrom.x << ", " << c.vFrom.y;
    EXPECT_NEAR(vWay.y, c.vHeading.y, 0.01f) << c.vFrom.x << ", " << c.vFrom.y;
    EXPECT_EQ(pSpirit->GetBrain()->GetDirection(), iDirection);
    HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
  }
}

TEST_F(SpiritTest, TheScanCountsTheVillagersInTheZoneEvery200MillisecondsButNotTheCarriedOrTheFleeing) {
  MakeZone("Z_field", -200, -200, 200, 200);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", 100, 0);
  MGPixies* pTrill = MakePixie("Trill", 100, 50);
  MGPixies* pOut = MakePixie("Chime", 300, 0);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  pTrill->m_bDragging = true;
  ASSERT_EQ(pBrain->Update(150.f), 0);
  EXPECT_TRUE(pBrain->GetCharacterSet().empty()) << "not yet scanned";
  ASSERT_EQ(pBrain->Update(50.f), 0);
  EXPECT_EQ(pBrain->GetCharacterSet(), MGSpiritBrain::CharacterSet({pLark}));
  pTrill->m_bDragging = false;
  (void)pOut;
  ASSERT_EQ(pBrain->Update(199.f), 0);
  EXPECT_EQ(pBrain->GetCharacterSet().size(), 1u);
  ASSERT_EQ(pBrain->Update(1.f), 0);
  EXPECT_EQ(pBrain->GetCharacterSet(), MGSpiritBrain::CharacterSet({pLark, pTrill}));
}

TEST_F(SpiritTest, AMusicianOutsideTheZoneIsNoChangeAtEveryScan) {
  MakeZone("Z_field", -200, -200, 200, 200);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", 100, 0);
  MGPixies* pChime = MakePixie("Chime", 300, 0);  // playing against the spirit, out of its zone
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  pBrain->GetPlayingMusicCharacters().insert(pChime);
  ASSERT_EQ(pBrain->Update(200.f), 0) << ReadLog();
  EXPECT_EQ(pBrain->GetCharacterSet(), MGSpiritBrain::CharacterSet({pLark, pChime}));
  ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();
  const MGAction* pIntention = pBrain->GetCurrentIntention();
  ASSERT_NE(pIntention, nullptr);
  // Nobody came or went: the next scans keep what the spirit is doing.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pBrain->Update(200.f), 0) << ReadLog();
    EXPECT_EQ(pBrain->GetCurrentIntention(), pIntention) << "scan " << i;
  }
}

TEST_F(SpiritTest, TheSpiritAttacksTheWeakestVillagerAndDrainsItUntilItsFleeingLimitScaresIt) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", 40, 0, 80.f);
  MGPixies* pTrill = MakePixie("Trill", -40, 0, 60.f);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  ASSERT_EQ(pBrain->Update(200.f), 0) << ReadLog();  // the scan, which resets the wander
  ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();    // the decision
  MGAttack* pAttack = dynamic_cast<MGAttack*>(pBrain->GetCurrentIntention());
  ASSERT_NE(pAttack, nullptr);
  EXPECT_EQ(pAttack->GetTarget(), pTrill);
  EXPECT_EQ(pBrain->GetAttackedCharacter(), pTrill);
  EXPECT_FLOAT_EQ(pAttack->GetSquaredAttackDistance(), 2500.f);
  MGSpiritBrain* pAttacker = nullptr;
  EXPECT_TRUE(pTrill->IsAttackedBySpirit(pAttacker));
  EXPECT_EQ(pAttacker, pBrain);
  EXPECT_FALSE(pLark->IsAttackedBySpirit(pAttacker));
  // A new victim starts the wait before the spirit's tip.
  const HX2DTimer* pTip = pBrain->GetTipTimer();
  ASSERT_NE(pTip, nullptr) << ReadLog();
  EXPECT_FALSE(pTip->IsPaused());
  EXPECT_EQ(pTip->GetLength(), MGTuning::Get()->m_fSpiritWaitBeforeTip);
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();

  // 40 units away: 10 x R per second. Trill goes from 60 to its limit of 30.
  const float fPerSecond = 10.f * pTrill->GetSpiritResistance();
  ASSERT_EQ(pBrain->Update(1000.f), 0) << ReadLog();
  EXPECT_NEAR(pTrill->GetMoral(), 60.f - fPerSecond, 1e-3);
  EXPECT_EQ(pTrill->GetEmoticon().GetCurrentEmoticon(), MGEmoticon::Choose("emoticon_fight_spirit", 2));
  for (int i = 0; i < 100 && pBrain->GetCurrentIntention() == pAttack; ++i) ASSERT_EQ(pBrain->Update(100.f), 0);
  EXPECT_LE(pTrill->GetMoral(), 30.f);
  // Scared: it is not hungry at once, and it shows its fear.
  EXPECT_GE(pTrill->GetHunger(), 50.f);
  EXPECT_EQ(pTrill->GetEmoticon().GetCurrentEmoticon(), MGEmoticon::Choose("emoticon_fear", 0));
  EXPECT_NE(pBrain->GetCurrentIntention(), pAttack);

  // A spirit that attacks nobody has no tip to wait for.
  ASSERT_EQ(pBrain->DisableThink(true), 0);
  ASSERT_EQ(pBrain->ResetIntentions(true), 0);
  ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();
  EXPECT_EQ(pBrain->GetAttackedCharacter(), nullptr);
  EXPECT_EQ(pBrain->GetTipTimer(), nullptr);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(SpiritTest, AVillagerDroppedOnTheSpiritLandsAtTheDropDistanceAndPlaysAgainstIt) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  EXPECT_FLOAT_EQ(pSpirit->GetDropDistance(), 45.f);
  MGPixies* pLark = MakePixie("Lark", 0, 0);
  struct Case {
    TVec2 vDropped, vLanding;
  };
  const Case cases[] = {{{100, 0}, {45, 0}}, {{0, -3}, {0, -45}}, {{30, 40}, {27, 36}}, {{0, 0}, {45, 0}}};
  for (const Case& c : cases) {
    pLark->SetPosition(c.vDropped, false);
    TVec2 vOut;
    EXPECT_TRUE(pSpirit->GetDropPosition(vOut, pLark));
    EXPECT_NEAR(vOut.x, c.vLanding.x, 1e-4);
    EXPECT_NEAR(vOut.y, c.vLanding.y, 1e-4);
  }

  ASSERT_EQ(pSpirit->OnDropInteraction(pLark), 0);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  EXPECT_EQ(pBrain->GetAttackingMusician(), pLark);
  EXPECT_EQ(pLark->GetAttackedSpiritBrain(), pBrain);
  EXPECT_EQ(pBrain->GetPlayingMusicCharacters().count(pLark), 1u);

  // Already fought: a second villager only stands where it was dropped.
  pLark->SetPosition(TVec2(15, 0), false);  // within its music's reach of the spirit (20 at level 1)
  ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();
  ASSERT_NE(dynamic_cast<MGFight*>(pBrain->GetCurrentIntention()), nullptr);
  MGPixies* pTrill = MakePixie("Trill", 0, 0);
  ASSERT_EQ(pSpirit->OnDropInteraction(pTrill), 0);
  EXPECT_EQ(pBrain->GetAttackingMusician(), pLark);
  EXPECT_EQ(pTrill->GetAttackedSpiritBrain(), nullptr);
  EXPECT_EQ(pBrain->GetPlayingMusicCharacters().count(pTrill), 0u);
}

// A fight that cannot start (no walk can be planned for it) leaves no musician bound to the spirit.
TEST_F(SpiritTest, AFightThatCannotStartLetsTheMusicianGo) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", 60, 0);
  ASSERT_EQ(pSpirit->OnDropInteraction(pLark), 0);
  pLark->SetPosition(TVec2(15, 0), false);  // within its music's reach of the spirit
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  ASSERT_EQ(pBrain->GetAttackingMusician(), pLark);
  // Without the walkable area no walk is planned: a fight begun in play is refused as it starts.
  Game().m_eGameState = GameState::PLAYING;
  MGGraph::DestroyInstance();
  EXPECT_NE(pBrain->Update(0.f), 0);
  MGGraph::CreateInstance();
  EXPECT_EQ(pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(pBrain->GetAttackingMusician(), nullptr);
  EXPECT_EQ(pLark->GetAttackedSpiritBrain(), nullptr);
}


TEST_F(SpiritTest, TimeAwayDrainsTheAttackedVillagerToItsFloorUnlessTheVillageIsImmune) {
  struct Case {
    bool bImmune;
    float fTrillAfter;
    const char* sAttackedAfter;
  };
  // Without immunity Trill comes down to its floor (40) and the spirit turns to the next weakest, Lark, who is not
  // drained in the same step; an immune village loses nothing while away, as it loses nothing in play.
  const Case cases[] = {{false, 40.f, "Lark"}, {true, 60.f, "Trill"}};
  MakeZone("Z_field", -400, -300, 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bImmune ? "immune" : "not immune");
    MGSpirit* pSpirit = MakeSpiritAt(0, 0);
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    MGPixies* pLark = MakePixie("Lark", 40, 0, 80.f);
    MGPixies* pTrill = MakePixie("Trill", -40, 0, 60.f);
    MGSpiritBrain* pBrain = pSpirit->GetBrain();
    ASSERT_EQ(pBrain->Update(200.f), 0) << ReadLog();
    ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();
    ASSERT_EQ(pBrain->GetAttackedCharacter(), pTrill);

    MGTuning::Get()->m_bSpiritImmunization = c.bImmune;
    ASSERT_EQ(pBrain->Simulate(600000.f), 0) << ReadLog();
    EXPECT_FLOAT_EQ(pTrill->GetMoral(), c.fTrillAfter);
    EXPECT_FLOAT_EQ(pLark->GetMoral(), 80.f);
    ASSERT_NE(pBrain->GetAttackedCharacter(), nullptr);
    EXPECT_EQ(pBrain->GetAttackedCharacter()->GetName(), c.sAttackedAfter);
    EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();

    MGTuning::Get()->m_bSpiritImmunization = false;
    for (HX2DObject* pObject : std::initializer_list<HX2DObject*>{pLark, pTrill, pSpirit})
      HX2DObjectManager::UnRegisterObject(pObject->GetID());
  }
}
TEST_F(SpiritTest, AProtectedVillagerShowsNoFearOfTheSpiritDrainingIt) {
  MGPixies* pLark = MakePixie("Lark", 0, 0, 60.f);
  MGPixies* pTrill = MakePixie("Trill", 10, 0);
  ASSERT_EQ(pLark->SetFightSpiritEmoticon(1.f, 0.f), 0) << ReadLog();
  const auto eFear = pLark->GetEmoticon().GetCurrentEmoticon();
  EXPECT_EQ(eFear, MGEmoticon::Choose("emoticon_fight_spirit", 2)) << "unprotected, it shows its fear";
  MGPixies* pPip = MakePixie("Pip", 0, 50, 60.f);
  pPip->SetProtectingCharacter(pTrill);
  ASSERT_EQ(pPip->SetFightSpiritEmoticon(1.f, 0.f), 0) << ReadLog();
  EXPECT_NE(pPip->GetEmoticon().GetCurrentEmoticon(), eFear);
  pPip->SetProtectingCharacter(nullptr);
}

TEST_F(SpiritTest, AMusicianDroppedOnASecondSpiritLeavesTheFirst) {
  MakeZone("Z_field", -400, -300, 0, 300);
  MakeZone("Z_east", 0, -300, 400, 300);
  MGSpirit* pFirst = MakeSpiritAt(-200, 0);
  MGSpirit* pSecond = MakeSpirit("name = \"Wisp\", positionX = 200, positionY = 0, zone = \"Z_east\"");
  ASSERT_TRUE(pFirst && pSecond) << ReadLog();
  MGPixies* pLark = MakePixie("Lark", -200, 0);
  ASSERT_EQ(pFirst->OnDropInteraction(pLark), 0);
  ASSERT_EQ(pFirst->GetBrain()->GetAttackingMusician(), pLark);
  pLark->SetPosition(TVec2(200, 0), false);
  ASSERT_EQ(pSecond->OnDropInteraction(pLark), 0);
  EXPECT_EQ(pLark->GetAttackedSpiritBrain(), pSecond->GetBrain());
  EXPECT_EQ(pSecond->GetBrain()->GetAttackingMusician(), pLark);
  EXPECT_EQ(pFirst->GetBrain()->GetAttackingMusician(), nullptr);
  EXPECT_EQ(pFirst->GetBrain()->GetPlayingMusicCharacters().count(pLark), 0u);
}


namespace {

// A second field, an island no path joins to the first: map x 1200..1999, y -300..299.
void AddIsland() {
  const str sXml = "<root><graph><sommet id=\"1\">" + SpiritTestEdges() + "</sommet></graph></root>";
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseString(sXml, doc));
  TXmlNode graph = doc.GetChild("root").GetChild("graph");
  ASSERT_EQ(MGGraph::GetInstance()->AddPaths(&graph, TPoint(2, 0)), 0);
}

// Frames of the spirit's own update: how far it got from where it started, how far it flew in all, and how many
// walks it began.
struct Flight {
  float fFarthest = 0.f;
  float fFlown = 0.f;
  int iWalks = 0;
};
Flight Fly(MGSpirit* pSpirit, int iFrames) {
  Flight flight;
  const TVec2 vStart = pSpirit->GetPosition();
  const MGAction* pLast = nullptr;
  for (int i = 0; i < iFrames; ++i) {
    const TVec2 vBefore = pSpirit->GetPosition();
    EXPECT_EQ(pSpirit->Update(100.f), 0);
    flight.fFlown += (pSpirit->GetPosition() - vBefore).Length();
    const MGAction* pNow = pSpirit->GetBrain()->GetCurrentIntention();
    if (pNow && pNow != pLast) ++flight.iWalks;
    pLast = pNow;
    flight.fFarthest = std::max(flight.fFarthest, (pSpirit->GetPosition() - vStart).Length());
  }
  return flight;
}

} // namespace

TEST_F(SpiritTest, ASpiritWhoseWayBackLeadsWhereNoPathGoesWalksAsFarAsItCanAndWandersOn) {
  ASSERT_NO_FATAL_FAILURE(AddIsland());
  // The zone spans both fields and the gap between: the middle of its wander rectangle (1000, 0) lies in the gap,
  // nearest to the far field.
  MakeZone("Z_two_fields", -400, -300, 2400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(-380, 0, "Z_two_fields");
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  const Flight flight = Fly(pSpirit, 300);
  EXPECT_GT(flight.fFarthest, 600.f) << "the spirit stays where it was";
  EXPECT_GT(flight.iWalks, 5);
  EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(pSpirit->GetPosition()));
  EXPECT_LT(pSpirit->GetPosition().x, 400.f) << "it never crossed to the other field";
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(SpiritTest, ASpiritPlacedOffTheWalkableAreaGoesBackOntoItAndWanders) {
  // A zone larger than the field; the spirit starts in it, beyond the field's right edge.
  MakeZone("Z_wide", -400, -300, 800, 300);
  MGSpirit* pSpirit = MakeSpiritAt(600, 0, "Z_wide");
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  ASSERT_FALSE(MGGraph::GetInstance()->IsPositionInThePath(pSpirit->GetPosition()));
  const Flight flight = Fly(pSpirit, 300);
  EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(pSpirit->GetPosition()));
  EXPECT_GT(flight.iWalks, 5);
  EXPECT_GT(flight.fFlown, 1000.f);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}
