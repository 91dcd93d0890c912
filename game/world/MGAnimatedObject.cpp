#include "game/world/MGAnimatedObject.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DAnimationFrames.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/world/MGStaticObject.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/script/TLuaTable.h"

namespace {

using lw::EndsWith;

// The scripts an animation plays when it names none: once to the end (forward, or backward for a deposit), or
// over and over.
const char* const kSingleScript = "anim/anim_single.lua";
const char* const kInvertedSingleScript = "anim/anim_inverted_single.lua";
const char* const kLoopScript = "anim/anim_loop.lua";

// The description's own keys beside its animations (read from the level's table only).
const HX2DField<MGAnimatedObjectDesc> kAnimatedObjectFields[] = {
    {"layer", &MGAnimatedObjectDesc::m_iLayer, 2, HX2DFieldFlags::LOAD_ONLY},
    {"defaultanimation", &MGAnimatedObjectDesc::m_iDefaultAnimIndex, -1, HX2DFieldFlags::LOAD_ONLY},
};

// The walk toward each of the eight facings: mostly up or down within 0.38 of the vertical, mostly sideways within
// 0.38 of the horizontal, else a diagonal. False for a direction that is all but still (|x| within the bound and
// no y) or not a direction at all (not a number).
bool ChooseWalk(const TVec2& v, Animation::AnimationID& eWalk) {
  const float kBound = 0.38f;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  if (std::fabs(v.x) <= kBound) {
    if (v.y == 0.f) return false;
    eWalk = v.y > 0.f ? Animation::WALK_FACE : Animation::WALK_BACK;
  } else if (std::fabs(v.y) <= kBound) {
    eWalk = v.x > 0.f ? Animation::WALK_RIGHT : Animation::WALK_LEFT;
  } else if (v.x < 0.f) {
    eWalk = v.y > 0.f ? Animation::WALK_FACE_LEFT : Animation::WALK_BACK_LEFT;
  } else {
    eWalk = v.y > 0.f ? Animation::WALK_FACE_RIGHT : Animation::WALK_BACK_RIGHT;
  }
  return true;
}

// A standing animation that may go on to its next file: the waits (whatever their mood) and the waiting animation.
bool IsIdleAnim(Animation::AnimationID eAnim) {
  const Animation::AnimationID eAction = eAnim & ~(Animation::COLOR_MASK | Animation::FACING_MASK);
  return (eAction & ~(Animation::WAIT | Animation::WAIT_HAPPY | Animation::WAIT_SAD)) == 0 ||
         (eAction & ~Animation::WAIT_ANIM) == 0;
}

} // namespace

TAssetMap MGAnimatedObject::m_AnimAssetMap;

// ---- AnimData ---------------------------------------------------------------------------------------------------

AnimData::AnimData(const AnimData& other) { *this = other; }

AnimData& AnimData::operator=(const AnimData& other) {
  if (this == &other) return *this;
  m_sAnimationNames = other.m_sAnimationNames;
  m_itCurrentFile = m_sAnimationNames.begin();
  std::advance(m_itCurrentFile,
               std::distance(other.m_sAnimationNames.begin(), other.m_itCurrentFile));
  m_bInverted = other.m_bInverted;
  m_sScriptName = other.m_sScriptName;
  m_uiNbFrames = other.m_uiNbFrames;
  m_fDelay = other.m_fDelay;
  m_bAnimIsAlreadyLoadedAsDefaultAnim = other.m_bAnimIsAlreadyLoadedAsDefaultAnim;
  return *this;
}

void AnimData::ResetCurrentFile() {
  m_itCurrentFile = m_bInverted && !m_sAnimationNames.empty() ? std::prev(m_sAnimationNames.end())
                                                              : m_sAnimationNames.begin();
}

const str& AnimData::GetCurrentFile() const {
  static const str s_sNoFile;
  return m_itCurrentFile == m_sAnimationNames.end() ? s_sNoFile : *m_itCurrentFile;
}

void AnimData::NextFile() {
  if (IsLastFile()) return;
  if (m_bInverted) {
    --m_itCurrentFile;
  } else {
    ++m_itCurrentFile;
  }
}

bool AnimData::IsLastFile() const {
  if (m_itCurrentFile == m_sAnimationNames.end()) return true;
  return m_bInverted ? m_itCurrentFile == m_sAnimationNames.begin()
                     : std::next(m_itCurrentFile) == m_sAnimationNames.end();
}

// ---- MGAnimatedObject -------------------------------------------------------------------------------------------

MGAnimatedObject::MGAnimatedObject() { m_pImageInterface = new HX2DAnimatedImage(); }

MGAnimatedObject::~MGAnimatedObject() = default;

HX2DAnimatedImage* MGAnimatedObject::GetAnimatedImage() const {
  return static_cast<HX2DAnimatedImage*>(m_pImageInterface);
}

ErrorCodeID MGAnimatedObject::LoadFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc) {
  std::unique_ptr<TLuaTable> pAnimations(pTable->GetTable("animations"));
  if (pAnimations) {
    // The walk's key belongs to the walk until its end; leaving early, it is ours to delete.
    TLuaObjectWrapper* pIter = nullptr;
    struct KeyHolder {
      TLuaObjectWrapper*& m_pKey;
      ~KeyHolder() { delete m_pKey; }
    } keyHolder{pIter};
    while (TLuaObjectWrapper* pValue = pAnimations->GetNext(&pIter)) {
      std::unique_ptr<TLuaObjectWrapper> value(pValue);
      HX2D_CHECK(value->IsTable(), ERROR_UNEXPECTED_TYPE);
      TLuaTable animation(*value);
      const Animation::AnimationID eID = pDesc->m_lAnimList.size();
      const str sAnimation = animation.GetString("animation", "");
      HX2D_CHECK(EndsWith( sAnimation, ".xml" ), ERROR_WRONG_LUA_VALUE);
      const str sScript = animation.GetString("script", "");
      HX2D_CHECK(EndsWith( sScript, ".lua" ), ERROR_WRONG_LUA_VALUE);
      AnimData data;
      data.m_sAnimationNames.push_back(sAnimation);
      data.m_sScriptName = sScript;
      // Kept as written; Create counts the frames from the file.
      const double dFrames = animation.GetNumber("nb_frames", 0);
      data.m_uiNbFrames = std::isfinite(dFrames) && dFrames > 0 ? static_cast<unsigned int>(std::fmin(dFrames, 1e9)) : 0;
      data.ResetCurrentFile();
      pDesc->m_lAnimList.emplace_back(eID, data);
    }
  }
  HX2DLoadFields(pTable, *pDesc, kAnimatedObjectFields);
  HX2D_CHECK(pDesc->m_iDefaultAnimIndex < static_cast< int >( pDesc->m_lAnimList.size() ), ERROR_INIT_FAILED);
  pDesc->m_eSavedAnim = ReadSavedAnim(pTable);
  return 0;
}

Animation::AnimationID MGAnimatedObject::ReadSavedAnim(const TLuaTable* pTable) {
  return static_cast<Animation::AnimationID>(hx2d_field_detail::ReadInt64(pTable, "currentanimation", 0));
}

ErrorCodeID MGAnimatedObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGAnimatedObjectDesc, pAODesc, pDesc);
  HX2D_CALL(HX2DRenderableObject::Create( pDesc ));
  for (auto itAnim = pAODesc->m_lAnimList.begin(); itAnim != pAODesc->m_lAnimList.end(); ++itAnim) {
    HX2D_CALL(AddAnim( itAnim->second.m_sAnimationNames, itAnim->first, -1.f, itAnim->second.m_sScriptName, false ));
  }
  if (pAODesc->m_iDefaultAnimIndex >= 0) {
    HX2D_CALL(SetAnim( static_cast< Animation::AnimationID >( pAODesc->m_iDefaultAnimIndex ) ));
  }
  // The saved animation as it was written, the id the object's own choice (a villager's mood) had made then: not
  // chosen again from a state the object is only being given.
  if (pAODesc->m_eSavedAnim != 0) HX2D_CALL(MGAnimatedObject::SetAnim( pAODesc->m_eSavedAnim ));
  GetAnimatedImage()->GetSprite()->SetLayer(pAODesc->m_iLayer);
  HX2D_CALL(MGStaticObject::EnterWorld( this ));
  return 0;
}

float MGAnimatedObject::GetTimeFactor() {
  const MGIGame* pGame = MGIGame::Get();
  if (pGame && (pGame->GetGameState() == GameState::PAUSED || pGame->IsTutoDialogShown())) return 0.f;
  MGSettings* pSettings = MGSettings::GetInstance();
  const float fSpeed = pSettings ? pSettings->GetTimeSpeed() : 1.f;
  // A speed the configuration got wrong must not reach the scripts' delays.
  return std::isfinite(fSpeed) && fSpeed >= 0.f ? fSpeed : 1.f;
}

ErrorCodeID MGAnimatedObject::Update(float fDt) {
  m_bInRenderingList = false;
  GetAnimatedImage()->SetSpeed(GetTimeFactor());
  return 0;
}

ErrorCodeID MGAnimatedObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DRenderableObject::Save( pFile ));
  return HX2DWriteSaveLine(pFile, "currentanimation", static_cast<int64_t>(m_eCurrentAnim));
}

ErrorCodeID MGAnimatedObject::AddAnim(const str& sAnimName, Animation::AnimationID eAnim, float fSpecDelay,
                                      str sScriptName, bool bAnimIsAlreadyLoadedAsDefaultAnim) {
  const std::list<str> lAnimNames{sAnimName};
  HX2D_CALL(AddAnim( lAnimNames, eAnim, fSpecDelay, sScriptName, bAnimIsAlreadyLoadedAsDefaultAnim ));
  return 0;
}

ErrorCodeID MGAnimatedObject::AddAnim(const std::list<str>& lAnimNames, Animation::AnimationID eAnim, float fSpecDelay,
                                      str sScriptName, bool bAnimIsAlreadyLoadedAsDefaultAnim) {
  HX2D_CHECK(TestExtension( lAnimNames ), ERROR_INIT_FAILED);
  auto itSearchMap = m_mAnimMap.find(eAnim);
  HX2D_CHECK(itSearchMap == m_mAnimMap.end(), ERROR_KEY_PRESENT);

  // A file that cannot be counted is reported there and stops the game; the animation is still registered.
  const unsigned int uiNbFrames = CountFrames(lAnimNames);
  const bool bInverted = (eAnim & DEPOSIT) != 0;
  float fDelay = NORMAL_DELAY;
  str sScript;
  if (sScriptName.empty()) {
    fDelay = InGroup(eAnim, SLOW_MASK) ? SLOW_DELAY : NORMAL_DELAY;
    sScript = InGroup(eAnim, PLAYED_ONCE_MASK) ? (bInverted ? kInvertedSingleScript : kSingleScript) : kLoopScript;
  } else {
    sScript = sScriptName;
    fDelay = GetAnimatedImage()->GetScriptDelay(sScriptName);
  }
  if (fSpecDelay != -1.f) fDelay = fSpecDelay;
  // A delay that is not a number would reach the script's waits; the default stands in for it.
  if (!std::isfinite(fDelay)) fDelay = NORMAL_DELAY;

  AnimData& data = m_mAnimMap[eAnim];
  data.m_sAnimationNames = lAnimNames;
  data.m_bInverted = bInverted;
  data.ResetCurrentFile();
  data.m_sScriptName = sScript;
  data.m_uiNbFrames = uiNbFrames;
  data.m_fDelay = fDelay;
  data.m_bAnimIsAlreadyLoadedAsDefaultAnim = bAnimIsAlreadyLoadedAsDefaultAnim;
  RegisterSharedAssets(data, eAnim);
  return 0;
}

ErrorCodeID MGAnimatedObject::LoadCreatureFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc, ClassID classID) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( classID ), HX2DObjectManager::GetAvailableID( classID ) ));
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, pDesc ));
  HX2D_CALL(LoadFromLua( pTable, pDesc ));
  return 0;
}

ErrorCodeID MGAnimatedObject::AddAnimRows(const char* sFolder, const AnimRow* pRows, size_t uCount) {
  for (size_t i = 0; i < uCount; ++i) {
    const AnimRow& row = pRows[i];
    std::list<str> lFiles(1, str(sFolder) + row.sFile);
    if (row.sSecondFile) lFiles.push_back(str(sFolder) + row.sSecondFile);
    HX2D_CALL(AddAnim( lFiles, row.eAnim, row.fDelay, row.sScript, row.bAlreadyLoaded ));
  }
  return 0;
}

ErrorCodeID MGAnimatedObject::SetAnim(Animation::AnimationID eNewAnimID, bool bResetAnim) {
  auto itSearchAnim = m_mAnimMap.find(eNewAnimID);
  HX2D_CHECK(itSearchAnim != m_mAnimMap.end(), ERROR_KEY_MISSING);
  AnimData& data = itSearchAnim->second;

  // A switch that fails leaves everything as it was, the file cursor included.
  const AnimData::Cursor itBefore = data.m_itCurrentFile;
  if (bResetAnim) data.ResetCurrentFile();
  const str& sFile = data.GetCurrentFile();
  std::shared_ptr<TAnimatedTexture> at;
  if (InGroup(eNewAnimID, SHARED_MASK)) {
    at = m_AnimAssetMap.GetAnimatedTexture(sFile);
  } else {
    std::shared_ptr<TAnimatedTexture>& pKept = data.m_mLoaded[sFile];
    if (!pKept) pKept = TAnimatedTexture::Get(sFile, "", "");
    at = pKept;
  }
  if (at == NULL) data.m_itCurrentFile = itBefore;
  HX2D_CHECK(at != NULL, ERROR_NULL_POINTER);

  HX2DAnimatedImage* pImage = GetAnimatedImage();
  pImage->m_fDelay = data.m_fDelay;
  pImage->GetAnimatedSprite()->Stop();
  // A script that does not run is reported there; the texture shows all the same.
  pImage->SetTextureWithScript(at, data.m_sScriptName);
  pImage->SetNbFrames(data.m_uiNbFrames);
  pImage->Play();
  pImage->SetSpeed(GetTimeFactor());

  // The frames face left, their origin at the feet in the middle: a right-facing animation is the same frames
  // turned over around the feet.
  const bool bRight = InGroup(eNewAnimID, MIRRORED_MASK);
  if (bRight != pImage->m_bMirrored) {
    pImage->GetSprite()->GetMatrix().Scale(-1.f, 1.f);
    pImage->m_bMirrored = bRight;
  }
  m_eCurrentAnim = eNewAnimID;
  m_pCurrentAnimData = &data;
  m_eResolvedAnim = eNewAnimID;
  m_uResolvedTableSize = m_mAnimMap.size();
  return 0;
}

