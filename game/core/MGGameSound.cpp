// Sounds, music and effects of the running game: the records kept per owner, the volume of positional sounds, the
// endless music, and the operations the scripts call by name.
//
// The records hold raw owner pointers, so an owner must never outlive its entries: the object manager's unregister
// hook forgets every owner as it leaves the registry (its sounds stop, its effects end), and ReleaseSoundBookkeeping
// empties everything when the game goes. The complete actions (MGSoundEraser, MGMusicEraser) only ever sit on
// recorded instances, and an instance whose record goes before it ends is killed or loses its complete action, so
// no sound can call back into an eraser that is gone.
#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGMusicEraser.h"
#include "game/core/MGObjectNames.h"
#include "game/core/MGSoundEraser.h"
#include "game/world/MGCharacter.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/ui/TWindowManager.h"

TAssetMap MGGame::m_SoundAssetMap;
MGGame::SoundInstanceMap MGGame::m_mlSoundInstances;
MGGame::FXInstanceMap MGGame::m_mlFXInstances;
uint64_t MGGame::m_uSoundsStarted = 0;
str MGGame::m_sCurrentMusic;
MGSoundEraser* MGGame::sm_pSoundEraser = nullptr;
MGMusicEraser* MGGame::sm_pMusicEraser = nullptr;

namespace {

// The hook that was there before ours (the quadtree's): ours calls it after forgetting the owner.
HX2DObjectManager::UnregisterHook s_pfnChainedUnregisterHook = nullptr;

// However an object leaves the registry (deferred deletion, a zone banishing its spirit, a brain dropping an
// action), nothing of the game may reach it afterwards: its sounds and effects, the game's own pointers to it and
// its place in the deletion queue go with it.
void OnObjectUnregistered(HX2DObject* pObject) {
  MGGame::ForgetOwner(pObject);
  if (MGGame* pGame = MGGame::GetInstance()) pGame->ForgetObject(pObject);
  if (s_pfnChainedUnregisterHook) s_pfnChainedUnregisterHook(pObject);
}

bool IsSoundGroup(int iSoundType) { return iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC; }

double ReadGlobalNumber(const char* pName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  return pScript ? pScript->GetGlobalNumber(pName) : 0.0;
}

// The owner a script names: "" is the game, any other name an object found by name over every class, after the
// script aliases when bResolveAlias. Null when there is none (not reported here).
HX2DObject* FindOwner(const str& sObjectName, bool bResolveAlias) {
  if (sObjectName.empty()) return MGGame::GetInstance();
  return HX2DObjectManager::GetObjectByName(bResolveAlias ? ResolveObjectName(sObjectName) : sObjectName);
}

bool IsGroupMuted(int iGroup) {
  MGGame* pGame = MGGame::GetInstance();
  return pGame && pGame->IsSoundTypeMuted(iGroup);
}

// The volume of a sound of the group played by a world object: the group's volume up to the near distance from
// the centre of the view, nothing from the far one, and a straight fade in between. The two distances are the
// level's Lua globals, read every time so a script may change them.
float AttenuatedVolume(const HX2DRenderableObject* pOwner, int iGroup) {
  // Without a background there is no view to be far from: the owner is heard at its group's volume.
  TVec2 vView = MGBackground::IsCreated() ? MGBackground::GetInstance()->GetViewPoint() : pOwner->GetPosition();
  float fDistance2 = (pOwner->GetPosition() - vView).LengthSquared();
  float fMin = LuaNumberToFloat(ReadGlobalNumber("sound_attenuation_distance_min"));
  float fMax = LuaNumberToFloat(ReadGlobalNumber("sound_attenuation_distance_max"));
  if (IsGroupMuted(iGroup)) return 0.f;
  float fGroupVolume = TSoundManager::GetInstance()->GetVolume(iGroup);
  float fVolume;
  // Between the two squares the distances differ, so the fade never divides by zero.
  if (fDistance2 <= fMin * fMin) fVolume = fGroupVolume;
  else if (fDistance2 >= fMax * fMax) fVolume = 0.f;
  else fVolume = fGroupVolume * (1.f - (std::sqrt(fDistance2) - fMin) / (fMax - fMin));
  // Distances that are not numbers leave the sound unattenuated.
  if (!std::isfinite(fVolume)) return fGroupVolume;
  return std::clamp(fVolume, 0.f, fGroupVolume);
}

bool PlaysSound(const MGGame::SoundRecord& record, const TSoundRef& pSound) {
  return record.m_pInstance && record.m_pInstance->GetSound() == pSound;
}

bool HasRecordOf(HX2DObject* pOwner, const TSoundRef& pSound) {
  auto itFind = MGGame::GetSoundInstances().find(pOwner);
  if (itFind == MGGame::GetSoundInstances().end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const MGGame::SoundRecord& r) { return PlaysSound(r, pSound); });
}

