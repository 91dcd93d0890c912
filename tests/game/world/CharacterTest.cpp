// The villager: what its table gives it, its kinds, its competences and pet, its moods, hunger and walks.
#include <cmath>

#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/core/MGTuning.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "tests/game/world/CharacterFixture.h"

namespace {

// Reaches what the villager keeps to itself, as its frame and the pointer set it.
class OpenGnome : public MGGnome {
 public:
  using MGCharacter::m_fMoral;
  using MGCharacter::m_fPreviousMoral;
  using MGCharacter::m_pTakenObject;
  using MGCharacter::m_vDirection;
  const std::map<Animation::AnimationID, AnimData>& Animations() const { return m_mAnimMap; }
};

// An intention of a kind the test names that runs until the test ends: what the villager is busy with.
class BusyWith : public MGAction {
 public:
  explicit BusyWith(ActionType eType) : m_eType(eType) {
    m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIM);
    m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ANIM);
  }
  ActionType GetType() const override { return m_eType; }
  bool IsFinished() override { return false; }

 private:
  ActionType m_eType;
};

TEST(CharacterKindTest, EachKindHoldsWhatItCarriesWhereItsFacingSays) {
  const Animation::AnimationID facings[] = {
      Animation::FACE,      Animation::BACK,       Animation::LEFT,      Animation::RIGHT,
      Animation::FACE_LEFT, Animation::FACE_RIGHT, Animation::BACK_LEFT, Animation::BACK_RIGHT,
      0};
  const TVec2 expected[4][9] = {
      // dryad
      {{0, -30}, {0, -70}, {-30, -45}, {30, -45}, {-20, -35}, {20, -35}, {-20, -60}, {20, -60}, {0, 0}},
      // farfadet
      {{0, -20}, {0, -65}, {-35, -35}, {35, -35}, {-20, -20}, {20, -20}, {-35, -60}, {35, -60}, {0, 0}},
      // gnome
      {{0, -15}, {0, -50}, {-25, -25}, {25, -25}, {-20, -20}, {20, -20}, {-30, -45}, {30, -45}, {0, 0}},
      // pixie
      {{0, -20}, {0, -70}, {-25, -40}, {25, -40}, {-20, -20}, {20, -20}, {-20, -60}, {20, -60}, {0, 0}},
  };
  const MGDryade dryad;
  const MGFarfadet farfadet;
  const MGGnome gnome;
  const MGPixies pixie;
  const MGCharacter* kinds[] = {&dryad, &farfadet, &gnome, &pixie};
  for (int k = 0; k < 4; ++k) {
    for (int f = 0; f < 9; ++f) {
      // The action bits around the facing change nothing.
      EXPECT_EQ(kinds[k]->GetTakenObjectOffset(Animation::CARRY_OBJECT | facings[f]), expected[k][f]) << k << " " << f;
    }
    // BACK wins over FACE, LEFT over RIGHT.
    EXPECT_EQ(kinds[k]->GetTakenObjectOffset(Animation::FACE | Animation::BACK), expected[k][1]);
    EXPECT_EQ(kinds[k]->GetTakenObjectOffset(Animation::LEFT | Animation::RIGHT), expected[k][2]);
  }
  // The kinds' likes, numbers and folders; the pixie's folder is "pixies".
  EXPECT_EQ(dryad.GetTypeName(), "dryade");
  EXPECT_EQ(farfadet.GetTypeName(), "farfadet");
  EXPECT_EQ(gnome.GetTypeName(), "gnome");
  EXPECT_EQ(pixie.GetTypeName(), "pixies");
  const int kinds_values[4][4] = {{3, 1, Competence::NATURE, Competence::EXPLORATION},
                                  {0, 2, Competence::EXPLORATION, Competence::NATURE},
                                  {1, 3, Competence::KNOWLEDGE, Competence::MUSIC},
                                  {2, 0, Competence::MUSIC, Competence::KNOWLEDGE}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(kinds[k]->GetKindIndex(), kinds_values[k][0]);
    EXPECT_EQ(kinds[k]->GetPartnerKindIndex(), kinds_values[k][1]);
    EXPECT_EQ(kinds[k]->GetLikedCompetence(), kinds_values[k][2]);
    EXPECT_EQ(kinds[k]->GetDislikedCompetence(), kinds_values[k][3]);
  }
}

TEST_F(CharacterTest, ATableGivesItsKeysWithTheirDefaultsAndTheSavedWordsForTheFlags) {
  auto pDesc = Describe("{ " + AllLevels(0, 0, 0, 0) + " }");
  EXPECT_EQ(pDesc->m_fMoral, 0.f);
  EXPECT_EQ(pDesc->m_fHunger, 100.f);
  EXPECT_EQ(pDesc->m_fHungerLimit, 20.f);
  EXPECT_EQ(pDesc->m_fFeedCollectTime, 2.f);
  EXPECT_EQ(pDesc->m_fTimeToFirstPercentNature, -1.f);
  ASSERT_NE(pDesc->m_AnimalDesc, nullptr);
  EXPECT_EQ(pDesc->m_AnimalDesc->m_sName, "Animal of Burdock");
  ASSERT_NE(pDesc->m_BrainDesc, nullptr);
  EXPECT_EQ(pDesc->m_BrainDesc->m_sName, "Brain of Burdock");

  // A saved game writes the two flags between quotes: they read back as written.
  const struct {
    const char* sValue;
    bool bExpected;
  } flags[] = {{"true", true}, {"false", false}, {"'true'", true}, {"'false'", false}, {"'no'", true}, {"0", true}};
  for (const auto& f : flags) {
    auto pFlagged = Describe(lw::Format("{ draggable = %s, pickable = %s, %s }", f.sValue, f.sValue,
                                        AllLevels(0, 0, 0, 0).c_str()));
    EXPECT_EQ(pFlagged->m_bDraggable, f.bExpected) << f.sValue;
    EXPECT_EQ(pFlagged->m_bPickable, f.bExpected) << f.sValue;
  }
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(CharacterTest, AMissingCompetenceOrAShortLevelTableIsReportedAndLeavesNoHole) {
  auto pDesc = Describe("{ metiers = { nature = { level = 2, gauge = 5 }, music = { level = 9 } } }");
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 2) << ReadLog();
  EXPECT_NE(ReadLog().find("iterComp != pCDesc->m_mCompetencesTree.end()"), str::npos);
  ASSERT_EQ(pDesc->m_mCompetencesTree.size(), 4u);
  EXPECT_EQ(pDesc->m_mCompetencesTree[Competence::NATURE].m_iLevel, 2);
  EXPECT_EQ(pDesc->m_mCompetencesTree[Competence::NATURE].m_fGauge, 5.f);
  EXPECT_EQ(pDesc->m_mCompetencesTree[Competence::KNOWLEDGE].m_iLevel, 0);
  // A level beyond mastery is mastery.
  EXPECT_EQ(pDesc->m_mCompetencesTree[Competence::MUSIC].m_iLevel, 4);

  ASSERT_TRUE(Script()->DoLuaString("job_music_level = { 10, 20 }"));
  auto pShort = Describe("{ " + AllLevels(0, 0, 0, 0) + " }");
  EXPECT_NE(ReadLog().find("\"iSize == kLevelCount\""), str::npos);
  EXPECT_EQ(pShort->m_mCompetencesTree[Competence::MUSIC].m_vXp, std::vector<float>({10, 20, 0, 0}));
}

TEST_F(CharacterTest, ExperienceRaisesLevelsWithTheSurplusKeptAndThePetFollowsTheBest) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 80, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  // All at 0: nature is the best, and the pet is the jerboa.
  EXPECT_EQ(pGnome->GetBestCompetence(), Competence::NATURE);
  EXPECT_EQ(pGnome->GetAnimal()->GetType(), AnimalType::GERBOISE);

  const struct {
    int eCompetence;
    float fXp;
    int iLevel;
    float fGauge;
    int ePet;
  } steps[] = {
      {Competence::MUSIC, 9.f, 0, 9.f, AnimalType::GERBOISE},
      {Competence::MUSIC, 1.f, 0, 10.f, AnimalType::GERBOISE},     // equal to the level's 10: no level yet
      {Competence::MUSIC, 22.f, 2, 2.f, AnimalType::ROUGE_GORGE},  // 32 - 10 - 20: two levels at once
      {Competence::EXPLORATION, 31.f, 2, 1.f, AnimalType::HERMINE},  // a tie goes to the earlier competence
      {Competence::KNOWLEDGE, 95.f, 3, 35.f, AnimalType::CASTOR},
      {Competence::MUSIC, 1000.f, 4, 932.f, AnimalType::ROUGE_GORGE},  // mastered: the surplus stays
      {Competence::MUSIC, 5.f, 4, 932.f, AnimalType::ROUGE_GORGE},     // and no more is taken
  };
  for (const auto& s : steps) {
    pGnome->IncreaseCompetence(s.eCompetence, s.fXp);
    EXPECT_EQ(pGnome->GetCompetenceLevel(s.eCompetence), s.iLevel) << s.eCompetence << " +" << s.fXp;
    EXPECT_FLOAT_EQ(pGnome->GetCompetenceGauge(s.eCompetence), s.fGauge) << s.eCompetence << " +" << s.fXp;
    EXPECT_EQ(pGnome->GetAnimal()->GetType(), s.ePet) << s.eCompetence << " +" << s.fXp;
  }
  EXPECT_EQ(pGnome->GetCompetencePercent(Competence::MUSIC), 100);
  EXPECT_EQ(pGnome->GetLevelledCompetence(), Competence::MUSIC);

  // The four mastered: the chimera.
  for (int c : {Competence::NATURE, Competence::EXPLORATION, Competence::KNOWLEDGE})
    pGnome->IncreaseCompetence(c, 1000.f);
  EXPECT_TRUE(pGnome->AreAllCompetencesMastered());
  EXPECT_EQ(pGnome->GetAnimal()->GetType(), AnimalType::CHIMERE);
  EXPECT_TRUE(Game().m_bChimeraFound);
}

TEST_F(CharacterTest, TheProgressShownWaitsForTheFirstPercentAndNeverDividesByZero) {
  ASSERT_TRUE(Script()->DoLuaString("job_nature_level = { 0, 20, 30, 40 }"));
  OpenGnome* pGnome = MakeVillager<OpenGnome>(
      "{ moral = 80, timetofirstpercentexploration = 0, timetofirstpercentmusic = 5, " + AllLevels(0, 0, 0, 0) +
      " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  // The delays: absent is the level's 20 s, written ones stay.
  EXPECT_EQ(pGnome->GetTimeToFirstPercent(Competence::KNOWLEDGE), 20.f);
  EXPECT_EQ(pGnome->GetTimeToFirstPercent(Competence::EXPLORATION), 0.f);
  EXPECT_EQ(pGnome->GetTimeToFirstPercent(Competence::MUSIC), 5.f);
  const struct {
    int eCompetence;
    float fXp;
    int iPercent;
  } cases[] = {
      {Competence::KNOWLEDGE, 0.f, 0},    // nothing yet, delay running
      {Competence::EXPLORATION, 0.f, 1},  // nothing yet, delay over
      {Competence::KNOWLEDGE, 0.5f, 5},   // 0.5 x 99 / 10 = 4.95: 4, shown 5
      {Competence::MUSIC, 9.99f, 99},
      {Competence::NATURE, 0.f, 99},      // a level that needs no experience: all but done
  };
  for (const auto& c : cases) {
    pGnome->IncreaseCompetence(c.eCompetence, c.fXp);
    EXPECT_EQ(pGnome->GetCompetencePercent(c.eCompetence), c.iPercent) << c.eCompetence;
  }
}

TEST_F(CharacterTest, WorkGoesWithTheLevelTheLikesAndTheMoodWithAFloor) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 10, " + AllLevels(1, 0, 2, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  // Levels give factors 1 + level; the gnome likes knowledge (x2) and dislikes music (x0.5).
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::NONE, false), 0.2f);
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::NONE, true), 1.9f);
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::NATURE, false), 2.f * 0.2f);
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::KNOWLEDGE, false), 3.f * 2.f * 0.2f);
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::MUSIC, false), 1.f * 0.5f * 0.2f);
  pGnome->SetMoral(60.f);
  EXPECT_FLOAT_EQ(pGnome->GetWorkEfficiency(Competence::NONE, false), 0.6f);
  EXPECT_FLOAT_EQ(pGnome->GetXpRatio(), 1.2f);
  EXPECT_FLOAT_EQ(pGnome->GetSpiritResistance(), 1.f);
  EXPECT_FLOAT_EQ(pGnome->GetMoralGainRatio(), 1.f);
  EXPECT_FLOAT_EQ(pGnome->GetMusicianInfluencesRadius(0), 10.f);
  EXPECT_FLOAT_EQ(pGnome->GetMusicianInfluencesRadius(5), 0.f);
}

