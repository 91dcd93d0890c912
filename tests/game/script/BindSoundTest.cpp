// The sound and effect globals and the SoundInstance constructor (game/script/MGBindSound.cpp): the sound book's
// operations, the villagers' by their names, and the bottom HUD's effect, on a running game.
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/script/MGBindSound.h"
#include "game/world/MGBackground.h"
#include "game/world/MGGnome.h"
#include "tests/game/core/SoundFixture.h"

namespace {

// Runs sound and effect calls from Lua on a running game and checks each from several sides: the
// answer the script gets, the sound book's records, the voices and the log. The fixture creates
// the game, then registers the globals and the SoundInstance constructor in the script state.
// Tests that need an owner or a villager add it by name before a script refers to it. Several
// tests destroy or detach things midway, so their checks before and after that step can't change
// places.
const char* const kBeep = "sounds/test/beep.ogg";
const char* const kLoop = "sounds/test/loop.ogg";

// A game opens the book, with the world of its background.
class BindSoundTest : public SoundTest {
 protected:
  HX2DObject* Game() override { return MGGame::GetInstance(); }
  void OpenBook() override { MGGame::CreateInstance(); }
  // The game goes first, because its destruction stops the sounds it started in the book; only
  // then is the book itself closed.
  void CloseBook() override {
    MGGame::DestroyInstance();
    MGSoundBook::Get().Close();
  }
  // The background is used without a null check, so it must exist whenever this is called.
  TVec2 ViewPoint() const override { return MGBackground::GetInstance()->GetViewPoint(); }

  void SetUp() override {
    SoundTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test starts with only part
    // of its globals registered.
    ASSERT_EQ(MGRegisterSoundGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSoundConstructors(Script()->GetState()), 0);
  }

