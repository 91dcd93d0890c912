#include "game/core/MGSoundBook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGMusicEraser.h"
#include "game/core/MGRegistryHook.h"
#include "game/core/MGSoundEraser.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// However an object leaves the registry (deferred deletion, a zone banishing its spirit, a brain dropping an
// action), nothing the book records may reach it afterwards: its sounds stop and its effects end.
void ForgetLeavingOwner(HX2DObject* pObject) { MGSoundBook::Get().ForgetOwner(pObject); }
typedef MGRegistryHook<&ForgetLeavingOwner> OwnerHook;

bool IsSoundGroup(int iSoundType) { return iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC; }

double ReadGlobalNumber(const char* pName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  return pScript ? pScript->GetGlobalNumber(pName) : 0.0;
}

bool PlaysSound(const MGSoundBook::SoundRecord& record, const TSoundRef& pSound) {
  return record.m_pInstance && record.m_pInstance->GetSound() == pSound;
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

// The owner's record of that sound; reported when the owner or the sound is missing or nothing records it.
ErrorCodeID FindSoundRecord(MGSoundBook::SoundInstanceMap& mlSoundInstances, HX2DObject* pOwner,
                            const TSoundRef& pSoundRef, MGSoundBook::SoundInstanceMap::iterator& itFind,
                            std::list<MGSoundBook::SoundRecord>::iterator& itRecord) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pSoundRef != NULL, ERROR_NULL_POINTER);
  itFind = mlSoundInstances.find(pOwner);
  HX2D_CHECK(itFind != mlSoundInstances.end(), ERROR_KEY_MISSING);
  itRecord = std::find_if(itFind->second.begin(), itFind->second.end(),
                          [&](const MGSoundBook::SoundRecord& r) { return PlaysSound(r, pSoundRef); });
  bool bFound = itRecord != itFind->second.end();
  HX2D_CHECK(bFound, ERROR_ELEMENT_MISSING);
  return 0;
}

} // namespace

MGSoundBook& MGSoundBook::Get() {
  static MGSoundBook s_Book;
  return s_Book;
}

MGSoundBook::MGSoundBook() = default;

MGSoundBook::~MGSoundBook() = default;

// ---- Lifetime --------------------------------------------------------------------------------------------------

void MGSoundBook::Open(HX2DObject* pGame, MGISoundWorld* pWorld) {
  if (m_pSoundEraser) return;
  m_pSoundEraser = std::make_unique<MGSoundEraser>();
  m_pMusicEraser = std::make_unique<MGMusicEraser>();
  m_pGame = pGame;
  m_pWorld = pWorld;
  m_bSfxMuted = false;
  m_bMusicMuted = false;
  OwnerHook::Install();
}

void MGSoundBook::Close() {
  OwnerHook::Remove();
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
  m_pSoundEraser.reset();
  m_pMusicEraser.reset();
  m_pGame = nullptr;
  m_pWorld = nullptr;
  m_bSfxMuted = false;
  m_bMusicMuted = false;
}

