// The game's sound and effect globals and the SoundInstance constructor. Every one reaches a static operation of
// the game object, which reports its own failures; with no game running they report that the owner is missing and
// answer their failure value (1, or false for the queries).
#include "game/script/MGBindSound.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "sdk/script/TLuaTable.h"

namespace {

// SoundInstance{ file, group, loop, object }: plays the file in its group (SoundGroup::SFX or SoundGroup::MUSIC,
// another number meaning the effects) for the named owner, "" being the game.
ErrorCodeID BuildSoundInstance(TLuaTable* pTable) {
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  str sFile = pTable->GetString("file", "");
  int iGroup = lw::ClampToInt(pTable->GetNumber("group", 0));
  bool bLoop = pTable->GetBoolean("loop", false);
  str sObject = pTable->GetString("object", "");
  HX2D_CALL(MGGame::PlaySound( sFile, bLoop, iGroup, sObject ));
  return 0;
}

int SoundInstance(TLuaTable* pTable) { return MGFinishConstructor(BuildSoundInstance(pTable)); }

// In the order the game registers its static functions.
const MGLuaGlobal<> kGlobals[] = {
    {"PlaySound", MGLuaFunction<&MGGame::PlaySound>},
    {"PauseSound", MGLuaFunction<&MGGame::PauseSound>},
    {"KillSound", MGLuaFunction<&MGGame::KillSound>},
    {"IsSoundPlaying", MGLuaFunction<&MGGame::IsSoundPlaying>},
    {"PlayMusic", MGLuaFunction<&MGGame::PlayMusic>},
    {"PlayCharacterSound", MGLuaFunction<&MGGame::PlayCharacterSound>},
    {"KillCharacterSound", MGLuaFunction<&MGGame::KillCharacterSound>},
    {"PlayCharacterMusic", MGLuaFunction<&MGGame::PlayCharacterMusic>},
    {"KillCharacterMusic", MGLuaFunction<&MGGame::KillCharacterMusic>},
    {"PlayCharacterSpeech", MGLuaFunction<&MGGame::PlayCharacterSpeech>},
    {"KillCharacterSpeech", MGLuaFunction<&MGGame::KillCharacterSpeech>},
    {"PlayFX", MGLuaFunction<&MGGame::PlayFX>},
    {"KillFX", MGLuaFunction<&MGGame::KillFX>},
    {"IsFXPlaying", MGLuaFunction<&MGGame::IsFXPlaying>},
    {"PlayInterfaceFX", MGLuaFunction<&MGGame::PlayInterfaceFX>},
};

const MGLuaGlobal<> kConstructors[] = {
    {"SoundInstance", MGLuaFunction<&SoundInstance>},
};

} // namespace

ErrorCodeID MGRegisterSoundGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

ErrorCodeID MGRegisterSoundConstructors(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }
