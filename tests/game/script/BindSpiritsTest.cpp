// The spirits' constructors: a fresh spirit placed in its zone, a saved one rebuilt, the actions written inside its
// table, and the functions that switch the spirits' minds off and on.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGFight.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindActions.h"
#include "game/script/MGBindSpirits.h"
#include "game/world/MGAnimal.h"
#include "tests/game/ai/SpiritFixture.h"

// Runs Spirit{...} tables through the script and checks which spirits they build, refuse, save and
// link. Construct turns a list of keys into a spirit or null; RunBack feeds it saved text and then
// runs the object manager's PostCreate, where the names held by a spirit and its actions are
// resolved to objects. A wrong villager name therefore shows at linking, not at construction.
// Script state and object registry are shared within a test, so a spirit named Ghost has to be
// unregistered before another Ghost can be built.
class BindSpiritsTest : public SpiritTest {
 protected:
  void SetUp() override {
    SpiritTest::SetUp();
    // Both registrations are needed: the tables name Spirit itself and also the Move, Attack and
    // Fight constructors nested in it.
    ASSERT_EQ(MGRegisterSpiritGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  }
  // The spirit a Spirit{...} call builds; null when none was built.
  MGSpirit* Construct(const str& sKeys) {
    // A refused spirit raises no script error, so only the count of registered objects tells
    // whether one was built.
    const size_t uBefore = HX2DObjectManager::GetObjectCount(Class::MG_PNJ);
    EXPECT_TRUE(Script()->DoLuaString("Spirit{ " + sKeys + " }")) << m_sScriptErrors;
    if (HX2DObjectManager::GetObjectCount(Class::MG_PNJ) == uBefore) return nullptr;
    MGSpirit* pSpirit = nullptr;
    // The cast passes over entries that are no spirits. With several spirits alive the last one in
    // the map's order is returned, so callers that need a certain spirit keep just that one
    // registered.
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_PNJ))
      if (auto* p = dynamic_cast<MGSpirit*>(entry.second)) pSpirit = p;
    return pSpirit;
  }
  // A saved spirit's lines run back through Spirit{...} and linked as a loaded level is linked: the spirit rebuilt
  // (null when none was), the link's result in pLinked.
  MGSpirit* RunBack(const str& sSaved, ErrorCodeID* pLinked) {
    // When nothing was built the link result is set to 1, so a caller expecting 0 fails on it too.
    MGSpirit* pSpirit = Construct("\n" + sSaved);
    *pLinked = pSpirit ? HX2DObjectManager::GetInstance()->PostCreate() : 1;
    return pSpirit;
  }
};

TEST_F(BindSpiritsTest, ADefaultSpiritStartsInTheMiddleFifthOfItsZoneWithItsPetToItsRight) {
  MakeZone("Z_wide", -300, -200, 200, 300);  // 500 x 500: x from -100 to 0, y from 0 to 100
  // The place is drawn at random, so one spirit proves little; twenty draws must all fall inside.
  // On x, a fifth of 500 is 100 and two fifths are skipped: -300 + 200 = -100, up to 0.
  for (int i = 0; i < 20; ++i) {
    MGSpirit* pSpirit = Construct("default = true, zone = \"Z_wide\"");
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    const TVec2 v = pSpirit->GetPosition();
    EXPECT_TRUE(v.x >= -100 && v.x <= 0 && v.y >= 0 && v.y <= 100) << v.x << ", " << v.y;
    EXPECT_EQ(pSpirit->GetAnimal()->GetPosition().x, v.x + 50);
    EXPECT_EQ(pSpirit->GetAnimal()->GetPosition().y, v.y);
    HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
  }
  // A zone that does not exist gives no spirit and exactly one error 19.
  EXPECT_EQ(Construct("default = true, zone = \"Z_nowhere\""), nullptr);
  EXPECT_EQ(ErrorCount(19), 1) << ReadLog();
}

TEST_F(BindSpiritsTest, AnAttackMustChaseAVillager) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGPixies* pLark = MakePixie("Lark", 0, 0);
  ASSERT_NE(pLark, nullptr);
  // Both scripts succeed, though the second attack follows a zone: the constructor does not check
  // what kind of object the name belongs to.
  ASSERT_TRUE(Script()->DoLuaString("Spirit{ name = \"Ghost\", zone = \"Z_field\", "
                                    "Attack{ followed_object = \"Lark\", state = 1 } }"))
      << m_sScriptErrors;
  ASSERT_TRUE(Script()->DoLuaString("Spirit{ name = \"Wraith\", zone = \"Z_field\", "
                                    "Attack{ followed_object = \"Z_field\", state = 1 } }"))
      << m_sScriptErrors;
  // Counted after both constructions, so the one new error can only come from linking. Lark is a
  // valid target and adds none.
  const int iBefore = ErrorCount(8);
  EXPECT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 1);
  EXPECT_EQ(ErrorCount(8), iBefore + 1) << ReadLog();
  EXPECT_EQ(LogCount("\"pAttackedObject\""), 1) << ReadLog();
}

TEST_F(BindSpiritsTest, ASpiritThatIsNotBuiltLeavesNoPetBrainOrActionBehind) {
  MakeZone("Z_field", -400, -300, 400, 300);
  // Stays registered for the whole test, which is what makes the name Ghost taken in the first
  // case.
  ASSERT_NE(Construct("name = \"Ghost\", zone = \"Z_field\""), nullptr) << ReadLog();
  struct Case {
    const char* sWhy;
    const char* sBefore;
    const char* sKeys;
  };
  const Case cases[] = {
      {"its name is taken", "", "name = \"Ghost\", zone = \"Z_field\""},
      {"no settings", "spirit_settings = nil", "name = \"Wraith\", zone = \"Z_field\""},
      {"no zone to place it in", "", "default = true, zone = \"Z_nowhere\""},
  };
  const ClassID classes[] = {Class::MG_PNJ,         Class::MG_SPIRIT_BRAIN, Class::MG_ANIMAL,
                             Class::MG_PET_BRAIN,   Class::MG_MOVE,         Class::MG_ATTACK};
  // The object counts are taken afresh for each case, in the order of the classes array, and
  // compared by the same index afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhy);
    std::vector<size_t> vBefore;
    for (ClassID id : classes) vBefore.push_back(HX2DObjectManager::GetObjectCount(id));
    ASSERT_TRUE(Script()->DoLuaString(c.sBefore));
    // Lua evaluates the inner Move and Attack calls before it calls Spirit, so both actions
    // already exist when the spirit is refused and must be destroyed with it.
    EXPECT_EQ(Construct(str(c.sKeys) + ", Move{ state = 1, destinationX = 10, destinationY = 0 },"
                                       " Attack{ followed_object = \"Lark\" }"),
              nullptr);
    for (size_t i = 0; i < vBefore.size(); ++i)
      EXPECT_EQ(HX2DObjectManager::GetObjectCount(classes[i]), vBefore[i]) << "class " << classes[i];
    // Nothing is left for a later constructor to take.
    EXPECT_TRUE(GetPendingObjects().empty());
    // Puts back the settings the second case set to nil; otherwise the third would fail for them
    // and not for its zone.
    ASSERT_TRUE(Script()->DoLuaString(kSpiritConfig));
  }
}

TEST_F(BindSpiritsTest, ASpiritMidWalkAttackOrFightRunsBackThroughItsConstructorByteForByte) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGPixies* pTrill = MakePixie("Trill", 150, 0, 60.f);
  MGPixies* pLark = MakePixie("Lark", -150, 0, 80.f);
  ASSERT_TRUE(pTrill && pLark);
  // A spirit that may not think wanders; one that may attacks Trill, or fights Lark, who protects her.
  const struct {
    const char* sWhat;
    const char* sKeys;
    ActionType eType;
    MGPixies* pProtector;
  } cases[] = {
      {"wander", ", can_think = false", ActionType::MOVE, nullptr},
      {"attack", "", ActionType::ATTACK, nullptr},
      {"fight", "", ActionType::FIGHT, pLark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    MGSpirit* pSpirit = Construct(str("name = \"Ghost\", zone = \"Z_field\"") + c.sKeys);
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    ASSERT_EQ(pSpirit->GetBrain()->PostCreate(), 0) << ReadLog();
    // Must come before the updates, in which the brain picks its target: with a protector set it
    // fights Lark, with null it attacks Trill.
    pTrill->SetProtectingCharacter(c.pProtector);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(pSpirit->Update(100.f), 0) << ReadLog();
    const MGAction* pIntention = pSpirit->GetBrain()->GetCurrentIntention();
    ASSERT_NE(pIntention, nullptr);
    ASSERT_EQ(pIntention->GetType(), c.eType);
    ErrorCodeID result = -1;
    ASSERT_EQ(pSpirit->SetAnim(Animation::WAIT_FACE, true), 0);  // the animation is no state of its own
    const str sSaved = SaveToText(*pSpirit, &result);
    ASSERT_EQ(result, 0) << ReadLog();
    // The original has to go first, or its name would be taken and the saved text would build
    // nothing.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pSpirit->GetID()), 0);

    ErrorCodeID linked = -1;
    MGSpirit* pBack = RunBack(sSaved, &linked);
    ASSERT_NE(pBack, nullptr) << ReadLog();
    EXPECT_EQ(linked, 0) << ReadLog();
    ASSERT_EQ(pBack->SetAnim(Animation::WAIT_FACE, true), 0);
    // Both spirits were given the same animation just before saving, so any difference in the text
    // is state lost or changed on the way.
    EXPECT_EQ(SaveToText(*pBack, &result), sSaved);
    const MGAction* pBackIntention = pBack->GetBrain()->GetCurrentIntention();
    ASSERT_NE(pBackIntention, nullptr);
    EXPECT_EQ(pBackIntention->GetType(), c.eType);
    // The type alone would not show that the saved name found its object again, so the target is
    // compared as well.
    if (c.eType == ActionType::FIGHT) {
      EXPECT_EQ(dynamic_cast<const MGFight*>(pBackIntention)->GetAttackedCharacter(), pLark);
    }
    if (c.eType == ActionType::ATTACK) {
      EXPECT_EQ(dynamic_cast<const MGAttack*>(pBackIntention)->GetTarget(), pTrill);
    }
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pBack->GetID()), 0);
  }
  pTrill->SetProtectingCharacter(nullptr);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(BindSpiritsTest, AnAttackOrFightWhoseVillagerIsGoneIsNotSavedAndASaveNamingNoVillagerDoesNotLink) {
  MakeZone("Z_field", -400, -300, 400, 300);
  // Trill attacked, then Lark fought as her protector: each time the villager goes before the save.
  for (bool bFight : {false, true}) {
    SCOPED_TRACE(bFight ? "fight" : "attack");
    MGPixies* pTrill = MakePixie("Trill", 150, 0, 60.f);
    MGPixies* pLark = MakePixie("Lark", -150, 0, 80.f);
    MGSpirit* pSpirit = Construct("name = \"Ghost\", zone = \"Z_field\"");
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    ASSERT_EQ(pSpirit->GetBrain()->PostCreate(), 0) << ReadLog();
    if (bFight) pTrill->SetProtectingCharacter(pLark);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(pSpirit->Update(100.f), 0) << ReadLog();
    ASSERT_EQ(pSpirit->GetBrain()->GetCurrentIntention()->GetType(), bFight ? ActionType::FIGHT : ActionType::ATTACK);
    // The villager removed is the one the current intention aims at: the protector in a fight,
    // Trill herself in an attack.
    MGPixies* pGone = bFight ? pLark : pTrill;
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pGone->GetID()), 0);

    ErrorCodeID result = -1;
    ASSERT_EQ(pSpirit->SetAnim(Animation::WAIT_FACE, true), 0);  // the animation is no state of its own
    const str sSaved = SaveToText(*pSpirit, &result);
    ASSERT_EQ(result, 0);
    // The opening brace is part of the search, so only an action's table matches and not a key or
    // value containing the word.
    EXPECT_EQ(sSaved.find("Attack\n{"), str::npos) << sSaved;
    EXPECT_EQ(sSaved.find("Fight\n{"), str::npos) << sSaved;
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pSpirit->GetID()), 0);
    ErrorCodeID linked = -1;
    MGSpirit* pBack = RunBack(sSaved, &linked);
    ASSERT_NE(pBack, nullptr) << ReadLog();
    EXPECT_EQ(linked, 0) << sSaved << ReadLog();
    ASSERT_EQ(pBack->SetAnim(Animation::WAIT_FACE, true), 0);
    EXPECT_EQ(SaveToText(*pBack, &result), sSaved);
    // The spirit goes on with the villagers that are left.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(pBack->Update(100.f), 0) << ReadLog();
    // The spirit and the surviving villager are removed, since the next round makes all three
    // again under the same names.
    for (HX2DObject* pObject : std::initializer_list<HX2DObject*>{pBack, bFight ? pTrill : pLark})
      ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pObject->GetID()), 0);
  }
  // Checked here because the cases below cause errors on purpose.
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();

  // A save that names a villager who is not there: the level does not link, with the error of what names it.
  MGPixies* pTrill = MakePixie("Trill", 150, 0, 60.f);
  ASSERT_NE(pTrill, nullptr);
  struct Case {
    const char* sKeys;
    int iError;
    const char* sExpression;
  };
  // A missing villager named by an action gives error 8, one named by the spirit's own keys error
  // 19. In the last case Trill exists, so one missing name in a list is enough to fail.
  const Case cases[] = {
      {"Attack{ followed_object = \"Nobody\", state = 1 }", 8, "pAttackedObject"},
      {"Fight{ attacked_character = \"Nobody\", destinationX = 10, destinationY = 0 }", 8, "pCharacter"},
      {"attacked_character = \"Nobody\"", 19, "pAttackedCharacter != NULL"},
      {"attacking_musician = \"Nobody\"", 19, "pAttackingMusician != NULL"},
      {"characters_in_zone = { \"Trill\", \"Nobody\" }", 19, "pCharacter != NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sKeys);
    const int iBefore = ErrorCount(c.iError);
    ErrorCodeID linked = 0;
    MGSpirit* pBack = RunBack(str("name = \"Ghost\", zone = \"Z_field\", ") + c.sKeys + ",\n", &linked);
    // The spirit is built in spite of the wrong name; only the link fails.
    ASSERT_NE(pBack, nullptr) << ReadLog();
    EXPECT_NE(linked, 0);
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << ReadLog();
    EXPECT_NE(ReadLog().find(c.sExpression), str::npos) << ReadLog();
    // Left registered, this Ghost would block the next case's name.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pBack->GetID()), 0);
  }
}
