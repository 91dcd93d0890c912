// The villagers' constructor and the scripts' villager services, called as level, save and quest scripts call them.
#include <gtest/gtest.h>

#include <set>

#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindActions.h"
#include "game/script/MGBindCharacters.h"
#include "game/script/MGBindGame.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/CharacterFixture.h"

namespace {

// Every test gets its own game with the game globals registered. The action constructors are not
// among what SetUp registers, so a test that nests Move or Anim in a table calls
// MGRegisterActionGlobals first.
class BindCharactersTest : public WithTheGame<CharacterTest> {
 protected:
  void SetUp() override {
    WithTheGame<CharacterTest>::SetUp();
    ASSERT_EQ(MGRegisterGameGlobals(Script()->GetState()), 0);
  }
  // The pending list goes first, while the world that the base class takes down still stands, so
  // that an action no villager claimed does not outlive its test.
  void TearDown() override {
    ClearPendingObjects();
    WithTheGame<CharacterTest>::TearDown();
  }

  // The answer tells only whether the Lua chunk ran to its end. A constructor that refuses its
  // table still leaves it true, so the tests look for refusals in the error counts, the window
  // errors and the list of villagers.
  bool Run(const str& sLua) { return Script()->DoLuaString(sLua); }

  // A snapshot in order of creation: back() is the newest villager and [0] the oldest. Call it
  // again after a villager is built or leaves, since an earlier vector does not follow the world,
  // and its pointers own nothing.
  static std::vector<MGCharacter*> Villagers() {
    std::list<MGCharacter*> l;
    MGGame::GetObjectsOfClass(Class::MG_CHARACTER, l);
    return std::vector<MGCharacter*>(l.begin(), l.end());
  }

  // Text of table fields, without a comma at either end: callers put it between the other entries
  // of a Character table and write the commas themselves.
  static str Metiers() { return AllLevels(0, 0, 0, 0); }
};

TEST_F(BindCharactersTest, TheTypeWordChoosesTheKindExactlyAndAWrongOneBuildsNothing) {
  // These three kinds need their pools before the loop, because a kind without one is refused, as
  // the end of this test shows for the gnome.
  ASSERT_TRUE(Script()->DoLuaString("names_pixie = { 'Lark' } names_dryade = { 'Fernia' } names_farfadet = { 'Pip' }"));
  const struct {
    const char* sType;
    const char* sTypeName;
  } kinds[] = {{"pixie", "pixies"}, {"dryade", "dryade"}, {"farfadet", "farfadet"}, {"gnome", "gnome"}};
  for (const auto& k : kinds) {
    ASSERT_TRUE(Run(lw::Format("Character{ type = '%s', %s }", k.sType, Metiers().c_str())));
    // The place of k in the array gives the number expected: pixie is at 0, so one villager, and
    // gnome at 3, so four. The exact count also makes sure that back() below is the villager just
    // built.
    ASSERT_EQ(Villagers().size(), static_cast<size_t>(&k - kinds + 1)) << k.sType << ReadLog();
    EXPECT_EQ(Villagers().back()->GetTypeName(), k.sTypeName);
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // sCheck is the text of the failed check as the log quotes it. The first two tables stop at the
  // empty type; the last two get past that and fail because no kind bears the word. 'pixies' is
  // what a pixie answers as its type name, yet it is no type word.
  const struct {
    const char* sTable;
    int iError;
    const char* sCheck;
  } wrong[] = {
      {"{}", ERROR_SAVE_VALUE_MISSING, "sType != \"\""},
      {"{ type = '' }", ERROR_SAVE_VALUE_MISSING, "sType != \"\""},
      {"{ type = 'Pixie' }", ERROR_NULL_POINTER, "pChar != NULL && pCharDesc != NULL && pNameTable != NULL"},
      {"{ type = 'pixies' }", ERROR_NULL_POINTER, "pChar != NULL && pCharDesc != NULL && pNameTable != NULL"},
  };
  for (const auto& w : wrong) {
    // Errors add up over the cases, so each case compares with the counts taken just before it.
    const int iErrors = m_Host.m_iWindowErrors;
    const int iReported = ErrorCount(w.iError);
    ASSERT_TRUE(Run(str("Character") + w.sTable));
    EXPECT_EQ(ErrorCount(w.iError), iReported + 1) << w.sTable;
    EXPECT_NE(ReadLog().find(str("\"") + w.sCheck + "\""), str::npos) << w.sTable;
    EXPECT_EQ(m_Host.m_iWindowErrors, iErrors + 1) << w.sTable;
    EXPECT_EQ(Villagers().size(), 4u) << w.sTable;
  }
  // A kind whose name pool is missing builds nothing either.
  ASSERT_TRUE(Run("names_gnome = nil"));
  ASSERT_TRUE(Run("Character{ type = 'gnome', " + Metiers() + " }"));
  EXPECT_EQ(Villagers().size(), 4u);
}

TEST_F(BindCharactersTest, ScriptsSwitchWhetherAVillagerIsDraggedOrPicked) {
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Burdock', " + Metiers() + " }"));
  ASSERT_EQ(Villagers().size(), 1u) << ReadLog();
  MGCharacter* pBurdock = Villagers().front();
  struct Case {
    const char* sGlobal;
    bool (MGCharacter::*pfIsOn)() const;
  };
  // The member pointers let one loop put both switches through the same steps: on at first, off,
  // on again, then a call with an unknown name.
  const Case cases[] = {{"SetDraggable", &MGCharacter::IsDraggable}, {"SetPickable", &MGCharacter::IsPickable}};
  for (const Case& c : cases) {
    ASSERT_TRUE((pBurdock->*c.pfIsOn)()) << c.sGlobal;
    ASSERT_TRUE(Run(str(c.sGlobal) + "('Burdock', false)")) << c.sGlobal << m_sScriptErrors;
    EXPECT_FALSE((pBurdock->*c.pfIsOn)()) << c.sGlobal;
    ASSERT_TRUE(Run(str(c.sGlobal) + "('Burdock', true)")) << c.sGlobal;
    EXPECT_TRUE((pBurdock->*c.pfIsOn)()) << c.sGlobal;
    EXPECT_EQ(m_Host.m_iWindowErrors, 0) << c.sGlobal << ReadLog();
    // A villager nobody bears: the lookup reports the name, the function its check, and the game stops.
    const int iMissing = ErrorCount(ERROR_KEY_MISSING);
    const int iNull = ErrorCount(ERROR_NULL_POINTER);
    ASSERT_TRUE(Run(str(c.sGlobal) + "('Nobody', false)")) << c.sGlobal;
    EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), iMissing + 1) << c.sGlobal;
    EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), iNull + 1) << c.sGlobal;
    EXPECT_NE(ReadLog().find("pChar != NULL"), str::npos) << c.sGlobal;
    EXPECT_EQ(m_Host.m_iWindowErrors, 1) << c.sGlobal;
    // The next round expects 0 window errors again and then exactly 1, so the count from this
    // refusal must not carry over.
    m_Host.m_iWindowErrors = 0;
    // The call for Nobody passed false; Burdock still being on shows that the failed lookup
    // switched no one else.
    EXPECT_TRUE((pBurdock->*c.pfIsOn)()) << c.sGlobal;
  }
}