void MGSoundBook::ForgetOwner(HX2DObject* pOwner) {
  auto itSounds = m_mlSoundInstances.find(pOwner);
  if (itSounds != m_mlSoundInstances.end()) {
    std::list<SoundRecord> lRecords;
    lRecords.swap(itSounds->second);
    m_mlSoundInstances.erase(itSounds);
    for (SoundRecord& record : lRecords) {
      if (record.m_pInstance) record.m_pInstance->Kill();
    }
    if (pOwner == m_pGame) m_sCurrentMusic.clear();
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

HX2DObject* MGSoundBook::FindOwner(const str& sObjectName, bool bResolveAlias) const {
  if (sObjectName.empty()) return m_pGame;
  const bool bResolve = bResolveAlias && m_pWorld;
  return HX2DObjectManager::GetObjectByName(bResolve ? m_pWorld->ResolveObjectName(sObjectName) : sObjectName);
}

// ---- Volumes ---------------------------------------------------------------------------------------------------

// The group's volume up to the near distance from the centre of the view, nothing from the far one, and a straight
// fade in between. The two distances are the level's Lua globals, read once a frame so a script may change them.
MGSoundBook::Hearing MGSoundBook::ReadHearing() const {
  Hearing hearing;
  hearing.m_bHasView = m_pWorld && m_pWorld->GetViewPoint(hearing.m_vView);
  hearing.m_fMin = LuaNumberToFloat(ReadGlobalNumber("sound_attenuation_distance_min"));
  hearing.m_fMax = LuaNumberToFloat(ReadGlobalNumber("sound_attenuation_distance_max"));
  return hearing;
}

float MGSoundBook::AttenuatedVolume(const HX2DRenderableObject* pOwner, int iGroup) const {
  return AttenuatedVolume(pOwner, iGroup, ReadHearing());
}

float MGSoundBook::AttenuatedVolume(const HX2DRenderableObject* pOwner, int iGroup, const Hearing& hearing) const {
  // Without a view there is nothing to be far from: the owner is heard at its group's volume.
  const TVec2 vView = hearing.m_bHasView ? hearing.m_vView : pOwner->GetPosition();
  float fDistance2 = (pOwner->GetPosition() - vView).LengthSquared();
  const float fMin = hearing.m_fMin;
  const float fMax = hearing.m_fMax;
  if (IsSoundTypeMuted(iGroup)) return 0.f;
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

void MGSoundBook::MuteSoundType(int iSoundType, bool bMute) {
  if (iSoundType == SoundGroup::SFX) {
    m_bSfxMuted = bMute;
  } else if (iSoundType == SoundGroup::MUSIC) {
    m_bMusicMuted = bMute;
  } else {
    HX2D_WARNING("iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC");
  }
  // The sounds already playing follow at once. Those of world objects get their volume back from the per-frame
  // attenuation; the others (the music, the game's own sounds) from their group's volume.
  TSoundManager* pSoundManager = TSoundManager::GetInstance();
  for (const auto& owner : m_mlSoundInstances) {
    const bool bWorldOwner = dynamic_cast<const HX2DRenderableObject*>(owner.first) != nullptr;
    for (const SoundRecord& record : owner.second) {
      if (!record.m_pInstance) continue;
      const int iGroup = record.m_pInstance->GetGroupId();
      // A group still muted stays silent when another is unmuted.
      if (!bMute && !bWorldOwner && pSoundManager && !IsSoundTypeMuted(iGroup)) {
        record.m_pInstance->SetVolume(pSoundManager->GetVolume(iGroup));
      } else if (bMute && iGroup == iSoundType) {
        record.m_pInstance->SetVolume(0.f);
      }
    }
  }
}

bool MGSoundBook::IsSoundTypeMuted(int iSoundType) const {
  if (iSoundType == SoundGroup::MUSIC) return m_bMusicMuted;
  if (iSoundType != SoundGroup::SFX) HX2D_WARNING("iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC");
  return m_bSfxMuted;
}

void MGSoundBook::UpdateSoundAttenuation() {
  // Read at the first sound that needs it, then kept for the others.
  Hearing hearing;
  bool bRead = false;
  for (auto& owner : m_mlSoundInstances) {
    const auto* pROwner = HX2DCast<const HX2DRenderableObject>(owner.first);
    if (!pROwner) continue;
    for (SoundRecord& record : owner.second) {
      if (!record.m_pInstance) continue;
      if (!bRead) {
        hearing = ReadHearing();
        bRead = true;
      }
      record.m_pInstance->SetVolume(AttenuatedVolume(pROwner, record.m_pInstance->GetGroupId(), hearing));
    }
  }
}

// ---- Sound records ---------------------------------------------------------------------------------------------

bool MGSoundBook::HasRecordOf(HX2DObject* pOwner, const TSoundRef& pSound) const {
  auto itFind = m_mlSoundInstances.find(pOwner);
  if (itFind == m_mlSoundInstances.end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const SoundRecord& r) { return PlaysSound(r, pSound); });
}

ErrorCodeID MGSoundBook::GetSoundByName(const str& sName, int iSoundType, TSoundRef& pSoundRef) {
  HX2D_CHECK(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE);
  pSoundRef = m_SoundAssetMap.GetSound(sName, iSoundType);
  HX2D_CHECK(pSoundRef != NULL, ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID MGSoundBook::AddSoundInstance(HX2DObject* pOwner, TSoundInstanceRef pInstanceRef, bool bLoop) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pInstanceRef != NULL, ERROR_NULL_POINTER);
  ++m_uSoundsStarted;
  std::list<SoundRecord>& lRecords = RecordsOf(pOwner);
  bool bRecorded = std::any_of(lRecords.begin(), lRecords.end(),
                               [&](const SoundRecord& r) { return PlaysSound(r, pInstanceRef->GetSound()); });
  if (!bRecorded) {
    if (m_lSpareRecords.empty()) {
      lRecords.push_back(SoundRecord{pInstanceRef, bLoop});
    } else {
      lRecords.splice(lRecords.end(), m_lSpareRecords, m_lSpareRecords.begin());
      lRecords.back() = SoundRecord{pInstanceRef, bLoop};
    }
  }
  if (const auto* pROwner = dynamic_cast<const HX2DRenderableObject*>(pOwner)) {
    pInstanceRef->SetVolume(AttenuatedVolume(pROwner, pInstanceRef->GetGroupId()));
  } else if (IsSoundTypeMuted(pInstanceRef->GetGroupId())) {
    // A muted group stays silent for what starts later too (the next track, the game's own sounds).
    pInstanceRef->SetVolume(0.f);
  }
  return 0;
}

std::list<MGSoundBook::SoundRecord>& MGSoundBook::RecordsOf(HX2DObject* pOwner) {
  auto it = m_mlSoundInstances.find(pOwner);
  if (it != m_mlSoundInstances.end()) return it->second;
  return m_SpareOwners.Insert(m_mlSoundInstances, pOwner, std::list<SoundRecord>())->second;
}

void MGSoundBook::EraseRecord(SoundInstanceMap::iterator itOwner, std::list<SoundRecord>::iterator itRecord) {
  std::list<SoundRecord>& lRecords = itOwner->second;
  m_lSpareRecords.splice(m_lSpareRecords.begin(), lRecords, itRecord);
  if (lRecords.empty()) m_SpareOwners.Retire(m_mlSoundInstances, itOwner);
  // Last: letting the instance go may end it, and nothing of the book may be half-way then.
  m_lSpareRecords.front().m_pInstance.reset();
}

ErrorCodeID MGSoundBook::GetSoundInstance(HX2DObject* pOwner, TSoundRef pSoundRef, TSoundInstanceRef& pInstance) {
  SoundInstanceMap::iterator itFind;
  std::list<SoundRecord>::iterator itRecord;
  if (FindSoundRecord(m_mlSoundInstances, pOwner, pSoundRef, itFind, itRecord) != 0) return 1;
  pInstance = itRecord->m_pInstance;
  return 0;
}

ErrorCodeID MGSoundBook::EraseSoundInstance(HX2DObject* pOwner, TSoundRef pSoundRef, TSoundInstanceRef& pInstance) {
  SoundInstanceMap::iterator itFind;
  std::list<SoundRecord>::iterator itRecord;
  if (FindSoundRecord(m_mlSoundInstances, pOwner, pSoundRef, itFind, itRecord) != 0) return 1;
  pInstance = itRecord->m_pInstance;
  EraseRecord(itFind, itRecord);
  // Unrecorded, it has nothing left to erase when it ends.
  pInstance->SetCompleteAction(nullptr);
  return 0;
}

bool MGSoundBook::HasSoundInstance(HX2DObject* pOwner, const TSoundRef& pSoundRef) {
  HX2D_CHECK_OR(pSoundRef != NULL, ERROR_NULL_POINTER, false);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  return HasRecordOf(pOwner, pSoundRef);
}

ErrorCodeID MGSoundBook::KillSoundInstance(TSoundInstanceRef pInstance) {
  for (auto itOwner = m_mlSoundInstances.begin(); itOwner != m_mlSoundInstances.end(); ++itOwner) {
    std::list<SoundRecord>& lRecords = itOwner->second;
    auto itRecord = std::find_if(lRecords.begin(), lRecords.end(),
                                 [&](const SoundRecord& r) { return r.m_pInstance == pInstance; });
    if (itRecord == lRecords.end()) continue;
    EraseRecord(itOwner, itRecord);
    break;
  }
  return 0;
}

// ---- Sounds by name --------------------------------------------------------------------------------------------

ErrorCodeID MGSoundBook::PlaySound(const str& sSoundName, bool bLoop, int iSoundType, const str& sObjectName) {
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
  if (!bLoop && bRecorded) pRef->SetCompleteAction(m_pSoundEraser.get());
  HX2D_CALL(AddSoundInstance( pOwner, pRef, bLoop ));
  return 0;
}

ErrorCodeID MGSoundBook::PauseSound(str sSoundName, bool bPause, int iSoundType, str sObjectName) {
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

ErrorCodeID MGSoundBook::KillSound(str sSoundName, int iSoundType, str sObjectName) {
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

bool MGSoundBook::IsSoundPlaying(str sSoundName, int iSoundType, str sObjectName) {
  HX2D_CHECK_OR(iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC, ERROR_WRONG_TYPE, false);
  TSoundRef pSound = m_SoundAssetMap.GetSound(sSoundName, iSoundType);
  HX2D_CHECK_OR(pSound != NULL, ERROR_KEY_MISSING, false);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  return HasSoundInstance(pOwner, pSound);
}

void MGSoundBook::PrepareSound(const str& sSoundName, int iSoundType) {
  lw::IAudioDevice* pDevice = AudioDevice();
  if (TSoundRef pSound = SoundToPrepare(sSoundName, iSoundType, pDevice)) pSound->GetSample(pDevice);
}

void MGSoundBook::DecodeSoundAhead(const str& sSoundName, int iSoundType) {
  lw::IAudioDevice* pDevice = AudioDevice();
  // A device that decodes nothing ahead would have the file read now for nothing.
  if (!pDevice || !pDevice->DecodesAhead()) return;
  if (TSoundRef pSound = SoundToPrepare(sSoundName, iSoundType, pDevice)) pSound->DecodeAhead(pDevice);
}

lw::IAudioDevice* MGSoundBook::AudioDevice() {
  TSoundManager* pManager = TSoundManager::GetInstance();
  return pManager ? pManager->GetDevice() : nullptr;
}

TSoundRef MGSoundBook::SoundToPrepare(const str& sSoundName, int iSoundType, lw::IAudioDevice* pDevice) {
  // A level without the file never plays it: nothing is reported for it here.
  if (!pDevice || TSound::ResolvePath(sSoundName).empty()) return nullptr;
  return m_SoundAssetMap.GetSound(sSoundName, iSoundType);
}

// ---- Music -----------------------------------------------------------------------------------------------------

ErrorCodeID MGSoundBook::PlayMusic(str sMusic, bool bLoop) {
  // The music belongs to the game: without one there is nothing to keep it.
  HX2DObject* pOwner = m_pGame;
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
  pRef->SetCompleteAction(m_pMusicEraser.get());
  HX2D_CALL(AddSoundInstance( pOwner, pRef, bLoop ));
  m_sCurrentMusic = sMusic;
  return 0;
}

ErrorCodeID MGSoundBook::KillCurrentMusic() {
  if (m_sCurrentMusic.empty()) return 0;
  TSoundRef pRef;
  HX2D_CALL(GetSoundByName( m_sCurrentMusic, SoundGroup::MUSIC, pRef ));
  TSoundInstanceRef pInstanceRef;
  HX2D_CALL(GetSoundInstance( m_pGame, pRef,pInstanceRef ));
  // No other track follows a music that is stopped on purpose.
  pInstanceRef->SetCompleteAction(m_pSoundEraser.get());
  HX2D_CALL(KillSound( m_sCurrentMusic, SoundGroup::MUSIC ));
  m_sCurrentMusic.clear();
  return 0;
}

// ---- Effects ---------------------------------------------------------------------------------------------------

ErrorCodeID MGSoundBook::AddFXInstance(HX2DObject* pOwner, int layer, const str& sScriptFile, int iOffsetx,
                                       int iOffsety) {
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  // Only a world object can carry an effect; checked before anything starts, so no effect runs that nobody ends.
  auto* pROwner = dynamic_cast<HX2DRenderableObject*>(pOwner);
  HX2D_CHECK(pROwner != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(HX2DFxManager::IsCreated(), ERROR_NULL_POINTER);
  auto itOwner = m_mlFXInstances.find(pOwner);
  if (itOwner == m_mlFXInstances.end())
    itOwner = m_SpareFxOwners.Insert(m_mlFXInstances, pOwner, std::list<std::shared_ptr<HX2DFx>>());
  std::list<std::shared_ptr<HX2DFx>>& lEffects = itOwner->second;
  for (const auto& pFx : lEffects) {
    if (pFx->GetScriptName() == sScriptFile) return 0;
  }
  std::shared_ptr<TSprite> pParent = m_pWorld ? m_pWorld->GetEffectParent() : nullptr;
  std::shared_ptr<HX2DFx> pFx = HX2DFxManager::GetInstance()->AddFx(layer, sScriptFile, iOffsetx, iOffsety, pParent);
  pFx->SetFollowedObject(pROwner);
  m_SpareFxNodes.Insert(lEffects, lEffects.end(), pFx);
  return 0;
}

bool MGSoundBook::HasFXInstance(const HX2DObject* pOwner, const str& sScriptFile) {
  auto itFind = m_mlFXInstances.find(const_cast<HX2DObject*>(pOwner));
  if (itFind == m_mlFXInstances.end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const std::shared_ptr<HX2DFx>& p) { return p && p->GetScriptName() == sScriptFile; });
}

ErrorCodeID MGSoundBook::EraseFXInstance(HX2DObject* pOwner, const str& sScriptFile) {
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
  m_SpareFxNodes.Retire(itFind->second, itFx);
  if (itFind->second.empty()) m_SpareFxOwners.Retire(m_mlFXInstances, itFind);
  return 0;
}

ErrorCodeID MGSoundBook::UpdateFX() {
  for (auto& owner : m_mlFXInstances) {
    for (auto it = owner.second.begin(); it != owner.second.end();) {
      if (!*it || (*it)->IsDone()) it = m_SpareFxNodes.Retire(owner.second, it);
      else ++it;
    }
  }
  return 0;
}

ErrorCodeID MGSoundBook::ReplayAllFX() {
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

ErrorCodeID MGSoundBook::PlayFX(int layer, str sScriptFile, str sObjectName, int iOffsetx, int iOffsety) {
  HX2D_CHECK(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(AddFXInstance( pOwner, layer, sScriptFile, iOffsetx, iOffsety ));
  return 0;
}

ErrorCodeID MGSoundBook::KillFX(int layer, str sScriptFile, str sObjectName) {
  HX2D_CHECK(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE);
  HX2DObject* pOwner = FindOwner(sObjectName, true);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(EraseFXInstance( pOwner, sScriptFile ));
  return 0;
}

bool MGSoundBook::IsFXPlaying(int layer, str sScriptFile, str sObjectName) {
  HX2D_CHECK_OR(layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT, ERROR_WRONG_TYPE, false);
  // By the object's own name: the script aliases are not looked up here.
  HX2DObject* pOwner = FindOwner(sObjectName, false);
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, false);
  auto itFind = m_mlFXInstances.find(pOwner);
  if (itFind == m_mlFXInstances.end()) return false;
  return std::any_of(itFind->second.begin(), itFind->second.end(),
                     [&](const std::shared_ptr<HX2DFx>& p) { return p->GetScriptName() == sScriptFile; });
}
