/*
 * Plays one animation on the action's owner, either until the owner's image reports it finished or
 * for the length of a timer. LoadFromLua and CreateAnim fill a description, from which Create
 * copies the fields and builds the action's own timer. SetInProgress then starts the animation and
 * rewinds the timer, Update counts it down, and IsFinished tells when to stop. Description and
 * Save carry the current state back out. m_bUseTimer selects between the two modes throughout, and
 * the timer is made only when it is set.
 */
#include "game/ai/actions/MGAnim.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/world/MGAnimatedObject.h"

namespace {

// Loading walks both entries, but saving takes only use_timer from here: SaveAnimKeys writes the
// animation line itself because its value may need quotes.
const HX2DField<MGAnimData> kAnimFields[] = {
    {"animation", &MGAnimData::m_eAnim, static_cast<int64_t>(0)},
    {"use_timer", &MGAnimData::m_bUseTimer, false},
};

// The timer of a timed animation: its length and the time left, which defaults to the length.
const HX2DField<HX2DTimerData> kAnimTimerFields[] = {
    {"animTime", &HX2DTimerData::m_fLength, 0.f},
    {"animLeftTime", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
};

} // namespace

// The description and the action each own a separate timer object, so either can be destroyed
// first. Deleting null, the untimed case, does nothing.
MGAnimDesc::~MGAnimDesc() { delete m_AnimTimer; }

MGAnim::~MGAnim() { delete m_pAnimTimer; }

ErrorCodeID MGAnim::LoadAnimKeys(TLuaTable* pTable, MGAnimDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kAnimFields);
  if (pDesc->m_bUseTimer) {
    // A description loaded a second time already holds a timer, which would leak if it were simply
    // overwritten.
    delete pDesc->m_AnimTimer;
    pDesc->m_AnimTimer = new HX2DTimerDesc();
    HX2DTimer::NameDesc(pDesc->m_AnimTimer);
    HX2DLoadFields(pTable, *pDesc->m_AnimTimer, kAnimTimerFields);
  }
  return 0;
}

ErrorCodeID MGAnim::LoadFromLua(TLuaTable* pTable, MGAnimDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_ANIM ), HX2DObjectManager::GetAvailableID( Class::MG_ANIM ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  return LoadAnimKeys(pTable, pDesc);
}

ErrorCodeID MGAnim::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGAnimDesc, pAnimDesc, pDesc);
  static_cast<MGAnimData&>(*this) = *pAnimDesc;
  if (m_bUseTimer) {
    // use_timer without a timer description is refused here, before RegisterAction, so such an
    // action doesn't reach the registry.
    HX2D_CHECK(pAnimDesc->m_AnimTimer != NULL, ERROR_NULL_POINTER);
    delete m_pAnimTimer;
    m_pAnimTimer = new HX2DTimer();
    HX2D_CALL(m_pAnimTimer->Create( pAnimDesc->m_AnimTimer ));
  }
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_ANIM, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGAnim::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGAnimDesc, pAnimDesc, pDesc);
  static_cast<MGAnimData&>(*pAnimDesc) = *this;
  // The description may have been filled before. Its old timer is freed and the pointer cleared,
  // so that an untimed action doesn't leave a stale timer in it.
  delete pAnimDesc->m_AnimTimer;
  pAnimDesc->m_AnimTimer = nullptr;
  if (m_bUseTimer && m_pAnimTimer) {
    HX2DTimerDesc* pTimerDesc = new HX2DTimerDesc();
    // Attached before it is filled: if the next call fails, the description's destructor still
    // frees it.
    pAnimDesc->m_AnimTimer = pTimerDesc;
    HX2D_CALL(m_pAnimTimer->Description( pTimerDesc ));
  }
  return 0;
}

// A null object, one of another kind and one without an image all give false, since dynamic_cast
// turns null into null and each later step tests its pointer.
bool MGAnim::HasAnimationStopped(const HX2DObject* pObject) {
  const MGAnimatedObject* pAnimatedObject = dynamic_cast<const MGAnimatedObject*>(pObject);
  HX2DAnimatedImage* pImage = pAnimatedObject ? pAnimatedObject->GetAnimatedImage() : nullptr;
  return pImage && pImage->IsAnimationFinished();
}