// Takes an effect off the screen and out of the effect manager, quietly when the manager no longer runs it.
void EndEffect(const std::shared_ptr<HX2DFx>& pFx) {
  pFx->SetVisible(false);
  pFx->SetFollowedObject(nullptr);
  HX2DFxManager* pFxManager = HX2DFxManager::GetInstance();
  if (!pFxManager) return;
  const auto& effects = pFxManager->GetEffects();
  if (std::find(effects.begin(), effects.end(), pFx) != effects.end()) pFxManager->Release(pFx);
}

// The villager of that name; a missing one is reported by the lookup.
MGCharacter* FindCharacter(const str& sCharacterName) {
  return dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sCharacterName));
}

} // namespace

// ---- Lifetime --------------------------------------------------------------------------------------------------

void MGGame::InitSoundBookkeeping() {
  if (sm_pSoundEraser) return;
  sm_pSoundEraser = new MGSoundEraser();
  sm_pMusicEraser = new MGMusicEraser();
  HX2DObjectManager::UnregisterHook pCurrent = HX2DObjectManager::GetUnregisterHook();
  if (pCurrent != OnObjectUnregistered) {
    s_pfnChainedUnregisterHook = pCurrent;
    HX2DObjectManager::SetUnregisterHook(OnObjectUnregistered);
  }
}

void MGGame::ReleaseSoundBookkeeping() {
  // A hook set over ours keeps calling ours, which keeps calling the one before it.
  if (HX2DObjectManager::GetUnregisterHook() == OnObjectUnregistered) {
    HX2DObjectManager::SetUnregisterHook(s_pfnChainedUnregisterHook);
    s_pfnChainedUnregisterHook = nullptr;
  }
  // Nothing the game started goes on playing over the menus (and no instance is left holding an eraser).
  SoundInstanceMap mlSounds;
  mlSounds.swap(m_mlSoundInstances);
  for (auto& owner : mlSounds) {
    for (SoundRecord& record : owner.second) {
      if (record.m_pInstance) record.m_pInstance->Kill();
    }
  }
  m_mlFXInstances.clear();
  m_sCurrentMusic.clear();
  m_SoundAssetMap.Release();
  delete sm_pSoundEraser;
  sm_pSoundEraser = nullptr;
  delete sm_pMusicEraser;
  sm_pMusicEraser = nullptr;
}

void MGGame::ForgetOwner(HX2DObject* pOwner) {
  auto itSounds = m_mlSoundInstances.find(pOwner);
  if (itSounds != m_mlSoundInstances.end()) {
    std::list<SoundRecord> lRecords;
    lRecords.swap(itSounds->second);
    m_mlSoundInstances.erase(itSounds);
    for (SoundRecord& record : lRecords) {
      if (record.m_pInstance) record.m_pInstance->Kill();
    }
    if (pOwner == GetInstance()) m_sCurrentMusic.clear();
  }
  auto itFx = m_mlFXInstances.find(pOwner);
  if (itFx != m_mlFXInstances.end()) {
    std::list<std::shared_ptr<HX2DFx>> lEffects;
    lEffects.swap(itFx->second);
    m_mlFXInstances.erase(itFx);
    for (const auto& pFx : lEffects) {
      if (pFx) EndEffect(pFx);
    }
  }
}