TEST_F(CharacterTest, WaitsFollowTheMoodAgainstTheThresholds) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 80, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  const struct {
    float fMoral;
    Animation::AnimationID eAsked;
    Animation::AnimationID ePlayed;
  } cases[] = {
      {80.f, Animation::WAIT | Animation::FACE, Animation::WAIT_HAPPY},
      {75.f, Animation::WAIT | Animation::FACE, Animation::WAIT | Animation::FACE},
      {40.f, Animation::WAIT | Animation::FACE, Animation::WAIT | Animation::FACE},
      {39.9f, Animation::WAIT | Animation::FACE, Animation::WAIT_SAD},
      {10.f, Animation::WAIT_HAPPY, Animation::WAIT_SAD},
      {90.f, Animation::WAIT_SAD, Animation::WAIT_HAPPY},
      {90.f, Animation::WALK | Animation::LEFT, Animation::WALK | Animation::LEFT},
      {10.f, Animation::WAIT_ANIM, Animation::WAIT_ANIM},
  };
  for (const auto& c : cases) {
    pGnome->m_fMoral = c.fMoral;
    ASSERT_EQ(pGnome->SetAnim(c.eAsked, true), 0);
    EXPECT_EQ(pGnome->GetCurrentAnim(), c.ePlayed) << c.fMoral << " " << c.eAsked;
  }
}

TEST_F(CharacterTest, ARisingMoodShowsItsEmoticonOnceOnItsWayUp) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 20, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  const struct {
    float fFrom;
    float fTo;
    const char* sShown;
  } cases[] = {
      {20.f, 41.f, "emote/happy.png"},       {20.f, 76.f, "emote/very_happy.png"},
      {50.f, 76.f, "emote/very_happy.png"},  {50.f, 75.f, ""},  // the threshold itself is not above it
      {80.f, 90.f, ""},                      {50.f, 20.f, ""},   // a falling mood says nothing here
      {20.f, 40.f, ""},
  };
  for (const auto& c : cases) {
    pGnome->GetEmoticon().Stop();
    pGnome->m_fMoral = c.fTo;
    pGnome->m_fPreviousMoral = c.fFrom;
    ASSERT_EQ(pGnome->Update(0.f), 0);
    EXPECT_EQ(pGnome->GetEmoticon().GetCurrentEmoticon().m_sImageFileName, c.sShown) << c.fFrom << "->" << c.fTo;
  }
}

TEST_F(CharacterTest, MoralAndHungerMoveWithTheGameFactors) {
  MGTuning* pTuning = MGTuning::Get();
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 100, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  pTuning->m_fHungerDecrease = 2.f;
  // "moral_hunger_decrease" and "moral_decrease" come with the game's record.
  ASSERT_TRUE(Script()->DoLuaString("gRecord = { moral_hunger_decrease = 10, moral_decrease = 1 }"));
  std::unique_ptr<TLuaTable> pRecord(Script()->GetGlobalTable("gRecord"));
  ASSERT_EQ(pTuning->Load(pRecord.get(), "moral_hunger_decrease", "moral_hunger_decrease"), 0);
  ASSERT_EQ(pTuning->Load(pRecord.get(), "moral_decrease", "moral_decrease"), 0);

  // At moral 100 the idle villager loses exactly the hunger decrease, and the moral its decrease.
  ASSERT_EQ(pGnome->Update(1000.f), 0);
  EXPECT_FLOAT_EQ(pGnome->GetMoral(), 99.f);
  EXPECT_NEAR(pGnome->GetHunger(), 100.f - 2.f - 0.01f * 10.f, 1e-4);
  // At moral 0 the whole moral hunger decrease is added; the moral stops at 0.
  pGnome->SetMoral(0.5f);
  const float fBefore = pGnome->GetHunger();
  ASSERT_EQ(pGnome->Update(1000.f), 0);
  EXPECT_EQ(pGnome->GetMoral(), 0.f);
  EXPECT_NEAR(pGnome->GetHunger(), fBefore - 2.f - 10.f, 1e-4);
  // Carried by the pointer, the same; never below 0.
  pGnome->m_bDragging = true;
  ASSERT_EQ(pGnome->Update(100000.f), 0);
  EXPECT_EQ(pGnome->GetHunger(), 0.f);
  // The setters clamp, and refuse what is not a number.
  pGnome->SetMoral(-5.f);
  EXPECT_EQ(pGnome->GetMoral(), 0.f);
  pGnome->SetMoral(250.f);
  EXPECT_EQ(pGnome->GetMoral(), 100.f);
  pGnome->SetMoral(std::nanf(""));
  EXPECT_EQ(pGnome->GetMoral(), 100.f);
  pGnome->SetHunger(503.f);
  EXPECT_EQ(pGnome->GetHunger(), 503.f);
}

// Hunger falls faster at work by the working factor, which scales the hunger decrease and not the part the missing
// moral adds; an idle or carried villager loses at the plain rate; a meal loses nothing.
TEST_F(CharacterTest, HungerFallsFasterAtWorkAndNotAtAllWhileEating) {
  MGTuning* pTuning = MGTuning::Get();
  pTuning->m_fHungerDecrease = 2.f;
  pTuning->m_fHungerDecreaseWorkingFactor = 3.f;
  pTuning->m_fMoralHungerDecrease = 10.f;
  const ActionType kIdle = static_cast<ActionType>(-1);
  struct Case {
    const char* sWhat;
    ActionType eDoing;  // kIdle: nothing
    bool bDragged;
    float fMoral;
    float fHunger;
    float fLost;  // in one second
  } cases[] = {
      {"idle", kIdle, false, 100.f, 80.f, 2.f},
      {"idle and sad", kIdle, false, 50.f, 80.f, 7.f},
      {"gathering", ActionType::GATHER, false, 100.f, 80.f, 6.f},
      {"playing an animation", ActionType::ANIM, false, 100.f, 80.f, 6.f},
      {"gathering and sad", ActionType::GATHER, false, 50.f, 80.f, 11.f},
      {"eating", ActionType::EAT, false, 100.f, 80.f, 0.f},
      {"eating and sad", ActionType::EAT, false, 50.f, 80.f, 0.f},
      {"carried from its work", ActionType::GATHER, true, 100.f, 80.f, 2.f},
      {"gathering on an empty stomach", ActionType::GATHER, false, 100.f, 4.f, 4.f},
  };
  for (const Case& c : cases) {
    OpenGnome* pGnome = MakeVillager<OpenGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
    ASSERT_NE(pGnome, nullptr) << c.sWhat << ReadLog();
    if (c.eDoing != kIdle) {
      auto* pAction = new BusyWith(c.eDoing);
      ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pAction, true), 0) << c.sWhat;
      ASSERT_EQ(pGnome->GetBrain()->SetIntention(pAction), 0) << c.sWhat << ReadLog();
    }
    pGnome->m_bDragging = c.bDragged;
    pGnome->SetMoral(c.fMoral);
    pGnome->SetHunger(c.fHunger);
    ASSERT_EQ(pGnome->Update(1000.f), 0) << c.sWhat << ReadLog();
    EXPECT_NEAR(pGnome->GetHunger(), c.fHunger - c.fLost, 1e-4) << c.sWhat;
    // The next case's villager takes its name.
    HX2DObjectManager::UnRegisterObject(pGnome->GetID());
  }
}