ErrorCodeID MGAnim::PlayOnOwner() {
  MGAnimatedObject* pAnimatedObject = GetAnimatedOwner();
  if (pAnimatedObject) HX2D_CALL(pAnimatedObject->SetAnim( GetAnimation(), true ));
  return 0;
}

// RetrieveInProgressStatus plays the animation but leaves the countdown alone, so calling it by
// itself resumes a timed action with its remaining time. Only the start rewinds the timer.
ErrorCodeID MGAnim::SetInProgress() {
  HX2D_CALL(HX2DAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  if (m_bUseTimer && m_pAnimTimer) {
    m_pAnimTimer->Reset();
    m_pAnimTimer->SetPaused(false);
  }
  return 0;
}

ErrorCodeID MGAnim::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  HX2D_CALL(PlayOnOwner());
  return 0;
}

ErrorCodeID MGAnim::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  // The state is read after the base update, whose script callback may have changed it.
  if (GetState() != ActionState::IN_PROGRESS || !m_bUseTimer || !m_pAnimTimer) return 0;
  // A timed animation that ended early plays again until the time is up.
  if (HasAnimationStopped(m_pOwner)) HX2D_CALL(PlayOnOwner());
  HX2D_CALL(m_pAnimTimer->Update( fDt ));
  return 0;
}

bool MGAnim::IsFinished() {
  // In timed mode the image is not consulted, and a missing timer counts as finished so that the
  // action can't wait forever.
  if (m_bUseTimer) return !m_pAnimTimer || m_pAnimTimer->HasEnded();
  return HasAnimationStopped(m_pOwner);
}

ErrorCodeID MGAnim::SaveAnimKeys(HX2DFile* pFile, bool bQuotedAnimation, const str* pPartnerName) {
  // The id as a number, or in quotes as the text of that number where the block has always held it so.
  str& sLine = HX2DSaveLineBuffer();
  // The explicit lengths must match the literals: "animation = " has 12 characters. An id of 5
  // gives animation = 5, or animation = "5", when quoted.
  sLine.assign("animation = ", 12);
  if (bQuotedAnimation) sLine += '"';
  HX2DAppendSaveValue(sLine, m_eAnim);
  if (bQuotedAnimation) sLine += '"';
  sLine.append(",\n", 2);
  if (HX2DWriteSaveLine(pFile, sLine) != 0) return 1;
  if (HX2DSaveFields(pFile, *this, kAnimFields, {"use_timer"}) != 0) return 1;
  if (pPartnerName && HX2DWriteSaveLine(pFile, "partner_name", *pPartnerName) != 0) return 1;
  if (m_bUseTimer && m_pAnimTimer) {
    // The description is a local copy taken at this moment, so animLeftTime holds the time still
    // left and not the starting value.
    HX2DTimerDesc timer;
    HX2D_CALL(m_pAnimTimer->Description( &timer ));
    if (HX2DSaveFields(pFile, timer, kAnimTimerFields) != 0) return 1;
  }
  return 0;
}

ErrorCodeID MGAnim::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Anim\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (SaveAnimKeys(pFile, false, nullptr) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

void MGAnim::RestartTimer() {
  // The timer's own length and end callback are passed back to it, so the restart keeps both.
  if (m_pAnimTimer) m_pAnimTimer->Restart(m_pAnimTimer->GetLength(), m_pAnimTimer->GetEndCallback());
}

MGAnim* CreateAnim(Animation::AnimationID eAnim, bool bUseTimer, float fTime) {
  MGAnim* pAnim = new MGAnim();
  MGAnimDesc AnimDesc;
  AnimDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ANIM);
  AnimDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIM);
  AnimDesc.m_eAnim = static_cast<int64_t>(eAnim);
  AnimDesc.m_bUseTimer = bUseTimer;
  if (bUseTimer) {
    // AnimDesc frees this timer when the function returns; the action keeps the one its Create
    // made. With fTime at 2000, both length and time left start at 2000.
    AnimDesc.m_AnimTimer = new HX2DTimerDesc();
    HX2DTimer::NameDesc(AnimDesc.m_AnimTimer);
    AnimDesc.m_AnimTimer->m_fLength = fTime;
    AnimDesc.m_AnimTimer->m_fTimeLeft = fTime;
  }
  if (HX2D_REPORT(pAnim->Create( &AnimDesc )) != 0) {
    delete pAnim;
    return nullptr;
  }
  pAnim->SetKeepWhenDone(false);
  return pAnim;
}
