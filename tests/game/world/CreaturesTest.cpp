// The creatures of the village: how the flyers and the dog step, the talks of the story figures, the muse facing
// right, the firefly's villager, the sage's click, the dog's caress, and their save lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGLabrador.h"
#include "tests/game/world/CreatureFixture.h"

namespace {

// A straight flight to (x, y), under way or waiting its turn, as a script's NotPathMove{} leaves it.
MGNotPathMove* Flight(float fX, float fY, ActionState eState) {
  auto* pMove = new MGNotPathMove();
  MGNotPathMoveDesc desc;
  // Name and ID come from the manager because a name already in use cannot be registered, and a
  // single test may hold several flights at once.
  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_NOT_PATH_MOVE);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_NOT_PATH_MOVE);
  desc.m_vDestination = TVec2(fX, fY);
  desc.m_eState = eState;
  EXPECT_EQ(pMove->Create(&desc), 0);
  return pMove;
}

// Records the tutorial steps the game fires.
class RecordingTutorial : public MGITutorial {
 public:
  // The journal belongs to the test and is only appended to here, so the string has to outlive
  // every callback that may still fire.
  explicit RecordingTutorial(str* pJournal) : m_pJournal(pJournal) {}
  ErrorCodeID Update(float) override { return 0; }
  // Each step is written as name(object); so a step fired with an empty object reads
  // "TUTO_dog();". Two firings would leave two such entries, which lets a test check both the step
  // and how often it came.
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str& sObject) override {
    *m_pJournal += sName + "(" + sObject + ");";
    return 0;
  }
  // No step ever counts as done, so when a step is recorded only once, that is not because the
  // tutorial reported it finished.
  bool TutorialCallbackIsDone(const str&) override { return false; }
  str* m_pJournal;
};

} // namespace

// Adds flyers that already have a flight in their brain. The fixture's Make loads and creates in
// one go, leaving no moment to add an intention, so these helpers do the two steps themselves.
class CreaturesTest : public CreatureTest {
 protected:
  // The hermit faery with one flight given to her brain (her constructor gives none).
  MGHermitFaery* FlyingHermitFaery(const TVec2& vFrom, const TVec2& vTo) {
    // The start point travels as table text: (-200, -50) becomes "positionX = -200, positionY =
    // -50".
    std::unique_ptr<TLuaTable> pTable =
        Table(lw::Format("{ name = 'HermitFaery', positionX = %g, positionY = %g }", vFrom.x, vFrom.y));
    MGHermitFaeryDesc desc;
    EXPECT_EQ(MGHermitFaery::LoadFromLua(pTable.get(), &desc), 0);
    // The flight has to go into the brain's description after LoadFromLua has filled it and before
    // Create reads it.
    desc.m_BrainDesc->m_lIntentions.push_back(Flight(vTo.x, vTo.y, ActionState::IN_PROGRESS));
    auto* pFaery = new MGHermitFaery();
    EXPECT_EQ(pFaery->Create(&desc), 0) << ReadLog();
    return pFaery;
  }
  // Same order as for the hermit faery: load, add the flight, create. The table gives no name.
  MGBee* FlyingBee(const TVec2& vFrom, const TVec2& vTo) {
    std::unique_ptr<TLuaTable> pTable = Table(lw::Format("{ positionX = %g, positionY = %g }", vFrom.x, vFrom.y));
    MGBeeDesc desc;
    EXPECT_EQ(MGBee::LoadFromLua(pTable.get(), &desc), 0);
    desc.m_BrainDesc->m_lIntentions.push_back(Flight(vTo.x, vTo.y, ActionState::IN_PROGRESS));
    auto* pBee = new MGBee();
    EXPECT_EQ(pBee->Create(&desc), 0) << ReadLog();
    return pBee;
  }
};