  // Everything comes back as text, so 0 is compared as "0" and a boolean as "true" or "false". If
  // the expression raises an error, gResult isn't assigned and the text returned is whatever an
  // earlier call left there.
  str Eval(const str& sExpression) {
    EXPECT_TRUE(Script()->DoLuaString("gResult = tostring(" + sExpression + ")")) << sExpression;
    return Script()->GetGlobalString("gResult");
  }
};

TEST_F(BindSoundTest, ScriptsPlayAskAndStopSoundsByName) {
  AddOwner("fern", 200.f);
  EXPECT_EQ(Eval("PlaySound('sounds/test/loop', true, 1000, 'fern')"), "0");
  EXPECT_EQ(Eval("IsSoundPlaying('sounds/test/loop', 1000, 'fern')"), "true");
  ASSERT_EQ(Voices("sounds/test/loop").size(), 1u);
  // With fern added at 200 the voice plays at half volume; the tolerance allows for rounding in
  // the computed value.
  EXPECT_NEAR(Voices("sounds/test/loop")[0]->m_fVolume, 0.5f, 1e-5f);
  EXPECT_EQ(Eval("KillSound('sounds/test/loop', 1000, 'fern')"), "0");
  EXPECT_EQ(Eval("IsSoundPlaying('sounds/test/loop', 1000, 'fern')"), "false");
  EXPECT_EQ(Eval("PlayFX(3, 'fx/test_sparkle.lua', 'fern', 0, 0)"), "0");
  EXPECT_EQ(Eval("IsFXPlaying(3, 'fx/test_sparkle.lua', 'fern')"), "true");
  EXPECT_EQ(NewLog(), "");

  // Failures answer 1 or false, after their report.
  EXPECT_EQ(Eval("KillSound('sounds/test/loop', 7, 'fern')"), "1");
  // The false answer looks the same as for an effect that isn't playing; the log is what tells a
  // failed lookup apart.
  EXPECT_EQ(Eval("IsFXPlaying(3, 'fx/test_sparkle.lua', 'nobody')"), "false");
  EXPECT_EQ(Eval("PlayMusic('sounds/nothing', false)"), "1");
  EXPECT_NE(NewLog(), "");

  const char* const names[] = {"PlaySound",           "PauseSound",          "KillSound",          "IsSoundPlaying",
                               "PlayMusic",           "PlayCharacterSound",  "KillCharacterSound", "PlayCharacterMusic",
                               "KillCharacterMusic",  "PlayCharacterSpeech", "KillCharacterSpeech", "PlayFX",
                               "KillFX",              "IsFXPlaying",         "PlayInterfaceFX",    "SoundInstance"};
  for (const char* name : names) EXPECT_TRUE(Script()->IsGlobalFunction(name)) << name;
}

TEST_F(BindSoundTest, OnceTheGameHasClosedTheGlobalsOnlyWarn) {
  MGGame::DestroyInstance();
  // Drops what closing the game has logged, so the log read below holds only the three calls.
  NewLog();
  EXPECT_EQ(Eval("PlaySound('sounds/test/loop', true, 1000, '')"), "1");
  EXPECT_EQ(Eval("IsSoundPlaying('sounds/test/loop', 1000, '')"), "false");
  EXPECT_EQ(Eval("PlayMusic('', false)"), "1");
  str log = NewLog();
  EXPECT_NE(log.find("PlaySound: no game is running"), str::npos) << log;
  EXPECT_NE(log.find("IsSoundPlaying: no game is running"), str::npos) << log;
  // A script calling after the game has closed is worth a warning, not an error.
  EXPECT_EQ(log.find("ERROR"), str::npos) << log;
  EXPECT_EQ(VoiceCount(), 0u);
}

TEST_F(BindSoundTest, TheGameGoingStopsEverythingItStartedAndTakesItsHooksAway) {
  AddOwner("fern");
  Script()->SetGlobalNumber("number_of_possible_musics", 1);
  EXPECT_EQ(Eval("PlayMusic('', false)"), "0");
  EXPECT_EQ(Eval("PlaySound('sounds/test/loop', true, 1000, 'fern')"), "0");
  EXPECT_EQ(Eval("PlaySound('sounds/test/beep', false, 1000, '')"), "0");
  // Three voices: the music, the loop owned by fern and the beep without an owner. Seeing them
  // here gives the zero below its meaning.
  ASSERT_EQ(VoiceCount(), 3u);
  EXPECT_EQ(MGSoundBook::Get().GetGame(), MGGame::GetInstance());

  MGGame::DestroyInstance();
  EXPECT_EQ(MGSoundBook::Get().GetGame(), nullptr);
  EXPECT_EQ(VoiceCount(), 0u);
  EXPECT_TRUE(MGSoundBook::Get().GetSoundInstances().empty());
  EXPECT_EQ(MGSoundBook::Get().GetCurrentMusic(), "");
  // The hook goes back to the engine's own function, not to null, so objects unregistered later
  // still get the engine's handling.
  EXPECT_EQ(HX2DObjectManager::GetUnregisterHook(), &HX2DRenderableObject::OnUnregistered);
}

TEST_F(BindSoundTest, SoundInstanceStartsASavedSoundAgain) {
  AddOwner("fern");
  ASSERT_TRUE(Script()->DoLuaString("SoundInstance{ file = 'sounds/music2', group = 1001, loop = true }\n"
                                    "SoundInstance{ file = 'sounds/test/beep.ogg', object = 'fern' }"));
  MGGame* pGame = MGGame::GetInstance();
  // Records are kept by owner. The music names no object and falls to the game, while the beep
  // belongs to fern, so two sounds leave one record here.
  ASSERT_EQ(Records(pGame), 1u);
  const MGSoundBook::SoundRecord& music = MGSoundBook::Get().GetSoundInstances().at(pGame).front();
  // Group 1001 arrives as MUSIC, while the beep, which names no group, is found under SFX.
  EXPECT_EQ(music.m_pInstance->GetGroupId(), SoundGroup::MUSIC);
  EXPECT_TRUE(music.m_bLoop);
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying("sounds/test/beep.ogg", SoundGroup::SFX, "fern"));
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);

  // A sound that cannot be had, or an owner that does not exist, stops the game window's work.
  ASSERT_TRUE(Script()->DoLuaString("SoundInstance{ file = 'sounds/nothing' }\n"
                                    "SoundInstance{ file = 'sounds/test/beep.ogg', object = 'nobody' }\n"
                                    "SoundInstance()"));
  // Each bad call is counted by the host and raises no Lua error, so the chunk runs on to the call
  // without a table: three errors in all. The two voices from before keep playing.
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 3);
  EXPECT_EQ(VoiceCount(), 2u);
}