TEST_F(CharacterTest, CarryingSlowsTheWalkAndTurnsItIntoACarryFacingTheWay) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 60, " + AllLevels(0, 2, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  // Walk 100 x the exploration level 2's factor 2.
  EXPECT_FLOAT_EQ(pGnome->GetSpeed(), 200.f);
  MGTuning::Get()->m_fPassiveCharacterSpeed = 0.5f;
  EXPECT_FLOAT_EQ(pGnome->GetSpeed(), 100.f);
  pGnome->m_pTakenObject = pGnome->GetAnimal();
  EXPECT_FLOAT_EQ(pGnome->GetSpeed(), 66.f);

  const struct {
    TVec2 vDirection;
    Animation::AnimationID eExpected;
  } cases[] = {
      {{0.f, 1.f}, Animation::CARRY_OBJECT | Animation::FACE},
      {{0.38f, -0.9f}, Animation::CARRY_OBJECT | Animation::BACK},
      {{0.5f, 0.2f}, Animation::CARRY_OBJECT | Animation::RIGHT},
      {{-0.6f, 0.6f}, Animation::CARRY_OBJECT | Animation::FACE_LEFT},
      {{0.6f, -0.6f}, Animation::CARRY_OBJECT | Animation::BACK_RIGHT},
  };
  for (const auto& c : cases) {
    pGnome->m_vDirection = c.vDirection;
    ASSERT_EQ(pGnome->UpdateAnim(), 0);
    EXPECT_EQ(pGnome->GetCurrentAnim(), c.eExpected) << c.vDirection.x << "," << c.vDirection.y;
  }
  // Standing still with it, the villager waits as usual.
  pGnome->SetAnim(Animation::WAIT | Animation::FACE, true);
  pGnome->m_vDirection = TVec2();
  ASSERT_EQ(pGnome->UpdateAnim(), 0);
  EXPECT_EQ(pGnome->GetCurrentAnim() & Animation::CARRY_OBJECT, 0u);
}

TEST_F(CharacterTest, AKindRegistersItsAnimationsFromItsOwnFolder) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ moral = 60, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr) << ReadLog();
  EXPECT_EQ(pGnome->Animations().size(), 103u);
  EXPECT_EQ(pGnome->Animations().at(Animation::WALK | Animation::FACE_RIGHT).GetCurrentFile(),
            "anim/characters/gnome/gnomewalkfaceleft.xml");
  EXPECT_EQ(pGnome->Animations().at(Animation::DEPOSIT | Animation::FACE_LEFT).GetCurrentFile(),
            "anim/characters/gnome/gnomecollectfaceleft.xml");
  EXPECT_EQ(pGnome->Animations().at(Animation::LAUGH | Animation::BACK).GetCurrentFile(),
            "anim/characters/gnome/gnomewaitlaughtback.xml");
  EXPECT_EQ(pGnome->Animations().at(Animation::WAIT_SUCCESS).GetCurrentFile(),
            "anim/characters/gnome/gnomewaitsucessface.xml");
  EXPECT_EQ(pGnome->Animations().count(Animation::WAIT | Animation::BACK), 0u);
  EXPECT_EQ(pGnome->Animations().count(Animation::SOW | Animation::FACE_LEFT), 0u);
}

TEST_F(CharacterTest, ACarriedObjectThatIsNotThereIsReportedAndTheVillagerStaysHalfMade) {
  EXPECT_EQ(MakeVillager<OpenGnome>("{ takenobject = 'nothing here', " + AllLevels(0, 0, 0, 0) + " }"), nullptr);
  EXPECT_NE(ReadLog().find("\"m_pTakenObject != NULL\""), str::npos) << ReadLog();
  // Registered before the failing step, it stays in the registry.
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER), 1u);
}

// A tree plot of the village, as far as the villagers see it.
class Plot : public HX2DRenderableObject {
 public:
  explicit Plot(int iIndex) {
    m_ObjectID = static_cast<ObjectID>((Class::MG_TREE_POPULATION << 8) | iIndex);
    m_sName = "Plot_" + std::to_string(iIndex);
  }
};

TEST_F(CharacterTest, EachVillagerBeyondTheStartClearsATreePlotInIdOrder) {
  Game().m_iStartCharacterNumber = 2;
  // Registered out of order: the plots go by id.
  for (int i : {3, 0, 2, 1}) ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(new Plot(i)), 0);
  auto visible = [] {
    std::vector<bool> v;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_TREE_POPULATION))
      v.push_back(static_cast<HX2DRenderableObject*>(entry.second)->IsVisible());
    return v;
  };
  const char* names[] = {"Burdock", "Pebble", "Tinker", "Mossy"};
  const std::vector<bool> expected[] = {
      {true, true, true, true}, {true, true, true, true}, {false, true, true, true}, {false, false, true, true}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(MakeVillager("{ " + AllLevels(0, 0, 0, 0) + " }", names[i]), nullptr) << ReadLog();
    EXPECT_EQ(visible(), expected[i]) << i + 1 << " villagers";
  }
}

