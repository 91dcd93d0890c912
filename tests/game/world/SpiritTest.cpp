// The enemy spirit as a world object: its flicker, its flight toward what its brain does, its banishment by its
// zone with what it leaves behind, its save, and the villager who protects another from it.
#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGFight.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGFog.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/ai/SpiritFixture.h"

namespace {

// A quest element of the zone, as the zone reads it: its work left.
class ZoneWork : public HX2DObject, public MGIZoneQuestElement {
 public:
  ZoneWork(ObjectID id, float fWorkLeft) : m_fWorkLeft(fWorkLeft) {
    m_sName = "QE_field";
    m_ObjectID = id;
  }
  str GetZone() const override { return "Z_field"; }
  float GetProgressPercent() override { return m_fWorkLeft; }
  float m_fWorkLeft;
};

} // namespace

TEST(SpiritFlickerTest, TheAlphaSwingsBetweenTheLowLimitAndOneOnItsPeriod) {
  struct Case {
    double dTimeMs;
    float fPeriod, fLow, fAlpha;
  };
  const Case cases[] = {
      {0, 2, 0.2f, 1.f},      {1000, 2, 0.2f, 0.2f}, {2000, 2, 0.2f, 1.f},   {500, 2, 0.2f, 0.6f},
      {3000, 2, 0.2f, 0.2f},  {1000, 2, 1.f, 1.f},   {7e9, 2, 0.2f, 1.f},    // a day of real time and more
      {1000, 0, 0.2f, 1.f},   {1000, -1, 0.2f, 1.f},  // no period, no flicker
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MGSpirit::FlickerAlpha(c.dTimeMs, c.fPeriod, c.fLow), c.fAlpha, 1e-4)
        << c.dTimeMs << " ms, period " << c.fPeriod << ", low " << c.fLow;
  }
}

TEST_F(SpiritTest, TheZoneBanishesItsSpiritAndNobodyKeepsALinkToIt) {
  MGZone* pZone = MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  EXPECT_EQ(pZone->GetSpirit(), pSpirit);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  MGPixies* pVictim = MakePixie("Trill", -40, 0, 60.f);
  MGPixies* pMusician = MakePixie("Lark", 30, 0);
  MGPixies* pProtected = MakePixie("Chime", 100, 100);
  // A musician fights the spirit; another villager's protector is that musician; the victim is attacked.
  ASSERT_EQ(pSpirit->OnDropInteraction(pMusician), 0);
  pProtected->SetProtectingCharacter(pMusician);
  pBrain->SetAttackedCharacter(pVictim);
  const ObjectID spiritID = pSpirit->GetID();
  const ObjectID brainID = pBrain->GetID();
  const ObjectID petID = pSpirit->GetAnimal()->GetID();

  // The zone's last fog goes: it banishes its spirit on its next update.
  ASSERT_TRUE(Script()->DoLuaString("fog_settings = { offset_x = 20, offset_y = 10, speed = 0 }"));
  MGFog* pFog = BuildClassNamed<MGFog>("{ image = '" + WritePicture("cloud", 64, 40) + "', zone = 'Z_field' }",
                                       &MGFog::LoadFromLua);
  ASSERT_NE(pFog, nullptr) << ReadLog();
  auto* pWork = new ZoneWork(HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT), 100.f);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pWork, true), 0);
  ASSERT_EQ(pZone->PostCreate(), 0);
  ASSERT_EQ(pZone->Update(16.f), 0) << ReadLog();
  ASSERT_EQ(HX2DObjectManager::GetObjectByID(spiritID), pSpirit) << "a fog is left";
  pWork->m_fWorkLeft = 0.f;
  ASSERT_EQ(pZone->Update(16.f), 0) << ReadLog();
  ASSERT_FALSE(pFog->IsVisible());
  EXPECT_EQ(pZone->GetSpirit(), nullptr);
  for (ObjectID id : {spiritID, brainID, petID}) EXPECT_EQ(HX2DObjectManager::GetObjectByID(id), nullptr);
  for (MGCharacter* p : {static_cast<MGCharacter*>(pVictim), static_cast<MGCharacter*>(pMusician),
                         static_cast<MGCharacter*>(pProtected)}) {
    EXPECT_EQ(p->GetAttackedSpiritBrain(), nullptr) << p->GetName();
    EXPECT_EQ(p->GetProtectingCharacter(), nullptr) << p->GetName();
    MGSpiritBrain* pAttacker = nullptr;
    EXPECT_FALSE(p->IsAttackedBySpirit(pAttacker)) << p->GetName();
  }
  // Nothing of the spirit plays on: its records of sounds and effects went with it.
  EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pSpirit), 0u);
  EXPECT_EQ(MGSoundBook::Get().GetFXInstances().count(pSpirit), 0u);
  // The villagers' frames after it run as before.
  EXPECT_EQ(HX2DObjectManager::GetInstance()->Update(16.f), 0) << ReadLog();
  // Registered without the registry's update, the quest element is the test's own to free.
  EXPECT_EQ(HX2DObjectManager::UnRegisterObject(pWork->GetID()), 0);
}

