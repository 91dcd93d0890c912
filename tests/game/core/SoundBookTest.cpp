// Sounds, music and effects recorded per owner (game/core/MGSoundBook.h), heard through the volumes the headless
// mixer receives.
#include <chrono>
#include <set>
#include <thread>

#include "engine/render/HX2DQuadTree.h"
#include "game/core/MGSoundBook.h"
#include "sdk/backend/sdl/SdlAudioDevice.h"
#include "sdk/core/TRandom.h"
#include "support/BrokenOgg.h"
#include "tests/game/core/SoundFixture.h"

namespace {

// Plays sounds, music and effects through the MGSoundBook singleton, then compares three views of
// the result: the voices the device holds, the records the book keeps per owner, and what the
// error log gained. Owners are registered under a name first, because the book is given names and
// finds the object itself. FinishVoices ends voices and delivers their completions, and that
// delivery is what makes the book drop a record or choose the next music. NewLog and Reported
// consume the log, so a check sees just what was written since the previous one. Some tests build
// a second TSoundManager on a device of their own, and the book then plays through that one.
const char* const kBeep = "sounds/test/beep.ogg";
const char* const kLoop = "sounds/test/loop.ogg";

class SoundBookTest : public SoundTest {};

// Between the two distances the volume falls in a straight line from the group's volume: 0.8 *
// (max - distance) / (max - min). At 250 between 100 and 300 that is 0.8 * 50 / 200 = 0.2.
TEST_F(SoundBookTest, PositionalSoundsFadeBetweenTheTwoDistancesFromTheView) {
  TSoundManager::GetInstance()->SetTypeVolume(SoundGroup::SFX, 0.8f);
  struct Case {
    double dMin, dMax;
    float fDistance;
    float fVolume;
  };
  const Case cases[] = {
      {100, 300, 0.f, 0.8f},   {100, 300, 100.f, 0.8f}, {100, 300, 200.f, 0.4f}, {100, 300, 250.f, 0.2f},
      {100, 300, 300.f, 0.f},  {100, 300, 1000.f, 0.f},
      // The two distances equal: full up to them, silent past them, never a division by their difference.
      {200, 200, 199.f, 0.8f}, {200, 200, 200.f, 0.8f}, {200, 200, 201.f, 0.f},
      // A level that defines neither: heard only at the very centre.
      {0, 0, 0.f, 0.8f},       {0, 0, 1.f, 0.f},
  };
  // The loop starts at the centre of the view and keeps playing through all the cases; each case
  // changes the distances and the position, and UpdateSoundAttenuation must bring the one voice to
  // the new volume.
  SoundOwner* pOwner = AddOwner("owl");
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "owl"), 0);
  // Asserted rather than expected, because the loop below indexes element 0 without looking again.
  ASSERT_EQ(Voices(kLoop).size(), 1u);
  for (const Case& c : cases) {
    SetDistances(c.dMin, c.dMax);
    pOwner->SetPosition(ViewPoint() + TVec2(0.f, c.fDistance), false);
    MGSoundBook::Get().UpdateSoundAttenuation();
    EXPECT_NEAR(Voices(kLoop)[0]->m_fVolume, c.fVolume, 1e-5f)
        << "distance " << c.fDistance << " between " << c.dMin << " and " << c.dMax;
  }

  // A sound starts at its distance's volume.
  SetDistances(100, 300);
  // No UpdateSoundAttenuation follows here, so the 0.2 read below can come just from PlaySound
  // itself.
  AddOwner("far owl", 250.f);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, "far owl"), 0);
  ASSERT_EQ(Voices(kBeep).size(), 1u);
  EXPECT_NEAR(Voices(kBeep)[0]->m_fVolume, 0.2f, 1e-5f);
}

// The opposite movement of the test above: the owner stays where it is and the view goes 50 to the
// left per step, ending 400 away, which is past the silent distance of 300.
TEST_F(SoundBookTest, ASoundOnTheMapFadesAsTheViewMovesAway) {
  // Set before AddOwner, which places the owner relative to the current view; the other way round
  // the first distance would not be 0.
  m_World.m_vView = TVec2(0.f, 600.f);
  SoundOwner* pOwner = AddOwner("brook");
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "brook"), 0);
  std::vector<float> vVolumes;
  for (int iStep = 0; iStep <= 8; ++iStep) {
    if (iStep > 0) m_World.m_vView += TVec2(-50.f, 0.f);
    MGSoundBook::Get().UpdateSoundAttenuation();
    float fDistance = (pOwner->GetPosition() - ViewPoint()).Length();
    // Guards the volumes against a setup that stands still: with an unmoved view they would all be
    // equal and still pass the check that they do not rise.
    ASSERT_NEAR(fDistance, 50.f * iStep, 0.01f) << "the view did not move";
    vVolumes.push_back(Voices(kLoop)[0]->m_fVolume);
  }
  EXPECT_FLOAT_EQ(vVolumes.front(), 1.f);
  // Not strictly less: the steps at 0, 50 and 100 all have full volume, and those at 300, 350 and
  // 400 are all silent.
  for (size_t i = 1; i < vVolumes.size(); ++i) EXPECT_LE(vVolumes[i], vVolumes[i - 1]) << "step " << i;
  EXPECT_NEAR(vVolumes[4], 0.5f, 1e-5f);  // 200 from the view, halfway between 100 and 300
  EXPECT_FLOAT_EQ(vVolumes.back(), 0.f);
}

TEST_F(SoundBookTest, SoundsOfTheGameAndOfObjectsOutsideTheWorldAreNeverAttenuated) {
  TSoundManager::GetInstance()->SetTypeVolume(SoundGroup::SFX, 0.5f);
  AddPlainOwner("quest");
  // With both distances 0 an attenuated sound is silent anywhere but at the very centre, so the
  // 0.5 kept below shows that no attenuation was applied.
  SetDistances(0, 0);
  // An empty owner name records the sound under the object the book was opened for, which the
  // count for Game() confirms.
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, ""), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, true, SoundGroup::SFX, "quest"), 0);
  MGSoundBook::Get().UpdateSoundAttenuation();
  EXPECT_FLOAT_EQ(Voices(kLoop)[0]->m_fVolume, 0.5f);
  EXPECT_FLOAT_EQ(Voices(kBeep)[0]->m_fVolume, 0.5f);
  EXPECT_EQ(Records(Game()), 1u);
}

TEST_F(SoundBookTest, MutingAGroupSilencesWhatPlaysAtOnceAndUnmutingGivesTheGamesSoundsTheirVolumeBack) {
  TSoundManager::GetInstance()->SetTypeVolume(SoundGroup::MUSIC, 0.8f);
  SetDistances(0, 0);
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("sounds/music2", true), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, ""), 0);
  // Returns -1 when no voice plays the track, so that a stopped music cannot pass for a muted one,
  // whose voice goes on at volume 0.
  const auto music = [&] {
    for (const auto& entry : m_Device.GetVoices()) {
      if (entry.second.m_pSample->find("music2") != str::npos) return entry.second.m_fVolume;
    }
    return -1.f;
  };
  MGSoundBook::Get().MuteSoundType(SoundGroup::MUSIC, true);
  EXPECT_FLOAT_EQ(music(), 0.f);
  EXPECT_FLOAT_EQ(Voices(kLoop)[0]->m_fVolume, 1.f) << "the effects are another group";
  // This pass sets volumes anew, so it is a place where a muted voice could become audible again.
  MGSoundBook::Get().UpdateSoundAttenuation();
  EXPECT_FLOAT_EQ(music(), 0.f) << "the game's own sounds are not attenuated back";
  // Unmuting the effects leaves the muted music silent; a track started while muted is silent too.
  MGSoundBook::Get().MuteSoundType(SoundGroup::SFX, false);
  EXPECT_FLOAT_EQ(music(), 0.f);
  // Starts the track anew while its group is muted, so the voice read next is one that was created
  // under the mute.
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("sounds/music2", true), 0);
  EXPECT_FLOAT_EQ(music(), 0.f);
  MGSoundBook::Get().MuteSoundType(SoundGroup::MUSIC, false);
  // Back to the group's own 0.8 and not to 1: the mute must leave the volume set with
  // SetTypeVolume untouched.
  EXPECT_FLOAT_EQ(music(), 0.8f);
}

// 1000 is the group of the effects and 1001 that of the music. The two flags are set to opposite
// values in turn, so a flag shared between the groups would show.
TEST_F(SoundBookTest, MuteFlagsFollowTheirGroupsForTheGameThatOpenedTheBook) {
  MGSoundBook& book = MGSoundBook::Get();
  book.MuteSoundType(1001, true);
  EXPECT_TRUE(book.IsSoundTypeMuted(1001));
  EXPECT_FALSE(book.IsSoundTypeMuted(1000));
  book.MuteSoundType(1000, true);
  book.MuteSoundType(1001, false);
  EXPECT_TRUE(book.IsSoundTypeMuted(1000));
  EXPECT_FALSE(book.IsSoundTypeMuted(1001));
  EXPECT_EQ(NewLog(), "");

  // Another group changes no flag, is warned about, and reads as the effects' flag.
  book.MuteSoundType(7, false);
  // The effects were muted above and the music was not. Had group 7 been taken for the effects,
  // the call would have cleared this flag; reading 7 gives true, which matches the effects' flag
  // and not the music's.
  EXPECT_TRUE(book.IsSoundTypeMuted(1000));
  EXPECT_TRUE(book.IsSoundTypeMuted(7));
  EXPECT_NE(NewLog().find("iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC"), str::npos);

  // The next game starts with every group heard.
  CloseBook();
  // The same singleton is opened again, so the flag of 1000, still set when the book was closed,
  // has to be reset on the way.
  OpenBook();
  EXPECT_FALSE(book.IsSoundTypeMuted(1000));
}

TEST_F(SoundBookTest, ScriptsNameOwnersThroughTheWorldsAliasesExceptForEffectQueries) {
  SoundOwner* pFern = AddOwner("fern");
  // The owner is registered as "fern" alone. "id_fern" leads to it just where the book asks the
  // world to resolve the name first.
  m_World.m_mAliases["id_fern"] = "fern";
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "id_fern"), 0);
  EXPECT_EQ(Records(pFern), 1u);
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "id_fern"));
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_sparkle.lua", "id_fern", 0, 0), 0);
  EXPECT_EQ(Effects(pFern), 1u);
  EXPECT_TRUE(MGSoundBook::Get().IsFXPlaying(Layer::AIR, "fx/test_sparkle.lua", "fern"));
  // IsFXPlaying takes the name as it stands. The effect does play, as the line above shows, but no
  // object is registered under the alias, so the answer is false.
  EXPECT_FALSE(MGSoundBook::Get().IsFXPlaying(Layer::AIR, "fx/test_sparkle.lua", "id_fern"));
  ASSERT_EQ(MGSoundBook::Get().KillSound(kLoop, SoundGroup::SFX, "id_fern"), 0);
  EXPECT_EQ(Records(pFern), 0u);
}

TEST_F(SoundBookTest, AnOwnerKeepsOneRecordPerSoundAndKillSoundStopsThatOne) {
  SoundOwner* pFern = AddOwner("fern");
  SoundOwner* pMoss = AddOwner("moss");
  // A loop started again replaces the first, which nothing could stop once unrecorded; a second one-shot plays
  // unrecorded and ends by itself.
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "moss"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, "moss"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, "moss"), 0);
  // Three loops were started and two sound: fern's second took the place of her first, and moss
  // has one. Both beeps sound, yet they share one record, which gives moss two records in all.
  EXPECT_EQ(Voices(kLoop).size(), 2u);
  EXPECT_EQ(Voices(kBeep).size(), 2u);
  EXPECT_EQ(Records(pFern), 1u);
  EXPECT_EQ(Records(pMoss), 2u);

  ASSERT_EQ(MGSoundBook::Get().KillSound(kLoop, SoundGroup::SFX, "fern"), 0);
  EXPECT_EQ(Voices(kLoop).size(), 1u);  // moss's
  EXPECT_EQ(Records(pFern), 0u);
  // With its last record gone the owner loses its map entry too; Records alone could not tell an
  // empty list from a missing entry.
  EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pFern), 0u);
  EXPECT_FALSE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "fern"));
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "moss"));
  EXPECT_EQ(NewLog(), "");
}

// PlaySound and KillSound treat a wrong group differently: the first falls back to the effects and
// succeeds, the second returns 1, reports the type and leaves the voice playing.
TEST_F(SoundBookTest, AnUnknownGroupPlaysAsAnEffectButStopsNothing) {
  AddOwner("fern");
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, 7, "fern"), 0);
  ASSERT_EQ(Voices(kLoop).size(), 1u);
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "fern"));
  // Fern is the one owner with a record here, so the first entry of the map is hers.
  const auto& records = MGSoundBook::Get().GetSoundInstances().begin()->second;
  EXPECT_EQ(records.front().m_pInstance->GetGroupId(), SoundGroup::SFX);
  EXPECT_TRUE(records.front().m_bLoop);

  EXPECT_EQ(MGSoundBook::Get().KillSound(kLoop, 7, "fern"), 1);
  EXPECT_TRUE(Reported(ERROR_WRONG_TYPE, "iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC"));
  EXPECT_EQ(Voices(kLoop).size(), 1u);
}

TEST_F(SoundBookTest, AOneShotSoundThatEndsLeavesTheRecordsWhileLoopsStayUntilKilled) {
  SoundOwner* pFern = AddOwner("fern");
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PauseSound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  EXPECT_TRUE(Voices(kLoop)[0]->m_bPaused);

  // Ends the beep's voice and delivers the completion; the record goes in that delivery, with no
  // call to KillSound.
  FinishVoices(kBeep);
  EXPECT_FALSE(MGSoundBook::Get().IsSoundPlaying(kBeep, SoundGroup::SFX, "fern"));
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "fern"));  // paused, still recorded
  // Fern still has an entry because of her loop, so the owner is found and the search fails at the
  // sound itself, hence "bFound". Once the loop is killed as well, the entry is gone and the same
  // call fails earlier, at the lookup of the owner.
  EXPECT_EQ(MGSoundBook::Get().PauseSound(kBeep, true, SoundGroup::SFX, "fern"), 1);
  EXPECT_TRUE(Reported(ERROR_ELEMENT_MISSING, "bFound"));

  ASSERT_EQ(MGSoundBook::Get().KillSound(kLoop, SoundGroup::SFX, "fern"), 0);
  EXPECT_EQ(Records(pFern), 0u);
  EXPECT_EQ(MGSoundBook::Get().PauseSound(kLoop, false, SoundGroup::SFX, "fern"), 1);
  EXPECT_TRUE(Reported(ERROR_KEY_MISSING, "itFind != mlSoundInstances.end()"));
  EXPECT_EQ(VoiceCount(), 0u);
}

TEST_F(SoundBookTest, RecordsThatGoLetTheirSoundsGoAndServeTheNextOwners) {
  // The book keeps the places of records and owners that go for the next ones: none may keep a sound alive, and
  // each owner finds only its own records.
  SoundOwner* pFern = AddOwner("fern");
  SoundOwner* pMoss = AddOwner("moss");
  // Weak pointers, so that the test itself keeps no sound alive and expired() at the end speaks
  // for the book and the manager.
  std::vector<std::weak_ptr<TSoundInstance>> vPlayed;
  // Relies on a new record going to the back of the owner's list: called straight after PlaySound,
  // it gives the sound just started.
  const auto Recorded = [](SoundOwner* pOwner) {
    return MGSoundBook::Get().GetSoundInstances().at(pOwner).back().m_pInstance;
  };
  // Odd rounds give fern both the beep and the loop, so 2 records against 0 for moss; even rounds
  // give moss the beep, so 1 and 1. Both owners lose their entries at the end of each round, so
  // the next round has to build them again, in another mix.
  for (int iRound = 0; iRound < 20; ++iRound) {
    ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, iRound % 2 ? "fern" : "moss"), 0);
    vPlayed.push_back(Recorded(iRound % 2 ? pFern : pMoss));
    ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
    vPlayed.push_back(Recorded(pFern));
    EXPECT_EQ(Records(pFern), iRound % 2 ? 2u : 1u);
    EXPECT_EQ(Records(pMoss), iRound % 2 ? 0u : 1u);
    FinishVoices(kBeep);
    ASSERT_EQ(MGSoundBook::Get().KillSound(kLoop, SoundGroup::SFX, "fern"), 0);
    EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pFern), 0u);
    EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pMoss), 0u);
  }
  for (const auto& pPlayed : vPlayed) EXPECT_TRUE(pPlayed.expired());
  EXPECT_EQ(VoiceCount(), 0u);
  EXPECT_EQ(NewLog(), "");
}

TEST_F(SoundBookTest, FailedChecksPlayNothingAndTheQueriesAnswerFalse) {
  AddOwner("fern");
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  // Drops what the setup logged, so that the checks below match their own failures.
  NewLog();

  // No owner of that name: reported before anything starts, so no loop plays that nothing could stop.
  EXPECT_EQ(MGSoundBook::Get().PlaySound(kBeep, true, SoundGroup::SFX, "nobody"), 1);
  EXPECT_TRUE(Reported(ERROR_NULL_POINTER, "pOwner != NULL"));
  EXPECT_TRUE(Voices(kBeep).empty());
  EXPECT_EQ(MGSoundBook::Get().PlaySound("sounds/none", true, SoundGroup::SFX, "fern"), 1);
  EXPECT_TRUE(Reported(ERROR_KEY_MISSING, "pSound != NULL"));

  struct Query {
    const char* pWhat;
    bool bAnswer;
    int iID;
    const char* pExpression;
  };
  // The queries run while this array is being filled, so their reports are in the log before the
  // loop starts. The log is therefore read once after it and searched for each row; a second
  // NewLog call would return nothing.
  const Query queries[] = {
      {"wrong group", MGSoundBook::Get().IsSoundPlaying(kLoop, 7, "fern"), ERROR_WRONG_TYPE,
       "iSoundType == SoundGroup::SFX || iSoundType == SoundGroup::MUSIC"},
      {"missing sound", MGSoundBook::Get().IsSoundPlaying("sounds/none", SoundGroup::SFX, "fern"), ERROR_KEY_MISSING,
       "pSound != NULL"},
      {"missing owner", MGSoundBook::Get().IsSoundPlaying(kLoop, SoundGroup::SFX, "nobody"), ERROR_NULL_POINTER,
       "pOwner != NULL"},
      {"no owner", MGSoundBook::Get().HasSoundInstance(nullptr, TSound::Get(std::string(kLoop) + "?group=1000")),
       ERROR_NULL_POINTER, "pOwner != NULL"},
      {"wrong layer", MGSoundBook::Get().IsFXPlaying(6, "fx/test_sparkle.lua", "fern"), ERROR_WRONG_TYPE,
       "layer == Layer::BACKGROUND || layer == Layer::FLOOR || layer == Layer::CHARACTERS || layer == Layer::AIR || "
       "layer == Layer::FOGS || layer == Layer::SELECTED_OBJECT"},
      {"missing effect owner", MGSoundBook::Get().IsFXPlaying(Layer::AIR, "fx/test_sparkle.lua", "nobody"), ERROR_NULL_POINTER,
       "pOwner != NULL"},
  };
  str log = NewLog();
  for (const Query& q : queries) {
    EXPECT_FALSE(q.bAnswer) << q.pWhat;
    EXPECT_NE(log.find(lw::Format("ERROR ( ID : %d )", q.iID)), str::npos) << q.pWhat;
    EXPECT_NE(log.find("\"" + str(q.pExpression) + "\""), str::npos) << q.pWhat;
  }
}