// ---- Sound records ---------------------------------------------------------------------------------------------

ErrorCodeID MGGame::GetSoundByName(str sName, int iSoundType, TSoundRef& pSoundRef) {
  HX2D_CHECK(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE);
  pSoundRef = m_SoundAssetMap.GetSound(sName, iSoundType);
  HX2D_CHECK(pSoundRef != NULL, ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID MGGame::AddSoundInstance(HX2DObject* pOwner, TSoundInstanceRef pInstanceRef, bool bLoop) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pInstanceRef != NULL, ERROR_NULL_POINTER);
  ++m_uSoundsStarted;
  std::list<SoundRecord>& lRecords = m_mlSoundInstances[pOwner];
  bool bRecorded = std::any_of(lRecords.begin(), lRecords.end(),
                               [&](const SoundRecord& r) { return PlaysSound(r, pInstanceRef->GetSound()); });
  if (!bRecorded) lRecords.push_back(SoundRecord{pInstanceRef, bLoop});
  if (const auto* pROwner = dynamic_cast<const HX2DRenderableObject*>(pOwner)) {
    pInstanceRef->SetVolume(AttenuatedVolume(pROwner, pInstanceRef->GetGroupId()));
  } else if (IsGroupMuted(pInstanceRef->GetGroupId())) {
    // A muted group stays silent for what starts later too (the next track, the game's own sounds).
    pInstanceRef->SetVolume(0.f);
  }
  return 0;
}

namespace {

// The owner's record of that sound; reported when the owner or the sound is missing or nothing records it.
ErrorCodeID FindSoundRecord(MGGame::SoundInstanceMap& mlSoundInstances, HX2DObject* pOwner, const TSoundRef& pSoundRef,
                            MGGame::SoundInstanceMap::iterator& itFind,
                            std::list<MGGame::SoundRecord>::iterator& itRecord) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pSoundRef != NULL, ERROR_NULL_POINTER);
  itFind = mlSoundInstances.find(pOwner);
  if (itFind == mlSoundInstances.end()) {
    return HX2DReport(ERROR_KEY_MISSING, "itFind != m_mlSoundInstances.end()", __LINE__, __FILE__);
  }
  itRecord = std::find_if(itFind->second.begin(), itFind->second.end(),
                          [&](const MGGame::SoundRecord& r) { return PlaysSound(r, pSoundRef); });
  bool bFound = itRecord != itFind->second.end();
  HX2D_CHECK(bFound, ERROR_ELEMENT_MISSING);
  return 0;
}

} // namespace

ErrorCodeID MGGame::GetSoundInstance(HX2DObject* pOwner, TSoundRef pSoundRef, TSoundInstanceRef& pInstance) {
  SoundInstanceMap::iterator itFind;
  std::list<SoundRecord>::iterator itRecord;
  if (FindSoundRecord(m_mlSoundInstances, pOwner, pSoundRef, itFind, itRecord) != 0) return 1;
  pInstance = itRecord->m_pInstance;
  return 0;
}

ErrorCodeID MGGame::EraseSoundInstance(HX2DObject* pOwner, TSoundRef pSoundRef, TSoundInstanceRef& pInstance) {
  SoundInstanceMap::iterator itFind;
  std::list<SoundRecord>::iterator itRecord;
  if (FindSoundRecord(m_mlSoundInstances, pOwner, pSoundRef, itFind, itRecord) != 0) return 1;
  pInstance = itRecord->m_pInstance;
  itFind->second.erase(itRecord);
  if (itFind->second.empty()) m_mlSoundInstances.erase(itFind);
  // Unrecorded, it has nothing left to erase when it ends.
  pInstance->SetCompleteAction(nullptr);
  return 0;
}

bool MGGame::HasSoundInstance(HX2DObject* pOwner, TSoundRef pSoundRef) {
  HX2D_CHECK_OR(pSoundRef != NULL, ERROR_NULL_POINTER, false);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  return HasRecordOf(pOwner, pSoundRef);
}

