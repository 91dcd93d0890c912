// The game's sound and effect globals and the SoundInstance constructor. Every one reaches a static operation of
// the game object, which reports its own failures. Once the game has closed there is nothing to own a sound: the
// globals then only warn and answer their failure value (1, or false for the questions).
#include "game/script/MGBindSound.h"

#include <type_traits>

#include "engine/core/HX2DError.h"
#include "game/core/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "sdk/script/TLuaTable.h"

namespace {

// pfnTarget while a game runs; with none, a warning naming the global and the failure value.
template <const char* pName, auto pfnTarget>
struct InGame;
template <const char* pName, class R, class... A, R (*pfnTarget)(A...)>
struct InGame<pName, pfnTarget> {
  static R Call(A... args) {
    if (!MGGame::GetInstance()) {
      str sWarning = lw::Format("%s: no game is running, the call does nothing", pName);
      HX2D_WARNING(sWarning.c_str());
      if constexpr (std::is_same_v<R, bool>) return false;
      else return 1;
    }
    return pfnTarget(args...);
  }
};

constexpr char kPlaySound[] = "PlaySound";
constexpr char kPauseSound[] = "PauseSound";
constexpr char kKillSound[] = "KillSound";
constexpr char kIsSoundPlaying[] = "IsSoundPlaying";
constexpr char kPlayMusic[] = "PlayMusic";
constexpr char kPlayCharacterSound[] = "PlayCharacterSound";
constexpr char kKillCharacterSound[] = "KillCharacterSound";
constexpr char kPlayCharacterMusic[] = "PlayCharacterMusic";
constexpr char kKillCharacterMusic[] = "KillCharacterMusic";
constexpr char kPlayCharacterSpeech[] = "PlayCharacterSpeech";
constexpr char kKillCharacterSpeech[] = "KillCharacterSpeech";
constexpr char kPlayFX[] = "PlayFX";
constexpr char kKillFX[] = "KillFX";
constexpr char kIsFXPlaying[] = "IsFXPlaying";
constexpr char kPlayInterfaceFX[] = "PlayInterfaceFX";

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
    {kPlaySound, MGLuaFunction<&InGame<kPlaySound, &MGGame::PlaySound>::Call>},
    {kPauseSound, MGLuaFunction<&InGame<kPauseSound, &MGGame::PauseSound>::Call>},
    {kKillSound, MGLuaFunction<&InGame<kKillSound, &MGGame::KillSound>::Call>},
    {kIsSoundPlaying, MGLuaFunction<&InGame<kIsSoundPlaying, &MGGame::IsSoundPlaying>::Call>},
    {kPlayMusic, MGLuaFunction<&InGame<kPlayMusic, &MGGame::PlayMusic>::Call>},
    {kPlayCharacterSound, MGLuaFunction<&InGame<kPlayCharacterSound, &MGGame::PlayCharacterSound>::Call>},
    {kKillCharacterSound, MGLuaFunction<&InGame<kKillCharacterSound, &MGGame::KillCharacterSound>::Call>},
    {kPlayCharacterMusic, MGLuaFunction<&InGame<kPlayCharacterMusic, &MGGame::PlayCharacterMusic>::Call>},
    {kKillCharacterMusic, MGLuaFunction<&InGame<kKillCharacterMusic, &MGGame::KillCharacterMusic>::Call>},
    {kPlayCharacterSpeech, MGLuaFunction<&InGame<kPlayCharacterSpeech, &MGGame::PlayCharacterSpeech>::Call>},
    {kKillCharacterSpeech, MGLuaFunction<&InGame<kKillCharacterSpeech, &MGGame::KillCharacterSpeech>::Call>},
    {kPlayFX, MGLuaFunction<&InGame<kPlayFX, &MGGame::PlayFX>::Call>},
    {kKillFX, MGLuaFunction<&InGame<kKillFX, &MGGame::KillFX>::Call>},
    {kIsFXPlaying, MGLuaFunction<&InGame<kIsFXPlaying, &MGGame::IsFXPlaying>::Call>},
    {kPlayInterfaceFX, MGLuaFunction<&InGame<kPlayInterfaceFX, &MGGame::PlayInterfaceFX>::Call>},
};

const MGLuaGlobal<> kConstructors[] = {
    {"SoundInstance", MGLuaFunction<&SoundInstance>},
};

} // namespace

ErrorCodeID MGRegisterSoundGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

ErrorCodeID MGRegisterSoundConstructors(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }
