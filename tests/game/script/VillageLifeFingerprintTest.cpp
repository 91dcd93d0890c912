// The village's own life over two minutes of play, summed up in one number: the frame's update is made cheaper
// again and again (the reads it skips, the lookups it keeps), and none of that may change what the village does.
// A change to the villagers' life on purpose changes the number: the test prints the village's state, and the new
// number is taken from it. Floats are summed up to the last bit, so the number holds for this compiler and libm on
// x86-64 with the build's data; another platform takes its own.
#include <cinttypes>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGBrain.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

class VillageLifeFingerprintTest : public SampleVillageTest {
 protected:
  VillageLifeFingerprintTest() : SampleVillageTest("Fingerprint", true) {}

  // One frame as the program plays it: the animations' scripts move on with the clock, then the game's frame.
  ErrorCodeID Play(uint32_t uMs) {
    TAnimatedSprite::AdvanceAll(uMs);
    return Frame(uMs);
  }
};

// Floats written exactly: a difference in the last bit is a different life.
void Append(str& sOut, const char* pFormat, double d) {
  char acBuffer[64];
  std::snprintf(acBuffer, sizeof(acBuffer), pFormat, d);
  sOut += acBuffer;
}

// What an animated object shows and does: where it stands, what it plays and on which frame, what it is doing.
void AppendCreature(str& sOut, MGAnimatedObject* pObject, const MGBrain* pBrain) {
  sOut += pObject->GetName();
  Append(sOut, " %a", pObject->GetPosition().x);
  Append(sOut, ",%a", pObject->GetPosition().y);
  sOut += " anim " + std::to_string(pObject->GetCurrentAnim());
  HX2DAnimatedImage* pImage = pObject->GetAnimatedImage();
  sOut += " frame " + std::to_string(pImage ? pImage->GetAnimatedSprite()->GetCurrentFrame() : -1);
  const MGAction* pAction = pBrain ? pBrain->GetCurrentIntention() : nullptr;
  sOut += " doing " + (pAction ? std::to_string(static_cast<int>(pAction->GetType())) : str("nothing"));
  sOut += " queue " + std::to_string(pBrain ? pBrain->GetIntentions().size() : 0);
}

// The process's counts when the game was loaded: what the two minutes added is what counts, whatever ran before in
// the same process.
struct Counts {
  uint64_t uSounds = 0, uRegistrations = 0;
};

Counts CountsNow() { return {MGSoundBook::Get().GetSoundsStartedCount(), HX2DObjectManager::GetRegistrationCount()}; }

str DescribeVillage(const Counts& atLoad) {
  str sOut;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    auto* pVillager = dynamic_cast<MGCharacter*>(entry.second);
    if (!pVillager) continue;
    AppendCreature(sOut, pVillager, pVillager->GetBrain());
    Append(sOut, " moral %a", pVillager->GetMoral());
    Append(sOut, " hunger %a", pVillager->GetHunger());
    for (int eCompetence : {Competence::NATURE, Competence::EXPLORATION, Competence::KNOWLEDGE, Competence::MUSIC})
      Append(sOut, " %a", pVillager->GetCompetenceGauge(eCompetence));
    sOut += " talking " + std::to_string(pVillager->IsTalking()) + std::to_string(pVillager->IsLaughing());
    sOut += "\n";
  }
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_ANIMAL)) {
    auto* pPet = dynamic_cast<MGAnimal*>(entry.second);
    if (!pPet) continue;
    AppendCreature(sOut, pPet, pPet->GetBrain());
    sOut += "\n";
  }
  // What the work brought the village.
  if (MGGame* pGame = MGGame::GetInstance()) {
    Append(sOut, "faerie %a", pGame->GetFaerie());
    Append(sOut, " food %a\n", pGame->GetFoodStocks().GetFoodReserveValue());
  }
  const Counts now = CountsNow();
  sOut += "sounds " + std::to_string(now.uSounds - atLoad.uSounds);
  sOut += " registrations " + std::to_string(now.uRegistrations - atLoad.uRegistrations) + "\n";
  return sOut;
}

uint64_t Fnv1a(const str& s) {
  uint64_t u = 14695981039346656037ull;
  for (unsigned char c : s) {
    u ^= c;
    u *= 1099511628211ull;
  }
  return u;
}

TEST_F(VillageLifeFingerprintTest, TwoMinutesOfTheVillageEndAsTheyAlwaysHave) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  const Counts atLoad = CountsNow();
  // Half of the village at work (the work pays its workers and walks them to and fro), the other half idle (they
  // wander and start conversations); the pets follow or wait.
  for (const char* sJob :
       {"ForceQuestElement('QE_gather_food', 'Fernia')", "ForceQuestElement('QE_train_nature', 'Willowen')",
        "ForceQuestElement('QE_train_music', 'Pip')", "ForceQuestElement('QE_train_knowledge', 'Nettle')"})
    ASSERT_TRUE(Script()->DoLuaString(sJob)) << sJob << ReadLog();
  // Looked at along the way too: a life that differs and comes back to the same end is still another life.
  uint64_t uAlong = 0;
  for (int iFrame = 1; iFrame <= 2400; ++iFrame) {
    ASSERT_EQ(Play(50), 0) << "frame " << iFrame << ReadLog();
    if (iFrame % 200 == 0) uAlong = uAlong * 31 + Fnv1a(DescribeVillage(atLoad));
  }
  const str sEnd = DescribeVillage(atLoad);
  const uint64_t uFingerprint = uAlong * 31 + Fnv1a(sEnd);
  EXPECT_EQ(uFingerprint, UINT64_C(4076393489087952640)) << "the village at the end:\n" << sEnd;
}

} // namespace