ErrorCodeID MGGame::KillSoundInstance(TSoundInstanceRef pInstance) {
  for (auto itOwner = m_mlSoundInstances.begin(); itOwner != m_mlSoundInstances.end(); ++itOwner) {
    std::list<SoundRecord>& lRecords = itOwner->second;
    auto itRecord = std::find_if(lRecords.begin(), lRecords.end(),
                                 [&](const SoundRecord& r) { return r.m_pInstance == pInstance; });
    if (itRecord == lRecords.end()) continue;
    lRecords.erase(itRecord);
    if (lRecords.empty()) m_mlSoundInstances.erase(itOwner);
    break;
  }
  return 0;
}

void MGGame::UpdateSoundAttenuation() {
  for (auto& owner : m_mlSoundInstances) {
    const auto* pROwner = dynamic_cast<const HX2DRenderableObject*>(owner.first);
    if (!pROwner) continue;
    for (SoundRecord& record : owner.second) {
      if (record.m_pInstance) record.m_pInstance->SetVolume(AttenuatedVolume(pROwner, record.m_pInstance->GetGroupId()));
    }
  }
}

// ---- Sounds by name --------------------------------------------------------------------------------------------

ErrorCodeID MGGame::PlaySound(str sSoundName, bool bLoop, int iSoundType, str sObjectName) {
  if (!IsSoundGroup(iSoundType)) iSoundType = SoundGroup::SFX;
  TSoundRef pSound = m_SoundAssetMap.GetSound(sSoundName, iSoundType);
  HX2D_CHECK(pSound != NULL, ERROR_KEY_MISSING);
  // The owner first: a sound nobody owns could never be stopped.
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  // A second one-shot of a sound the owner already has plays unrecorded: it ends by itself and has no record to
  // erase. A loop is never left unrecorded, since nothing could stop it: it replaces the recorded instance.
  if (bLoop && HasRecordOf(pOwner, pSound)) {
    TSoundInstanceRef pPrevious;
    if (EraseSoundInstance(pOwner, pSound, pPrevious) == 0) pPrevious->Kill();
  }
  bool bRecorded = !HasRecordOf(pOwner, pSound);
  TSoundInstanceRef pRef = pSound->Play(bLoop);
  if (!bLoop && bRecorded) pRef->SetCompleteAction(sm_pSoundEraser);
  HX2D_CALL(AddSoundInstance( pOwner, pRef, bLoop ));
  return 0;
}

ErrorCodeID MGGame::PauseSound(str sSoundName, bool bPause, int iSoundType, str sObjectName) {
  HX2D_CHECK(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE);
  TSoundRef pSound = m_SoundAssetMap.GetSound(sSoundName, iSoundType);
  HX2D_CHECK(pSound != NULL, ERROR_KEY_MISSING);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  TSoundInstanceRef pInstance;
  HX2D_CALL(GetSoundInstance( pOwner, pSound, pInstance ));
  pInstance->Pause(bPause);
  return 0;
}

ErrorCodeID MGGame::KillSound(str sSoundName, int iSoundType, str sObjectName) {
  HX2D_CHECK(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE);
  TSoundRef pSound = m_SoundAssetMap.GetSound(sSoundName, iSoundType);
  HX2D_CHECK(pSound != NULL, ERROR_KEY_MISSING);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  TSoundInstanceRef pInstance;
  HX2D_CALL(EraseSoundInstance( pOwner, pSound, pInstance ));
  pInstance->Kill();
  return 0;
}

bool MGGame::IsSoundPlaying(str sSoundName, int iSoundType, str sObjectName) {
  HX2D_CHECK_OR(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE, false);
  TSoundRef pSound = m_SoundAssetMap.GetSound(sSoundName, iSoundType);
  HX2D_CHECK_OR(pSound != NULL, ERROR_KEY_MISSING, false);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  return HasSoundInstance(pOwner, pSound);
}

// ---- Music -----------------------------------------------------------------------------------------------------

