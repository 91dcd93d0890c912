// The sample village's creatures in a new game loaded through the stages the game window runs, met as the player
// meets them, through the pointer: the dog roaming and fetching an item on show, the dog under the pointer, the
// firefly's click before and after the bridge is mended.
#include <map>
#include <set>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFirefly.h"
#include "game/world/MGLabrador.h"
#include "sdk/core/TRandom.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

const char* const kCaressSound = "sounds/animaux/labrador/dog_caress.ogg";

// Counts the tutorial steps the game fires.
class CountingTutorial : public MGITutorial {
 public:
  explicit CountingTutorial(std::map<str, int>* pCounts) : m_pCounts(pCounts) {}
  ErrorCodeID Update(float) override { return 0; }
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str&) override {
    ++(*m_pCounts)[sName];
    return 0;
  }
  bool TutorialCallbackIsDone(const str&) override { return false; }
  std::map<str, int>* m_pCounts;
};

class CreaturesAcceptanceTest : public SampleVillageTest {
 protected:
  // The pointer's points are measured on a 1024 x 768 screen.
  CreaturesAcceptanceTest() : SampleVillageTest("Creatures", true) {}
  void SetUp() override {
    SampleVillageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    m_pGame->SetTutorial(new CountingTutorial(&m_mTutorialSteps));
    ASSERT_EQ(Frame(0), 0) << ReadLog();
  }

  template <class T>
  static T* Object(ClassID classID, const str& sName) {
    return dynamic_cast<T*>(HX2DObjectManager::GetObject(classID, sName));
  }
  static MGLabrador* Dog() { return Object<MGLabrador>(Class::MG_PNJ, "Labrador"); }

  // Plays frames of 50 game milliseconds until done() holds or fSeconds have gone; whether it held.
  template <class Done>
  bool PlayUntil(Done done, float fSeconds) {
    for (int i = 0; i < static_cast<int>(fSeconds * 20.f); ++i) {
      if (done()) return true;
      if (Frame(50) != 0) return false;
    }
    return done();
  }
  // Plays fSeconds in frames of 50 game milliseconds; false at the first frame that fails.
  bool Play(float fSeconds) {
    for (int i = 0; i < static_cast<int>(fSeconds * 20.f); ++i)
      if (Frame(50) != 0) return false;
    return true;
  }

  // The view centred on the object, and a frame so that the game draws it there; then the screen point dy above
  // its feet.
  TPoint InView(const HX2DRenderableObject* pObject, int iAbove) {
    MGBackground::GetInstance()->SetViewPoint(pObject->GetPosition().x, pObject->GetPosition().y);
    EXPECT_EQ(Frame(50), 0) << ReadLog();
    const TPoint feet = MGBackground::GetInstance()->WorldToScreen(pObject->GetPosition());
    return TPoint(feet.x, feet.y - iAbove);
  }
  // The pointer brought to rest at the point: the game hovers the point of the move before, so it moves twice.
  void RestPointerAt(const TPoint& point) {
    m_pGame->GetPointerInput().OnMouseMove(point);
    m_pGame->GetPointerInput().OnMouseMove(point);
  }
  void ClickAt(const TPoint& point) {
    RestPointerAt(point);
    m_pGame->GetPointerInput().OnMouseDown(point);
    m_pGame->GetPointerInput().OnMouseUp(point);
  }

  static bool VillagerNear(const TVec2& vPoint, float fDistance) {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
      const auto* pVillager = dynamic_cast<const MGCharacter*>(entry.second);
      if (pVillager && (pVillager->GetPosition() - vPoint).Length() < fDistance) return true;
    }
    return false;
  }

  // The caress sounds the dog has under way.
  static int CaressSounds(MGLabrador* pDog) {
    TSoundRef pSound;
    if (MGSoundBook::Get().GetSoundByName(kCaressSound, SoundGroup::SFX, pSound) != 0) return -1;
    auto itOwner = MGSoundBook::Get().GetSoundInstances().find(pDog);
    if (itOwner == MGSoundBook::Get().GetSoundInstances().end()) return 0;
    int iCount = 0;
    for (const MGSoundBook::SoundRecord& record : itOwner->second)
      iCount += record.m_pInstance && record.m_pInstance->GetSound() == pSound;
    return iCount;
  }
  // Adds the dog's caress sounds now under way to those seen; held, none that ended can share an address with a
  // later one, so the set counts the sounds started.
  static void SeeCaressSounds(MGLabrador* pDog, std::set<TSoundInstanceRef>* pSeen) {
    TSoundRef pSound;
    ASSERT_EQ(MGSoundBook::Get().GetSoundByName(kCaressSound, SoundGroup::SFX, pSound), 0);
    auto itOwner = MGSoundBook::Get().GetSoundInstances().find(pDog);
    if (itOwner == MGSoundBook::Get().GetSoundInstances().end()) return;
    for (const MGSoundBook::SoundRecord& record : itOwner->second)
      if (record.m_pInstance && record.m_pInstance->GetSound() == pSound) pSeen->insert(record.m_pInstance);
  }

  std::map<str, int> m_mTutorialSteps;
};

} // namespace