TEST_F(BindCharactersTest, ANewVillagerDrawsAFreeNameOfItsPoolAndNoneWhenAllAreTaken) {
  // Two of the three names are borne already.
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Burdock', " + Metiers() + " }"));
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Pebble', " + Metiers() + " }"));
  // The pool is written anew in each round, so the second and third refusals come from names
  // already borne and not from a pool that was used up. One success and two refusals give the two
  // null pointer errors counted below.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Run("names_gnome = { 'Burdock', 'Pebble', 'Tinker' }"));
    ASSERT_TRUE(Run("Character{ type = 'gnome', " + Metiers() + " }"));
  }
  // A multiset keeps duplicates: a second Tinker would make the comparison fail, where a set would
  // hide it.
  std::multiset<str> names;
  for (MGCharacter* p : Villagers()) names.insert(p->GetName());
  // Tinker once; then every name is taken: reported, nothing built.
  EXPECT_EQ(names, (std::multiset<str>{"Burdock", "Pebble", "Tinker"}));
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 2) << ReadLog();
  // A table that names its villager (as a saved game does) needs no free name of the pool.
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Mossy', " + Metiers() + " }"));
  EXPECT_EQ(Villagers().back()->GetName(), "Mossy");
}

TEST_F(BindCharactersTest, TheActionsWrittenInsideTheTableBecomeItsFirstIntentions) {
  ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  // Lua evaluates the fields of a table before it calls the function that takes it, so both Move
  // actions already wait on the pending list when Character starts and claims them.
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Fernia', " + Metiers() +
                  ", Move{ destinationX = 10, destinationY = 20 }, Move{ destinationX = 30, destinationY = 40 } }"));
  ASSERT_EQ(Villagers().size(), 1u) << ReadLog();
  EXPECT_TRUE(GetPendingObjects().empty());
  const auto& lIntentions = Villagers()[0]->GetBrain()->GetIntentions();
  ASSERT_EQ(lIntentions.size(), 2u) << ReadLog();
  EXPECT_TRUE(dynamic_cast<MGMove*>(lIntentions.front()) != nullptr);
}

// A villager refused after its table's actions were built (it carries an object the level lacks) takes them with
// the refusal: none stays registered for nobody to free.
TEST_F(BindCharactersTest, ARefusedVillagerLeavesNoActionOfItsTableBehind) {
  ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  // Move and Anim are built before Character looks for 'nothing', so the refusal comes when there
  // are already two actions to dispose of.
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Fernia', takenobject = 'nothing', " + Metiers() +
                  ", Move{ destinationX = 10, destinationY = 20 }, Anim{ animation = 1024 } }"));
  EXPECT_EQ(m_Host.m_iWindowErrors, 1) << ReadLog();
  EXPECT_NE(ReadLog().find("m_pTakenObject != NULL"), str::npos) << ReadLog();
  EXPECT_TRUE(GetPendingObjects().empty());
  // An empty pending list is not proof enough, since claimed actions leave it too. The registry
  // counts show that the actions themselves are gone.
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_MOVE), 0u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ANIM), 0u);
}

TEST_F(BindCharactersTest, MoralAndHungerOfOneOrAllVillagers) {
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Burdock', moral = 50, hunger_start = 3, " + Metiers() + " }"));
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Pebble', moral = 20, " + Metiers() + " }"));
  MGCharacter* pBurdock = Villagers()[0];
  MGCharacter* pPebble = Villagers()[1];
  // Each row starts from what the row before left. Moral stays within 0 and 100: 50 - 150 gives 0,
  // and 250 gives 100. Then all are set to 60 and Pebble loses 20, leaving 40. Hunger stops at 0
  // (3 - 5) but not at 100: 0 + 503 stays 503.
  const struct {
    const char* sLua;
    float fBurdockMoral, fPebbleMoral, fBurdockHunger;
  } steps[] = {
      {"GainCharacterMoral(-150)", 0.f, 0.f, 3.f},
      {"SetCharacterMoral(250)", 100.f, 100.f, 3.f},
      {"SetCharacterMoral(60) GainOneCharacterMoral('Pebble', -20)", 60.f, 40.f, 3.f},
      {"GainOneCharacterHunger('Burdock', -5)", 60.f, 40.f, 0.f},
      {"GainOneCharacterHunger('Burdock', 503)", 60.f, 40.f, 503.f},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(Run(s.sLua));
    EXPECT_EQ(pBurdock->GetMoral(), s.fBurdockMoral) << s.sLua;
    EXPECT_EQ(pPebble->GetMoral(), s.fPebbleMoral) << s.sLua;
    EXPECT_EQ(pBurdock->GetHunger(), s.fBurdockHunger) << s.sLua;
  }
  // A name of no villager: one report (error 12, no lookup error before it), answered 1.
  for (const char* sLua :
       {"gResult = GainOneCharacterMoral('Nobody', 5)", "gResult = GainOneCharacterHunger('Nobody', 5)"}) {
    const int iMissing = ErrorCount(ERROR_KEY_MISSING), iNull = ErrorCount(ERROR_NULL_POINTER);
    ASSERT_TRUE(Run(sLua));
    EXPECT_EQ(Script()->GetGlobalNumber("gResult"), 1) << sLua;
    EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), iMissing) << sLua << ReadLog();
    EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), iNull + 1) << sLua << ReadLog();
  }
  ASSERT_TRUE(Run("gPopulation = GetPopulation()"));
  EXPECT_EQ(Script()->GetGlobalNumber("gPopulation"), 2);
}