ErrorCodeID MGGame::PlayMusic(str sMusic, bool bLoop) {
  // The music belongs to the game: without one there is nothing to keep it.
  HX2DObject* pOwner = GetInstance();
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  KillCurrentMusic();
  if (sMusic.empty()) {
    int iNbMusics = lw::ClampToInt(ReadGlobalNumber("number_of_possible_musics"));
    HX2D_CHECK(iNbMusics >= 1, ERROR_WRONG_VALUE);
    sMusic = lw::Format("sounds/music%d", g_pRandom ? g_pRandom->RandRange(1, iNbMusics) : 1);
  }
  TSoundRef pSound = m_SoundAssetMap.GetSound(sMusic, SoundGroup::MUSIC);
  HX2D_CHECK(pSound != NULL, ERROR_KEY_MISSING);
  // The same track started again replaces the one playing, so the new one is the recorded one.
  TSoundInstanceRef pPrevious;
  if (HasRecordOf(pOwner, pSound) && EraseSoundInstance(pOwner, pSound, pPrevious) == 0) pPrevious->Kill();
  TSoundInstanceRef pRef = pSound->Play(bLoop);
  pRef->SetCompleteAction(sm_pMusicEraser);
  HX2D_CALL(AddSoundInstance( MGGame::GetInstance(), pRef, bLoop ));
  m_sCurrentMusic = sMusic;
  return 0;
}

ErrorCodeID MGGame::KillCurrentMusic() {
  if (m_sCurrentMusic.empty()) return 0;
  TSoundRef pRef;
  HX2D_CALL(GetSoundByName( m_sCurrentMusic, SoundGroup::MUSIC, pRef ));
  TSoundInstanceRef pInstanceRef;
  HX2D_CALL(GetSoundInstance( MGGame::GetInstance(), pRef,pInstanceRef ));
  // No other track follows a music that is stopped on purpose.
  pInstanceRef->SetCompleteAction(sm_pSoundEraser);
  HX2D_CALL(KillSound( m_sCurrentMusic, SoundGroup::MUSIC ));
  m_sCurrentMusic.clear();
  return 0;
}

// ---- Villagers -------------------------------------------------------------------------------------------------

ErrorCodeID MGGame::PlayCharacterSound(str sSoundName, bool bLoop, int iSoundType, str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pOwner->PlaySound( sSoundName, bLoop, iSoundType ));
  return 0;
}

ErrorCodeID MGGame::KillCharacterSound(str sSoundName, int iSoundType, str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pOwner->KillSound( sSoundName, iSoundType ));
  return 0;
}

ErrorCodeID MGGame::PlayCharacterMusic(str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pOwner->StartMusic());
  return 0;
}

ErrorCodeID MGGame::KillCharacterMusic(str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pOwner->StopMusic());
  return 0;
}

ErrorCodeID MGGame::PlayCharacterSpeech(str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  pOwner->StartTalking();
  return 0;
}

ErrorCodeID MGGame::KillCharacterSpeech(str sCharacterName) {
  MGCharacter* pOwner = FindCharacter(sCharacterName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pOwner->StopTalking());
  return 0;
}

// ---- Effects ---------------------------------------------------------------------------------------------------

ErrorCodeID MGGame::AddFXInstance(HX2DObject* pOwner, int layer, str sScriptFile, int iOffsetx, int iOffsety) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  // Only a world object can carry an effect; checked before anything starts, so no effect runs that nobody ends.
  auto* pROwner = dynamic_cast<HX2DRenderableObject*>(pOwner);
  HX2D_CHECK(pROwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(HX2DFxManager::IsCreated(), ERROR_NULL_POINTER);
  std::list<std::shared_ptr<HX2DFx>>& lEffects = m_mlFXInstances[pOwner];
  for (const auto& pFx : lEffects) {
    if (pFx->GetScriptName() == sScriptFile) return 0;
  }
  std::shared_ptr<TSprite> pParent = MGBackground::IsCreated() ? MGBackground::GetInstance()->GetRootSprite() : nullptr;
  std::shared_ptr<HX2DFx> pFx = HX2DFxManager::GetInstance()->AddFx(layer, sScriptFile, iOffsetx, iOffsety, pParent);
  pFx->SetFollowedObject(pROwner);
  lEffects.push_back(pFx);
  return 0;
}

bool MGGame::HasFXInstance(const HX2DObject* pOwner, const str& sScriptFile) {
  auto itFind = m_mlFXInstances.find(const_cast<HX2DObject*>(pOwner));
  if (itFind == m_mlFXInstances.end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const std::shared_ptr<HX2DFx>& p) { return p && p->GetScriptName() == sScriptFile; });
}

ErrorCodeID MGGame::EraseFXInstance(HX2DObject* pOwner, const str& sScriptFile) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  auto itFind = m_mlFXInstances.find(pOwner);
  HX2D_CHECK(itFind != m_mlFXInstances.end(), ERROR_KEY_MISSING);
  auto itFx = std::find_if(itFind->second.begin(), itFind->second.end(),
                           [&](const std::shared_ptr<HX2DFx>& p) { return p->GetScriptName() == sScriptFile; });
  bool bFound = itFx != itFind->second.end();
  HX2D_CHECK(bFound, ERROR_ELEMENT_MISSING);
  std::shared_ptr<HX2DFx> pFXRefList = *itFx;
  pFXRefList->SetVisible(false);
  HX2D_CHECK(HX2DFxManager::IsCreated(), ERROR_NULL_POINTER);
  HX2D_CALL(HX2DFxManager::GetInstance()->Release(pFXRefList));
  itFind->second.erase(itFx);
  if (itFind->second.empty()) m_mlFXInstances.erase(itFind);
  return 0;
}

ErrorCodeID MGGame::UpdateFX() {
  for (auto& owner : m_mlFXInstances) {
    owner.second.remove_if([](const std::shared_ptr<HX2DFx>& p) { return !p || p->IsDone(); });
  }
  return 0;
}

ErrorCodeID MGGame::ReplayAllFX() {
  UpdateFX();
  // Each effect is ended and started again on the owner it is recorded for (by its pointer, not by its name,
  // which another object may share), so the new ones take the effect manager's current scale.
  FXInstanceMap mlCopy = m_mlFXInstances;
  ErrorCodeID result = 0;
  for (const auto& owner : mlCopy) {
    for (const auto& pFx : owner.second) {
      int layer = pFx->GetLayer();
      str sScriptFile = pFx->GetScriptName();
      int iOffsetx = lw::ClampToInt(pFx->GetOffset().x);
      int iOffsety = lw::ClampToInt(pFx->GetOffset().y);
      if (HX2D_REPORT(EraseFXInstance( owner.first, sScriptFile )) != 0) result = 1;
      if (HX2D_REPORT(AddFXInstance( owner.first, layer, sScriptFile, iOffsetx, iOffsety )) != 0) result = 1;
    }
  }
  return result;
}

ErrorCodeID MGGame::PlayFX(int layer, str sScriptFile, str sObjectName, int iOffsetx, int iOffsety) {
  HX2D_CHECK(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(AddFXInstance( pOwner, layer, sScriptFile, iOffsetx, iOffsety ));
  return 0;
}

ErrorCodeID MGGame::KillFX(int layer, str sScriptFile, str sObjectName) {
  HX2D_CHECK(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(EraseFXInstance( pOwner, sScriptFile ));
  return 0;
}

bool MGGame::IsFXPlaying(int layer, str sScriptFile, str sObjectName) {
  HX2D_CHECK_OR(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE, false);
  // By the object's own name: the script aliases are not looked up here.
  HX2DObject* pOwner = FindOwner(sObjectName, false);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  auto itFind = m_mlFXInstances.find(pOwner);
  if (itFind == m_mlFXInstances.end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const std::shared_ptr<HX2DFx>& p) { return p->GetScriptName() == sScriptFile; });
}

ErrorCodeID MGGame::PlayInterfaceFX(str sScriptFile, int iOffsetx, int iOffsety) {
  MGGame* pGame = GetInstance();
  MGIBottomHUD* pHUD = pGame ? pGame->GetBottomHUD() : nullptr;
  HX2D_CHECK(pHUD != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pHUD->AddInterfaceFX( sScriptFile, iOffsetx, iOffsety ));
  return 0;
}