// The dog walks off on its own; an item put on show is what it runs for next, and while it points at the item the
// item outlives its time on the ground. Let go, the item waits its while and fades.
TEST_F(CreaturesAcceptanceTest, TheDogRoamsRunsToAnItemOnShowAndHoldsItFromFading) {
  MGLabrador* pDog = Dog();
  ASSERT_NE(pDog, nullptr);
  ASSERT_EQ(MGLabrador::Find(), pDog);
  const TVec2 vStart = pDog->GetPosition();
  ASSERT_TRUE(PlayUntil([&] { return (pDog->GetPosition() - vStart).Length() > 100.f; }, 60.f)) << ReadLog();

  // A piece of the tree collection, shown at one of its spawn points (the tutorial keeps collections off at first).
  MGCollectionObject* pItem = Object<MGCollectionObject>(Class::MG_COLLECTION_OBJECT, "LD_Stone_ent_acorncap");
  ASSERT_NE(pItem, nullptr);
  ASSERT_TRUE(Script()->DoLuaString("SetCollectionEnabled(true) ShowCollectionObjectOnScreen(850, 700, 2)"));
  ASSERT_TRUE(pItem->IsVisible());
  ASSERT_TRUE(PlayUntil([&] { return pDog->GetBrain()->GetCollectionObject() == pItem; }, 60.f)) << ReadLog();
  EXPECT_TRUE(pItem->IsLabradorized());
  ASSERT_TRUE(PlayUntil([&] { return (pDog->GetPosition() - pItem->GetPosition()).Length() < 40.f; }, 60.f))
      << "the dog runs to the item: " << pDog->GetPosition().x << ", " << pDog->GetPosition().y;

  // A script keeps the dog where it stands: it points at the item past the item's time on the ground.
  ASSERT_TRUE(Script()->DoLuaString("DisableAIForLabrador(true)"));
  ASSERT_TRUE(PlayUntil([&] { return pItem->GetTimer()->HasEnded(); }, 100.f)) << ReadLog();
  ASSERT_TRUE(Play(10.f)) << ReadLog();
  EXPECT_TRUE(pItem->IsVisible());
  EXPECT_FALSE(pItem->IsFading());
  EXPECT_TRUE(pItem->IsLabradorized());

  // Free again for one choice, the dog runs elsewhere and is kept from coming back (its every choice but the next
  // may take the item again; only the first let-go of the item's appearance starts its wait, so the dog must not
  // point at it again here): the item waits its while, then fades.
  ASSERT_TRUE(Script()->DoLuaString("DisableAIForLabrador(false)"));
  ASSERT_EQ(Frame(50), 0) << ReadLog();
  ASSERT_TRUE(Script()->DoLuaString("DisableAIForLabrador(true)"));
  EXPECT_FALSE(pItem->IsLabradorized());
  EXPECT_NE(pDog->GetBrain()->GetCollectionObject(), pItem);
  const float fWait = static_cast<float>(Script()->GetGlobalNumber("G_collection_object_wait_before_fade_time", 0));
  const float fFade = static_cast<float>(Script()->GetGlobalNumber("G_collection_object_fade_time", 0));
  ASSERT_GT(fWait, 2.f);
  ASSERT_TRUE(Play(fWait - 1.f)) << ReadLog();
  EXPECT_TRUE(pItem->IsVisible());
  EXPECT_FALSE(pItem->IsFading());
  ASSERT_TRUE(PlayUntil([&] { return !pItem->IsVisible(); }, fFade + 2.f)) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// The pointer coming to rest on the dog strokes it once: one sound, one tutorial step, the caress for its time.
// Moved on the dog again the caress goes on without a second sound; the pointer resting there strokes it no more,
// and the dog roams on.
TEST_F(CreaturesAcceptanceTest, APointerComingToRestOnTheDogCaressesItOnce) {
  MGLabrador* pDog = Dog();
  ASSERT_NE(pDog, nullptr);
  // Walking, with no villager by it who would take the pointer first.
  ASSERT_TRUE(PlayUntil(
      [&] {
        const MGAction* pAction = pDog->GetBrain()->GetCurrentIntention();
        return pAction && pAction->GetType() == ActionType::MOVE && !VillagerNear(pDog->GetPosition(), 120.f);
      },
      120.f))
      << ReadLog();
  const TPoint onTheDog = InView(pDog, 30);
  RestPointerAt(onTheDog);
  ASSERT_EQ(pDog->GetCurrentAnim(), Animation::CARESSED) << ReadLog();
  auto* pCaress = dynamic_cast<MGAnim*>(pDog->GetBrain()->GetCurrentIntention());
  ASSERT_NE(pCaress, nullptr);
  EXPECT_EQ(pCaress->GetAnimation(), Animation::CARESSED);
  EXPECT_EQ(m_mTutorialSteps["TUTO_dog"], 1);
  EXPECT_EQ(CaressSounds(pDog), 1);

  // A second later the pointer moves on the dog again: the caress lasts 1.5 s from then, and no more is played.
  std::set<TSoundInstanceRef> seen;
  ASSERT_NO_FATAL_FAILURE(SeeCaressSounds(pDog, &seen));
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Frame(50), 0) << ReadLog();
    ASSERT_NO_FATAL_FAILURE(SeeCaressSounds(pDog, &seen));
  }
  m_pGame->GetPointerInput().OnMouseMove(TPoint(onTheDog.x + 2, onTheDog.y));
  EXPECT_EQ(m_mTutorialSteps["TUTO_dog"], 1);
  for (int i = 0; i < 25; ++i) {
    ASSERT_NO_FATAL_FAILURE(SeeCaressSounds(pDog, &seen));
    ASSERT_EQ(Frame(50), 0) << ReadLog();
  }
  EXPECT_EQ(seen.size(), 1u) << "one caress sound over the whole caress";
  EXPECT_EQ(pDog->GetBrain()->GetCurrentIntention(), pCaress) << "still caressed 2.25 s after the first stroke";

  // The pointer stays; the caress ends and the dog walks away from under it, stroked no more.
  ASSERT_TRUE(PlayUntil([&] { return pDog->GetBrain()->GetCurrentIntention() != pCaress; }, 1.f)) << ReadLog();
  const TVec2 vCaressed = pDog->GetPosition();
  ASSERT_TRUE(PlayUntil([&] { return (pDog->GetPosition() - vCaressed).Length() > 50.f; }, 30.f)) << ReadLog();
  EXPECT_EQ(m_mTutorialSteps["TUTO_dog"], 1);
  EXPECT_NE(pDog->GetCurrentAnim(), Animation::CARESSED);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// The firefly's quest waits for the mended bridge: a click on the firefly before opens nothing (the far bank is out
// of reach); after, the first click opens the walk to its glow-flowers, and a second click opens nothing more.
TEST_F(CreaturesAcceptanceTest, TheFireflysFirstClickOpensItsQuestElementOnceTheBridgeIsMended) {
  MGFirefly* pFirefly = Object<MGFirefly>(Class::MG_PNJ, "Luciole");
  MGQuestElement* pElement = Object<MGQuestElement>(Class::MG_QUEST_ELEMENT, "QE06_firefly");
  ASSERT_TRUE(pFirefly && pElement);
  // The information panel belongs to the game window, which this game has not.
  ASSERT_TRUE(Script()->DoLuaString("DisplayInformation = DisplayInformation or function() end"));
  ASSERT_TRUE(Script()->DoLuaString("gClicks = 0 "
                                    "local fClicked = Q06_FireflyClicked "
                                    "function Q06_FireflyClicked() gClicks = gClicks + 1 fClicked() end"));
  ASSERT_TRUE(pElement->IsFirstClic());

  ClickAt(InView(pFirefly, 16));
  EXPECT_FALSE(pFirefly->m_bPicked) << "across the broken bridge, the firefly is out of reach";
  EXPECT_TRUE(pElement->IsFirstClic()) << "the bridge is not mended yet";
  EXPECT_FALSE(pElement->IsCurrentlyInTome());
  EXPECT_EQ(EvalNumber("gClicks"), 0.0);

  ASSERT_EQ(EvalNumber("CompleteQuest('Q03_mend_bridge', true)"), 0.0) << ReadLog();
  ASSERT_TRUE(Play(1.f)) << ReadLog();
  ClickAt(InView(pFirefly, 16));
  EXPECT_TRUE(pFirefly->m_bPicked);
  EXPECT_FALSE(pElement->IsFirstClic());
  EXPECT_TRUE(pElement->IsCurrentlyInTome());
  EXPECT_EQ(EvalNumber("gClicks"), 1.0);

  ClickAt(InView(pFirefly, 16));
  EXPECT_EQ(EvalNumber("gClicks"), 1.0) << "an element opens once";
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// The villager who walks to the glow-flowers and looks at them takes the firefly along.
TEST_F(CreaturesAcceptanceTest, TheVillagerWhoFindsTheGlowFlowersIsTrailedByTheFirefly) {
  MGFirefly* pFirefly = Object<MGFirefly>(Class::MG_PNJ, "Luciole");
  MGQuestElement* pElement = Object<MGQuestElement>(Class::MG_QUEST_ELEMENT, "QE06_firefly");
  ASSERT_TRUE(pFirefly && pElement);
  ASSERT_TRUE(Script()->DoLuaString("DisplayInformation = DisplayInformation or function() end"));
  ASSERT_EQ(EvalNumber("CompleteQuest('Q03_mend_bridge', true)"), 0.0) << ReadLog();
  ClickAt(InView(pFirefly, 16));
  ASSERT_FALSE(pElement->IsFirstClic());
  ASSERT_EQ(EvalNumber("ForceQuestElement('QE06_firefly', 'Pip')"), 0.0) << ReadLog();
  ASSERT_TRUE(PlayUntil([&] { return pElement->IsCompleted(); }, 300.f)) << ReadLog();
  EXPECT_EQ(pFirefly->GetFollowedObjectName(), "Pip");
  auto* pPip = Object<MGCharacter>(Class::MG_CHARACTER, "Pip");
  ASSERT_NE(pPip, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return (pFirefly->GetPosition() - pPip->GetPosition()).Length() < 56.f; }, 60.f))
      << (pFirefly->GetPosition() - pPip->GetPosition()).Length();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0) << ReadLog();
}