TEST_F(SoundBookTest, TheMusicGoesOnWithAnotherRandomTrackWhenOneEnds) {
  // A fixed seed makes the 40 draws repeatable, so the check that all three tracks came up does
  // not depend on luck.
  g_pRandom->Seed(12);
  Script()->SetGlobalNumber("number_of_possible_musics", 3);
  HX2DObject* pGame = Game();
  // An empty name asks for a random track, drawn from "sounds/music1" up to the number set in the
  // script, here 3.
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("", false), 0);
  std::set<str> tracks;
  for (int i = 0; i < 40; ++i) {
    str sMusic = MGSoundBook::Get().GetCurrentMusic();
    tracks.insert(sMusic);
    ASSERT_EQ(VoiceCount(), 1u) << "track " << i;
    ASSERT_EQ(Records(pGame), 1u);
    // A reference into the book's own list, so it is used up before FinishVoices ends the track
    // and its record is replaced.
    const MGSoundBook::SoundRecord& record = MGSoundBook::Get().GetSoundInstances().at(pGame).front();
    EXPECT_EQ(record.m_pInstance->GetSound()->GetName(), sMusic);
    EXPECT_EQ(record.m_pInstance->GetGroupId(), SoundGroup::MUSIC);
    // A looping track would never end, and the chain of random tracks would stop with it.
    EXPECT_FALSE(record.m_pInstance->IsLooping());
    // The count above showed a single voice, so the first one is the current track. Ending it
    // delivers the completion on which the book starts the next, which the following turn of the
    // loop examines.
    FinishVoices(*m_Device.GetVoices().begin()->second.m_pSample);
  }
  EXPECT_EQ(tracks, std::set<str>({"sounds/music1", "sounds/music2", "sounds/music3"}));
  EXPECT_EQ(NewLog(), "");

  // Stopped on purpose, no track follows.
  ASSERT_EQ(MGSoundBook::Get().KillCurrentMusic(), 0);
  EXPECT_EQ(MGSoundBook::Get().GetCurrentMusic(), "");
  EXPECT_EQ(VoiceCount(), 0u);
  // A killed music must not count as one that ended: if it did, this delivery would start another
  // random track.
  m_Manager.DeliverCompletions();
  EXPECT_EQ(VoiceCount(), 0u);
  EXPECT_EQ(Records(pGame), 0u);

  // A named track replaces the one playing, and may loop.
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("sounds/music2", true), 0);
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("sounds/music2", true), 0);
  // The same track was asked for twice; one voice means that the second start stopped the first
  // instead of sounding over it.
  EXPECT_EQ(VoiceCount(), 1u);
  EXPECT_TRUE(m_Device.GetVoices().begin()->second.m_bLoop);
  EXPECT_EQ(MGSoundBook::Get().GetCurrentMusic(), "sounds/music2");
}

// On the real mixer (SDL's dummy output), a music broken in the player's copy: cut short, it is refused as it
// starts; broken partway, it plays to the break and stops there, looping or not. Either way the log says so once
// and the music goes on as at any music's end: another track follows, and a loop that cannot sound at all keeps
// silent, as every loop that cannot sound does. The broken one is not heard again (it would stop at the same place).
TEST_F(SoundBookTest, ABrokenMusicIsReportedOnceAndTheMusicGoesOnAsAtItsEnd) {
  namespace fs = std::filesystem;
  // The game's first music, from under the test's copies.
  const fs::path copy = fs::path(m_sDataDir) / "sounds" / "music1.ogg";
  str sCopy, sMusic;
  ASSERT_TRUE(TFile::ReadAll("sounds/music1.ogg", sCopy));
  // The test's folder comes first among the data roots, so while its copy exists it hides the
  // game's file of the same name. With the copy removed, the same path reads the real music; the
  // copy is then put back, since the random tracks below may choose it.
  fs::remove(copy);
  ASSERT_TRUE(TFile::ReadAll("sounds/music1.ogg", sMusic));
  std::ofstream(copy, std::ios::binary) << sCopy;
  ASSERT_NE(sMusic, sCopy);

  // The cut falls 900 bytes after the start of the fifth page. Reading the page list with at()
  // makes a music with fewer pages throw instead of giving an offset of no meaning.
  const str sCut = broken_ogg::CutAt(sMusic, lw::ReadOggPages(sMusic).at(4).m_uStart + 900);
  const str sScrambled = broken_ogg::ScrambledPage(sMusic, 3);
  const struct {
    const char* sWhat;
    // A reference to sCut or sScrambled, which are declared before the table and outlive it, so
    // the music's bytes are not copied per row.
    const str& sBytes;
    bool bLoop;
    const char* sSaid;
    // False for one row alone: a loop that is refused as it starts stays the current music without
    // a voice. The loop broken partway did sound, so it gives way to another track at the break.
    bool bNextTrack;
  } cases[] = {
      {"cut short, played once", sCut, false, "cut short", true},
      {"cut short, looping", sCut, true, "cut short", false},
      {"broken partway, played once", sScrambled, false, "stopped partway", true},
      {"broken partway, looping", sScrambled, true, "stopped partway", true},
  };
  g_pRandom->Seed(5);
  Script()->SetGlobalNumber("number_of_possible_musics", 3);
  const std::set<str> tracks = {"sounds/music1", "sounds/music2", "sounds/music3"};
  int iCase = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    // A new name for each case: a music already found broken is not reported again, so under a
    // shared name the later cases would find no message in the log.
    const str sName = "sounds/broken" + std::to_string(++iCase);
    std::ofstream(fs::path(m_sDataDir) / (sName + ".ogg"), std::ios::binary) << c.sBytes;
    // Declared before the manager, so that it is destroyed after it: the manager holds a pointer
    // to this device.
    lw::SdlAudioDevice device;
    str sError;
    ASSERT_TRUE(device.Open(sError)) << sError;
    TSoundManager manager(&device);
    MGSoundBook& book = MGSoundBook::Get();
    NewLog();

    ASSERT_EQ(book.PlayMusic(sName, c.bLoop), 0);
    // The break lies about a second into the music.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.bNextTrack ? 4000 : 300);
    while (book.GetCurrentMusic() == sName && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // The device plays in real time, but the book hears of the end just here, on the test's
      // thread; without this call the current music would stay the broken one until the limit.
      manager.DeliverCompletions();
    }
    if (c.bNextTrack) {
      EXPECT_EQ(tracks.count(book.GetCurrentMusic()), 1u) << book.GetCurrentMusic();
    } else {
      EXPECT_EQ(book.GetCurrentMusic(), sName);
      EXPECT_EQ(manager.GetPlayingCount(), 0u) << "a voice plays";
    }
    str sLog = NewLog();
    EXPECT_NE(sLog.find(c.sSaid), str::npos) << sLog;
    EXPECT_NE(sLog.find(sName), str::npos) << sLog;
    // The first and the last occurrence are at the same place, so there is exactly one. The check
    // above it rules out the case where both are npos.
    EXPECT_EQ(sLog.find(sName), sLog.rfind(sName)) << "said more than once:\n" << sLog;

    // Asked for again: not heard, not said again, and another track follows.
    ASSERT_EQ(book.PlayMusic(sName, false), 0);
    manager.DeliverCompletions();
    EXPECT_EQ(tracks.count(book.GetCurrentMusic()), 1u) << book.GetCurrentMusic();
    EXPECT_EQ(NewLog().find(sName), str::npos);
    // Stops the track that followed while its manager and device still exist; both are destroyed
    // at the end of this turn, and the next case starts with no music.
    ASSERT_EQ(book.KillCurrentMusic(), 0);
  }
}

TEST_F(SoundBookTest, NoRandomMusicWithoutPossibleMusics) {
  // 0.5 has to count as no music, like 0 and the negative number: a count rounded up to 1 would
  // start a track instead of failing the check.
  for (double dCount : {0.0, -2.0, 0.5}) {
    Script()->SetGlobalNumber("number_of_possible_musics", dCount);
    EXPECT_EQ(MGSoundBook::Get().PlayMusic("", false), 1) << dCount;
    EXPECT_TRUE(Reported(ERROR_WRONG_VALUE, "iNbMusics >= 1")) << dCount;
    EXPECT_EQ(VoiceCount(), 0u);
    EXPECT_EQ(MGSoundBook::Get().GetCurrentMusic(), "");
  }
  // A named track skips the count, which is still 0.5 here, and fails at the lookup of the sound
  // instead.
  EXPECT_EQ(MGSoundBook::Get().PlayMusic("sounds/no_such_music", false), 1);
  EXPECT_TRUE(Reported(ERROR_KEY_MISSING, "pSound != NULL"));
  EXPECT_EQ(VoiceCount(), 0u);
}

TEST_F(SoundBookTest, AnObjectLeavingTheWorldTakesItsSoundsAndEffectsWithIt) {
  HX2DRenderableObject::QuadTree tree(2, TPoint(-2048, -2048), TPoint(2048, 2048));
  SoundOwner* pFern = AddOwner("fern", 10.f);
  SoundOwner* pMoss = AddOwner("moss", 20.f);
  // Fern alone goes into the tree, so an empty query later means that she was taken out of it.
  ASSERT_TRUE(tree.Insert(pFern));
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "moss"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_sparkle.lua", "fern", 0, 0), 0);
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_sparkle.lua", "moss", 0, 0), 0);
  ASSERT_EQ(HX2DFxManager::GetInstance()->GetEffects().size(), 2u);
  // Held by the test, so the effect can still be examined after the book and the effect manager
  // have let it go.
  std::shared_ptr<HX2DFx> pFernFx = MGSoundBook::Get().GetFXInstances().at(pFern).front();

  // From here on pFern is used as a key to look up in the maps and is not dereferenced.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pFern->GetID()), 0);
  EXPECT_EQ(MGSoundBook::Get().GetSoundInstances().count(pFern), 0u);
  EXPECT_EQ(MGSoundBook::Get().GetFXInstances().count(pFern), 0u);
  EXPECT_EQ(Voices(kBeep).size(), 0u);
  EXPECT_EQ(Voices(kLoop).size(), 1u);  // moss's
  EXPECT_EQ(HX2DFxManager::GetInstance()->GetEffects().size(), 1u);
  EXPECT_EQ(pFernFx->GetFollowedObject(), nullptr);
  EXPECT_FALSE(pFernFx->IsVisible());
  // The hook that was there before still runs: the object left its quadtree.
  HX2DRenderableObject::QuadTree::ObjectMap found;
  tree.Query(TRect(-2048, -2048, 2048, 2048), found);
  EXPECT_TRUE(found.empty());

  // Its sounds never call back, and the others are untouched.
  m_uNow += 10000;
  m_Manager.DeliverCompletions();
  MGSoundBook::Get().UpdateSoundAttenuation();
  EXPECT_EQ(MGSoundBook::Get().ReplayAllFX(), 0);
  EXPECT_EQ(Records(pMoss), 1u);
  EXPECT_EQ(Effects(pMoss), 1u);
  EXPECT_EQ(NewLog(), "");
}

TEST_F(SoundBookTest, EffectsAreRecordedOncePerScriptUntilTheyEnd) {
  SoundOwner* pFern = AddOwner("fern");
  HX2DFxManager* pFxManager = HX2DFxManager::GetInstance();
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_burst.lua", "fern", 5, -7), 0);
  // Unlike a loop, an effect asked for again on the same layer is not restarted: the call
  // succeeds, but the first one stays with its offset (5, -7), as the replay below shows.
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_burst.lua", "fern", 0, 0), 0);
  ASSERT_EQ(MGSoundBook::Get().PlayFX(Layer::FLOOR, "fx/test_sparkle.lua", "fern", 0, 0), 0);
  EXPECT_EQ(pFxManager->GetEffects().size(), 2u);
  EXPECT_EQ(Effects(pFern), 2u);
  std::shared_ptr<HX2DFx> pBurst = MGSoundBook::Get().GetFXInstances().at(pFern).front();
  EXPECT_EQ(pBurst->GetFollowedObject(), pFern);
  EXPECT_EQ(pBurst->GetParent(), m_World.m_pRoot.get());
  EXPECT_TRUE(MGSoundBook::Get().IsFXPlaying(Layer::AIR, "fx/test_burst.lua", "fern"));

  // After a change of scale every effect starts again, on its layer and at its offset.
  pFxManager->SetFactor(0.5f);
  ASSERT_EQ(MGSoundBook::Get().ReplayAllFX(), 0);
  ASSERT_EQ(Effects(pFern), 2u);
  std::shared_ptr<HX2DFx> pReplayed;
  // Found by script name, because the order of the records after a replay is not something to rely
  // on.
  for (const auto& pFx : MGSoundBook::Get().GetFXInstances().at(pFern)) {
    if (pFx->GetScriptName() == "fx/test_burst.lua") pReplayed = pFx;
  }
  ASSERT_TRUE(pReplayed);
  // pBurst still holds the old effect, so the new one cannot have been created at the same address
  // and the difference is a real one.
  EXPECT_NE(pReplayed, pBurst);
  EXPECT_EQ(pReplayed->GetScriptName(), "fx/test_burst.lua");
  EXPECT_EQ(pReplayed->GetLayer(), Layer::AIR);
  EXPECT_EQ(pReplayed->GetOffset(), TVec2(5.f, -7.f));
  EXPECT_FLOAT_EQ(pReplayed->m_fFactor, 0.5f);
  EXPECT_EQ(pFxManager->GetEffects().size(), 2u);

  // The burst is over within a second; the records drop it after the manager does.
  for (int i = 0; i < 70; ++i) pFxManager->Update(16.f);
  ASSERT_EQ(MGSoundBook::Get().UpdateFX(), 0);
  EXPECT_FALSE(MGSoundBook::Get().IsFXPlaying(Layer::AIR, "fx/test_burst.lua", "fern"));
  EXPECT_TRUE(MGSoundBook::Get().IsFXPlaying(Layer::FLOOR, "fx/test_sparkle.lua", "fern"));

  ASSERT_EQ(MGSoundBook::Get().KillFX(Layer::FLOOR, "fx/test_sparkle.lua", "fern"), 0);
  EXPECT_TRUE(pFxManager->GetEffects().empty());
  EXPECT_EQ(MGSoundBook::Get().GetFXInstances().count(pFern), 0u);
  // The sparkle was the last effect recorded for fern, so her entry went with it and a second kill
  // fails at the lookup of the owner.
  EXPECT_EQ(MGSoundBook::Get().KillFX(Layer::FLOOR, "fx/test_sparkle.lua", "fern"), 1);
  EXPECT_TRUE(Reported(ERROR_KEY_MISSING, "itFind != m_mlFXInstances.end()"));
}

TEST_F(SoundBookTest, OnlyWorldObjectsCarryEffects) {
  PlainOwner* pQuest = AddPlainOwner("quest");
  // The quest is registered, so its name is found; it is refused because it is no
  // HX2DRenderableObject, and an effect needs one to follow. The empty name meets the same end, as
  // the game's object here is a plain one too.
  EXPECT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_sparkle.lua", "quest", 0, 0), 1);
  EXPECT_TRUE(Reported(ERROR_NULL_POINTER, "pROwner != NULL"));
  EXPECT_EQ(MGSoundBook::Get().PlayFX(Layer::AIR, "fx/test_sparkle.lua", "", 0, 0), 1);
  EXPECT_EQ(MGSoundBook::Get().PlayFX(7, "fx/test_sparkle.lua", "quest", 0, 0), 1);
  EXPECT_TRUE(HX2DFxManager::GetInstance()->GetEffects().empty());
  // Counted in the map itself: a refused effect must not leave an empty entry behind for its
  // owner.
  EXPECT_EQ(MGSoundBook::Get().GetFXInstances().count(pQuest), 0u);
  EXPECT_EQ(MGSoundBook::Get().GetFXInstances().count(Game()), 0u);
}

TEST_F(SoundBookTest, TheEndOfTheGameStopsEverythingItStarted) {
  AddOwner("fern");
  Script()->SetGlobalNumber("number_of_possible_musics", 1);
  ASSERT_EQ(MGSoundBook::Get().PlayMusic("", false), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kLoop, true, SoundGroup::SFX, "fern"), 0);
  ASSERT_EQ(MGSoundBook::Get().PlaySound(kBeep, false, SoundGroup::SFX, ""), 0);
  // The music and the beep belong to the game and the loop to fern, so closing has to stop the
  // sounds of more than one owner.
  ASSERT_EQ(VoiceCount(), 3u);

  // TearDown closes the book again through CloseBook, so Close has to bear being called twice.
  MGSoundBook::Get().Close();
  EXPECT_EQ(VoiceCount(), 0u);
  EXPECT_TRUE(MGSoundBook::Get().GetSoundInstances().empty());
  EXPECT_EQ(MGSoundBook::Get().GetCurrentMusic(), "");
  // The book puts its own hook in front of this one while it is open. Left in place, it would run
  // for the objects that TearDown deletes after the book is closed.
  EXPECT_EQ(HX2DObjectManager::GetUnregisterHook(), &HX2DRenderableObject::OnUnregistered);
  // A minute on, no completion may set off the next random music, which the end of a track brings
  // while the book is open.
  m_uNow += 60000;
  m_Manager.DeliverCompletions();
  EXPECT_EQ(VoiceCount(), 0u);
}

} // namespace

