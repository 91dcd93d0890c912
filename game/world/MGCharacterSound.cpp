// The villager's voice and music: files of its kind's folder, named by the script's sound globals, played and
// stopped through the game's records of this villager.
#include <memory>

#include "engine/core/HX2DError.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGRandom.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDryade.h"
#include "game/world/MGFarfadet.h"
#include "game/world/MGGnome.h"
#include "game/world/MGPixies.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSound.h"

namespace {

// The folder of a kind's sounds: every file a villager plays lies there.
const char kSoundFolders[] = "sounds/characters/";
str SoundFolder(const str& sTypeName) { return kSoundFolders + sTypeName + "/"; }

// The file that the script's global sGlobal names, in the kind's folder. Villagers laugh and shout many times a
// second in a busy village: the path is written into the same string each time, which keeps its room, and is
// good until the next call.
const str& NamedSoundPath(const str& sTypeName, const str& sGlobal) {
  static str s_sPath;
  TScript* pScript = GameScript();
  s_sPath.assign(kSoundFolders);
  s_sPath += sTypeName;
  s_sPath += '/';
  if (pScript) s_sPath += pScript->GetGlobalString(sGlobal);
  return s_sPath;
}

// The global table of that name, null when there is none.
std::unique_ptr<TLuaTable> SoundTable(const char* sTable) {
  TScript* pScript = GameScript();
  return std::unique_ptr<TLuaTable>(pScript ? pScript->GetGlobalTable(sTable) : nullptr);
}

// Appends the table's files, each under the folder, in table order.
void AppendSoundList(TLuaTable* pTable, const str& sFolder, std::vector<str>& vOut) {
  TLuaObjectWrapper* pKey = nullptr;
  while (TLuaObjectWrapper* pEntry = pTable->GetNext(&pKey)) {
    std::unique_ptr<TLuaObjectWrapper> pValue(pEntry);
    if (pValue->IsString()) vOut.push_back(sFolder + pValue->AsString());
  }
}

// The files of one global table, each under the kind's folder, in table order. A missing table is
// ERROR_MISSING_PARAMETER, an empty one ERROR_INIT_FAILED.
ErrorCodeID LoadSoundList(const char* sTable, const str& sFolder, std::vector<str>& vOut) {
  std::unique_ptr<TLuaTable> pTable = SoundTable(sTable);
  HX2D_CHECK(pTable != NULL, ERROR_MISSING_PARAMETER);
  vOut.clear();
  AppendSoundList(pTable.get(), sFolder, vOut);
  HX2D_CHECK(!vOut.empty(), ERROR_INIT_FAILED);
  return 0;
}

// Whether the game still holds an instance of that sound for the villager.
bool IsHeard(MGCharacter* pCharacter, const TSoundRef& pSound) {
  return pSound && MGSoundBook::Get().HasSoundInstance(pCharacter, pSound);
}

} // namespace

ErrorCodeID MGCharacter::LoadSounds() {
  const str sFolder = SoundFolder(GetTypeName());
  HX2D_CALL(LoadSoundList( "sound_dialogs", sFolder, m_vDialogSounds ));
  HX2D_CALL(LoadSoundList( "sound_music", sFolder, m_vMusicSounds ));
  return 0;
}

std::vector<str> MGCharacter::GetVoiceFiles() {
  std::vector<str> vFiles;
  TScript* pScript = GameScript();
  if (!pScript) return vFiles;
  std::unique_ptr<TLuaTable> pDialogs = SoundTable("sound_dialogs");
  const bool bLaugh = !pScript->GetGlobalString("sound_laugh").empty();
  for (const char* sKind : {MGDryade::kTypeName, MGFarfadet::kTypeName, MGGnome::kTypeName, MGPixies::kTypeName}) {
    if (pDialogs) AppendSoundList(pDialogs.get(), SoundFolder(sKind), vFiles);
    if (bLaugh) vFiles.push_back(NamedSoundPath(sKind, "sound_laugh"));
  }
  return vFiles;
}

ErrorCodeID MGCharacter::PlaySound(str sSoundName, bool bLoop, int iSoundType) {
  // The game reports a sound it cannot play; the villager carries on.
  (void)MGSoundBook::Get().PlaySound(NamedSoundPath(GetTypeName(), sSoundName), bLoop, iSoundType, GetName());
  return 0;
}

ErrorCodeID MGCharacter::KillSound(str sSoundName, int iSoundType) {
  const str& sPath = NamedSoundPath(GetTypeName(), sSoundName);
  // Nothing to stop for a sound this villager is not playing.
  TSoundRef pSound;
  if (MGSoundBook::Get().GetSoundByName(sPath, iSoundType, pSound) == 0 && IsHeard(this, pSound))
    (void)MGSoundBook::Get().KillSound(sPath, iSoundType, GetName());
  return 0;
}

void MGCharacter::StartTalking() {
  const int iSound = MGRandom::Index(static_cast<int>(m_vDialogSounds.size()));
  if (iSound < 0) return;
  (void)MGSoundBook::Get().GetSoundByName(m_vDialogSounds[iSound], SoundGroup::SFX, m_TalkSound);
  (void)MGSoundBook::Get().PlaySound(m_vDialogSounds[iSound], false, SoundGroup::SFX, GetName());
}

bool MGCharacter::IsTalking() { return IsHeard(this, m_TalkSound); }

ErrorCodeID MGCharacter::StopTalking() {
  if (IsTalking()) {
    TSoundInstanceRef pInstance;
    HX2D_CALL(MGSoundBook::Get().GetSoundInstance( this, m_TalkSound, pInstance ));
    // The record goes; the sentence under way is let finish.
    HX2D_CALL(MGSoundBook::Get().KillSoundInstance( pInstance ));
  }
  m_TalkSound.reset();
  return 0;
}

void MGCharacter::StartLaughing() {
  const str& sPath = NamedSoundPath(GetTypeName(), "sound_laugh");
  (void)MGSoundBook::Get().GetSoundByName(sPath, SoundGroup::SFX, m_LaughSound);
  (void)MGSoundBook::Get().PlaySound(sPath, false, SoundGroup::SFX, GetName());
}

bool MGCharacter::IsLaughing() { return IsHeard(this, m_LaughSound); }

ErrorCodeID MGCharacter::StopLaughing() {
  if (IsLaughing()) {
    TSoundInstanceRef pInstance;
    HX2D_CALL(MGSoundBook::Get().GetSoundInstance( this, m_LaughSound, pInstance ));
    HX2D_CALL(MGSoundBook::Get().KillSoundInstance( pInstance ));
  }
  m_LaughSound.reset();
  return 0;
}

ErrorCodeID MGCharacter::StartMusic() {
  const int iSound = MGRandom::Index(static_cast<int>(m_vMusicSounds.size()));
  HX2D_CHECK(iSound >= 0, ERROR_ELEMENT_MISSING);
  HX2D_CALL(MGSoundBook::Get().GetSoundByName( m_vMusicSounds[iSound], SoundGroup::SFX, m_CurrentMusicSound ));
  HX2D_CALL(MGSoundBook::Get().PlaySound( m_vMusicSounds[iSound], true, SoundGroup::SFX, GetName() ));
  return 0;
}

ErrorCodeID MGCharacter::StopMusic() {
  if (IsHeard(this, m_CurrentMusicSound)) {
    TSoundInstanceRef pInstance;
    HX2D_CALL(MGSoundBook::Get().GetSoundInstance( this, m_CurrentMusicSound, pInstance ));
    // The music stops at once.
    if (pInstance) pInstance->Kill();
    HX2D_CALL(MGSoundBook::Get().KillSoundInstance( pInstance ));
  }
  m_CurrentMusicSound.reset();
  return 0;
}
