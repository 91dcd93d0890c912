/*
 * Flies a flickering spirit with a companion animal, and links it to the characters who play music
 * against it. LoadFromLua allocates descriptions for the animal and the brain, and Create builds
 * both from them before it registers the spirit. On each Update the brain acts first, then the
 * flight follows its current intention, then animation and transparency catch up. A fight is
 * recorded on both sides, in the brain and in the character, so an ending has to clear both:
 * PrepareBanishment does it while the spirit still exists, and the destructor clears what
 * characters and the zone still hold.
 */
#include "game/world/MGSpirit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DImageInterface.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

// The path also serves as the key: Create adds the effect under it and PrepareBanishment finds and
// erases it by the same string.
const char kAura[] = "fx/aura_esprit_v1.lua";
// Started in Create under the spirit's name; KillSounds needs the same path, sound group and name
// to stop it.
const char kLoopSound[] = "sounds/pnj/spirit/spirit.ogg";
const char kWinSound[] = "sounds/pnj/spirit/spirit_win.ogg";
const char kGoAwaySound[] = "sounds/pnj/spirit/spirit_go_away.ogg";
const float kPi = 3.14159265358979f;

// The spirit's own flight keys of "spirit_settings".
struct MGSpiritFlight {
  float m_fSpeed = 0.f;
  float m_fSpeedWhenPushedByMusician = 0.f;
  float m_fAlphaAnimationPeriod = 0.f;
  float m_fAlphaLowLimit = 0.f;
};

// A key missing from the settings reads 0: a spirit without a speed stays where it is, and one
// without a period does not flicker.
const HX2DField<MGSpiritFlight> kFlightFields[] = {
    {"speed", &MGSpiritFlight::m_fSpeed, 0.f},
    {"speed_when_pushed_by_musician", &MGSpiritFlight::m_fSpeedWhenPushedByMusician, 0.f},
    {"alpha_animation_period", &MGSpiritFlight::m_fAlphaAnimationPeriod, 0.f},
    {"alpha_low_limit", &MGSpiritFlight::m_fAlphaLowLimit, 0.f},
};

// Several animations may share one file, as the left and right walks below do.
struct SpiritAnimation {
  Animation::AnimationID eAnim;
  const char* sFile;
};

// The eight walks, after the two waits.
const SpiritAnimation kWalks[] = {
    {Animation::WALK_LEFT, "espritflyleft.xml"},
    {Animation::WALK_RIGHT, "espritflyleft.xml"},
    {Animation::WALK_FACE, "espritflyface.xml"},
    {Animation::WALK_BACK, "espritflyback.xml"},
    {Animation::WALK_FACE_LEFT, "espritflyfaceleft.xml"},
    {Animation::WALK_FACE_RIGHT, "espritflyfaceleft.xml"},
    {Animation::WALK_BACK_LEFT, "espritflybackleft.xml"},
    {Animation::WALK_BACK_RIGHT, "espritflybackleft.xml"},
};
// Joined directly to the file names, so the closing slash is needed.
const char kAnimFolder[] = "anim/pnj/spirit/";

// Turns a NaN or an infinity from a script into the default, so that it does not spread into
// positions.
float FiniteOr(double d, float fDefault) { return std::isfinite(d) ? static_cast<float>(d) : fDefault; }

// A list of names: the strings of the table's array part, in order.
void ReadNames(const TLuaTable* pTable, const char* sKey, std::list<str>& lOut) {
  std::unique_ptr<TLuaTable> pNames(pTable->GetTable(sKey));
  // The list is optional: without it lOut stays as it was. Names are appended, so the caller
  // passes an empty list.
  if (!pNames) return;
  const int iSize = pNames->GetSize();
  for (int i = 1; i <= iSize; ++i) {
    // An entry that yields no text is skipped and the rest of the list is still read.
    const str sName = pNames->GetString(i, "");
    if (!sName.empty()) lOut.push_back(sName);
  }
}

} // namespace

// The description owns both nested descriptions; LoadFromLua allocates them with new.
MGSpiritDesc::~MGSpiritDesc() {
  delete m_pBrainDesc;
  delete m_AnimalDesc;
}

// Both parts exist from construction on, which is why the methods use them without null checks.
// They get their content later, in Create.
MGSpirit::MGSpirit() : m_pAnimal(new MGAnimal(this)), m_pBrain(new MGSpiritBrain(this)) {}

MGSpirit::~MGSpirit() {
  // The zone no longer has a spirit to banish, and no villager keeps fighting the brain that goes.
  if (MGZone* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::GetObjectByID(m_pBrain->GetZoneID()))) {
    // The zone may have been given another spirit meanwhile; that one is left in place.
    if (pZone->GetSpirit() == this) pZone->SetSpirit(nullptr);
  }
  // Has to run before the brain goes, because the comparison identifies the fights by the brain's
  // address.
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(entry.second);
    if (pCharacter && pCharacter->GetAttackedSpiritBrain() == m_pBrain) pCharacter->SetAttackedSpiritBrain(nullptr);
  }
  for (HX2DObject* pObject : {static_cast<HX2DObject*>(m_pAnimal), static_cast<HX2DObject*>(m_pBrain)}) {
    // An object the manager holds has to leave through it. The pointer is compared because another
    // object may be registered under that ID, and it must not be removed in place of this one.
    if (HX2DObjectManager::GetObjectByID(pObject->GetID()) != pObject) {
      delete pObject;  // never registered
    } else if (HX2DObjectManager::UnRegisterObject(pObject->GetID()) != 0) {
      // A destructor has no error code to return, so a failure is logged and the loop goes on to
      // the next object.
      LogWarningWithID(ERROR_KEY_MISSING, "HX2DObjectManager::UnRegisterObject( pObject->GetID() )", __LINE__,
                       __FILE__);
    }
  }
}

ErrorCodeID MGSpirit::LoadFromLua(TLuaTable* pTable, MGSpiritDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  // The three base loads come first: the name and position they fill are used below for the
  // brain's name and the animal's starting point.
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_PNJ ), HX2DObjectManager::GetAvailableID( Class::MG_PNJ ) ));
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, pDesc ));
  HX2D_CALL(MGAnimatedObject::LoadFromLua( pTable, pDesc ));

  // Freed first, so loading into the same description again does not leak the earlier brain
  // description.
  delete pDesc->m_pBrainDesc;
  pDesc->m_pBrainDesc = new MGSpiritBrainDesc();
  MGSpiritBrainDesc* pBrainDesc = pDesc->m_pBrainDesc;
  pBrainDesc->NameAfter(pDesc->m_sName, Class::MG_SPIRIT_BRAIN);
  pBrainDesc->m_sZone = pTable->GetString("zone", "");
  pBrainDesc->m_sAttackingMusician = pTable->GetString("attacking_musician", "");
  pBrainDesc->m_sAttackedCharacter = pTable->GetString("attacked_character", "");
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  pBrainDesc->m_fPowerFactor = FiniteOr(pTable->GetNumber("power_factor", -1.0), -1.f);
  // These stay names: no character is looked up while loading.
  ReadNames(pTable, "characters_in_zone", pBrainDesc->m_lCharactersInZone);
  ReadNames(pTable, "playing_music_characters", pBrainDesc->m_lPlayingMusicCharacters);

  delete pDesc->m_AnimalDesc;
  pDesc->m_AnimalDesc = new MGAnimalDesc();
  // Without saved coordinates the animal starts on its owner. Each axis falls back alone: with the
  // owner at (100, 200) and just "animal_positionX" = 120, it starts at (120, 200).
  const TVec2 vOwner = pDesc->m_vPosition;
  pDesc->m_AnimalDesc->m_vPosition.y = FiniteOr(pTable->GetNumber("animal_positionY", vOwner.y), vOwner.y);
  pDesc->m_AnimalDesc->m_vPosition.x = FiniteOr(pTable->GetNumber("animal_positionX", vOwner.x), vOwner.x);
  pDesc->m_AnimalDesc->m_bVisible = pDesc->m_bVisible;
  return 0;
}

ErrorCodeID MGSpirit::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGSpiritDesc, pSpiritDesc, pDesc);
  // A description that has not been through LoadFromLua may lack these two parts, and both are
  // dereferenced below.
  HX2D_CHECK(pSpiritDesc->m_pBrainDesc != NULL && pSpiritDesc->m_AnimalDesc != NULL, ERROR_NULL_POINTER);
  // Without its settings a spirit can neither fly nor frighten: it is not built at all.
  TScript* pScript = GameScript();
  std::unique_ptr<TLuaTable> pSettings(pScript ? pScript->GetGlobalTable("spirit_settings") : nullptr);
  HX2D_CHECK(pSettings != NULL, ERROR_MISSING_PARAMETER);

  (void)AddAnim(str(kAnimFolder) + "espritwaitface.xml", Animation::WAIT_FACE);
  (void)AddAnim(str(kAnimFolder) + "espritwaitface.xml", Animation::WAIT_ANIM);
  for (const SpiritAnimation& walk : kWalks) {
    // A missing walk stops the creation, whereas the results of the two wait animations are
    // ignored.
    HX2D_CALL(AddAnim( str( kAnimFolder ) + walk.sFile, walk.eAnim ));
  }
  (void)SetAnim(Animation::WAIT_FACE, true);
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));

  // The rest of the animal's description is completed here rather than at loading, since its name
  // is derived from the spirit's and its ID is drawn now. This writes into the description passed
  // in.
  MGAnimalDesc* pAnimalDesc = pSpiritDesc->m_AnimalDesc;
  pAnimalDesc->m_sName = lw::Format("Animal of %s", m_sName.c_str());
  pAnimalDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIMAL);
  pAnimalDesc->m_BrainDesc->NameAfter(pAnimalDesc->m_sName, Class::MG_PET_BRAIN);
  (void)m_pAnimal->SetType(AnimalType::SPIRIT_PET);
  // Type and owner are set before Create, so they are already in place when the animal is built.
  m_pAnimal->SetOwner(this);
  HX2D_CALL(m_pAnimal->Create( pSpiritDesc->m_AnimalDesc ));

  HX2D_CALL(m_pBrain->Create( pSpiritDesc->m_pBrainDesc ));
  // Read after the brain's Create. Stopping 5 short puts a dropped musician inside the attack
  // distance: a distance of 60 gives a drop at 55.
  m_fDropDistance = m_pBrain->GetAttackMinDistance() - 5.f;

  MGSpiritFlight flight;
  // The settings were checked before anything was built, so just single keys can be missing here.
  HX2DLoadFields(pSettings.get(), flight, kFlightFields);
  m_fMoveSpeed = flight.m_fSpeed;
  m_fSpeedWhenPushedByMusician = flight.m_fSpeedWhenPushedByMusician;
  m_fAlphaAnimationPeriod = flight.m_fAlphaAnimationPeriod;
  m_fAlphaLowLimit = flight.m_fAlphaLowLimit;

  // Has to precede the aura, whose owner is looked up by name in the object manager.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));

  // A missing owner for the aura is reported; the spirit is built all the same.
  HX2DObject* pOwner = HX2DObjectManager::GetObjectByName(ResolveObjectName(m_sName));
  if (HX2D_REPORT_IF(pOwner != NULL, ERROR_NULL_POINTER) == 0) {
    HX2D_REPORT(MGSoundBook::Get().AddFXInstance(pOwner, Layer::CHARACTERS, kAura, 0, 0));
  }
  (void)MGSoundBook::Get().PlaySound(kLoopSound, true, SoundGroup::SFX, m_sName);
  return 0;
}

// Lets other code name the drone without repeating its path.
const char* MGSpirit::GetLoopSound() { return kLoopSound; }

// A cosine swings the alpha between 1 and fLow, with the period in seconds. For a period of 2 and
// a low limit of 0.4, time 0 gives 0.3 + 0.7 = 1, 500 ms gives 0.7 and 1000 ms gives -0.3 + 0.7 =
// 0.4.
float MGSpirit::FlickerAlpha(double dTimeMs, float fPeriod, float fLow) {
  // No period, no flicker: a period of 0 would divide by zero.
  if (!(fPeriod > 0.f) || !std::isfinite(fPeriod) || !std::isfinite(dTimeMs)) return 1.f;
  // Reduced to one period in double before the conversion to float: a large timer value would lose
  // its milliseconds in a float.
  const double dPhase = std::fmod(dTimeMs, 1000.0 * fPeriod) / (1000.0 * fPeriod);
  const float fAlpha =
      (1.f - fLow) * static_cast<float>(std::cos(2.0 * kPi * dPhase)) * 0.5f + (1.f + fLow) * 0.5f;
  return std::isfinite(fAlpha) ? fAlpha : 1.f;
}

