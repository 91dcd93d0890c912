#ifndef TESTS_GAME_WORLD_CHARACTERFIXTURE_H
#define TESTS_GAME_WORLD_CHARACTERFIXTURE_H

#include <memory>

#include "game/core/MGTuning.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDryade.h"
#include "game/world/MGFarfadet.h"
#include "game/world/MGGnome.h"
#include "game/world/MGPixies.h"
#include "sdk/script/TLuaTable.h"
#include "tests/game/world/DecorFixture.h"

// What the villagers read of the game's scripts: small, round values, so that the tests can say what they expect.
inline const char* const kVillagerConfig = R"(
  character_walk_speed = 100
  character_flee_speed = 200
  moral_limit_before_fleeing = 30
  moral_limit_time_to_time = 40
  hunger_to_set_after_scared = 50
  liked_job_xp_ratio = 150
  disliked_job_xp_ratio = 50
  fear_gauge_display_distance = 400
  musician_influences_radius = { 10, 20, 30, 40, 50 }
  time_to_first_percent_level = 20
  time_to_display_tuto_visual = 5
  job_nature_level = { 10, 20, 30, 40 }
  job_exploration_level = { 10, 20, 30, 40 }
  job_knowledge_level = { 10, 20, 30, 40 }
  job_music_level = { 10, 20, 30, 40 }
  for i = 0, 4 do
    _G["experience_factor_level_" .. i] = 1 + i
    _G["knowledge_influence_on_xp_gained_level_" .. i] = 1 + i / 10
    _G["exploration_influence_on_spirit_resistance_level_" .. i] = 1 - i / 10
    _G["exploration_influence_on_speed_level_" .. i] = 1 + i / 2
    _G["music_influence_on_moral_gained_level_" .. i] = 1 + i
  end
  liked_job_work_ratio = 200
  disliked_job_work_ratio = 50
  sound_dialogs = { "babble1.ogg", "babble2.ogg" }
  sound_music = { "music.ogg" }
  sound_laugh = "laugh.ogg"
  sound_drag = "drag.ogg"
  sound_drop = "drop.ogg"
  emoticone_happy = { "emote/happy.png" }
  emoticone_very_happy = { "emote/very_happy.png" }
  emoticone_sad = { "emote/sad.png" }
  names_gnome = { "Burdock", "Pebble", "Tinker" }
)";

// A game ready for villagers: the decor's world, the game's tuning factors at 1 or 0 as each test sets them, the
// villagers' configuration, the pets' animation sets, and the mood thresholds 40 and 75.
class CharacterTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    // The emoticons' display as the game configures it; the villagers' own values after it.
    ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
    ASSERT_TRUE(Script()->DoLuaString(kVillagerConfig));
    ASSERT_EQ(MGAnimal::CreateAnimMap(), 0);
    MGTuning* pTuning = MGTuning::Get();
    pTuning->AddMoralThreshold(40.f);
    pTuning->AddMoralThreshold(75.f);
    for (float MGTuningData::*pfFactor :
         {&MGTuningData::m_fPassiveMoral, &MGTuningData::m_fPassiveMoralEvent, &MGTuningData::m_fPassiveMoralCollec,
          &MGTuningData::m_fPassiveCharacterSpeed, &MGTuningData::m_fPassiveCharacterSpeedEvent,
          &MGTuningData::m_fPassiveSpeedCollec})
      pTuning->*pfFactor = 1.f;
    pTuning->m_fPassiveMoral = 0.f;
  }
  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    MGAnimal::ClearAnimMap();
    DecorTest::TearDown();
  }

  // A description filled from the table as the Character constructor fills it, named and numbered.
  template <class TDesc = MGGnomeDesc>
  std::unique_ptr<TDesc> Describe(const str& sLua, const str& sName = "Burdock") {
    std::unique_ptr<TLuaTable> pTable = Table(sLua);
    auto pDesc = std::make_unique<TDesc>();
    HX2DObject::LoadFromLua(pTable.get(), pDesc.get(), sName, HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER));
    EXPECT_EQ(MGCharacter::LoadFromLua(pTable.get(), pDesc.get()), 0);
    return pDesc;
  }

  // A villager of the kind built and created from the table, or null when its Create failed.
  template <class TCharacter = MGGnome, class TDesc = MGGnomeDesc>
  TCharacter* MakeVillager(const str& sLua, const str& sName = "Burdock") {
    std::unique_ptr<TDesc> pDesc = Describe<TDesc>(sLua, sName);
    auto* pCharacter = new TCharacter();
    if (pCharacter->Create(pDesc.get()) != 0) {
      if (HX2DObjectManager::GetObjectByID(pCharacter->GetID()) != pCharacter) delete pCharacter;
      return nullptr;
    }
    return pCharacter;
  }

  static str AllLevels(int n, int e, int k, int m) {
    return lw::Format("metiers = { nature = { level = %d }, exploration = { level = %d }, knowledge = { level = %d }, "
                      "music = { level = %d } }",
                      n, e, k, m);
  }
};

#endif // TESTS_GAME_WORLD_CHARACTERFIXTURE_H