TEST_F(SpiritTest, KillSoundsStopsTheDroneAndOnlyTheOtherSoundsThatPlay) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  TSoundRef pDrone;
  ASSERT_EQ(MGSoundBook::Get().GetSoundByName("sounds/pnj/spirit/spirit.ogg", SoundGroup::SFX, pDrone), 0) << ReadLog();
  EXPECT_TRUE(MGSoundBook::Get().HasSoundInstance(pSpirit, pDrone));
  const int iErrors = ErrorCount(8) + ErrorCount(12) + ErrorCount(20);
  ASSERT_EQ(pSpirit->KillSounds(), 0) << ReadLog();
  EXPECT_FALSE(MGSoundBook::Get().HasSoundInstance(pSpirit, pDrone));
  ASSERT_EQ(pSpirit->GetBrain()->PlayGoAwaySound(), 0) << ReadLog();
  ASSERT_EQ(pSpirit->KillSounds(), 0) << ReadLog();
  EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pSpirit), 0u);
  EXPECT_EQ(ErrorCount(8) + ErrorCount(12) + ErrorCount(20), iErrors) << ReadLog();
}

TEST_F(SpiritTest, OnAnAttackTheSpiritClosesInAtItsSpeedAndHoversAtTheStopDistance) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGPixies* pTrill = MakePixie("Trill", 200, 0, 90.f);
  ASSERT_EQ(pSpirit->Update(200.f), 0) << ReadLog();  // the scan finds Trill
  ASSERT_EQ(pSpirit->Update(0.f), 0) << ReadLog();    // and the spirit goes for it
  MGAttack* pAttack = dynamic_cast<MGAttack*>(pSpirit->GetBrain()->GetCurrentIntention());
  ASSERT_NE(pAttack, nullptr);
  ASSERT_EQ(pAttack->GetTarget(), pTrill);
  const float x0 = pSpirit->GetPosition().x;
  ASSERT_EQ(pSpirit->Update(1000.f), 0) << ReadLog();
  EXPECT_NEAR(pSpirit->GetPosition().x - x0, 100.f, 0.5f);  // 100 per second
  for (int i = 0; i < 30; ++i) ASSERT_EQ(pSpirit->Update(100.f), 0) << ReadLog();
  // It stops within 50 of where Trill stands, one step at most inside.
  EXPECT_LE(200.f - pSpirit->GetPosition().x, 50.f);
  EXPECT_GE(200.f - pSpirit->GetPosition().x, 40.f);
  EXPECT_EQ(pSpirit->GetBrain()->GetCurrentIntention(), pAttack);
}

TEST_F(SpiritTest, ASavedSpiritRunsBackIntoTheSameSpirit) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGPixies* pLark = MakePixie("La\"rk\\", 30, 0);
  ASSERT_NE(pLark, nullptr);
  MGSpirit* pSpirit = MakeSpiritAt(0.333333f, 10, "Z_field", ", power_factor = 1.5");
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  ASSERT_EQ(pSpirit->OnDropInteraction(pLark), 0);
  ErrorCodeID result = -1;
  const str sSaved = SaveToText(*pSpirit, &result);
  ASSERT_EQ(result, 0) << ReadLog();
  EXPECT_NE(sSaved.find("default = false,\n"), str::npos) << sSaved;
  EXPECT_NE(sSaved.find("playing_music_characters = {\n\"La\\\"rk\\\\\",\n},\n"), str::npos) << sSaved;
  EXPECT_NE(sSaved.find("attacking_musician = \"La\\\"rk\\\\\",\n"), str::npos) << sSaved;
  EXPECT_NE(sSaved.find("power_factor = 1.500000,\n"), str::npos) << sSaved;

  HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
  MGSpirit* pBack = MakeSpirit(sSaved);
  ASSERT_NE(pBack, nullptr) << ReadLog();
  EXPECT_EQ(pBack->GetBrain()->GetPlayingMusicCharacters().count(pLark), 1u);
  EXPECT_EQ(pBack->GetBrain()->GetAttackingMusician(), pLark);
  EXPECT_EQ(SaveToText(*pBack, &result), sSaved);
}

TEST_F(SpiritTest, AwayFromTheGameTheDrainTakesTheVictimToItsFloorAndTheSpiritTurnsToTheNextWeakest) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  MGPixies* pTrill = MakePixie("Trill", -40, 0, 60.f);
  MGPixies* pLark = MakePixie("Lark", 40, 0, 80.f);
  ASSERT_EQ(pBrain->Update(200.f), 0) << ReadLog();
  ASSERT_EQ(pBrain->Update(0.f), 0) << ReadLog();
  ASSERT_EQ(pBrain->GetAttackedCharacter(), pTrill);
  // Away, at the nearest distance with the time factor 0.5: 5 x R per second, down to the floor of 40.
  const float fPerSecond = 5.f * pTrill->GetSpiritResistance();
  ASSERT_EQ(pBrain->Simulate(1000.f), 0) << ReadLog();
  EXPECT_NEAR(pTrill->GetMoral(), 60.f - fPerSecond, 1e-3);
  ASSERT_EQ(pBrain->Simulate(3600000.f), 0) << ReadLog();
  EXPECT_FLOAT_EQ(pTrill->GetMoral(), 40.f);
  EXPECT_EQ(pBrain->GetAttackedCharacter(), pLark);
  EXPECT_FLOAT_EQ(pLark->GetMoral(), 80.f);  // not drained in the same step
  EXPECT_NE(dynamic_cast<MGAttack*>(pBrain->GetCurrentIntention()), nullptr);

  // A spirit without power takes no time and changes nothing, whatever the time away.
  pBrain->SetAttackedCharacter(pLark);
  MGSpirit* pWeak = MakeSpirit("name = \"Weak\", zone = \"Z_field\", power_factor = 0");
  ASSERT_NE(pWeak, nullptr);
  pWeak->GetBrain()->SetAttackedCharacter(pLark);
  ASSERT_EQ(pWeak->GetBrain()->Simulate(1e9f), 0);
  EXPECT_FLOAT_EQ(pLark->GetMoral(), 80.f);
}