// Built in play, a firefly or a dog looks up at once what it names: a name that is not there is reported, and the
// dog does not save it as where it heads.
TEST_F(CreaturesAcceptanceTest, AFireflyOrADogBuiltInPlayReportsANameThatIsNotThere) {
  auto errors12 = [this] {
    const str sLog = ReadLog(), sNeedle = "ERROR ( ID : 12 )";
    int n = 0;
    for (size_t pos = sLog.find(sNeedle); pos != str::npos; pos = sLog.find(sNeedle, pos + 1)) ++n;
    return n;
  };
  const int iBefore = errors12();
  ASSERT_TRUE(Script()->DoLuaString("Luciole{ name = 'Luciole_late', positionX = 0, positionY = 0,"
                                    "  followed_object = 'Nobody' }"))
      << ReadLog();
  auto* pLate = Object<MGFirefly>(Class::MG_PNJ, "Luciole_late");
  ASSERT_NE(pLate, nullptr);
  EXPECT_EQ(errors12(), iBefore + 1) << ReadLog();
  EXPECT_EQ(pLate->GetBrain()->GetFollowedObject(), nullptr);

  // The village's dog makes way for one built now, sent after an item of no such name.
  MGLabrador* pOld = Dog();
  ASSERT_NE(pOld, nullptr);
  const TVec2 vAt = pOld->GetPosition();
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pOld->GetID()), 0) << ReadLog();
  ASSERT_EQ(Frame(50), 0) << ReadLog();
  ASSERT_TRUE(Script()->DoLuaString("Labrador{ name = 'Labrador', positionX = " + std::to_string(vAt.x) +
                                    ", positionY = " + std::to_string(vAt.y) + ", collection_object = 'Nowhere' }"))
      << ReadLog();
  MGLabrador* pDog = Dog();
  ASSERT_NE(pDog, nullptr);
  EXPECT_NE(ReadLog().find("The dog heads for no collectible named Nowhere"), str::npos) << ReadLog();
  ErrorCodeID iSaved = 1;
  EXPECT_EQ(SaveToText(*pDog->GetBrain(), &iSaved).find("Nowhere"), str::npos);
  EXPECT_EQ(iSaved, 0);
  ASSERT_TRUE(Play(1.f)) << ReadLog();
  EXPECT_EQ(SaveToText(*pDog->GetBrain(), &iSaved).find("Nowhere"), str::npos);
}
