/*
 * Runs a glowing creature that flies after a named villager and, when picked, opens a quest
 * element waiting on it. LoadFromLua fills the descriptor, Create builds the picture, the brain
 * and the glow, and Follow turns the name into a villager for the brain. On each Update the brain
 * runs first, then the position given by its follow action is applied here. The name stays in
 * m_sFollowedObject while the brain holds the villager, so a name can wait for its villager until
 * PostCreate.
 */
#include "game/world/MGFirefly.h"

#include <list>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGFollow.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSoundBook.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGObjectNames.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"

namespace {

// Loading and saving share this table, and Save picks its rows by key, so a key renamed here must
// be renamed there too.
const HX2DField<MGFireflyData> kFireflyFields[] = {
    {"followed_object", &MGFireflyData::m_sFollowedObject, ""},
    {"first_clic", &MGFireflyData::m_bFirstClic, true},
};

// One glow for every pose: its walks are its wait.
const MGAnimatedObject::AnimRow kFireflyAnims[] = {
    {Animation::WAIT_FACE, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WAIT_ANIM, "luciolewaitanimfaceleft01.xml", "luciolewaitanimfaceleft02.xml"},
    {Animation::WALK_RIGHT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_LEFT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_FACE, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_BACK, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_FACE_LEFT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_FACE_RIGHT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_BACK_LEFT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WALK_BACK_RIGHT, "luciolewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
};

const char* const kGlowScript = "fx/lucioles.lua";

// The villager of that name in the villagers' class, without a report of its own when there is none.
MGCharacter* FindCharacter(const str& sName) {
  // The cast also gives null for an object of that name that is not an MGCharacter.
  return dynamic_cast<MGCharacter*>(HX2DObjectManager::FindObject(Class::MG_CHARACTER, sName));
}

} // namespace

// The descriptor owns its brain descriptor from construction to destruction; LoadFromLua and
// Create both refuse to go on without it.
MGFireflyDesc::MGFireflyDesc() : m_BrainDesc(new MGFireflyBrainDesc()) {}

MGFireflyDesc::~MGFireflyDesc() { delete m_BrainDesc; }

// The brain exists as soon as the firefly does, so the other methods use it without a null test;
// it is only set up later, by Create.
MGFirefly::MGFirefly() : m_pBrain(new MGFireflyBrain(this)) {
  m_fMoveSpeed = MGScriptNumbers::Get("luciole_flying_speed");
}

MGFirefly::~MGFirefly() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGFirefly::LoadFromLua(TLuaTable* pTable, MGFireflyDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  MGFireflyBrainDesc* pBrainDesc = pDesc->m_BrainDesc;
  // The brain is named from m_sName, so the creature's own keys are loaded first.
  pBrainDesc->NameAfter(pDesc->m_sName, Class::MG_FIREFLY_BRAIN);
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DLoadFields(pTable, static_cast<MGFireflyData&>(*pDesc), kFireflyFields);
  pBrainDesc->m_sFollowedObject = pDesc->m_sFollowedObject;
  return 0;
}

ErrorCodeID MGFirefly::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGFireflyDesc, pFireflyDesc, pDesc);
  HX2D_CHECK(pFireflyDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
  // The rows go in before SetAnim asks for WAIT_FACE, which is one of them.
  HX2D_CALL(AddAnimRows( "anim/pnj/luciole/", kFireflyAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::AIR);
  m_bFirstClic = pFireflyDesc->m_bFirstClic;
  // The brain is set up before Follow can be called below, since Follow resets its intentions and
  // gives it a target.
  HX2D_CALL(m_pBrain->Create( pFireflyDesc->m_BrainDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  // A saved game may build the firefly before the villager it follows: followed now when the villager is there,
  // else once the level is complete. Built in play, it follows at once, or reports the villager missing.
  m_sFollowedObject = pFireflyDesc->m_sFollowedObject;
  if (!m_sFollowedObject.empty() &&
      ((MGIGame::Get() && MGIGame::Get()->IsLevelLoaded()) || FindCharacter(ResolveObjectName(m_sFollowedObject)))) {
    HX2D_REPORT(Follow( m_sFollowedObject ));
  }
  HX2D_REPORT(MGSoundBook::Get().AddFXInstance( this, Layer::AIR, kGlowScript, 0, 0 ));
  return 0;
}

ErrorCodeID MGFirefly::PostCreate() {
  // Nothing to do without a name, or when Create already found the villager.
  if (m_sFollowedObject.empty() || m_pBrain->GetFollowedObject()) return 0;
  // A villager that is not there is reported; the firefly then simply stands, and keeps the name it was given.
  HX2D_REPORT(Follow( m_sFollowedObject ));
  return 0;
}

ErrorCodeID MGFirefly::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  auto* pFollow = dynamic_cast<MGFollow*>(pAction);
  // Without a follow action the firefly keeps its position and direction; only its animation and
  // brain have advanced.
  if (!pAction || pAction->GetType() != ActionType::FOLLOW || !pFollow) return 0;
  const TVec2 vNext = pFollow->GetFollowPosition(fDt);
  // Taken before SetPosition, while m_vPosition is still the old place. From (100, 50) to (103,
  // 54) the difference is (3, 4) and the direction (0.6, 0.8).
  TVec2 vDirection = vNext - m_vPosition;
  vDirection.Normalize();
  m_vDirection = vDirection;
  SetPosition(vNext, true);
  HX2D_CALL(UpdateAnim());
  return 0;
}

ErrorCodeID MGFirefly::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  HX2D_CALL(m_pBrain->Save( pFile ));
  // With no name the line is left out, and loading falls back on the table's default, also empty.
  if (!m_sFollowedObject.empty() && HX2DSaveFields(pFile, static_cast<const MGFireflyData&>(*this), kFireflyFields, {"followed_object"}) != 0) {
    return 1;
  }
  return HX2DSaveFields(pFile, static_cast<const MGFireflyData&>(*this), kFireflyFields, {"first_clic"});
}

ErrorCodeID MGFirefly::OnPick(const TVec2& vWorldPoint) {
  HX2D_CALL(HX2DIPickable::OnPick( vWorldPoint ));
  HX2D_CALL(OpenFirstClicElement( m_sName ));
  return 0;
}

// An empty name ends the following by giving the brain a null target. An unknown one fails before
// anything changes, so the previous villager is still followed.
ErrorCodeID MGFirefly::Follow(const str& sName) {
  MGCharacter* pRFollowed = nullptr;
  if (!sName.empty()) {
    pRFollowed = FindCharacter(ResolveObjectName(sName));
    HX2D_CHECK(pRFollowed != NULL, ERROR_NULL_POINTER);
  }
  // Create and PostCreate pass this very member as sName, so it must not be cleared before the
  // name is resolved.
  m_sFollowedObject = sName;
  HX2D_REPORT(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(m_pBrain->ResetIntentions( true ));
  m_pBrain->SetFollowedObject(pRFollowed);
  return 0;
}

// Opens at most one element: quests are taken in the manager's order, and the first element to
// pass every test wins. Finding none is not an error and gives 0.
ErrorCodeID MGFirefly::OpenFirstClicElement(const str& sTargetName) {
  std::vector<HX2DObject*> vQuests;
  HX2DObjectManager::GetObjectList(Class::MG_QUEST, vQuests);
  for (HX2DObject* pObject : vQuests) {
    auto* pQuest = dynamic_cast<MGQuest*>(pObject);
    if (!pQuest) continue;
    // A copy: the element's first-click callback may change its quest.
    const std::list<MGQuestElement*> lElements = pQuest->GetQuestElements();
    // Last to first, so of three elements where the first two qualify, the second is opened.
    for (auto itElement = lElements.rbegin(); itElement != lElements.rend(); ++itElement) {
      MGQuestElement* pElement = *itElement;
      // The element must wait on this target, not have begun, still expect its first click and
      // have its own prerequisites met.
      if (pElement->GetInteraction() != sTargetName || pElement->HasBegun() || !pElement->IsFirstClic() ||
          !pElement->ArePrerequisitesCompleted())
        continue;
      // A candidate of a quest not open yet does not end the search.
      if (!pQuest->ArePrerequisitesCompleted() || !pQuest->IsDisplayedInTome()) continue;
      // The callback runs before the element is shown in the tome; if it fails, the element is not
      // shown and the error goes back to OnPick.
      HX2D_CALL(pElement->OnFirstClic());
      pElement->DisplayInTome(true);
      return 0;
    }
  }
  return 0;
}