void MGAnimatedObject::TakeEveryAnimation() {
  for (auto& entry : m_mAnimMap) {
    if (InGroup(entry.first, SHARED_MASK)) continue;
    AnimData& data = entry.second;
    for (const str& sFile : data.m_sAnimationNames) {
      std::shared_ptr<TAnimatedTexture>& pKept = data.m_mLoaded[sFile];
      if (!pKept) pKept = TAnimatedTexture::Get(sFile, "", "");
    }
  }
}

ErrorCodeID MGAnimatedObject::ResolveCurrentAnimData() {
  if (m_pCurrentAnimData && m_eResolvedAnim == m_eCurrentAnim && m_uResolvedTableSize == m_mAnimMap.size()) return 0;
  m_pCurrentAnimData = nullptr;
  auto itSearchAnim = m_mAnimMap.find(m_eCurrentAnim);
  HX2D_CHECK(itSearchAnim != m_mAnimMap.end(), ERROR_KEY_MISSING);
  m_pCurrentAnimData = &itSearchAnim->second;
  m_eResolvedAnim = m_eCurrentAnim;
  m_uResolvedTableSize = m_mAnimMap.size();
  return 0;
}

ErrorCodeID MGAnimatedObject::ChooseIdleAnim() {
  const float fDraw = g_pRandom ? g_pRandom->RandFloat() : 1.f;
  if (fDraw < 0.125f) {
    HX2D_CALL(SetAnim( MGAnimatedObject::WAIT_ANIM ));
  } else {
    HX2D_CALL(SetAnim( MGAnimatedObject::WAIT_FACE ));
  }
  return 0;
}

ErrorCodeID MGAnimatedObject::UpdateAnim() {
  HX2DAnimatedImage* pImage = GetAnimatedImage();
  const bool bStill = m_vDirection.x == 0.f && m_vDirection.y == 0.f;
  // A one-shot animation always plays to its end.
  if (bStill && InGroup(m_eCurrentAnim, PLAYED_ONCE_MASK) && !pImage->IsOnLastFrame()) return 0;

  if (m_vDirection.Length() != 0.f) {
    Animation::AnimationID eWalk = 0;
    if (ChooseWalk(m_vDirection, eWalk) && WithoutColor(m_eCurrentAnim) != eWalk) HX2D_CALL(SetAnim( eWalk, true ));
    return 0;
  }

  if (ResolveCurrentAnimData() != 0) return 1;
  const bool bLastFrame = pImage->IsOnLastFrame();
  // The file cursor matters only at the end of a file: read in the middle of one, the record and its list would be
  // brought in every frame for every standing object, for nothing.
  if (bLastFrame && m_pCurrentAnimData->IsLastFile()) return ChooseIdleAnim();
  if (IsIdleAnim(m_eCurrentAnim)) {
    // A wait of several files goes on to the next one at the end of each.
    if (bLastFrame) {
      m_pCurrentAnimData->NextFile();
      HX2D_CALL(SetAnim( m_eCurrentAnim, false ));
    }
    return 0;
  }
  // Anything else that stopped (a walk at its end): back to waiting.
  return ChooseIdleAnim();
}

unsigned int MGAnimatedObject::CountFrames(const std::list<str>& lAnimNames) {
  unsigned int uiNbFrames = 0;
  if (HX2DCountAnimationFrames(lAnimNames, uiNbFrames) != 0) {
    // Reported there. Data that names a file without frames cannot play: the game stops its work.
    MGHost::Get()->SetGameWindowError();
    return 0;
  }
  return uiNbFrames;
}

void MGAnimatedObject::RegisterSharedAssets(const AnimData& data, Animation::AnimationID eAnim) {
  if (!InGroup(eAnim, SHARED_MASK)) return;
  for (const str& sName : data.m_sAnimationNames) m_AnimAssetMap.AddAsset(sName, nullptr, false);
}

bool MGAnimatedObject::TestExtension(const std::list<str>& lAnimNames) {
  for (const str& sName : lAnimNames) {
    if (!EndsWith(sName, ".xml")) return false;
  }
  return true;
}