// Both flyers get the same flight of 150 units down, out of the meadow and into the pond, so that
// only their rule about walkable ground can make them end up in different places.
TEST_F(CreaturesTest, TheBeeFliesOverAnythingWhileTheHermitFaeryKeepsToTheWalkableArea) {
  // From the meadow straight down into the pond: 10 units a frame.
  MGBee* pBee = FlyingBee({-100.f, -50.f}, {-100.f, 100.f});
  MGHermitFaery* pFaery = FlyingHermitFaery({-200.f, -50.f}, {-200.f, 100.f});
  ASSERT_TRUE(pBee && pFaery);
  // At a speed of 100 units a second, a frame of 100 ms moves each flyer by 10, from y -50 to -40.
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  EXPECT_NEAR(pBee->GetPosition().y, -40.f, 1e-3f);
  EXPECT_NEAR(pFaery->GetPosition().y, -40.f, 1e-3f);
  // The whole flight takes 15 frames; 21 in all leave a margin, and also show that the bee does
  // not fly on past its goal.
  ASSERT_TRUE(RunFrames(20, 100.f)) << ReadLog();
  // Exact comparison is meant here: the last step puts the bee on the destination itself, not
  // merely near it.
  EXPECT_EQ(pBee->GetPosition().x, -100.f);
  EXPECT_EQ(pBee->GetPosition().y, 100.f) << "the bee reached the pond";
  EXPECT_LE(pFaery->GetPosition().y, 0.f) << "the faery stays on the meadow's edge";
  // Held at the edge, the faery must not slide sideways along it either.
  EXPECT_NEAR(pFaery->GetPosition().x, -200.f, 1e-3f);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(CreaturesTest, AFlightWithinOneStepLandsExactlyAndStops) {
  // Replaces the fixture's 100, so that one frame's step (120 * 0.1 s = 12) is longer than the
  // flight: from (-100, -50) to (-94, -42) is 6 across and 8 down, 10 units in all. A full step
  // would overshoot by 2.
  ASSERT_TRUE(Script()->DoLuaString("bee_flying_speed = 120"));
  MGBee* pBee = FlyingBee({-100.f, -50.f}, {-94.f, -42.f});  // 10 units away, a step of 12
  ASSERT_TRUE(pBee);
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  EXPECT_EQ(pBee->GetPosition().x, -94.f);
  EXPECT_EQ(pBee->GetPosition().y, -42.f);
  // Arrival also clears the direction, so nothing is left to carry the bee further.
  EXPECT_EQ(pBee->GetDirection().x, 0.f);
  EXPECT_EQ(pBee->GetDirection().y, 0.f);
  // Its brain sees the flight over at the next frame, and the bee rests.
  ASSERT_TRUE(RunFrames(2, 100.f)) << ReadLog();
  // The finished flight is still at the front of the list, marked DONE; the brain has not removed
  // it.
  EXPECT_EQ(pBee->GetBrain()->GetIntentions().front()->GetState(), ActionState::DONE);
  EXPECT_EQ(pBee->GetPosition().x, -94.f);
}

// The countdown in numbers: 3 s are asked for, 2 s pass, then 3 s are asked for again. If the
// second call were ignored, the talk would end 1 s later; if it were added, 4 s would be left.
// Restarted, it ends 3 s after the second call.
TEST_F(CreaturesTest, ATalkPlaysForItsGameTimeThenTheCreatureWaitsAndASecondTalkRestartsTheCountdown) {
  MGMuse* pMuse = MakeMuse("{ name = 'Muse' }");
  MGSage* pSage = MakeSage("{ name = 'Sage' }");
  MGHermitFaery* pFaery = MakeHermitFaery("{ name = 'HermitFaery' }");
  ASSERT_TRUE(pMuse && pSage && pFaery) << ReadLog();
  // The muse talks facing right, the other two facing left; the rest of the behaviour is checked
  // through their common base.
  const struct {
    MGTalkingCreature* pTalker;
    Animation::AnimationID eTalk;
  } talkers[] = {{pMuse, Animation::TALK_FACE_RIGHT}, {pSage, Animation::TALK_FACE_LEFT},
                 {pFaery, Animation::TALK_FACE_LEFT}};
  for (const auto& t : talkers) {
    t.pTalker->StartTalking(3.f);
    EXPECT_EQ(t.pTalker->GetCurrentAnim(), t.eTalk) << t.pTalker->GetName();
  }
  ASSERT_TRUE(RunFrames(20, 100.f)) << ReadLog();
  for (const auto& t : talkers) {
    EXPECT_EQ(t.pTalker->GetCurrentAnim(), t.eTalk) << t.pTalker->GetName() << " talks on through its files";
    // Two seconds in: a new talk of three seconds, without starting the talking animation again.
    t.pTalker->StartTalking(3.f);
    EXPECT_FLOAT_EQ(t.pTalker->GetTalkTimeLeft(), 3.f);
    EXPECT_EQ(t.pTalker->GetCurrentAnim(), t.eTalk);
  }
  // 2.8 s after the restart, and 4.8 s after the first call, all three must still be talking.
  ASSERT_TRUE(RunFrames(28, 100.f)) << ReadLog();
  for (const auto& t : talkers) EXPECT_TRUE(t.pTalker->IsTalking()) << t.pTalker->GetName();
  // This makes 3.1 s since the restart, one frame beyond the end of the talk.
  ASSERT_TRUE(RunFrames(3, 100.f)) << ReadLog();
  for (const auto& t : talkers) {
    EXPECT_FALSE(t.pTalker->IsTalking()) << t.pTalker->GetName();
    EXPECT_EQ(t.pTalker->GetCurrentAnim(), Animation::WAIT_FACE) << t.pTalker->GetName();
  }
  EXPECT_EQ(ReadLog(), "");
}

// These values would break a plain countdown: infinity stays infinite whatever is subtracted, and
// every ordering comparison with NaN is false, so a talk could go on for ever. Each must instead
// be over after a single frame.
TEST_F(CreaturesTest, ATalkOfNoTimeOrOfATimeThatIsNoNumberEndsAtTheNextFrame) {
  MGSage* pSage = MakeSage("{ name = 'Sage' }");
  ASSERT_TRUE(pSage);
  // One sage serves for all the values; each round ends with him waiting, which is the state the
  // next one starts from.
  for (float fSeconds : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    pSage->StartTalking(fSeconds);
    ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
    EXPECT_FALSE(pSage->IsTalking()) << fSeconds;
    EXPECT_EQ(pSage->GetCurrentAnim(), Animation::WAIT_FACE) << fSeconds;
  }
}

TEST_F(CreaturesTest, TheMuseFacesRightInEveryAnimationAndAnIntentionInHerBrainIsAnErrorEachFrame) {
  MGMuse* pMuse = MakeMuse("{ name = 'Muse' }");
  ASSERT_TRUE(pMuse);
  ASSERT_TRUE(RunFrames(1, 100.f));
  EXPECT_TRUE(pMuse->GetAnimatedImage()->m_bMirrored) << "waiting";
  pMuse->StartTalking(0.5f);
  // Six frames are 0.6 s, just past the talk of 0.5 s, so the switch back to waiting has happened
  // and the mirroring is checked on the new animation.
  ASSERT_TRUE(RunFrames(6, 100.f));
  EXPECT_EQ(pMuse->GetCurrentAnim(), Animation::WAIT_FACE);
  EXPECT_TRUE(pMuse->GetAnimatedImage()->m_bMirrored) << "waiting again after the talk";
  EXPECT_EQ(ReadLog(), "");

  // A level that gives the muse something to do: her brain refuses it every frame.
  std::list<MGAction*> lFlight(1, Flight(-50.f, -50.f, ActionState::NONE));
  // Setting the intention succeeds; the refusal comes only when the muse is updated.
  ASSERT_EQ(pMuse->GetBrain()->SetIntentions(lFlight), 0);
  // Update is called directly to see its error code. The log was empty before, so three updates
  // must leave exactly three errors, one for each.
  for (int i = 0; i < 3; ++i) EXPECT_NE(pMuse->Update(100.f), 0);
  EXPECT_EQ(ErrorCount(ERROR_NOT_NULL_POINTER), 3);
  EXPECT_NE(ReadLog().find("!pAction"), str::npos);
}

TEST_F(CreaturesTest, TheFireflyFollowsOnlyAVillagerAndKeepsItsVillagerWhenGivenAnythingElse) {
  auto* pPip = AddWalker<TestVillager>(Class::MG_CHARACTER, "Pip", {-300.f, -150.f});
  // Stump exists but is no villager, which makes it a different case from a name that nobody
  // bears.
  AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "Stump", {-300.f, -100.f});
  MGFirefly* pFirefly = MakeFirefly("{ name = 'Luciole', positionX = -100, positionY = -150, followed_object = 'Pip' }");
  ASSERT_TRUE(pFirefly) << ReadLog();
  EXPECT_EQ(pFirefly->GetBrain()->GetFollowedObject(), pPip);

  // An object of the wrong kind and a missing one give the same error code, so the count is taken
  // before each call and must grow by exactly one.
  const struct {
    const char* sName;
    int iError;
  } refused[] = {{"Stump", ERROR_NULL_POINTER}, {"Nobody", ERROR_NULL_POINTER}};
  for (const auto& r : refused) {
    const int iBefore = ErrorCount(r.iError);
    EXPECT_NE(pFirefly->Follow(r.sName), 0) << r.sName;
    EXPECT_EQ(ErrorCount(r.iError), iBefore + 1) << r.sName;
    // Both the name and the brain's pointer must still be Pip's: a refused call may not change one
    // without the other.
    EXPECT_EQ(pFirefly->GetFollowedObjectName(), "Pip") << r.sName;
    EXPECT_EQ(pFirefly->GetBrain()->GetFollowedObject(), pPip) << r.sName;
  }
  EXPECT_NE(ReadLog().find("pRFollowed != NULL"), str::npos);

  // 200 units from Pip: it comes after him, and stops within 50.
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_TRUE(pFirefly->GetBrain()->GetCurrentIntention());
  EXPECT_EQ(pFirefly->GetBrain()->GetCurrentIntention()->GetType(), ActionType::FOLLOW);
  // At 50 units a second the firefly covers 5 a frame, so closing the gap from 200 to 50 takes
  // about 30 frames; 100 are plenty.
  ASSERT_TRUE(RunFrames(100, 100.f)) << ReadLog();
  const float fGap = (pFirefly->GetPosition() - pPip->GetPosition()).Length();
  // The limit leaves room for one step of 5 above the stopping distance of 50.
  EXPECT_LT(fGap, 56.f);

  // Nobody: it stands where it is, waiting.
  ASSERT_EQ(pFirefly->Follow(""), 0);
  const TVec2 vStill = pFirefly->GetPosition();
  // Pip is moved well beyond 50 units from the firefly, so one that still followed him would have
  // to set off.
  pPip->SetPosition({-380.f, -280.f}, true);
  ASSERT_TRUE(RunFrames(20, 100.f));
  EXPECT_EQ(pFirefly->GetPosition().x, vStill.x);
  EXPECT_EQ(pFirefly->GetPosition().y, vStill.y);
  EXPECT_EQ(pFirefly->GetCurrentAnim(), Animation::WAIT_FACE);
  EXPECT_TRUE(pFirefly->GetBrain()->GetIntentions().empty());
}

