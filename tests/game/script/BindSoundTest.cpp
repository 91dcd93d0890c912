// The sound and effect globals and the SoundInstance constructor (game/script/MGBindSound.cpp).
#include "game/script/MGBindSound.h"
#include "tests/game/core/SoundFixture.h"

namespace {

class BindSoundTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(MGRegisterSoundGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSoundConstructors(Script()->GetState()), 0);
  }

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
  EXPECT_NEAR(Voices("sounds/test/loop")[0]->m_fVolume, 0.5f, 1e-5f);
  EXPECT_EQ(Eval("KillSound('sounds/test/loop', 1000, 'fern')"), "0");
  EXPECT_EQ(Eval("IsSoundPlaying('sounds/test/loop', 1000, 'fern')"), "false");
  EXPECT_EQ(Eval("PlayFX(3, 'fx/test_sparkle.lua', 'fern', 0, 0)"), "0");
  EXPECT_EQ(Eval("IsFXPlaying(3, 'fx/test_sparkle.lua', 'fern')"), "true");
  EXPECT_EQ(NewLog(), "");

  // Failures answer 1 or false, after their report.
  EXPECT_EQ(Eval("KillSound('sounds/test/loop', 7, 'fern')"), "1");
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
  NewLog();
  EXPECT_EQ(Eval("PlaySound('sounds/test/loop', true, 1000, '')"), "1");
  EXPECT_EQ(Eval("IsSoundPlaying('sounds/test/loop', 1000, '')"), "false");
  EXPECT_EQ(Eval("PlayMusic('', false)"), "1");
  str log = NewLog();
  EXPECT_NE(log.find("PlaySound: no game is running"), str::npos) << log;
  EXPECT_NE(log.find("IsSoundPlaying: no game is running"), str::npos) << log;
  EXPECT_EQ(log.find("ERROR"), str::npos) << log;
  EXPECT_EQ(VoiceCount(), 0u);
}

TEST_F(BindSoundTest, SoundInstanceStartsASavedSoundAgain) {
  AddOwner("fern");
  ASSERT_TRUE(Script()->DoLuaString("SoundInstance{ file = 'sounds/music2', group = 1001, loop = true }\n"
                                    "SoundInstance{ file = 'sounds/test/beep.ogg', object = 'fern' }"));
  MGGame* pGame = MGGame::GetInstance();
  ASSERT_EQ(Records(pGame), 1u);
  const MGGame::SoundRecord& music = MGGame::GetSoundInstances().at(pGame).front();
  EXPECT_EQ(music.m_pInstance->GetGroupId(), SoundGroup::MUSIC);
  EXPECT_TRUE(music.m_bLoop);
  EXPECT_TRUE(MGGame::IsSoundPlaying("sounds/test/beep.ogg", SoundGroup::SFX, "fern"));
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);

  // A sound that cannot be had, or an owner that does not exist, stops the game window's work.
  ASSERT_TRUE(Script()->DoLuaString("SoundInstance{ file = 'sounds/nothing' }\n"
                                    "SoundInstance{ file = 'sounds/test/beep.ogg', object = 'nobody' }\n"
                                    "SoundInstance()"));
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 3);
  EXPECT_EQ(VoiceCount(), 2u);
}

} // namespace
