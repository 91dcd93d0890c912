// The villager: its description and loading, its creation, moral and hunger, competences and the tree plots of
// the village. Its frame is in MGCharacterUpdate.cpp, its sounds in MGCharacterSound.cpp.
#include "game/world/MGCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGTuning.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGEmoticon.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

// Static, so one pair of lists serves all villagers and outlives each of them.
std::vector<TVec2> MGCharacter::sm_vLeftFleePositions;
std::vector<TVec2> MGCharacter::sm_vRightFleePositions;

namespace {

typedef MGCharacterData D;
typedef MGFirstPercentData F;

// The villager's own keys, in the order they are read. "draggable" and "pickable" are read beside the table: a
// saved game writes them as quoted words.
const HX2DField<MGCharacterData> kCharacterFields[] = {
    {"transport_food", &D::m_fTransportFood, 0.f},
    {"moral", &D::m_fMoral, 0.f},
    {"hunger_start", &D::m_fHunger, 100.f},
    {"hunger_limit", &D::m_fHungerLimit, 20.f},
    {"color", &D::m_iColor, 0},
    {"feed_collectTime", &D::m_fFeedCollectTime, 2.f},
    {"feed_gather_factor", &D::m_fFeedGatherFactor, 10.f},
    {"feed_eat_factor", &D::m_fFeedEatFactor, 10.f},
    {"takenobject", &D::m_sTakenObjectName, ""},
    {"attacked_spirit", &D::m_sAttackedSpiritName, ""},
    {"protecting_character", &D::m_sProtectingCharacterName, ""},
};

// The delays default to -1, which Create replaces with the delay of a fresh level. The left time
// and the paused flag mean something only while "firstpercenttimer" is true, and Save writes them
// only then.
const HX2DField<MGFirstPercentData> kFirstPercentFields[] = {
    {"firstpercenttimer", &F::m_bFirstPercentTimer, false},
    {"firstpercentpaused", &F::m_bFirstPercentPaused, false},
    {"firstpercentLeftTime", &F::m_fFirstPercentLeftTime, 0.f},
    {"currentimprovement", &F::m_eCurrentImprovement, 0},
    {"timetofirstpercentnature", &F::m_fTimeToFirstPercentNature, -1.f},
    {"timetofirstpercentmusic", &F::m_fTimeToFirstPercentMusic, -1.f},
    {"timetofirstpercentknowledge", &F::m_fTimeToFirstPercentKnowledge, -1.f},
    {"timetofirstpercentexploration", &F::m_fTimeToFirstPercentExploration, -1.f},
};

// The competences by their "metiers" key and the global table of the experience each level needs, in the order
// the tables are read and a save lists them (whatever order the villager's table used).
struct CompetenceNames {
  int eCompetence;
  const char* sKey;
  const char* sJobTable;
};
// Loading, key lookup and saving walk this table, so a new row reaches all three.
// UpdateBestCompetence keeps its own list, though, and UpdateAnimalType counts on exactly four
// competences, so both would have to change with it.
const CompetenceNames kCompetences[] = {
    {Competence::NATURE, "nature", "job_nature_level"},
    {Competence::EXPLORATION, "exploration", "job_exploration_level"},
    {Competence::KNOWLEDGE, "knowledge", "job_knowledge_level"},
    {Competence::MUSIC, "music", "job_music_level"},
};
// Every level has its experience; a competence is mastered at this level.
const int kLevelCount = 4;
// One reach for each MUSIC level from 0 to 4, hence one more than kLevelCount.
const int kMusicianRadiusCount = 5;

// A tuning number of the script; a missing one, or one that is not a finite number, reads 0 (it would reach
// positions and timers).
float GlobalNumber(std::string_view sName) {
  // Without a script the number reads 0 too, so a villager can still be built then.
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

// A per-level tuning number: sFormat holds one %i. The name is made on the stack: the working villagers read
// these every frame.
float LevelNumber(const char* sFormat, int iLevel) {
  char acName[128];
  const int iLength = std::snprintf(acName, sizeof(acName), sFormat, iLevel);
  // snprintf returns the length the whole name needs, so 128 or more means the name was cut.
  // Looking up the cut name would read another number or none, so the name is then built as a
  // string of full length instead.
  if (iLength < 0 || iLength >= static_cast<int>(sizeof(acName))) return GlobalNumber(lw::Format(sFormat, iLevel));
  return GlobalNumber(std::string_view(acName, static_cast<size_t>(iLength)));
}

// A flag of the villager's table: a Lua boolean, or the words "true" and "false" a saved game writes between
// quotes. Anything else keeps the default.
bool ReadFlag(const TLuaTable* pTable, const char* sKey, bool bDefault) {
  // The wrapper belongs to the caller; holding it here frees it on each of the returns below.
  std::unique_ptr<TLuaObjectWrapper> pValue(pTable->GetField(sKey));
  if (!pValue) return bDefault;
  if (pValue->IsBoolean()) return pValue->AsBoolean();
  if (pValue->IsString()) {
    const str sWord = pValue->AsString();
    if (sWord == "true") return true;
    if (sWord == "false") return false;
  }
  // Reached by numbers and by other words. The comparison is exact, so "True" or "yes" also ends
  // here and gives the default.
  return bDefault;
}

// Replaces a NaN or an infinity from a table before it can spread into positions, gauges and
// experience, where each later sum would keep it.
float FiniteOr(double d, float fDefault) { return std::isfinite(d) ? static_cast<float>(d) : fDefault; }

// NONE tells the caller to skip the entry, so a key that matches no row never makes a competence
// in the tree.
int CompetenceFromKey(const str& sKey) {
  for (const CompetenceNames& names : kCompetences)
    if (sKey == names.sKey) return names.eCompetence;
  return Competence::NONE;
}

// The emoticon of that table shown over the villager for the display time; a failure is reported.
ErrorCodeID StartTimedEmoticon(MGCharacter* pCharacter, const char* sTable) {
  return pCharacter->StartEmoticon(MGEmoticon::Choose(sTable, -1), true, "");
}

void TriggerTutorial(const char* sName) {
  // Does nothing when there is no tutorial. A failure is reported and not returned, so the level
  // gain that triggers it still completes.
  if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback(sName, ""));
}

} // namespace

// ---- Description -------------------------------------------------------------------------------------------

MGCharacterDesc::MGCharacterDesc() = default;

// The description owns both. LoadFromLua makes them with new after deleting the former ones, so a
// description loaded twice leaks neither.
MGCharacterDesc::~MGCharacterDesc() {
  delete m_AnimalDesc;
  delete m_BrainDesc;
}

// Fills the description from a villager's table, base classes first, because the pet and the brain
// further down take the name, the position and the visibility read there. Faults in the competence
// data are reported and patched so that loading goes on, while a null argument or a failing base
// or brain load ends it with an error.
ErrorCodeID MGCharacter::LoadFromLua(TLuaTable* pTable, MGCharacterDesc* pCDesc) {
  HX2D_CHECK(pTable != NULL && pCDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, pCDesc ));
  HX2D_CALL(MGAnimatedObject::LoadFromLua( pTable, pCDesc ));

  HX2DLoadFields(pTable, *pCDesc, kCharacterFields);
  pCDesc->m_bDraggable = ReadFlag(pTable, "draggable", true);
  pCDesc->m_bPickable = ReadFlag(pTable, "pickable", true);

  // The competences the table gives, by their keys; an unknown key says nothing.
  if (std::unique_ptr<TLuaTable> pMetiers{pTable->GetTable("metiers")}) {
    TLuaObjectWrapper* pKey = nullptr;
    while (TLuaObjectWrapper* pEntry = pMetiers->GetNext(&pKey)) {
      // Owned from here on, so the continue for an unknown key frees it as well.
      std::unique_ptr<TLuaObjectWrapper> pValue(pEntry);
      const int eCompetence = CompetenceFromKey(pKey->AsString());
      if (eCompetence == Competence::NONE) continue;
      CompetenceInfo& info = pCDesc->m_mCompetencesTree[eCompetence];
      TLuaTable entry(*pValue);
      // Stored as read; the loop over kCompetences below brings it into the range 0 to 4.
      info.m_iLevel = lw::ClampToInt(entry.GetNumber("level", 0.0));
      info.m_fGauge = FiniteOr(entry.GetNumber("gauge", 0.0), 0.f);
    }
  }

  // Every competence gets its four levels' experience. A competence the table lacks, or a level table that is
  // not four numbers long, is reported; the villager still gets the competence (at level 0) and every level an
  // experience (0 where the table has none), so no later query finds a hole.
  TScript* pScript = GameScript();
  for (const CompetenceNames& names : kCompetences) {
    auto iterComp = pCDesc->m_mCompetencesTree.find(names.eCompetence);
    // The report gives a non-zero result when the condition fails, so one test both tells of the
    // gap and leads to filling it. After it iterComp points to an entry in either case.
    if (HX2D_REPORT_IF(iterComp != pCDesc->m_mCompetencesTree.end(), ERROR_INIT_FAILED) != 0)
      iterComp = pCDesc->m_mCompetencesTree.emplace(names.eCompetence, CompetenceInfo()).first;
    std::unique_ptr<TLuaTable> pLevels(pScript ? pScript->GetGlobalTable(names.sJobTable) : nullptr);
    // A missing table counts as length 0, so it is reported in the same way as one of the wrong
    // length.
    const int iSize = pLevels ? pLevels->GetSize() : 0;
    (void)HX2D_REPORT_IF(iSize == kLevelCount, ERROR_INIT_FAILED);
    CompetenceInfo& info = iterComp->second;
    // Emptied first, so a description loaded a second time holds four values and not eight. Lua
    // counts from 1, so entry 1 lands at index 0. A table of 10, 20 and 30 is reported for its
    // length and gives 10, 20, 30 and 0; a fifth entry would be reported and ignored.
    info.m_vXp.clear();
    for (int i = 1; i <= kLevelCount; ++i)
      info.m_vXp.push_back(pLevels ? FiniteOr(pLevels->GetNumber(i, 0.0), 0.f) : 0.f);
    // A level beyond mastery would never be reached by counting up.
    info.m_iLevel = std::max(0, std::min(info.m_iLevel, kLevelCount));
  }

  // The reach of the villagers' music against spirits, one per MUSIC level: the constructor reads 0 for a level the
  // table lacks.
  std::unique_ptr<TLuaTable> pMusicianRadius(pScript ? pScript->GetGlobalTable("musician_influences_radius") : nullptr);
  (void)HX2D_REPORT_IF(pMusicianRadius != NULL && pMusicianRadius->GetSize() >= kMusicianRadiusCount,
                       ERROR_INIT_FAILED);

  // The pet: beside the villager unless the table says where it stands.
  delete pCDesc->m_AnimalDesc;
  pCDesc->m_AnimalDesc = new MGAnimalDesc();
  MGAnimalDesc* pAnimalDesc = pCDesc->m_AnimalDesc;
  pAnimalDesc->m_sName = lw::Format("Animal of %s", pCDesc->m_sName.c_str());
  pAnimalDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIMAL);
  const TVec2 vOwner = pCDesc->m_vPosition;
  // Each axis falls back on its own: a table that holds only "animal_positionX" = 50 puts the pet
  // at x 50 and at the villager's y. A value that is not finite falls back in the same way.
  pAnimalDesc->m_vPosition.x = FiniteOr(pTable->GetNumber("animal_positionX", vOwner.x), vOwner.x);
  pAnimalDesc->m_vPosition.y = FiniteOr(pTable->GetNumber("animal_positionY", vOwner.y), vOwner.y);
  pAnimalDesc->m_bVisible = pCDesc->m_bVisible;
  // No key of the table sets the kind of pet; UpdateAnimalType works it out from the competences.
  pAnimalDesc->m_eType = AnimalType::NONE;
  pAnimalDesc->m_BrainDesc->NameAfter(pAnimalDesc->m_sName, Class::MG_PET_BRAIN);

  // The brain reads its own keys from the villager's table.
  delete pCDesc->m_BrainDesc;
  // Handed to the description before it is filled, so if the load below fails the description's
  // destructor still frees it.
  pCDesc->m_BrainDesc = new MGCharacterBrainDesc();
  HX2D_CALL(MGCharacterBrain::LoadFromLua( pTable, pCDesc->m_sName, pCDesc->m_BrainDesc ));

  HX2DLoadFields(pTable, *pCDesc, kFirstPercentFields);
  return 0;
}

// Writes the villager as the table lines that LoadFromLua reads back, and stops with an error at
// the first line that cannot be written. The values are the live ones: links are named from the
// pointers held now and not from the names once loaded, so a link dropped during play does not
// come back with the saved game.
ErrorCodeID MGCharacter::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  // The villager inherits this data, so the field table that loaded it also saves it. Each call
  // names the keys it wants, which lets other lines go in between.
  const MGCharacterData& data = *this;
  if (HX2DSaveFields(pFile, data, kCharacterFields, {"transport_food"}) != 0) return 1;
  // The pet stands where it stood: its position follows the villager's own lines.
  const TVec2 vAnimal = m_pAnimal ? m_pAnimal->GetPosition() : m_vPosition;
  str& sAnimal = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sAnimal, "animal_positionX", vAnimal.x);
  HX2DAppendSaveLine(sAnimal, "animal_positionY", vAnimal.y);
  if (HX2DWriteSaveLine(pFile, sAnimal) != 0) return 1;
  if (HX2DSaveFields(pFile, data, kCharacterFields,
                     {"moral", "hunger_start", "hunger_limit", "color", "feed_collectTime", "feed_gather_factor",
                      "feed_eat_factor"}) != 0) {
    return 1;
  }
  // The links by name, each only while it holds.
  str& sMetiers = HX2DSaveLinesFor(pFile);
  if (m_pTakenObject) HX2DAppendSaveLine(sMetiers, "takenobject", m_pTakenObject->GetName());
  if (m_pAttackedSpiritBrain) HX2DAppendSaveLine(sMetiers, "attacked_spirit", m_pAttackedSpiritBrain->GetName());
  if (m_pProtectingCharacter) {
    HX2DAppendSaveLine(sMetiers, "protecting_character", m_pProtectingCharacter->GetName());
  }
  // The two flags as quoted words, which the villager's table has always held.
  sMetiers.append(m_bDraggable ? "draggable = \"true\",\n" : "draggable = \"false\",\n");
  sMetiers.append(m_bPickable ? "pickable = \"true\",\n" : "pickable = \"false\",\n");

  sMetiers.append("metiers =\n{\n");
  for (const CompetenceNames& names : kCompetences) {
    auto it = m_mCompetencesTree.find(names.eCompetence);
    // A competence the tree lacks is still written, at level 0 and gauge 0, so loading the saved
    // table does not report it as missing.
    const int iLevel = it != m_mCompetencesTree.end() ? it->second.m_iLevel : 0;
    const float fGauge = it != m_mCompetencesTree.end() ? it->second.m_fGauge : 0.f;
    // The braces are written by hand because each competence is a table of its own. NATURE at
    // level 2 with gauge 15 gives nature = { level = 2, gauge = 15 }, spread over several lines,
    // and the loader looks for just these two keys.
    sMetiers.append(names.sKey).append(" =\n{\nlevel = ");
    HX2DAppendSaveValue(sMetiers, iLevel);
    sMetiers.append(",\ngauge = ");
    HX2DAppendSaveValue(sMetiers, fGauge);
    sMetiers.append("\n},\n");
  }
  sMetiers.append("},\n");
  if (HX2DWriteSaveLine(pFile, sMetiers) != 0) return 1;

  // The running timer is an object and not a set of fields, so its state is first copied into this
  // temporary, which the field table can then write. Without a timer the left time and the paused
  // flag are not written, and their defaults apply on loading.
  MGFirstPercentData firstPercent;
  firstPercent.m_bFirstPercentTimer = m_pFirstPercentTimer != nullptr;
  if (m_pFirstPercentTimer) {
    firstPercent.m_fFirstPercentLeftTime = m_pFirstPercentTimer->GetTimeLeft();
    firstPercent.m_bFirstPercentPaused = m_pFirstPercentTimer->IsPaused();
  }
  firstPercent.m_eCurrentImprovement = m_eCurrentImprovement;
  // A delay missing from the table would load as -1 and be replaced with a fresh one, so all four
  // are written to keep the delays this villager has reached.
  firstPercent.m_fTimeToFirstPercentNature = GetFirstPercentDelay(Competence::NATURE);
  firstPercent.m_fTimeToFirstPercentMusic = GetFirstPercentDelay(Competence::MUSIC);
  firstPercent.m_fTimeToFirstPercentKnowledge = GetFirstPercentDelay(Competence::KNOWLEDGE);
  firstPercent.m_fTimeToFirstPercentExploration = GetFirstPercentDelay(Competence::EXPLORATION);
  const bool bWritten =
      m_pFirstPercentTimer
          ? HX2DSaveFields(pFile, firstPercent, kFirstPercentFields,
                           {"firstpercenttimer", "firstpercentLeftTime", "firstpercentpaused"}) == 0
          : HX2DSaveFields(pFile, firstPercent, kFirstPercentFields, {"firstpercenttimer"}) == 0;
  if (!bWritten ||
      HX2DSaveFields(pFile, firstPercent, kFirstPercentFields,
                     {"currentimprovement", "timetofirstpercentnature", "timetofirstpercentmusic",
                      "timetofirstpercentknowledge", "timetofirstpercentexploration"}) != 0) {
    return 1;
  }

  HX2D_CALL(m_pBrain->Save( pFile ));
  return HX2DWriteSaveLine(pFile, "type", GetSaveTypeWord());
}

// ---- Life --------------------------------------------------------------------------------------------------

MGCharacter::MGCharacter() : m_pAnimal(new MGAnimal(this)), m_pBrain(new MGCharacterBrain(this)) {
  // These numbers are read once per villager: a change in the script does not reach villagers
  // already built. The level factors further down, such as those in GetWorkEfficiency, are looked
  // up at each call instead.
  m_fMoveSpeed = GlobalNumber("character_walk_speed");
  m_fMoralLimitBeforeFleeing = GlobalNumber("moral_limit_before_fleeing");
  m_fMoralLimitTimeToTime = GlobalNumber("moral_limit_time_to_time");
  m_fFleeSpeed = GlobalNumber("character_flee_speed");
  m_fHungerToSetAfterScared = GlobalNumber("hunger_to_set_after_scared");
  m_fLikedJobXpRatio = GlobalNumber("liked_job_xp_ratio");
  m_fDislikedJobXpRatio = GlobalNumber("disliked_job_xp_ratio");
  m_fFearGaugeDisplayDistance = GlobalNumber("fear_gauge_display_distance");
  TScript* pScript = GameScript();
  // Lua counts from 1, so entry 1 is the reach at MUSIC level 0 and entry 5 the one at level 4.
  std::unique_ptr<TLuaTable> pRadius(pScript ? pScript->GetGlobalTable("musician_influences_radius") : nullptr);
  // One reach per MUSIC level; a missing one reads 0 (a villager's table reports the short table as it loads).
  for (int i = 0; i < kMusicianRadiusCount; ++i)
    m_afMusicianInfluencesRadius[i] = pRadius ? FiniteOr(pRadius->GetNumber(i + 1, 0.0), 0.f) : 0.f;
  m_fTimeToFirstPercentLevel = GlobalNumber("time_to_first_percent_level");
  m_fTimeToDisplayTutoVisual = GlobalNumber("time_to_display_tuto_visual");
}

// Links from others into this villager are cut first, while it is still whole, and only then are
// its pet, its brain and its timers released. The other order would let a spirit or a protected
// villager reach one that is half gone.
MGCharacter::~MGCharacter() {
  // No spirit keeps fighting, frightening or counting a villager that goes, and nobody keeps it as protector.
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SPIRIT_BRAIN))
    if (MGSpiritBrain* pSpiritBrain = dynamic_cast<MGSpiritBrain*>(entry.second)) pSpiritBrain->ForgetCharacter(this);
  ReleaseProtectedCharacters(this);
  ReleaseOwned(m_pAnimal);
  // Cleared at once, so that code which runs while the brain is released finds no pet instead of a
  // freed one.
  m_pAnimal = nullptr;
  ReleaseOwned(m_pBrain);
  m_pBrain = nullptr;
  // This timer was never registered with the object manager, so a plain delete ends it; it is null
  // if no timer was ever started.
  delete m_pFirstPercentTimer;
  delete m_pTutoVisualTimer;
}

// The manager deletes a registered object when it is unregistered, so such an object must not be
// deleted here as well. The pet and the brain exist from the constructor on but are created later,
// so both cases occur.
void MGCharacter::ReleaseOwned(HX2DObject* pObject) {
  if (!pObject) return;
  // The pointer is compared and not just the id: an object that never got registered may carry an
  // id under which the manager holds another object, and unregistering that id would remove the
  // wrong one.
  if (HX2DObjectManager::GetObjectByID(pObject->GetID()) != pObject) {
    // Never registered (the villager's Create stopped before it): nobody else holds it.
    delete pObject;
    return;
  }
  if (HX2DObjectManager::UnRegisterObject(pObject->GetID()) != 0) {
    // A destructor has no error code to return, so a failure is only logged.
    LogWarningWithID(ERROR_KEY_MISSING, "HX2DObjectManager::UnRegisterObject( pObject->GetID() )", __LINE__, __FILE__);
  }
}

// Creates a villager of one kind: it adds the kind's animations, starts the first one, runs the
// common Create, then sets the portrait. The kinds differ here only in the folder and file prefix,
// the order of the waits and the portrait.
ErrorCodeID MGCharacter::CreateKind(const HX2DObjectDesc* pDesc, const KindInfo& kind) {
  // Each row: the ids that play one file of the kind, in the order they are added.
  struct Row {
    // Ids a row leaves out are zero, and addRow stops at the first zero. The SCARED row fills all
    // eight places and ends with the array, so a row cannot hold more without a larger array.
    Animation::AnimationID aIds[8];
    const char* sSuffix;
  };
  // Both lists of waits hold the same four rows; only the order in which they are added differs.
  static const Row kWaitsDryad[] = {
      {{Animation::WAIT_HAPPY}, "waithappyface"},
      {{Animation::WAIT_SAD}, "waitsadface"},
      {{Animation::WAIT_ANIM}, "waitanim"},
      {{Animation::WAIT_SUCCESS}, "waitsucessface"},
  };
  static const Row kWaitsOthers[] = {
      {{Animation::WAIT_ANIM}, "waitanim"},
      {{Animation::WAIT_SUCCESS}, "waitsucessface"},
      {{Animation::WAIT_HAPPY}, "waithappyface"},
      {{Animation::WAIT_SAD}, "waitsadface"},
  };
  // A suffix goes into the file name exactly as spelled, so it has to match the asset letter for
  // letter. Left and right share one file, drawn for the left. Some actions borrow the files of
  // others: DEPOSIT plays the collect files, and the social actions play the inspect or the music
  // files.
  static const Row kRows[] = {
      {{Animation::WALK | Animation::RIGHT, Animation::WALK | Animation::LEFT}, "walkleft"},
      {{Animation::WALK | Animation::FACE}, "walkface"},
      {{Animation::WALK | Animation::BACK}, "walkback"},
      {{Animation::WALK | Animation::FACE_LEFT, Animation::WALK | Animation::FACE_RIGHT}, "walkfaceleft"},
      {{Animation::WALK | Animation::BACK_LEFT, Animation::WALK | Animation::BACK_RIGHT}, "walkbackleft"},
      {{Animation::IMPOSSIBLE_ACTION}, "impossibleaction"},
      {{Animation::BUILD | Animation::FACE_RIGHT, Animation::BUILD | Animation::FACE_LEFT}, "buildfaceleft"},
      {{Animation::BUILD | Animation::BACK_LEFT, Animation::BUILD | Animation::BACK_RIGHT}, "buildbackleft"},
      {{Animation::DANCE}, "danceface"},
      {{Animation::FLEE | Animation::FACE}, "fleeface"},
      {{Animation::FLEE | Animation::BACK}, "fleeback"},
      {{Animation::FLEE | Animation::LEFT, Animation::FLEE | Animation::RIGHT}, "fleeleft"},
      {{Animation::FLEE | Animation::FACE_LEFT, Animation::FLEE | Animation::FACE_RIGHT}, "fleefaceleft"},
      {{Animation::FLEE | Animation::BACK_LEFT, Animation::FLEE | Animation::BACK_RIGHT}, "fleebackleft"},
      {{Animation::COLLECT | Animation::BACK_LEFT, Animation::COLLECT | Animation::BACK_RIGHT}, "collectbackleft"},
      {{Animation::COLLECT | Animation::FACE_LEFT, Animation::COLLECT | Animation::FACE_RIGHT}, "collectfaceleft"},
      {{Animation::DEPOSIT | Animation::BACK_LEFT, Animation::DEPOSIT | Animation::BACK_RIGHT}, "collectbackleft"},
      {{Animation::DEPOSIT | Animation::FACE_LEFT, Animation::DEPOSIT | Animation::FACE_RIGHT}, "collectfaceleft"},
      {{Animation::ON_DRAG}, "ondragface"},
      {{Animation::DRAGGED}, "draggedface"},
      {{Animation::ON_DROP}, "dropface"},
      {{Animation::INSPECT | Animation::BACK_LEFT, Animation::INSPECT | Animation::BACK_RIGHT}, "inspectbackleft"},
      {{Animation::INSPECT | Animation::FACE_LEFT, Animation::INSPECT | Animation::FACE_RIGHT}, "inspectfaceleft"},
      {{Animation::MUSIC | Animation::BACK_LEFT, Animation::MUSIC | Animation::BACK_RIGHT,
        Animation::MUSIC | Animation::FACE_LEFT, Animation::MUSIC | Animation::FACE_RIGHT},
       "playmusicface"},
      {{Animation::CLEAN | Animation::BACK_LEFT, Animation::CLEAN | Animation::BACK_RIGHT}, "cleanbackleft"},
      {{Animation::CLEAN | Animation::FACE_LEFT, Animation::CLEAN | Animation::FACE_RIGHT}, "cleanfaceleft"},
      {{Animation::MUSIC_SOCIAL | Animation::BACK_LEFT, Animation::MUSIC_SOCIAL | Animation::BACK_RIGHT,
        Animation::MUSIC_SOCIAL | Animation::FACE_LEFT, Animation::MUSIC_SOCIAL | Animation::FACE_RIGHT},
       "playmusicface"},
      {{Animation::KNOWLEDGE_SOCIAL | Animation::BACK_LEFT, Animation::KNOWLEDGE_SOCIAL | Animation::BACK_RIGHT},
       "inspectbackleft"},
      {{Animation::KNOWLEDGE_SOCIAL | Animation::FACE_LEFT, Animation::KNOWLEDGE_SOCIAL | Animation::FACE_RIGHT},
       "inspectfaceleft"},
      {{Animation::NATURE_SOCIAL | Animation::BACK_LEFT, Animation::NATURE_SOCIAL | Animation::BACK_RIGHT},
       "inspectbackleft"},
      {{Animation::NATURE_SOCIAL | Animation::FACE_LEFT, Animation::NATURE_SOCIAL | Animation::FACE_RIGHT},
       "inspectfaceleft"},
      {{Animation::EXPLORATION_SOCIAL | Animation::BACK_LEFT, Animation::EXPLORATION_SOCIAL | Animation::BACK_RIGHT},
       "inspectbackleft"},
      {{Animation::EXPLORATION_SOCIAL | Animation::FACE_LEFT, Animation::EXPLORATION_SOCIAL | Animation::FACE_RIGHT},
       "inspectfaceleft"},
      {{Animation::MASTER_SOCIAL | Animation::BACK_LEFT, Animation::MASTER_SOCIAL | Animation::BACK_RIGHT},
       "inspectbackleft"},
      {{Animation::MASTER_SOCIAL | Animation::FACE_LEFT, Animation::MASTER_SOCIAL | Animation::FACE_RIGHT},
       "inspectfaceleft"},
      {{Animation::SCARED | Animation::FACE, Animation::SCARED | Animation::BACK, Animation::SCARED | Animation::LEFT,
        Animation::SCARED | Animation::RIGHT, Animation::SCARED | Animation::FACE_LEFT,
        Animation::SCARED | Animation::FACE_RIGHT, Animation::SCARED | Animation::BACK_LEFT,
        Animation::SCARED | Animation::BACK_RIGHT},
       "scaredface"},
      {{Animation::EAT}, "waiteatface"},
      {{Animation::CARRY_OBJECT | Animation::FACE}, "waitcarryobjectface"},
      {{Animation::CARRY_OBJECT | Animation::BACK}, "waitcarryobjectback"},
      {{Animation::CARRY_OBJECT | Animation::LEFT, Animation::CARRY_OBJECT | Animation::RIGHT}, "waitcarryobjectleft"},
      {{Animation::CARRY_OBJECT | Animation::FACE_LEFT, Animation::CARRY_OBJECT | Animation::FACE_RIGHT},
       "waitcarryobjectfaceleft"},
      {{Animation::CARRY_OBJECT | Animation::BACK_LEFT, Animation::CARRY_OBJECT | Animation::BACK_RIGHT},
       "waitcarryobjectbackleft"},
      {{Animation::TALK | Animation::FACE}, "waittalkface"},
      {{Animation::TALK | Animation::BACK}, "waittalkback"},
      {{Animation::TALK | Animation::LEFT, Animation::TALK | Animation::RIGHT}, "waittalkleft"},
      {{Animation::TALK | Animation::FACE_LEFT, Animation::TALK | Animation::FACE_RIGHT}, "waittalkfaceleft"},
      {{Animation::TALK | Animation::BACK_LEFT, Animation::TALK | Animation::BACK_RIGHT}, "waittalkbackleft"},
      {{Animation::LAUGH | Animation::FACE}, "waitlaughtface"},
      {{Animation::LAUGH | Animation::BACK}, "waitlaughtback"},
      {{Animation::LAUGH | Animation::LEFT, Animation::LAUGH | Animation::RIGHT}, "waitlaughtleft"},
      {{Animation::LAUGH | Animation::FACE_LEFT, Animation::LAUGH | Animation::FACE_RIGHT}, "waitlaughtfaceleft"},
      {{Animation::LAUGH | Animation::BACK_LEFT, Animation::LAUGH | Animation::BACK_RIGHT}, "waitlaughtbackleft"},
  };

  // The kind's name appears twice, as the folder and as the start of the file name: a kind named
  // "abc" finds its left walk in anim/characters/abc/abcwalkleft.xml.
  const str sPrefix = str("anim/characters/") + kind.sTypeName + "/" + kind.sTypeName;
  auto addRow = [&](const Row& row) -> ErrorCodeID {
    const str sFile = sPrefix + row.sSuffix + ".xml";
    for (Animation::AnimationID eAnim : row.aIds) {
      if (eAnim == 0) break;
      // A failure here leaves only the lambda, which is why each call of addRow below tests the
      // result and returns from CreateKind itself.
      HX2D_CALL(AddAnim( sFile, eAnim ));
    }
    return 0;
  };
  // This is the animation SetAnim starts below, so it has to be among those added by then.
  if (addRow(Row{{Animation::WAIT | Animation::FACE}, "waitface"}) != 0) return 1;
  for (const Row& row : kind.bDryadOrder ? kWaitsDryad : kWaitsOthers)
    if (addRow(row) != 0) return 1;
  for (const Row& row : kRows)
    if (addRow(row) != 0) return 1;

  HX2D_OWN_DESC(const MGCharacterDesc, pCDesc, pDesc);
  // Create copies the colour again with the rest of the data; taking it now means it is already in
  // place when the first animation is set.
  m_iColor = pCDesc->m_iColor;
  HX2D_CALL(SetAnim( Animation::WAIT | Animation::FACE ));
  // The qualified name avoids the virtual call. A kind whose own Create leads to this method would
  // otherwise be entered again without end.
  HX2D_CALL(MGCharacter::Create( pDesc ));

  const str sPortrait = kind.sPortrait;
  // Added to the shared asset map first, because the next line looks the texture up there by the
  // same name.
  MGAnimatedObject::m_AnimAssetMap.AddAsset(sPortrait, nullptr, false);
  SetPortrait(MGAnimatedObject::m_AnimAssetMap.GetTexture(sPortrait));
  return 0;
}

// Brings the villager to life from its description, and each step leans on those before it: the
// data is copied before it is clamped, the competences come before the pet's kind, and the timer
// before its pause. Links to a spirit or to a protector are left to PostCreate.
ErrorCodeID MGCharacter::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGCharacterDesc, pCDesc, pDesc);
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  // From here on the manager counts this villager, which UpdateTreePopulation below relies on to
  // include it.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));

  // The selection decal lies under the villager, hidden until it is picked.
  m_pSelectionSprite->SetTexture(MGAnimatedObject::m_AnimAssetMap.GetTexture("anim/ground_character_decal"));
  if (m_pImageInterface && m_pImageInterface->GetSprite()) {
    std::shared_ptr<TSprite> pSprite = m_pImageInterface->GetSprite();
    pSprite->SetLayer(Layer::CHARACTERS);
    pSprite->AddChild(m_pSelectionSprite);
  }
  m_pSelectionSprite->SetLayer(-1);
  m_pSelectionSprite->SetVisible(false);

  // Copies the whole data part of the description in one assignment. It would overwrite anything
  // set earlier in these members, so the clamps and the lookup of the taken object have to follow
  // it.
  static_cast<MGCharacterData&>(*this) = *pCDesc;
  // A table with moral 130 gives 100, and one with hunger -5 gives 0. Hunger has no upper bound,
  // here or in SetHunger.
  m_fMoral = std::max(0.f, std::min(100.f, m_fMoral));
  m_fHunger = std::max(0.f, m_fHunger);
  // Both remembered values start at the current moral; otherwise a villager loaded at 80 could
  // look as if it had just climbed there, and ShowRisingMood would show an emoticon for it.
  m_fPreviousMoral = m_fMoral;
  m_fLastSeenMoral = m_fMoral;

  if (!m_sTakenObjectName.empty()) {
    // The object must already exist under this name, unlike the links PostCreate resolves. A
    // missing name and an object of an unsuitable type both give null and stop the creation.
    m_pTakenObject = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName(m_sTakenObjectName));
    HX2D_CHECK(m_pTakenObject != NULL, ERROR_INIT_FAILED);
  }

  HX2D_CHECK(pCDesc->m_BrainDesc != NULL && pCDesc->m_AnimalDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pBrain->Create( pCDesc->m_BrainDesc ));

  m_mCompetencesTree = pCDesc->m_mCompetencesTree;
  // Needs the competences copied just above and the pet the constructor made, because it goes on
  // to set the pet's type.
  HX2D_CALL(UpdateBestCompetence());

  m_pAnimal->SetOwner(this);
  HX2D_CALL(m_pAnimal->Create( pCDesc->m_AnimalDesc ));

  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_CHARACTER, ERROR_WRONG_TYPE);

  HX2D_CALL(LoadSounds());
  UpdateTreePopulation();

  HX2D_CALL(m_Emoticon.Create( TVec2( 0.f, -125.f ) ));

  if (pCDesc->m_bFirstPercentTimer) {
    RestartFirstPercentTimer(std::max(0.f, pCDesc->m_fFirstPercentLeftTime));
    // The call above leaves a running timer behind, new or restarted, so the pause has to come
    // after it. The same call is why the pointer is not null here.
    if (pCDesc->m_bFirstPercentPaused) m_pFirstPercentTimer->SetPaused(true);
  }
  m_eCurrentImprovement = pCDesc->m_eCurrentImprovement;
  // -1: the delay of a fresh level.
  auto delay = [this](float fDelay) { return fDelay == -1.f ? m_fTimeToFirstPercentLevel : fDelay; };
  // If a fresh level's delay is 30, a key the table lacked gives 30, while a saved 12.5 stays 12.5
  // and a saved 0 stays 0. The default -1 is held exactly in a float, so comparing with == is
  // reliable.
  SetFirstPercentDelay(Competence::NATURE, delay(pCDesc->m_fTimeToFirstPercentNature));
  SetFirstPercentDelay(Competence::MUSIC, delay(pCDesc->m_fTimeToFirstPercentMusic));
  SetFirstPercentDelay(Competence::KNOWLEDGE, delay(pCDesc->m_fTimeToFirstPercentKnowledge));
  SetFirstPercentDelay(Competence::EXPLORATION, delay(pCDesc->m_fTimeToFirstPercentExploration));
  return 0;
}