// The follow action is not part of the save; the followed villager's name is, and from it the
// reloaded firefly finds the same villager again.
TEST_F(CreaturesTest, AFollowingFireflySavesWithoutItsFollowAndRunsBackFollowingTheSameVillager) {
  AddWalker<TestVillager>(Class::MG_CHARACTER, "Pip", {-300.f, -150.f});
  MGFirefly* pFirefly = MakeFirefly("{ name = 'Luciole', positionX = -100, positionY = -150, followed_object = 'Pip' }");
  ASSERT_TRUE(pFirefly);
  ASSERT_TRUE(RunFrames(3, 100.f));
  ASSERT_TRUE(pFirefly->GetBrain()->GetCurrentIntention());
  str sSaved = Save(*pFirefly);
  // Saved in the middle of a follow, the text has no state line, so the running action was left
  // out.
  EXPECT_EQ(sSaved.find("state"), str::npos) << sSaved;
  EXPECT_NE(sSaved.find("can_think = true,\nfollowed_object = \"Pip\",\nfirst_clic = true,\n"), str::npos) << sSaved;

  // Run back once it has caught up and waits (its animation is not a saved state of its own).
  ASSERT_TRUE(RunFrames(60, 100.f));
  ASSERT_EQ(pFirefly->GetBrain()->GetCurrentIntention(), nullptr);
  ASSERT_EQ(pFirefly->SetAnim(Animation::WAIT_FACE, true), 0);
  sSaved = Save(*pFirefly);
  // The name must be released first, or the second Luciole could not be registered. The text was
  // saved before this, and the old pointer is not used afterwards.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pFirefly->GetID()), 0);
  // The saved text is a run of "key = value," lines, so braces around it make it a table that can
  // be loaded again.
  MGFirefly* pAgain = MakeFirefly("{\n" + sSaved + "}");
  ASSERT_TRUE(pAgain) << ReadLog();
  EXPECT_EQ(Save(*pAgain), sSaved);
  EXPECT_EQ(pAgain->GetBrain()->GetFollowedObject(), HX2DObjectManager::GetObject(Class::MG_CHARACTER, "Pip"));
}

TEST_F(CreaturesTest, SavedLinesRunBackIntoTheSameCreature) {
  // The expected lines also pin down conversions and defaults: a zone corner of 5.9 is saved as 5,
  // corners not given are saved as 0, an empty followed_object writes no line, and the sage's
  // first_clic is true unless told otherwise. The muse adds nothing of her own.
  const struct {
    const char* sWhat;
    const char* sTable;
    const char* sOwnLines;  // what the class writes after the animated object's lines
  } cases[] = {
      {"bee", "{ name = 'Bee_00', positionX = -20, positionY = -30, zone1x = 5.9, zone1y = -7, zone2x = 300, zone2y = 40 }",
       "zone1x = 5,\nzone1y = -7,\nzone2x = 300,\nzone2y = 40,\ncan_think = true,\n"},
      {"bee that may not think", "{ positionX = -20, positionY = -30, can_think = false }",
       "zone1x = 0,\nzone1y = 0,\nzone2x = 0,\nzone2y = 0,\ncan_think = false,\n"},
      {"hermit faery", "{ name = 'HermitFaery', positionX = -200, positionY = -100, zone1x = -2000, zone2y = 1500 }",
       "zone1x = -2000,\nzone1y = 0,\nzone2x = 0,\nzone2y = 1500,\n"},
      {"firefly with a quoted name", "{ name = 'Luciole', first_clic = false, followed_object = '' }",
       "can_think = true,\nfirst_clic = false,\n"},
      {"muse", "{ name = 'Muse', positionX = 10, positionY = -10 }", ""},
      {"sage", "{ name = 'Sage', first_clickable = true }", "first_clic = true,\nfirst_clickable = true,\n"},
      {"dog", "{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }", "can_think = false,\n"},
  };
  for (const auto& c : cases) {
    HX2DObject* pCreature = nullptr;
    const str sWhat = c.sWhat;
    // Picks the maker from the case's label. Bee and firefly labels are matched by their
    // beginning, since some carry a remark after it; a label that matches nothing becomes a dog.
    auto make = [&](const str& sTable) -> HX2DObject* {
      if (sWhat.rfind("bee", 0) == 0) return MakeBee(sTable);
      if (sWhat == "hermit faery") return MakeHermitFaery(sTable);
      if (sWhat.rfind("firefly", 0) == 0) return MakeFirefly(sTable);
      if (sWhat == "muse") return MakeMuse(sTable);
      if (sWhat == "sage") return MakeSage(sTable);
      return MakeLabrador(sTable);
    };
    pCreature = make(c.sTable);
    ASSERT_TRUE(pCreature) << c.sWhat << ReadLog();
    const str sSaved = Save(*pCreature);
    // The current animation is the last line before the class's own, so everything after that
    // line's end is compared as a whole: an extra, missing or reordered line fails.
    const size_t uOwn = sSaved.find("currentanimation = ");
    ASSERT_NE(uOwn, str::npos) << c.sWhat;
    EXPECT_EQ(sSaved.substr(sSaved.find('\n', uOwn) + 1), c.sOwnLines) << c.sWhat;
    // Frees the name so that the copy, which is saved under the same one, can be registered.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pCreature->GetID()), 0);
    HX2DObject* pAgain = make("{\n" + sSaved + "}");
    ASSERT_TRUE(pAgain) << c.sWhat << ReadLog();
    EXPECT_EQ(Save(*pAgain), sSaved) << c.sWhat;
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pAgain->GetID()), 0);
  }
  EXPECT_EQ(ReadLog(), "");
}

