// The game's sound and effect globals and the SoundInstance constructor. Every one reaches an operation of the
// sound book, of a villager or of the bottom HUD, which reports its own failures. Once the game has closed the book
// there is nothing to own a sound: the globals then only warn and answer their failure value (1, or false for the
// questions).
#include "game/script/MGBindSound.h"

#include <type_traits>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TLuaTable.h"

namespace {

// pfnTarget while a game has the book open; with none, a warning naming the global and the failure value.
template <const char* pName, auto pfnTarget>
struct InGame;
template <const char* pName, class R, class... A, R (*pfnTarget)(A...)>
struct InGame<pName, pfnTarget> {
  static R Call(A... args) {
    if (!MGSoundBook::Get().GetGame()) {
      str sWarning = lw::Format("%s: no game is running, the call does nothing", pName);
      HX2D_WARNING(sWarning.c_str());
      if constexpr (std::is_same_v<R, bool>) return false;
      else return 1;
    }
    return pfnTarget(args...);
  }
};

// An operation of the run's sound book.
template <auto pMember>
struct OnBook;
template <class R, class... A, R (MGSoundBook::*pMember)(A...)>
struct OnBook<pMember> {
  static R Call(A... args) { return (MGSoundBook::Get().*pMember)(args...); }
};

// The argument converter of the villagers' globals: the villager a script names, looked up among the villagers
// only. An unknown name is reported (by the lookup, then as the missing owner) and gives null.
MGCharacter* NamedVillager(const str& sName) {
  MGCharacter* pOwner = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
  HX2D_CHECK_OR(pOwner != NULL, ERROR_NULL_POINTER, nullptr);
  return pOwner;
}

// A method of the villager the global's last argument names; 1 when there is no such villager, 0 after a method
// that answers nothing.
template <auto pMethod>
struct OnVillager;
template <class R, class... A, R (MGCharacter::*pMethod)(A...)>
struct OnVillager<pMethod> {
  static ErrorCodeID Call(A... args, str sVillager) {
    MGCharacter* pVillager = NamedVillager(sVillager);
    if (!pVillager) return 1;
    if constexpr (std::is_void_v<R>) {
      (pVillager->*pMethod)(args...);
      return 0;
    } else {
      return (pVillager->*pMethod)(args...);
    }
  }
};

template <const char* pName, auto pMember>
constexpr auto kBookGlobal = &InGame<pName, &OnBook<pMember>::Call>::Call;
template <const char* pName, auto pMethod>
constexpr auto kVillagerGlobal = &InGame<pName, &OnVillager<pMethod>::Call>::Call;

// An effect on the bottom HUD, in screen pixels: the HUD's own, nothing the book records.
ErrorCodeID PlayInterfaceFX(str sScriptFile, int iOffsetx, int iOffsety) {
  MGGame* pGame = MGGame::GetInstance();
  MGIBottomHUD* pHUD = pGame ? pGame->GetBottomHUD() : nullptr;
  HX2D_CHECK(pHUD != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pHUD->AddInterfaceFX( sScriptFile, iOffsetx, iOffsety ));
  return 0;
}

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
  HX2D_CALL(MGSoundBook::Get().PlaySound( sFile, bLoop, iGroup, sObject ));
  return 0;
}

int SoundInstance(TLuaTable* pTable) { return MGFinishConstructor(BuildSoundInstance(pTable)); }

const MGLuaGlobal<> kGlobals[] = {
    {kPlaySound, MGLuaFunction<kBookGlobal<kPlaySound, &MGSoundBook::PlaySound>>},
    {kPauseSound, MGLuaFunction<kBookGlobal<kPauseSound, &MGSoundBook::PauseSound>>},
    {kKillSound, MGLuaFunction<kBookGlobal<kKillSound, &MGSoundBook::KillSound>>},
    {kIsSoundPlaying, MGLuaFunction<kBookGlobal<kIsSoundPlaying, &MGSoundBook::IsSoundPlaying>>},
    {kPlayMusic, MGLuaFunction<kBookGlobal<kPlayMusic, &MGSoundBook::PlayMusic>>},
    {kPlayCharacterSound, MGLuaFunction<kVillagerGlobal<kPlayCharacterSound, &MGCharacter::PlaySound>>},
    {kKillCharacterSound, MGLuaFunction<kVillagerGlobal<kKillCharacterSound, &MGCharacter::KillSound>>},
    {kPlayCharacterMusic, MGLuaFunction<kVillagerGlobal<kPlayCharacterMusic, &MGCharacter::StartMusic>>},
    {kKillCharacterMusic, MGLuaFunction<kVillagerGlobal<kKillCharacterMusic, &MGCharacter::StopMusic>>},
    {kPlayCharacterSpeech, MGLuaFunction<kVillagerGlobal<kPlayCharacterSpeech, &MGCharacter::StartTalking>>},
    {kKillCharacterSpeech, MGLuaFunction<kVillagerGlobal<kKillCharacterSpeech, &MGCharacter::StopTalking>>},
    {kPlayFX, MGLuaFunction<kBookGlobal<kPlayFX, &MGSoundBook::PlayFX>>},
    {kKillFX, MGLuaFunction<kBookGlobal<kKillFX, &MGSoundBook::KillFX>>},
    {kIsFXPlaying, MGLuaFunction<kBookGlobal<kIsFXPlaying, &MGSoundBook::IsFXPlaying>>},
    {kPlayInterfaceFX, MGLuaFunction<&InGame<kPlayInterfaceFX, &PlayInterfaceFX>::Call>},
};

const MGLuaGlobal<> kConstructors[] = {
    {"SoundInstance", MGLuaFunction<&SoundInstance>},
};

} // namespace

ErrorCodeID MGRegisterSoundGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

ErrorCodeID MGRegisterSoundConstructors(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }
