#include "game/world/MGLabrador.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGMove.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSoundBook.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/sound/TSound.h"

namespace {

// RIGHT facings show the LEFT files, mirrored; the bark and the caress play once.
const MGAnimatedObject::AnimRow kLabradorAnims[] = {
    {Animation::WAIT_FACE, "labradorwait.xml"},
    {Animation::WAIT_ANIM, "labradorwait.xml"},
    {Animation::WALK_FACE, "labradorwalkface.xml"},
    {Animation::WALK_FACE_LEFT, "labradorwalkfaceleft.xml"},
    {Animation::WALK_LEFT, "labradorwalkleft.xml"},
    {Animation::WALK_BACK_LEFT, "labradorwalkbackleft.xml"},
    {Animation::WALK_BACK, "labradorwalkback.xml"},
    {Animation::WALK_BACK_RIGHT, "labradorwalkbackleft.xml"},
    {Animation::WALK_RIGHT, "labradorwalkleft.xml"},
    {Animation::WALK_FACE_RIGHT, "labradorwalkfaceleft.xml"},
    {Animation::BARK, "labradorwaitbarkface.xml"},
    {Animation::CARESSED, "labradorwaitcherishedface.xml"},
};

const char* const kCaressSound = "sounds/animaux/labrador/dog_caress.ogg";
const char* const kHandCursor = "hand";

} // namespace

MGLabradorDesc::MGLabradorDesc() : m_BrainDesc(new MGLabradorBrainDesc()) {}

MGLabradorDesc::~MGLabradorDesc() { delete m_BrainDesc; }

MGLabrador::MGLabrador() : m_pBrain(new MGLabradorBrain(this)) {
  m_fMoveSpeed = MGScriptNumbers::Get("labrador_walk_speed");
}

MGLabrador::~MGLabrador() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGLabrador::LoadFromLua(TLuaTable* pTable, MGLabradorDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  MGLabradorBrainDesc* pBrainDesc = pDesc->m_BrainDesc;
  pBrainDesc->NameAfter(pDesc->m_sName, Class::MG_LABRADOR_BRAIN);
  HX2D_CALL(MGLabradorBrain::LoadFromLua( pTable, pBrainDesc ));
  return 0;
}

ErrorCodeID MGLabrador::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGLabradorDesc, pLabradorDesc, pDesc);
  HX2D_CHECK(pLabradorDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(AddAnimRows( "anim/pnj/labrador/", kLabradorAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::CHARACTERS);
  HX2D_CALL(m_pBrain->Create( pLabradorDesc->m_BrainDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

ErrorCodeID MGLabrador::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  // Between walks the dog plays what its brain's animations set.
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  if (!pAction || pAction->GetType() != ActionType::MOVE) return 0;
  MGMove::StepOwner(this, pAction, fDt);
  HX2D_CALL(UpdateAnim());
  return 0;
}

ErrorCodeID MGLabrador::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  HX2D_CALL(m_pBrain->Save( pFile ));
  return 0;
}

bool MGLabrador::OnMouseOver(const TPoint& point) {
  if (!HitTest(point, GetParentDrawSpec())) return false;
  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  if (pCursor && pCursor->GetAnimationName() != kHandCursor) HX2D_REPORT(pCursor->SetAnimation( kHandCursor ));
  HX2D_REPORT(Caress());
  return true;
}

ErrorCodeID MGLabrador::Caress() {
  if (m_eCurrentAnim == Animation::CARESSED) {
    // Stroked again during the caress: it lasts its full time from now.
    if (auto* pAnim = dynamic_cast<MGAnim*>(m_pBrain->GetCurrentIntention())) pAnim->RestartTimer();
    return 0;
  }
  // A sound that cannot be played is reported; the dog is caressed all the same.
  TSoundRef pSound;
  if (HX2D_REPORT(MGSoundBook::Get().GetSoundByName( kCaressSound, SoundGroup::SFX, pSound )) == 0 &&
      !MGSoundBook::Get().HasSoundInstance(this, pSound)) {
    HX2D_REPORT(MGSoundBook::Get().PlaySound( kCaressSound, false, SoundGroup::SFX, m_sName ));
  }
  HX2D_CALL(m_pBrain->SetCaressed());
  if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback("TUTO_dog", ""));
  return 0;
}

MGLabrador* MGLabrador::Find() {
  // The village has one dog (the level's scripts make no second one); were there more, the first made would answer.
  // Read in place: the pointer asks it while the map is dragged, and a copy of the class's map would allocate.
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_PNJ);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return nullptr;
  for (const auto& entry : itClass->second) {
    if (auto* pLabrador = dynamic_cast<MGLabrador*>(entry.second)) return pLabrador;
  }
  return nullptr;
}