// Make returns null for a failed creature, so what it might leave behind shows only in the
// registry's counts.
TEST_F(CreaturesTest, ACreatureWhoseCreateFailsLeavesNeitherItselfNorItsBrainBehind) {
  ASSERT_TRUE(MakeBee("{ name = 'Bee_00' }"));
  ASSERT_TRUE(MakeLabrador("{ name = 'Labrador' }"));
  // Counted with one bee and one dog alive and before the failing attempts, so any leftover raises
  // a number.
  const size_t uBrains = HX2DObjectManager::GetObjectCount(Class::MG_BEE_BRAIN);
  const size_t uDogBrains = HX2DObjectManager::GetObjectCount(Class::MG_LABRADOR_BRAIN);
  const size_t uCreatures = HX2DObjectManager::GetObjectCount(Class::MG_PNJ);
  // A second creature of a name already taken cannot be registered.
  EXPECT_FALSE(MakeBee("{ name = 'Bee_00' }"));
  EXPECT_FALSE(MakeLabrador("{ name = 'Labrador' }"));
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_BEE_BRAIN), uBrains);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_LABRADOR_BRAIN), uDogBrains);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_PNJ), uCreatures);
  // A failed second dog must neither replace the first in Find nor clear it on its way out.
  EXPECT_EQ(MGLabrador::Find()->GetName(), "Labrador");
  EXPECT_EQ(MGLabrador::Find(),
            HX2DObjectManager::GetObject(Class::MG_PNJ, "Labrador")) << "the first dog is still the game's";
}