// A bottom HUD that remembers the effects asked of it.
class RecordingHUD : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  // File and position go into one string, so a single comparison checks all three arguments and
  // their order. The 0 returned here is what the script receives.
  ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) override {
    m_vEffects.push_back(lw::Format("%s %d %d", sScriptFile.c_str(), iX, iY));
    return 0;
  }
  void HighlightText(const str&, float) override {}
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }
  std::vector<str> m_vEffects;
};

TEST_F(BindSoundTest, InterfaceEffectsGoToTheBottomHUD) {
  EXPECT_EQ(Eval("PlayInterfaceFX('fx/test_sparkle.lua', 10, 20)"), "1");
  EXPECT_TRUE(Reported(ERROR_NULL_POINTER, "pHUD != NULL"));
  RecordingHUD hud;
  MGGame::GetInstance()->SetBottomHUD(&hud);
  EXPECT_EQ(Eval("PlayInterfaceFX('fx/test_sparkle.lua', 10, 20)"), "0");
  // The HUD lives on this test's stack and the game lasts until the fixture closes it, so the
  // pointer must be taken back before the test returns.
  MGGame::GetInstance()->SetBottomHUD(nullptr);
  EXPECT_EQ(hud.m_vEffects, std::vector<str>({"fx/test_sparkle.lua 10 20"}));
}

// A gnome with the sounds a level's script gives it: its babble and its music are the two test sounds.
class TestVillager : public MGGnome {
 public:
  // Name and id are set directly, ready for RegisterObjectWithID. Each list has a single entry, so
  // whichever sound is picked for speech or music is known in advance.
  TestVillager(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
    m_vDialogSounds = {kBeep};
    m_vMusicSounds = {kLoop};
  }
};

TEST_F(BindSoundTest, VillagersAreLookedUpAmongTheVillagersOnly) {
  AddOwner("Fernia");
  // Fernia exists as a sound owner but is no villager, so the lookup finds nothing and the call
  // answers 1.
  EXPECT_EQ(Eval("PlayCharacterSound('sounds/test/beep.ogg', false, 1000, 'Fernia')"), "1");
  str log = NewLog();
  EXPECT_NE(log.find("ERROR ( ID : 8 )"), str::npos);
  EXPECT_NE(log.find("\"pOwner != NULL\""), str::npos);
}

TEST_F(BindSoundTest, AVillagersMusicStopsAtOnceItsBabbleIsLetFinish) {
  ASSERT_TRUE(Script()->DoLuaString("musician_influences_radius = { 1, 2, 3, 4, 5 }"));
  auto* pVillager = new TestVillager("Burdock", 0x0500);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pVillager), 0);

  ASSERT_EQ(Eval("PlayCharacterMusic('Burdock')"), "0");
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "Burdock"));
  ASSERT_EQ(Voices(kLoop).size(), 1u);
  ASSERT_EQ(Eval("KillCharacterMusic('Burdock')"), "0");
  // Music must lose both its voice and its record; the speech below loses only the talking state
  // and keeps its voice.
  EXPECT_EQ(Voices(kLoop).size(), 0u);
  EXPECT_FALSE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "Burdock"));

  ASSERT_EQ(Eval("PlayCharacterSpeech('Burdock')"), "0");
  EXPECT_TRUE(pVillager->IsTalking());
  ASSERT_EQ(Eval("KillCharacterSpeech('Burdock')"), "0");
  // Forgotten, not silenced: the sentence goes on to its end.
  EXPECT_FALSE(pVillager->IsTalking());
  EXPECT_EQ(Voices(kBeep).size(), 1u);
  // Stopping what it does not play changes nothing and says nothing.
  EXPECT_EQ(Eval("KillCharacterMusic('Burdock')"), "0");
  EXPECT_EQ(Eval("KillCharacterSpeech('Burdock')"), "0");
  EXPECT_EQ(NewLog().find("ERROR"), str::npos);
}

TEST_F(BindSoundTest, AVillagersSoundsAreFilesOfItsKindsFolderNamedByTheScript) {
  namespace fs = std::filesystem;
  str sBeep;
  ASSERT_TRUE(TFile::ReadAll(kBeep, sBeep));
  fs::create_directories(fs::path(m_sDataDir) / "sounds/characters/gnome");
  // Binary mode keeps the sound's bytes unchanged, and the temporary stream closes the file at the
  // end of the statement, before anything plays it.
  std::ofstream(fs::path(m_sDataDir) / "sounds/characters/gnome/babble.ogg", std::ios::binary) << sBeep;
  ASSERT_TRUE(Script()->DoLuaString("sound_drag = 'babble.ogg' sound_dialogs = { 'babble.ogg', 'hum.ogg' } "
                                  "sound_music = { 'tune.ogg' }"));
  auto* pVillager = new TestVillager("Burdock", 0x0500);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pVillager), 0);
  // Replaces the lists the constructor filled. Only babble.ogg is written by this test, yet the
  // paths of hum.ogg and tune.ogg are built too: loading joins the folder and the name without
  // needing the file.
  ASSERT_EQ(pVillager->LoadSounds(), 0);
  EXPECT_EQ(pVillager->GetDialogSounds(),
            std::vector<str>({"sounds/characters/gnome/babble.ogg", "sounds/characters/gnome/hum.ogg"}));
  EXPECT_EQ(pVillager->GetMusicSounds(), std::vector<str>({"sounds/characters/gnome/tune.ogg"}));

  // The first argument names a Lua global, not a file: 'sound_drag' holds 'babble.ogg', which
  // plays from the gnome folder. KillCharacterSound resolves the name in the same way.
  ASSERT_EQ(Eval("PlayCharacterSound('sound_drag', false, 1000, 'Burdock')"), "0");
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying("sounds/characters/gnome/babble.ogg", SoundGroup::SFX, "Burdock"));
  ASSERT_EQ(Eval("KillCharacterSound('sound_drag', 1000, 'Burdock')"), "0");
  EXPECT_FALSE(MGSoundBook::Get().IsSoundPlaying("sounds/characters/gnome/babble.ogg", SoundGroup::SFX, "Burdock"));
}

TEST_F(BindSoundTest, AVillagerWithoutItsSoundTablesIsReported) {
  auto* pVillager = new TestVillager("Burdock", 0x0500);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pVillager), 0);
  const struct {
    const char* sScript;
    ErrorCodeID eError;
    const char* sCheck;
    const char* sTable;
  } cases[] = {
      {"sound_dialogs = nil sound_music = { 'a' }", ERROR_MISSING_PARAMETER, "pTable != NULL", "sound_dialogs"},
      {"sound_dialogs = {} sound_music = { 'a' }", ERROR_INIT_FAILED, "!vOut.empty()", "sound_dialogs"},
      {"sound_dialogs = { 'a' } sound_music = nil", ERROR_MISSING_PARAMETER, "pTable != NULL", "sound_music"},
      {"sound_dialogs = { 'a' } sound_music = {}", ERROR_INIT_FAILED, "!vOut.empty()", "sound_music"},
  };
  for (const auto& c : cases) {
    // Each case sets both tables, one good and one bad, so nothing left by the case before decides
    // the result. A nil table is a missing parameter; an empty one fails as an empty list.
    ASSERT_TRUE(Script()->DoLuaString(c.sScript));
    EXPECT_EQ(pVillager->LoadSounds(), 1) << c.sScript;
    // The stack line names the table that failed.
    const str sLog = ReadLog().substr(m_uLogSeen);
    EXPECT_NE(sLog.find(lw::Format("\"LoadSoundList( \"%s\"", c.sTable)), str::npos) << c.sScript << "\n" << sLog;
    EXPECT_TRUE(Reported(c.eError, c.sCheck)) << c.sScript;
  }
}

} // namespace