// Resolves the links to a spirit's brain and to another villager, kept as names until now. It is
// separate from Create because such an object may be created after this villager. An empty name
// means no link and is no error.
ErrorCodeID MGCharacter::PostCreate() {
  // Lookups by name in one class; a missing name is this villager's error to report.
  auto* const find = &HX2DObjectManager::FindObject;
  if (!m_sAttackedSpiritName.empty()) {
    // The cast gives null for a missing name and for an object of another type alike, so the one
    // check below covers both.
    m_pAttackedSpiritBrain = dynamic_cast<MGSpiritBrain*>(find(Class::MG_SPIRIT_BRAIN, m_sAttackedSpiritName));
    HX2D_CHECK(m_pAttackedSpiritBrain != NULL, ERROR_INIT_FAILED);
  }
  if (!m_sProtectingCharacterName.empty()) {
    m_pProtectingCharacter = dynamic_cast<MGCharacter*>(find(Class::MG_CHARACTER, m_sProtectingCharacterName));
    HX2D_CHECK(m_pProtectingCharacter != NULL, ERROR_INIT_FAILED);
  }
  return 0;
}

// ---- Moral and hunger --------------------------------------------------------------------------------------

void MGCharacter::SetMoral(float fMoral) {
  // A value that is not a number leaves the moral as it is.
  if (std::isnan(fMoral)) return;
  // Infinities pass the test above and end at the bounds, 100 or 0.
  m_fMoral = std::min(100.f, std::max(0.f, fMoral));
}

void MGCharacter::SetHunger(float fHunger) {
  if (std::isnan(fHunger)) return;
  m_fHunger = std::max(0.f, fHunger);
}

// Returns the change in moral over the frame and leaves applying it to the caller. The rates count
// per 1000 units of fDt. The three passive factors multiply, so a single 0 among them cancels the
// gain and leaves only the decrease. With factors 1, 2 and 1 and a decrease of 0.5, an fDt of 1000
// gives 2 - 0.5 = 1.5.
float MGCharacter::GetPassiveMoralVariation(float fDt) {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return 0.f;
  return pTuning->m_fPassiveMoralEvent * pTuning->m_fPassiveMoral * pTuning->m_fPassiveMoralCollec * fDt * 0.001f -
         pTuning->m_fMoralDecrease * fDt * 0.001f;
}

// fFactor scales only the basic loss; the second part depends on moral alone and vanishes at 100.
// With both rates at 1, factor 2, moral 40 and an fDt of 1000, the loss is 2 + 0.6 = 2.6.
// SetHunger stops the result at 0.
void MGCharacter::LoseHunger(float fDt, float fFactor) {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return;
  const float fLoss = pTuning->m_fHungerDecrease * fFactor * fDt * 0.001f +
                      (100.f - m_fMoral) * 0.01f * pTuning->m_fMoralHungerDecrease * fDt * 0.001f;
  SetHunger(m_fHunger - fLoss);
}

// Compares the moral with m_fPreviousMoral and shows at most one emoticon. With thresholds of 50
// and 80, a jump from 45 to 85 goes straight to the very happy one. A falling moral shows nothing.
// m_fPreviousMoral is not moved on here; until the caller does so, the same rise counts again.
void MGCharacter::ShowRisingMood() {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return;
  const float fHappy = pTuning->GetMinimumMoralAsHappy();
  const float fVeryHappy = pTuning->GetMinimumMoralAsVeryHappy();
  const char* sEmoticon = nullptr;
  // Not MGTuning::GetMoodBand: a rise shows its emoticon only once the moral is strictly above the threshold it
  // crossed. A villager that climbs to exactly the threshold has not yet shown the player it got there; the counts
  // (the HUD, the away report) already place it in the higher band.
  if (m_fPreviousMoral < fHappy) {
    if (m_fMoral > fVeryHappy) sEmoticon = "emoticone_very_happy";
    else if (m_fMoral > fHappy) sEmoticon = "emoticone_happy";
  } else if (m_fPreviousMoral < fVeryHappy) {
    // Already in the happy band, so only passing the upper threshold is news.
    if (m_fMoral > fVeryHappy) sEmoticon = "emoticone_very_happy";
  }
  if (sEmoticon) HX2D_REPORT(StartTimedEmoticon(this, sEmoticon));
}

// ---- Competences ---------------------------------------------------------------------------------------------

int MGCharacter::GetCompetenceLevel(int eCompetence) const {
  // Uses find and not the index operator, which would add an empty entry for an absent competence;
  // UpdateAnimalType tests the size of this map. An absent competence reads level 0.
  auto it = m_mCompetencesTree.find(eCompetence);
  return it == m_mCompetencesTree.end() ? 0 : it->second.m_iLevel;
}

float MGCharacter::GetCompetenceGauge(int eCompetence) const {
  auto it = m_mCompetencesTree.find(eCompetence);
  return it == m_mCompetencesTree.end() ? 0.f : it->second.m_fGauge;
}

bool MGCharacter::IsCompetenceMastered(int eCompetence) const {
  auto it = m_mCompetencesTree.find(eCompetence);
  return it != m_mCompetencesTree.end() && it->second.IsMastered();
}

bool MGCharacter::AreAllCompetencesMastered() const {
  for (const auto& competence : m_mCompetencesTree)
    if (!competence.second.IsMastered()) return false;
  // The loop has nothing to refuse in an empty tree, so that case is answered here: no competences
  // means not mastered.
  return !m_mCompetencesTree.empty();
}

// The competence serves as an array index, so a value outside NATURE to MUSIC reads 0 instead of
// reaching past the array. This relies on EXPLORATION and KNOWLEDGE lying between those two
// values.
float MGCharacter::GetFirstPercentDelay(int eCompetence) const {
  return eCompetence >= Competence::NATURE && eCompetence <= Competence::MUSIC ? m_afTimeToFirstPercent[eCompetence]
                                                                                : 0.f;
}

// A competence out of range is ignored, and a delay that is not finite is stored as 0, which
// GetCompetencePercent takes as already elapsed.
void MGCharacter::SetFirstPercentDelay(int eCompetence, float fDelay) {
  if (eCompetence >= Competence::NATURE && eCompetence <= Competence::MUSIC)
    m_afTimeToFirstPercent[eCompetence] = std::isfinite(fDelay) ? fDelay : 0.f;
}

float MGCharacter::GetTimeToFirstPercent(int eCompetence) const { return GetFirstPercentDelay(eCompetence); }

int MGCharacter::GetCompetencePercent(int eCompetence) const {
  auto it = m_mCompetencesTree.find(eCompetence);
  if (it == m_mCompetencesTree.end()) return 0;
  const CompetenceInfo& info = it->second;
  if (info.IsMastered()) return 100;
  const float fXp = info.GetLevelXp();
  // A level that needs no experience (a 0 in the level table) is all but done; only mastery reads 100.
  if (!(fXp > 0.f)) return 99;
  // The gauge is scaled to 99 steps and rounded down, and the 1 is added below. A gauge of 100 in
  // a level of 200 gives 49.5, so 49, and shows as 50. A negative gauge counts as 0.
  const int d = static_cast<int>(std::max(0.f, std::min(99.f, std::floor(info.m_fGauge * 99.f / fXp))));
  // The first percent depends on time as well as on experience: with a gauge of 0 the result stays
  // 0 while the delay is above 0, then becomes 1 although nothing was gained.
  if (d > 0 || GetFirstPercentDelay(eCompetence) <= 0.f) return d + 1;
  return d;
}

// Adds experience and raises the level as often as the gauge allows, carrying the rest over. With
// gauge 30 and levels needing 100, 150 and 200, a gain of 300 makes 330: the first level leaves
// 230, the second leaves 80, and 80 is short of 200.
ErrorCodeID MGCharacter::IncreaseCompetence(int eCompetence, float fXp) {
  auto it = m_mCompetencesTree.find(eCompetence);
  // An absent competence or a gain that is not finite changes nothing and is no error to the
  // caller.
  if (it == m_mCompetencesTree.end() || !std::isfinite(fXp)) return 0;
  CompetenceInfo& info = it->second;
  if (info.IsMastered()) return 0;
  info.m_fGauge += fXp;
  float fLevelXp = info.GetLevelXp();
  // The comparison is strict: a gauge that exactly fills its level does not raise it until more
  // experience comes.
  if (!(fLevelXp < info.m_fGauge)) return 0;
  do {
    // The level reached in the pass before may have been the last. The loop then ends here, and
    // whatever is left in the gauge stays there.
    if (info.IsMastered()) break;
    ++info.m_iLevel;
    info.m_fGauge -= fLevelXp;
    if (!info.IsMastered()) {
      // A new level begins with its first percent held back again, so both the timer and this
      // competence's delay start afresh. A mastered competence has no further percent to wait for
      // and leaves the timer alone.
      RestartFirstPercentTimer(m_fTimeToFirstPercentLevel);
      SetFirstPercentDelay(eCompetence, m_fTimeToFirstPercentLevel);
    }
    // Remembered until ShowCompetenceGain has shown it. There is room for one, so a later gain in
    // another competence takes its place.
    m_eLevelledCompetence = eCompetence;
    fLevelXp = info.GetLevelXp();
  } while (fLevelXp < info.m_fGauge);

  // Reported and not returned, because the experience is already counted and a failure to update
  // the pet does not undo it.
  HX2D_REPORT(UpdateBestCompetence());
  const MGIGame* pGame = MGIGame::Get();
  // For a villager that is not selected, the gain stays in m_eLevelledCompetence to be shown
  // later.
  if (pGame && pGame->GetSelectedSprite() == this) ShowCompetenceGain();
  return 0;
}

// Picks the highest level and then lets the pet follow it. A tie goes to the competence listed
// first, because only a strictly higher level replaces the best: NATURE 2, EXPLORATION 3 and
// KNOWLEDGE 3 give EXPLORATION. Starting from -1 lets a level of 0 win, so a beginner's best is
// NATURE; an empty tree leaves NONE.
ErrorCodeID MGCharacter::UpdateBestCompetence() {
  m_eBestCompetence = Competence::NONE;
  int iBestLevel = -1;
  for (int eCompetence : {Competence::NATURE, Competence::EXPLORATION, Competence::KNOWLEDGE, Competence::MUSIC}) {
    auto it = m_mCompetencesTree.find(eCompetence);
    if (it == m_mCompetencesTree.end()) continue;
    if (it->second.m_iLevel > iBestLevel) {
      iBestLevel = it->second.m_iLevel;
      m_eBestCompetence = eCompetence;
    }
  }
  HX2D_CALL(UpdateAnimalType());
  return 0;
}

ErrorCodeID MGCharacter::UpdateAnimalType() {
  HX2D_CHECK(m_pAnimal != NULL, ERROR_NULL_POINTER);
  int eType = AnimalType::GERBOISE;
  // AreAllCompetencesMastered looks only at the entries present, so the size test is what demands
  // all four.
  if (m_mCompetencesTree.size() == 4 && AreAllCompetencesMastered()) {
    eType = AnimalType::CHIMERE;
    MGIGame* pGame = MGIGame::Get();
    // The first chimera of a game is announced once, on the information panel.
    if (pGame && !pGame->IsChimeraFound()) {
      if (MGIQuestInterface* pUI = MGIQuestInterface::Get())
        HX2D_REPORT(pUI->DisplayInformation( "chimera_first_apparition", "backgrounds/dialog/vignette_fee", "", 0, "",
                                             true ));
      // Set even when there was no interface to show the message, so the announcement is not made
      // up for later.
      pGame->SetChimeraFound(true);
    }
  } else {
    switch (m_eBestCompetence) {
      case Competence::EXPLORATION: eType = AnimalType::HERMINE; break;
      case Competence::KNOWLEDGE: eType = AnimalType::CASTOR; break;
      case Competence::MUSIC: eType = AnimalType::ROUGE_GORGE; break;
      // NATURE and NONE both end here.
      default: eType = AnimalType::GERBOISE; break;
    }
  }
  HX2D_CALL(m_pAnimal->SetType( eType ));
  return 0;
}

// Shows the last level gained on the interface and over the villager, then forgets it, so calling
// it again shows nothing until the next gain. NATURE has no case of its own: the two starting
// values are its icon and emoticon.
void MGCharacter::ShowCompetenceGain() {
  if (m_eLevelledCompetence == Competence::NONE) return;
  const char* sIcon = "icon_nature";
  const char* sEmoticon = "emote_nature_lvlup";
  switch (m_eLevelledCompetence) {
    case Competence::EXPLORATION: sIcon = "icon_exploration"; sEmoticon = "emote_exploration_lvlup"; break;
    case Competence::KNOWLEDGE: sIcon = "icon_savoir"; sEmoticon = "emote_savoir_lvlup"; break;
    case Competence::MUSIC: sIcon = "icon_musique"; sEmoticon = "emote_musique_lvlup"; break;
    default: break;
  }
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get())
    HX2D_REPORT(pHUD->PlayInterfaceFXOnWindow( sIcon, "fx/fx_update_hud_big.lua", "" ));
  // Leaving before the reset keeps the gain pending, so a later call tries again. An emoticon that
  // is already up counts as success.
  if (HX2D_REPORT(StartTimedEmoticon( this, sEmoticon )) != 0) return;
  TriggerTutorial("TUTO_lvl_gain");
  m_eLevelledCompetence = Competence::NONE;
}

void MGCharacter::RestartFirstPercentTimer(float fLength) {
  // A length that is not finite becomes 0, so the timer never receives a NaN to count down.
  const float fSeconds = std::isfinite(fLength) ? fLength : 0.f;
  // A level gained while the timer is there restarts it in place: a level-up makes nothing new.
  if (m_pFirstPercentTimer) {
    m_pFirstPercentTimer->Restart(fSeconds, str());
    return;
  }
  HX2DTimerDesc desc;
  // Not registered, but a timer is created under a name and an id like any object.
  HX2DTimer::NameDesc(&desc);
  desc.m_bPaused = false;
  desc.m_fLength = fSeconds;
  desc.m_fTimeLeft = desc.m_fLength;
  // Held by this villager alone and kept for its later levels; the destructor frees it.
  m_pFirstPercentTimer = new HX2DTimer();
  HX2D_REPORT(m_pFirstPercentTimer->Create(&desc));
}

// Multiplies the level's factor, the taste for the job and the moral. With a level factor of 1.5,
// a liked job at 120 and moral 50, work gives 1.5 * 1.2 * 0.5 = 0.9 and eating 1.5 * 1.2 * 1.5 =
// 2.7. With NONE only the moral counts. A level factor missing from the script reads 0 and brings
// the whole result to 0.
float MGCharacter::GetWorkEfficiency(int eCompetence, bool bForEating) {
  float e = 1.f;
  if (eCompetence != Competence::NONE) {
    e = LevelNumber("experience_factor_level_%i", GetCompetenceLevel(eCompetence));
    // The ratios are percentages: 100 leaves the factor as it is. If one competence were both
    // liked and disliked, liked would win.
    if (eCompetence == m_eLikedCompetence) e *= GlobalNumber("liked_job_work_ratio") / 100.f;
    else if (eCompetence == m_eDislikedCompetence) e *= GlobalNumber("disliked_job_work_ratio") / 100.f;
  }
  // Low moral works in opposite directions: the eating factor rises from 1 at moral 100 to 2 at
  // moral 0, while the work factor falls with the moral but stops at 0.2, so below moral 20 work
  // slows no further.
  if (bForEating) e *= 2.f - m_fMoral * 0.01f;
  else e *= std::max(m_fMoral * 0.01f, 0.2f);
  return e;
}

// The level becomes part of the number's name: level 2 reads
// "knowledge_influence_on_xp_gained_level_2". A villager without the competence reads the number
// of level 0. The next two methods work alike for EXPLORATION and MUSIC.
float MGCharacter::GetXpRatio() {
  return LevelNumber("knowledge_influence_on_xp_gained_level_%i", GetCompetenceLevel(Competence::KNOWLEDGE));
}

float MGCharacter::GetSpiritResistance() {
  return LevelNumber("exploration_influence_on_spirit_resistance_level_%i",
                     GetCompetenceLevel(Competence::EXPLORATION));
}

float MGCharacter::GetMoralGainRatio() {
  return LevelNumber("music_influence_on_moral_gained_level_%i", GetCompetenceLevel(Competence::MUSIC));
}

float MGCharacter::GetMusicianInfluencesRadius(int iLevel) const {
  // Levels 0 to 4 have an entry; any other gives a reach of 0 instead of reading outside the
  // array.
  return iLevel >= 0 && iLevel < kMusicianRadiusCount ? m_afMusicianInfluencesRadius[iLevel] : 0.f;
}

// ---- Emoticon ------------------------------------------------------------------------------------------------

ErrorCodeID MGCharacter::StartEmoticon(const EmoticonInfo& info, bool bTimed, str sText) {
  // When the same image, script and animated flag are already set, the emoticon is left as it is
  // instead of starting over. The new bTimed and sText are then ignored, and the call counts as a
  // success.
  const EmoticonInfo& current = m_Emoticon.GetCurrentEmoticon();
  if (current.m_eAnimated == info.m_eAnimated && current.m_sImageFileName == info.m_sImageFileName &&
      current.m_sScriptName == info.m_sScriptName)
    return 0;
  // Taken out of the scene while its image, place and message change, and put back at the end. If
  // the image cannot be changed the method returns early and the emoticon stays out of the scene.
  m_Emoticon.DetachFromScene();
  HX2D_CALL(m_Emoticon.ChangeImage( info ));
  m_Emoticon.ShowAt(m_vPosition);
  m_Emoticon.SetMessage(bTimed, sText);
  m_Emoticon.AttachToScene();
  return 0;
}

// ---- The village's tree plots --------------------------------------------------------------------------------

void MGCharacter::UpdateTreePopulation() {
  const MGIGame* pGame = MGIGame::Get();
  const int iStart = pGame ? pGame->GetStartCharacterNumber() : 0;
  // One plot is hidden for each villager beyond the starting number: 7 villagers with a start of 4
  // hide the first 3 plots of the map. Without a game the start is 0, so each villager counts.
  int iCount = static_cast<int>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER)) - iStart;
  if (iCount <= 0) return;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_TREE_POPULATION)) {
    // Plots already hidden use up the count too, so calling this again with the same number of
    // villagers hides no further ones. Plots are only hidden here and do not return when the
    // number of villagers drops.
    if (iCount-- <= 0) break;
    auto* pTree = dynamic_cast<HX2DRenderableObject*>(entry.second);
    if (pTree && pTree->IsVisible()) pTree->SetVisible(false);
  }
}