// The pick succeeds and marks him as picked, but does not use up his first click.
TEST_F(CreaturesTest, TheSageOnlyShowsHisMarkerWhileHeIsNotFirstClickable) {
  MGSage* pSage = MakeSage("{ name = 'Sage', first_clickable = false }");
  ASSERT_TRUE(pSage);
  EXPECT_EQ(pSage->OnPick(pSage->GetPosition()), 0);
  EXPECT_TRUE(pSage->m_bPicked);
  EXPECT_TRUE(pSage->IsFirstClic());
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(CreaturesTest, APointerPassingOverTheDogCaressesItOnceAndKeepsTheCaressGoing) {
  str sTutorial;
  // The game's tutorial pointer takes over the recorder; the test keeps only the string it writes
  // to.
  Game().m_pTutorial.reset(new RecordingTutorial(&sTutorial));
  // The dog may not think, so once the caress is over its brain is expected to hold no intention
  // at all.
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }");
  ASSERT_TRUE(pDog);
  // The first point lies 20 units above the dog's position and counts as on it; the second is 150
  // units to its left and must change nothing.
  const TPoint onTheDog(-150, -170), beside(-300, -170);
  EXPECT_FALSE(pDog->OnMouseOver(beside));
  EXPECT_EQ(pDog->GetCurrentAnim(), Animation::WAIT_FACE);

  ASSERT_TRUE(pDog->OnMouseOver(onTheDog));
  EXPECT_EQ(pDog->GetCurrentAnim(), Animation::CARESSED);
  EXPECT_EQ(sTutorial, "TUTO_dog();");
  EXPECT_TRUE(MGSoundBook::Get().IsSoundPlaying("sounds/animaux/labrador/dog_caress.ogg", SoundGroup::SFX, "Labrador"));
  // One second later a second stroke: no second sound or tutorial, and the caress lasts 1.5 s from now.
  ASSERT_TRUE(RunFrames(10, 100.f));
  ASSERT_TRUE(pDog->OnMouseOver(onTheDog));
  EXPECT_EQ(sTutorial, "TUTO_dog();");
  // 2.4 s after the first stroke and 1.4 s after the second: without the renewal the caress would
  // have ended at 1.5 s.
  ASSERT_TRUE(RunFrames(14, 100.f));
  // The cast gives null both for no intention and for one of another kind, so the check below
  // covers both.
  auto* pCaress = dynamic_cast<MGAnim*>(pDog->GetBrain()->GetCurrentIntention());
  ASSERT_TRUE(pCaress) << "still caressed 2.4 s after the first stroke";
  EXPECT_EQ(pCaress->GetAnimation(), Animation::CARESSED);
  // Now 1.6 s have passed since the second stroke.
  ASSERT_TRUE(RunFrames(2, 100.f));
  EXPECT_EQ(pDog->GetBrain()->GetCurrentIntention(), nullptr) << "over 1.5 s after the second stroke";
}

TEST_F(CreaturesTest, TheDogWalksItsMoveOnTheWalkableAreaAndLeavesItsAnimationAloneBetweenMoves) {
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }");
  ASSERT_TRUE(pDog);
  // A barking animation is set by hand because it differs from the waiting one: a dog that reset
  // its animation while standing still would be caught.
  ASSERT_EQ(pDog->SetAnim(Animation::BARK, true), 0);
  ASSERT_TRUE(RunFrames(5, 100.f));
  EXPECT_EQ(pDog->GetCurrentAnim(), Animation::BARK) << "no move: the dog's animation stays";
  std::list<MGAction*> lMove(1, CreateMove(true, "", TVec2(-150.f, -40.f)));
  ASSERT_EQ(pDog->GetBrain()->SetIntentions(lMove), 0);
  // Three frames of 10 units each bring the dog from y -150 to -120, still on its way and walking
  // towards the viewer.
  ASSERT_TRUE(RunFrames(3, 100.f));
  EXPECT_NEAR(pDog->GetPosition().y, -120.f, 1e-3f);
  EXPECT_EQ(pDog->GetCurrentAnim(), Animation::WALK_FACE);
  // The remaining 80 units need 8 frames; the others show that it stays exactly on its goal.
  ASSERT_TRUE(RunFrames(20, 100.f));
  EXPECT_EQ(pDog->GetPosition().y, -40.f);
  EXPECT_EQ(ReadLog(), "");
}