void MGSpirit::Fly(float fDt) {
  MGAction* pIntention = m_pBrain->GetCurrentIntention();
  if (!pIntention) return;
  const ActionType eType = pIntention->GetType();
  // Under any other intention the spirit keeps its place and its direction.
  if (eType != ActionType::MOVE && eType != ActionType::FIGHT && eType != ActionType::ATTACK) return;

  const TVec2 vPosition = m_vPosition;
  // Starts as the current position, so an intention that sets no next point leaves the spirit
  // where it is.
  TVec2 vTarget = vPosition;
  pIntention->GetNextPosition(vTarget);
  TVec2 vDirection = vTarget - vPosition;
  vDirection.Normalize();
  // Stored before the attack test below, so a hovering spirit still turns towards its target.
  m_vDirection = vDirection;

  float fSpeed = m_fMoveSpeed;
  // The pushed speed needs both a fight and a musician in range; otherwise the normal speed
  // applies.
  if (eType == ActionType::FIGHT && m_pBrain->FindMusiciansInRange()) fSpeed = m_fSpeedWhenPushedByMusician;
  // Speed is per second and fDt in milliseconds: 20 ms at a speed of 50 is a step of 1.
  float fStep = fDt * fSpeed * 0.001f;
  if (!std::isfinite(fStep)) fStep = 0.f;
  const TVec2 vStep = vDirection * fStep;

  if (eType == ActionType::ATTACK) {
    // It hovers at the stop distance from where the villager was when the path was last planned.
    const MGAttack* pAttack = dynamic_cast<const MGAttack*>(pIntention);
    if (!pAttack || (pAttack->GetTargetPosition() - vPosition).LengthSquared() < pAttack->GetSquaredAttackDistance())
      return;
  }

  TVec2 vNewPosition;
  // A step shorter than the remaining way is taken and then brought back onto the path. One that
  // would reach or pass the target lands exactly on it, so the spirit does not overshoot and turn
  // back.
  if ((vTarget - vPosition).LengthSquared() > vStep.LengthSquared()) {
    const MGGraph* pGraph = MGGraph::GetInstance();
    // Without a graph it flies in a straight line.
    vNewPosition = pGraph ? pGraph->GetClosestPositionInThePath(vPosition + vStep) : vPosition + vStep;
  } else {
    vNewPosition = vTarget;
    // Arrived in front of a musician: it faces the one it fights.
    if (eType != ActionType::ATTACK) {
      if (const MGCharacter* pMusician = m_pBrain->GetAttackingMusician()) {
        // Measured from the target, which is where the spirit stands after this step, not from its
        // old position.
        TVec2 vFacing = pMusician->GetPosition() - vTarget;
        vFacing.Normalize();
        m_vDirection = vFacing;
      }
    }
  }
  SetPosition(vNewPosition, true);
}

ErrorCodeID MGSpirit::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  (void)m_pBrain->Update(fDt);

  // Fetched after the brain's update, which may have replaced the intention.
  MGAction* pIntention = m_pBrain->GetCurrentIntention();
  const ActionType eType = pIntention ? pIntention->GetType() : ActionType::MOVE;
  // A spirit without an intention is animated too, although Fly does not move it.
  const bool bAnimates =
      !pIntention || eType == ActionType::MOVE || eType == ActionType::FIGHT || eType == ActionType::ATTACK;
  // Flies before the animation is updated, so the animation sees the new direction.
  Fly(fDt);
  if (bAnimates) HX2D_CALL(UpdateAnim());

  // Real time: the flicker goes on while the game is paused.
  TPlatform* pPlatform = TPlatform::GetInstance();
  // Without a platform the time is 0, the top of the cosine, and the spirit stays opaque.
  const float fAlpha =
      FlickerAlpha(pPlatform ? static_cast<double>(pPlatform->Timer()) : 0.0, m_fAlphaAnimationPeriod, m_fAlphaLowLimit);
  if (m_pImageInterface) m_pImageInterface->SetAlpha(fAlpha);
  // The animal gets the same alpha, so both fade together; it may have no image.
  if (m_pAnimal->GetImage()) m_pAnimal->GetImage()->SetAlpha(fAlpha);
  return 0;
}

ErrorCodeID MGSpirit::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  str& sSave = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sSave, "default", false);
  // The same keys LoadFromLua reads, so the animal comes back where it was and not on its owner.
  HX2DAppendSaveLine(sSave, "animal_positionX", m_pAnimal->GetPosition().x);
  HX2DAppendSaveLine(sSave, "animal_positionY", m_pAnimal->GetPosition().y);
  if (HX2DWriteSaveLine(pFile, sSave) != 0) return 1;
  // The brain writes after the spirit's own lines have gone to the file.
  HX2D_CALL(m_pBrain->Save( pFile ));
  return 0;
}

ErrorCodeID MGSpirit::OnDropInteraction(HX2DRenderableObject* pObject) {
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pObject);
  if (!pCharacter) return 0;
  // Already fought: the villager only stands at the drop position.
  const auto& lIntentions = m_pBrain->GetIntentions();
  if (MGBrain::CountActionsOfType(lIntentions.begin(), lIntentions.end(), static_cast<int>(ActionType::FIGHT)) != 0)
    return 0;
  // A musician plays against one spirit at a time: the one it fought loses it first.
  if (pCharacter->GetAttackedSpiritBrain() != m_pBrain) pCharacter->LeaveSpiritFight();
  // From here the link is made on both sides: the brain lists the character and the character
  // points to the brain. PrepareBanishment goes through the brain's side to undo it, the
  // destructor through the character's.
  m_pBrain->GetPlayingMusicCharacters().insert(pCharacter);
  m_pBrain->SetAttackingMusician(pCharacter);
  HX2D_REPORT(m_pBrain->PlayGoAwaySound());
  pCharacter->SetAttackedSpiritBrain(m_pBrain);
  if (MGCharacterBrain* pBrain = pCharacter->GetBrain()) HX2D_REPORT(pBrain->AttackSpirit(m_vPosition));
  return 0;
}

// Keeps the side the character was dropped on and corrects just the distance: with the spirit at
// (100, 100), a drop at (100, 130) and a distance of 55, it lands at (100, 155). Without an object
// the direction is zero and the default to the right applies.
bool MGSpirit::GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) {
  TVec2 vDirection = (pObject ? pObject->GetPosition() : m_vPosition) - m_vPosition;
  vDirection.Normalize();
  // Dropped on the spirit's own point: it still lands the drop distance off, to the right.
  if (vDirection.x == 0.f && vDirection.y == 0.f) vDirection = TVec2(1.f, 0.f);
  vOut = m_vPosition + vDirection * m_fDropDistance;
  return true;
}

ErrorCodeID MGSpirit::KillSounds() {
  // The drone stops only when it plays: a spirit whose sound could not start has nothing to stop.
  TSoundRef pLoop;
  MGSoundBook& book = MGSoundBook::Get();
  if (book.GetSoundByName(kLoopSound, SoundGroup::SFX, pLoop) == 0 && book.HasSoundInstance(this, pLoop))
    HX2D_CALL(book.KillSound( kLoopSound, SoundGroup::SFX, m_sName ));
  for (const char* sSound : {kWinSound, kGoAwaySound}) {
    TSoundRef pSound;
    // Unlike the drone above, a sound that cannot be looked up here is an error that ends the
    // method. Finding it does not mean this spirit plays it, hence the instance test.
    HX2D_CALL(book.GetSoundByName( sSound, SoundGroup::SFX, pSound ));
    if (book.HasSoundInstance(this, pSound)) HX2D_CALL(book.KillSound( sSound, SoundGroup::SFX, m_sName ));
  }
  return 0;
}

// Ends everything tied to the spirit while its brain can still be asked who is involved. The
// spirit itself is not removed here.
ErrorCodeID MGSpirit::PrepareBanishment() {
  HX2D_CALL(KillSounds());
  if (MGSoundBook::Get().HasFXInstance(this, kAura)) HX2D_CALL(MGSoundBook::Get().EraseFXInstance( this, kAura ));

  // The character the spirit attacks is released first: its link, those it protected, its
  // intentions and its emoticon.
  if (MGCharacter* pAttacked = m_pBrain->GetAttackedCharacter()) {
    pAttacked->SetAttackedSpiritBrain(nullptr);
    MGCharacter::ReleaseProtectedCharacters(pAttacked);
    if (MGCharacterBrain* pBrain = pAttacked->GetBrain()) {
      HX2D_CALL(pBrain->ResetIntentions( false ));
      pBrain->SetAttackingSpirit(false);
    }
    pAttacked->GetEmoticon().Stop();
  }
  // Every musician playing against the spirit stops: nobody keeps fighting, protecting or playing against a
  // spirit that is gone.
  std::vector<MGCharacter*> vMusicians(m_pBrain->GetPlayingMusicCharacters().begin(),
                                       m_pBrain->GetPlayingMusicCharacters().end());
  if (MGCharacter* pMusician = m_pBrain->GetAttackingMusician()) {
    pMusician->GetEmoticon().Stop();
    // The attacking musician is held apart from the collection and may be missing from it; the
    // search keeps it from being handled twice.
    if (std::find(vMusicians.begin(), vMusicians.end(), pMusician) == vMusicians.end()) vMusicians.push_back(pMusician);
  }
  for (MGCharacter* pMusician : vMusicians) {
    // Those under the musician's protection are released before it leaves the fight itself.
    MGCharacter::ReleaseProtectedCharacters(pMusician);
    pMusician->LeaveSpiritFight();
    pMusician->SetAttackedSpiritBrain(nullptr);
    if (MGCharacterBrain* pBrain = pMusician->GetBrain()) {
      HX2D_CALL(pBrain->ResetIntentions( false ));
      pBrain->SetAttackingSpirit(false);
    }
  }
  // Comes last and goes by the brain rather than by a list of characters, after those the brain
  // knew have been released one by one.
  MGCharacter::ForgetSpiritBrain(m_pBrain);
  return 0;
}