TEST_F(BindCharactersTest, NextAndPreviousGoRoundAndStartFromTheEndsWithNothingSelected) {
  MGGame* pGame = MGGame::GetInstance();
  // Nobody yet: nothing happens.
  ASSERT_TRUE(Run("NextCharacter() PreviousCharacter()"));
  EXPECT_EQ(pGame->GetSelectedSprite(), nullptr);
  for (const char* sName : {"Burdock", "Pebble", "Tinker"})
    ASSERT_TRUE(Run(lw::Format("Character{ type = 'gnome', name = '%s', %s }", sName, Metiers().c_str())));
  // The steps are one chain. Next after Tinker, the last, wraps to Burdock, and Previous from
  // there wraps back to Tinker. With nothing selected, Previous starts at the last villager.
  // Select moves the starting point, so Next after Pebble is Tinker.
  const struct {
    const char* sLua;
    const char* sSelected;
  } steps[] = {
      {"NextCharacter()", "Burdock"},      {"NextCharacter()", "Pebble"},  {"NextCharacter()", "Tinker"},
      {"NextCharacter()", "Burdock"},      {"PreviousCharacter()", "Tinker"},
      {"UnselectCurrent() PreviousCharacter()", "Tinker"},
      {"Select('Pebble')", "Pebble"},      {"NextCharacter()", "Tinker"},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(Run(s.sLua));
    ASSERT_NE(pGame->GetSelectedSprite(), nullptr) << s.sLua;
    EXPECT_EQ(pGame->GetSelectedSprite()->GetName(), s.sSelected) << s.sLua;
    // Exactly one mark means that each change also clears the mark of the villager it leaves.
    int iMarked = 0;
    for (MGCharacter* p : Villagers()) iMarked += p->m_bPicked ? 1 : 0;
    EXPECT_EQ(iMarked, 1) << s.sLua;
  }
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(BindCharactersTest, SelectionAndSwitchingForgetAVillagerThatLeaves) {
  MGGame* pGame = MGGame::GetInstance();
  // Both get the same moral, so that when one leaves, another of the same mood remains for the
  // second switch.
  for (const char* sName : {"Burdock", "Pebble"})
    ASSERT_TRUE(Run(lw::Format("Character{ type = 'gnome', name = '%s', moral = 90, %s }", sName, Metiers().c_str())));
  ASSERT_TRUE(Run("SwitchCharacter('pop_heureux')"));
  MGCharacter* pChosen = pGame->GetLastSwitchedCharacter();
  ASSERT_NE(pChosen, nullptr);
  // The villager leaves through the registry, with no script call to unselect it, so the removal
  // itself must clear what the game remembers of it.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pChosen->GetID()), 0);
  EXPECT_EQ(pGame->GetLastSwitchedCharacter(), nullptr);
  EXPECT_EQ(pGame->GetSelectedSprite(), nullptr);
  // The next switch starts again from the first of the mood.
  ASSERT_TRUE(Run("SwitchCharacter('pop_heureux')"));
  ASSERT_NE(pGame->GetLastSwitchedCharacter(), nullptr);
  // Villagers() is read again here: its first entry is now the one that stayed.
  EXPECT_EQ(pGame->GetLastSwitchedCharacter()->GetName(), Villagers()[0]->GetName());

  // A mood that does not exist, an object that cannot be picked, a name that is nobody's.
  ASSERT_TRUE(Run("SwitchCharacter('pop_joyeux')"));
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_PARAMETERS), 1);
  ASSERT_TRUE(Run("FadingObject{ name = 'Rock', image = 'nothing.png' } gSelect = Select('Rock')"));
  EXPECT_EQ(Script()->GetGlobalNumber("gSelect"), 1);
  EXPECT_EQ(pGame->GetSelectedSprite(), nullptr);
  ASSERT_TRUE(Run("gView = ViewObject('Nobody', true)"));
  // ViewObject answers 0 even for a name nobody bears, while the refused Select answered 1, so a
  // script cannot take this 0 as a sign that the object was found.
  EXPECT_EQ(Script()->GetGlobalNumber("gView"), 0);
}

TEST_F(BindCharactersTest, AVillagerWalksItsMoveAndItsPetTrailsIt) {
  ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  ASSERT_TRUE(Run("Character{ type = 'gnome', name = 'Fernia', positionX = 0, positionY = 0, moral = 60, " +
                  Metiers() + ", NotPathMove{ state = 1, destinationX = 300, destinationY = 0 } }"));
  ASSERT_EQ(Villagers().size(), 1u) << ReadLog();
  MGCharacter* pVillager = Villagers()[0];
  MGAnimal* pPet = pVillager->GetAnimal();
  ASSERT_EQ(pVillager->GetBrain()->GetIntentions().size(), 1u) << ReadLog();
  // 200 updates of 20 milliseconds make four seconds. At two pixels an update the 300 pixels take
  // about 150 of them, and the rest show that the villager stays where it arrived.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(20.f), 0) << i << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // 100 pixels a second: three seconds and it is there.
  EXPECT_EQ(pVillager->GetPosition(), TVec2(300.f, 0.f));
  // The distance is compared squared: 3025 is 55 times 55, so the pet must end within about 55
  // pixels of its villager, with 1 added for rounding.
  EXPECT_LT((pPet->GetPosition() - pVillager->GetPosition()).LengthSquared(), 3025.f + 1.f);
  EXPECT_TRUE(std::isfinite(pPet->GetPosition().x) && std::isfinite(pPet->GetPosition().y));
}

} // namespace