namespace {

// Built on EngineTest and not on SoundTest, whose data folder lays short test copies over the
// first three musics; here the game's own files have to be read.
class ShippedSoundTest : public EngineTest {};

// Every music the game may choose at random is made by the build and has a length, so the chain can move on.
TEST_F(ShippedSoundTest, EveryPossibleMusicExists) {
  // The number of musics is read from the game's own configuration, so raising it there without
  // adding the files makes this test fail.
  ASSERT_TRUE(Script()->RunScript("config/game_tweak.cfg"));
  int iNbMusics = lw::ClampToInt(Script()->GetGlobalNumber("number_of_possible_musics"));
  EXPECT_GE(iNbMusics, 2) << "one music alone never changes";
  for (int i = 1; i <= iNbMusics; ++i) {
    str sPath = lw::Format("sounds/music%d", i);
    EXPECT_NE(TSound::Get(sPath + "?group=1001"), nullptr) << sPath;
    str sBytes;
    EXPECT_TRUE(TFile::ReadAll(sPath + ".ogg", sBytes)) << sPath;
    EXPECT_GT(lw::HeadlessAudioDevice::SoundLengthMs(sBytes), 5000u) << sPath;
  }
}

} // namespace

// A sound prepared ahead (a loading does it for the sounds its record starts) is decoded for the device then, once:
// starting it later decodes nothing more. Asked to be decoded ahead on the device's thread, it is asked of a device
// that decodes ahead once, and not once the device holds it. Without the file or without a device nothing happens and
// nothing is reported.
TEST_F(SoundBookTest, ASoundPreparedAheadIsDecodedThenAndNotAgainWhenItStarts) {
  // Counts what it is asked for. LoadSample still does the real work, so sounds can be started on
  // it, while DecodeAhead just counts; a load seen by the test therefore comes from PrepareSound
  // or PlaySound.
  class CountingDevice : public lw::HeadlessAudioDevice {
   public:
    CountingDevice(std::function<uint32_t()> fnClock, bool bAhead)
        : lw::HeadlessAudioDevice(std::move(fnClock)), m_bAhead(bAhead) {}
    lw::SampleHandle LoadSample(const str& bytes, const str& sName, str* pError) override {
      // Counted before the base class tries, so a load that failed would show too: the 0 expected
      // for a sound with no file means that the device was not asked at all.
      ++m_iLoads;
      return lw::HeadlessAudioDevice::LoadSample(bytes, sName, pError);
    }
    bool DecodesAhead() const override { return m_bAhead; }
    void DecodeAhead(const str& bytes, const str& sName) override { ++m_iAsksAhead; }
    bool m_bAhead;
    int m_iLoads = 0;
    int m_iAsksAhead = 0;
  };
  const struct {
    const char* sWhat;
    const char* sSound;
    bool bDevice;
    bool bDecodesAhead;
    int iLoadsAhead;
    int iAsksAhead;
  } cases[] = {
      {"a sound of the data", kLoop, true, true, 1, 1},
      {"a device that decodes nothing ahead", kLoop, true, false, 1, 0},
      {"a sound with no file", "sounds/test/none.ogg", true, true, 0, 0},
      {"no audio device", kLoop, false, true, 0, 0},
  };
  AddOwner("fern");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    // A new device per row, so its counts start at 0 and it holds no sample from the row before.
    // In the row without a device it exists but is not given to the manager, and its counts must
    // stay at 0.
    CountingDevice device([this] { return m_uNow; }, c.bDecodesAhead);
    TSoundManager manager(c.bDevice ? &device : nullptr);
    MGSoundBook::Get().DecodeSoundAhead(c.sSound, SoundGroup::SFX);
    EXPECT_EQ(device.m_iAsksAhead, c.iAsksAhead);
    MGSoundBook::Get().PrepareSound(c.sSound, SoundGroup::SFX);
    EXPECT_EQ(device.m_iLoads, c.iLoadsAhead);
    // The same request as before PrepareSound, made again now that the sample is loaded; in the
    // first row the count has to stay at 1.
    MGSoundBook::Get().DecodeSoundAhead(c.sSound, SoundGroup::SFX);
    EXPECT_EQ(device.m_iAsksAhead, c.iAsksAhead) << "the device holds it already";
    EXPECT_EQ(NewLog(), "");
    // The rows that load nothing have no sound to start.
    if (c.iLoadsAhead == 0) continue;
    ASSERT_EQ(MGSoundBook::Get().PlaySound(c.sSound, true, SoundGroup::SFX, "fern"), 0);
    // Still the single load made by PrepareSound: the start uses the sample the device already
    // holds.
    EXPECT_EQ(device.m_iLoads, c.iLoadsAhead);
    EXPECT_EQ(device.GetVoices().size(), 1u);
    // Fern serves all the rows, so her record is removed while this row's device and manager still
    // exist.
    ASSERT_EQ(MGSoundBook::Get().KillSound(c.sSound, SoundGroup::SFX, "fern"), 0);
  }
}