namespace {
// A pet whose own table can be read.
struct InspectablePet : MGAnimal {
  InspectablePet() : MGAnimal(nullptr) {}
  const AnimMap& Table() const { return m_mAnimMap; }
};

// The animations and their files and scripts, as text, for comparing tables.
std::vector<str> DescribeTable(const MGAnimal::AnimMap& table) {
  std::vector<str> v;
  for (const auto& entry : table) {
    str s = std::to_string(entry.first) + " " + entry.second.m_sScriptName + " " + entry.second.GetCurrentFile();
    for (const str& sFile : entry.second.m_sAnimationNames) s += " " + sFile;
    v.push_back(s);
  }
  return v;
}
} // namespace

TEST_F(CharacterTest, APetTakesTheSetOfItsTypeAndOnlyThose) {
  InspectablePet pet;
  const struct {
    int eType;
    size_t uAnimations;
    bool bWaitBack;
  } types[] = {{AnimalType::GERBOISE, 11, true},  {AnimalType::ROUGE_GORGE, 10, false}, {AnimalType::CASTOR, 10, false},
               {AnimalType::HERMINE, 11, true},
               {AnimalType::CHIMERE, 10, false},
               {AnimalType::SPIRIT_PET, 10, false}};
  for (const auto& t : types) {
    ASSERT_EQ(pet.SetType(t.eType), 0);
    EXPECT_EQ(pet.GetType(), t.eType);
    EXPECT_EQ(pet.GetCurrentAnim(), Animation::WAIT | Animation::FACE);
    EXPECT_EQ(MGAnimal::GetAnimalMap().at(t.eType).size(), t.uAnimations);
    EXPECT_EQ(MGAnimal::GetAnimalMap().at(t.eType).count(Animation::WAIT | Animation::BACK), t.bWaitBack ? 1u : 0u);
    // The pet's table is taken over in place from type to type: exactly that type's, nothing of the one before.
    EXPECT_EQ(DescribeTable(pet.Table()), DescribeTable(MGAnimal::GetAnimalMap().at(t.eType))) << t.eType;
  }
  // The type it has changes nothing: the animation under way goes on.
  pet.SetAnim(Animation::WALK | Animation::LEFT, true);
  ASSERT_EQ(pet.SetType(AnimalType::SPIRIT_PET), 0);
  EXPECT_EQ(pet.GetCurrentAnim(), Animation::WALK | Animation::LEFT);
  // No type outside 1..6: reported, and the pet stays as it was.
  for (int eType : {0, 7, -1}) {
    EXPECT_EQ(pet.SetType(eType), 1) << eType;
    EXPECT_EQ(pet.GetType(), AnimalType::SPIRIT_PET);
  }
  EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), 3);
  // The sets are made once per game: a second making finds them made.
  EXPECT_EQ(MGAnimal::CreateAnimMap(), 1);
  EXPECT_EQ(ErrorCount(ERROR_KEY_PRESENT), 1);
}

TEST_F(CharacterTest, ADroppedVillagerStandsFortyUnitsTowardWhereItCameFrom) {
  OpenGnome* pTarget = MakeVillager<OpenGnome>("{ positionX = 100, positionY = 100, " + AllLevels(0, 0, 0, 0) + " }");
  OpenGnome* pDropped = MakeVillager<OpenGnome>("{ " + AllLevels(0, 0, 0, 0) + " }", "Pebble");
  ASSERT_NE(pTarget, nullptr);
  ASSERT_NE(pDropped, nullptr);
  const struct {
    TVec2 vFrom;
    TVec2 vExpected;
  } cases[] = {
      {{100.f, 0.f}, {100.f, 60.f}},
      {{130.f, 140.f}, {124.f, 132.f}},
      {{100.f, 100.f}, {140.f, 100.f}},  // the same point: still 40 units off, never a NaN
  };
  for (const auto& c : cases) {
    pDropped->SetPosition(c.vFrom, false);
    TVec2 vOut;
    EXPECT_TRUE(pTarget->GetDropPosition(vOut, pDropped));
    EXPECT_NEAR(vOut.x, c.vExpected.x, 1e-4f) << c.vFrom.x << "," << c.vFrom.y;
    EXPECT_NEAR(vOut.y, c.vExpected.y, 1e-4f) << c.vFrom.x << "," << c.vFrom.y;
  }
  // What is no villager changes nothing.
  EXPECT_EQ(pTarget->OnDropInteraction(pTarget->GetAnimal()), 0);
}

} // namespace

namespace {
// The table of any animated object, read as the object reads it when it sets an animation.
struct AnimTable : MGAnimatedObject {
  static const std::map<Animation::AnimationID, AnimData>& Of(const MGAnimatedObject& o) {
    return o.*(&AnimTable::m_mAnimMap);
  }
};

// Every animation of the object set in turn: the record its frames are then read from is the one the table holds
// under the id it plays, and the file shown is that record's; each record's files are walked to the last and the
// record follows. A mismatch is returned as text ("" when none).
str CheckEveryAnimation(MGAnimatedObject& o) {
  str sMismatches;
  const auto& table = AnimTable::Of(o);
  std::vector<Animation::AnimationID> vIds;
  for (const auto& entry : table) vIds.push_back(entry.first);
  for (Animation::AnimationID eAnim : vIds) {
    if (o.SetAnim(eAnim, true) != 0) {
      sMismatches += "set " + std::to_string(eAnim) + "; ";
      continue;
    }
    auto it = table.find(o.GetCurrentAnim());
    if (it == table.end() || o.GetCurrentAnimData() != &it->second) {
      sMismatches += "record " + std::to_string(eAnim) + "; ";
      continue;
    }
    const auto& pTexture = o.GetAnimatedImage()->GetAnimatedSprite()->GetAnimatedTexture();
    if (!pTexture || pTexture->GetName() != it->second.GetCurrentFile())
      sMismatches += "file " + std::to_string(eAnim) + "; ";
  }
  return sMismatches;
}
} // namespace

// The frames an object plays come from the record of its current animation, found once when the animation is set
// and not searched for again each frame: over every animation of the sample's four kinds of villagers and of the
// pets of every type (a pet takes its table over from type to type, its records moving), the record read is the
// table's own for the id played, and the shown file is that record's.
TEST_F(CharacterTest, TheRecordPlayedIsTheTablesOwnForEveryAnimationOfTheSample) {
  std::vector<MGCharacter*> vVillagers = {
      MakeVillager<MGGnome, MGGnomeDesc>("{ moral = 60, " + AllLevels(0, 0, 0, 0) + " }", "Burdock"),
      MakeVillager<MGDryade, MGDryadeDesc>("{ moral = 60, " + AllLevels(0, 0, 0, 0) + " }", "Fern"),
      MakeVillager<MGFarfadet, MGFarfadetDesc>("{ moral = 60, " + AllLevels(0, 0, 0, 0) + " }", "Flick"),
      MakeVillager<MGPixies, MGPixiesDesc>("{ moral = 60, " + AllLevels(0, 0, 0, 0) + " }", "Dew")};
  for (MGCharacter* pVillager : vVillagers) {
    ASSERT_NE(pVillager, nullptr) << ReadLog();
    EXPECT_GT(AnimTable::Of(*pVillager).size(), 50u) << pVillager->GetName();
    EXPECT_EQ(CheckEveryAnimation(*pVillager), "") << pVillager->GetName();
  }
  MGAnimal* pPet = vVillagers.front()->GetAnimal();
  ASSERT_NE(pPet, nullptr);
  for (int eType : {AnimalType::GERBOISE, AnimalType::ROUGE_GORGE, AnimalType::CASTOR, AnimalType::HERMINE,
                    AnimalType::CHIMERE, AnimalType::SPIRIT_PET, AnimalType::GERBOISE}) {
    ASSERT_EQ(pPet->SetType(eType), 0) << eType;
    const auto& table = AnimTable::Of(*pPet);
    ASSERT_NE(pPet->GetCurrentAnimData(), nullptr) << eType;
    EXPECT_EQ(pPet->GetCurrentAnimData(), &table.at(pPet->GetCurrentAnim())) << eType;
    EXPECT_EQ(CheckEveryAnimation(*pPet), "") << eType;
  }
  EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), 0) << ReadLog();
}
