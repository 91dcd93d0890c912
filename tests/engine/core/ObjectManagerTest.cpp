#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "tests/engine/core/RegistryFixture.h"

namespace {

typedef HX2DObjectManager OM;

ObjectID MakeID(ClassID classID, unsigned index) { return static_cast<ObjectID>((classID << 8) | index); }

} // namespace

class ObjectManagerTest : public RegistryTest {
 protected:
  // What the Timer{...} constructor of the scripts does with a table.
  HX2DTimer* BuildTimer(const str& sTable) {
    auto pTable = Table(sTable);
    HX2DTimerDesc desc;
    HX2DObject::LoadFromLua(pTable.get(), &desc, OM::GetAvailableName(Class::HX2D_TIMER),
                            OM::GetAvailableID(Class::HX2D_TIMER));
    HX2DTimer::LoadFromLua(pTable.get(), &desc);
    HX2DTimer* pTimer = new HX2DTimer;
    if (pTimer->Create(&desc) != 0 || OM::RegisterObjectWithID(pTimer) != 0) {
      delete pTimer;
      return nullptr;
    }
    return pTimer;
  }
};

TEST_F(ObjectManagerTest, TimersWithoutIdsGetTheNextIdsAndNames) {
  for (int i = 0; i < 3; ++i) {
    HX2DTimer* pTimer = BuildTimer("{ length = 1 }");
    ASSERT_NE(pTimer, nullptr);
    EXPECT_EQ(pTimer->GetID(), MakeID(Class::HX2D_TIMER, i));
    EXPECT_EQ(pTimer->GetName(), "Timer_" + std::to_string(i));
  }
  // A name taken by hand is skipped by the generated ones.
  Add("Character_0", MakeID(Class::MG_CHARACTER, 7));
  EXPECT_EQ(OM::GetAvailableName(Class::MG_CHARACTER), "Character_1");
  EXPECT_EQ(OM::GetAvailableName(Class::MG_BACKGROUND_TILE), "Background Tile_0");
}

// A generated name is the class's name and the lowest number no object of the class has, across the digits'
// lengths (the numbers are tried in one buffer, shortened and lengthened as they go).
TEST_F(ObjectManagerTest, GeneratedNamesTakeTheLowestFreeNumber) {
  struct Case {
    std::vector<int> vTaken;
    const char* pExpected;
  };
  std::vector<int> vFirstHundred;
  for (int i = 0; i < 100; ++i) vFirstHundred.push_back(i);
  const Case cases[] = {
      {{}, "Zone_0"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Zone_10"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, "Zone_11"},
      {{1, 10, 100}, "Zone_0"},
      {{0, 1, 2, 4, 10, 11}, "Zone_3"},
      {vFirstHundred, "Zone_100"},
  };
  for (const Case& c : cases) {
    OM::DeleteAll();
    ASSERT_EQ(OM::RegisterClass(Class::MG_ZONE, "Zone"), 0);
    unsigned uIndex = 0;
    for (int i : c.vTaken) Add("Zone_" + std::to_string(i), MakeID(Class::MG_ZONE, uIndex++));
    EXPECT_EQ(OM::GetAvailableName(Class::MG_ZONE), c.pExpected) << c.vTaken.size();
  }
}

TEST_F(ObjectManagerTest, FreeIdSearchStartsAtTheCountAndWrapsToFreedIndices) {
  struct Case {
    std::vector<unsigned> vTaken;
    unsigned uExpected;
  };
  std::vector<unsigned> vHighHalf = {0};
  for (unsigned i = 128; i <= 254; ++i) vHighHalf.push_back(i);
  std::vector<unsigned> vAllButFive;
  for (unsigned i = 0; i <= 254; ++i)
    if (i != 5) vAllButFive.push_back(i);
  const Case cases[] = {
      {{}, 0},
      {{0, 1, 2}, 3},
      {{0, 2}, 3},          // index 2 is tried first and is taken
      {{1}, 2},             // the freed index 0 waits until the count is back down to it
      {{3, 4}, 2},
      {vHighHalf, 1},       // 128 objects, all indices from 128 up taken: the search goes on from 0
      {vAllButFive, 5},     // the last free index of a class, wherever it is
  };
  for (const Case& c : cases) {
    OM::DeleteAll();
    ASSERT_EQ(OM::RegisterClass(Class::MG_ZONE, "Zone"), 0);
    for (unsigned i : c.vTaken) Add("z" + std::to_string(i), MakeID(Class::MG_ZONE, i));
    EXPECT_EQ(OM::GetAvailableID(Class::MG_ZONE), MakeID(Class::MG_ZONE, c.uExpected)) << c.vTaken.size();
  }
  EXPECT_EQ(ErrorCount(25), 0);
}

TEST_F(ObjectManagerTest, AFullClassRefusesMoreWithoutDamage) {
  std::vector<HX2DObject*> vAll;
  for (int i = 0; i < 255; ++i) {
    ObjectID id = OM::GetAvailableID(Class::MG_EVENT);
    ASSERT_EQ(id, MakeID(Class::MG_EVENT, i));
    vAll.push_back(Add(OM::GetAvailableName(Class::MG_EVENT), id));
  }
  EXPECT_EQ(vAll.back()->GetID(), MakeID(Class::MG_EVENT, 254));

  EXPECT_EQ(OM::GetAvailableID(Class::MG_EVENT), INVALID_OBJECT_ID);
  EXPECT_EQ(ErrorCount(25), 1);
  EXPECT_NE(ReadLog().find("Too many elements in a container..\n\"static_cast< ObjectID >( itSearchClass->second.size() )"
                           " < ( 1<<( sizeof( ObjectID ) * 8 / 2 ) ) - 1\""),
            str::npos);
  // The refused id reaches Create, which refuses the object; the class is as it was.
  HX2DTimerDesc desc;
  desc.m_sName = "one too many";
  desc.m_ObjectID = OM::GetAvailableID(Class::MG_EVENT);
  HX2DTimer extra;
  EXPECT_EQ(extra.Create(&desc), 1);
  EXPECT_EQ(OM::GetObjectCount(Class::MG_EVENT), 255u);
  for (HX2DObject* p : vAll) EXPECT_EQ(OM::GetObjectByID(p->GetID()), p);

  // Freeing one index makes exactly that one available again.
  ASSERT_EQ(OM::UnRegisterObject(MakeID(Class::MG_EVENT, 17)), 0);
  EXPECT_EQ(OM::GetAvailableID(Class::MG_EVENT), MakeID(Class::MG_EVENT, 17));
}

TEST_F(ObjectManagerTest, AFailedRegistrationLeavesNothingBehind) {
  Probe* pFirst = Add("Bramble", MakeID(Class::MG_CHARACTER, 0));
  struct Case {
    const char* sName;
    unsigned uIndex;
    const char* sExpression;
  } cases[] = {
      // The name is taken: the id entry made just before must be taken back.
      {"Bramble", 1, "itSearchClass->second.find( sObjectName ) == itSearchClass->second.end()"},
      // The id is taken: the entry that stays is the first object's.
      {"Thistle", 0, "itSearchClass->second.find( uObjectID ) == itSearchClass->second.end()"},
  };
  for (const Case& c : cases) {
    Probe* pSecond = new Probe(c.sName, MakeID(Class::MG_CHARACTER, c.uIndex), &m_vJournal);
    EXPECT_EQ(OM::RegisterObjectWithID(pSecond), 1) << c.sName;
    EXPECT_NE(ReadLog().find(c.sExpression), str::npos) << c.sName;

    EXPECT_EQ(OM::GetObjectByID(MakeID(Class::MG_CHARACTER, 0)), pFirst);
    EXPECT_EQ(OM::GetObject(Class::MG_CHARACTER, "Bramble"), pFirst);
    EXPECT_EQ(OM::GetObjectCount(Class::MG_CHARACTER), 1u);
    if (c.uIndex != 0) {
      EXPECT_EQ(OM::GetObjectByID(pSecond->GetID()), nullptr);
    }
    if (str(c.sName) != "Bramble") {
      EXPECT_EQ(OM::GetObjectByName(c.sName), nullptr);
    }

    // Neither post-created, nor updated, nor saved (saves walk the id maps), nor freed by the registry.
    m_vJournal.clear();
    EXPECT_EQ(OM::GetInstance()->PostCreate(), 0);
    EXPECT_EQ(OM::GetInstance()->Update(10.f), 0);
    EXPECT_EQ(m_vJournal, (std::vector<str>{"post Bramble", "Bramble"}));
    OM::IDMap mIDs = OM::GetIDMap(Class::MG_CHARACTER);
    EXPECT_EQ(mIDs.size(), 1u);
    EXPECT_TRUE(Probe::IsAlive(pSecond));
    delete pSecond;  // still the caller's
  }
  EXPECT_EQ(OM::GetAvailableID(Class::MG_CHARACTER), MakeID(Class::MG_CHARACTER, 1));
}

TEST_F(ObjectManagerTest, EmptyNamesAndDuplicateClasses) {
  Add("", MakeID(Class::MG_TIP, 0));
  Probe* pSecond = new Probe("", MakeID(Class::MG_TIP, 1));
  EXPECT_EQ(OM::RegisterObjectWithID(pSecond), 1);
  EXPECT_EQ(ErrorCount(9), 1);
  delete pSecond;

  EXPECT_EQ(OM::RegisterClass(Class::MG_TIP, "Tip"), 1);
  EXPECT_NE(ReadLog().find("\"m_mClassMap.find( classID ) == m_mClassMap.end()\""), str::npos);
  EXPECT_EQ(OM::RegisterObjectWithID(nullptr), 1);
  EXPECT_EQ(ErrorCount(12), 1);
}

TEST_F(ObjectManagerTest, UpdateRunsByClassThenIdAndSkipsObjectsWithoutUpdates) {
  // Registered out of order on purpose.
  Add("quest 3", MakeID(Class::MG_QUEST, 3));
  Add("char 9", MakeID(Class::MG_CHARACTER, 9));
  Add("brain", MakeID(Class::MG_CHARACTER_BRAIN, 0), /*bNoUpdate=*/true);
  Add("fading", MakeID(Class::MG_FADING_OBJECT, 0));
  Add("quest 1", MakeID(Class::MG_QUEST, 1));
  Add("timer 2", MakeID(Class::HX2D_TIMER, 2));
  Add("char 0", MakeID(Class::MG_CHARACTER, 0));
  Add("timer 0", MakeID(Class::HX2D_TIMER, 0));

  ASSERT_EQ(OM::GetInstance()->Update(16.f), 0);
  const std::vector<str> vExpected = {"timer 0", "timer 2", "char 0", "char 9", "quest 1", "quest 3", "fading"};
  EXPECT_EQ(m_vJournal, vExpected);
  // Not updated, but found like any other.
  EXPECT_NE(OM::GetObjectByID(MakeID(Class::MG_CHARACTER_BRAIN, 0)), nullptr);
  EXPECT_NE(OM::GetObjectByName("brain"), nullptr);

  m_vJournal.clear();
  ASSERT_EQ(OM::GetInstance()->PostCreate(), 0);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"post timer 0", "post timer 2", "post char 0", "post char 9", "post quest 1",
                                          "post quest 3", "post brain", "post fading"}));
  // Its owner would unregister it; DeleteAll leaves it alone.
  EXPECT_EQ(OM::UnRegisterObject(MakeID(Class::MG_CHARACTER_BRAIN, 0)), 0);
}

TEST_F(ObjectManagerTest, AFailingUpdateEndsTheFrameThere) {
  Add("a", MakeID(Class::HX2D_TIMER, 0));
  Probe* pFailing = Add("b", MakeID(Class::MG_CHARACTER, 0));
  Add("c", MakeID(Class::MG_CHARACTER, 1));
  pFailing->m_fnOnUpdate = [] { return ERROR_UPDATE_FAILED; };

  EXPECT_EQ(OM::GetInstance()->Update(16.f), 1);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"a", "b"}));
  EXPECT_NE(ReadLog().find("ERROR ( ID : 20 ) : Object update failed.\n\"itEachObject->second->Update( fDt )\""),
            str::npos);
}

TEST_F(ObjectManagerTest, ObjectsUnregisteredDuringTheUpdateDieAfterIt) {
  Probe* pSelf = Add("self", MakeID(Class::HX2D_TIMER, 0));
  Probe* pKiller = Add("killer", MakeID(Class::MG_CHARACTER, 0));
  Probe* pVictim = Add("victim", MakeID(Class::MG_CHARACTER, 1));
  Probe* pWatcher = Add("watcher", MakeID(Class::MG_QUEST, 0));
  Probe* pOwned = Add("owned", MakeID(Class::MG_CHARACTER_BRAIN, 0), /*bNoUpdate=*/true);

  bool bSelfAliveAfterUnregister = false;
  pSelf->m_fnOnUpdate = [&] {
    ErrorCodeID r = OM::UnRegisterObject(MakeID(Class::HX2D_TIMER, 0));
    bSelfAliveAfterUnregister = Probe::IsAlive(pSelf);
    return r;
  };
  // Unregisters the object after it in the same class, and one that is never updated; once.
  bool bKilled = false;
  pKiller->m_fnOnUpdate = [&] {
    if (bKilled) return 0;
    bKilled = true;
    if (OM::UnRegisterObject(MakeID(Class::MG_CHARACTER, 1)) != 0) return 1;
    return OM::UnRegisterObject(MakeID(Class::MG_CHARACTER_BRAIN, 0));
  };
  // By now the others are gone from every lookup but still alive, and a newcomer may take a freed id.
  bool bLookupsEmpty = false, bStillAlive = false;
  Probe* pNewcomer = nullptr;
  pWatcher->m_fnOnUpdate = [&] {
    bLookupsEmpty = OM::GetObjectByID(MakeID(Class::MG_CHARACTER, 1)) == nullptr &&
                    OM::GetObjectByName("victim") == nullptr && OM::GetObjectByName("owned") == nullptr &&
                    OM::GetObjectByName("self") == nullptr;
    bStillAlive = Probe::IsAlive(pVictim) && Probe::IsAlive(pOwned) && Probe::IsAlive(pSelf);
    if (!pNewcomer) pNewcomer = Add("newcomer", MakeID(Class::MG_CHARACTER, 1));
    return 0;
  };

  ASSERT_EQ(OM::GetInstance()->Update(16.f), 0);
  EXPECT_TRUE(bSelfAliveAfterUnregister);
  EXPECT_TRUE(bLookupsEmpty);
  EXPECT_TRUE(bStillAlive);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"self", "killer", "watcher"}));
  EXPECT_FALSE(Probe::IsAlive(pSelf));
  EXPECT_FALSE(Probe::IsAlive(pVictim));
  EXPECT_FALSE(Probe::IsAlive(pOwned));

  // The newcomer took the vacated id and is updated from the next frame on.
  m_vJournal.clear();
  ASSERT_EQ(OM::GetInstance()->Update(16.f), 0);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"killer", "newcomer", "watcher"}));
  EXPECT_EQ(OM::GetObjectByID(MakeID(Class::MG_CHARACTER, 1)), pNewcomer);
  EXPECT_EQ(ErrorCount(8), 0);
}

// Objects registered while the frame's walk is under way are updated in that same frame when, and only when, the
// order by class then id puts them after the object being updated; an id vacated and taken again, a newcomer that
// registers one more when it is updated, and one that comes and goes at once follow that order too. The walk runs
// over a timer, the characters "c1", "c4" (which does the case's steps in the first frame) and "c8", and a quest.
TEST_F(ObjectManagerTest, ObjectsRegisteredDuringTheUpdateAreUpdatedWhenTheyComeAfterTheWalk) {
  struct Step {
    enum Kind { kRegister, kUnregister, kRegisterChain } eKind;  // a chain's newcomer registers "<name>+" at id + 1
    ClassID classID;
    unsigned uIndex;
    const char* sName;
  };
  struct Case {
    const char* sWhat;
    std::vector<Step> vSteps;
    std::vector<str> vFirstFrame;
  };
  using S = Step;
  const ClassID kChar = Class::MG_CHARACTER;
  const Case cases[] = {
      {"nothing registered", {}, {"timer", "c1", "c4", "c8", "quest"}},
      {"ahead in its class", {{S::kRegister, kChar, 6, "c6"}}, {"timer", "c1", "c4", "c6", "c8", "quest"}},
      {"behind in its class", {{S::kRegister, kChar, 2, "c2"}}, {"timer", "c1", "c4", "c8", "quest"}},
      {"in a class before", {{S::kRegister, Class::HX2D_TIMER, 9, "t9"}}, {"timer", "c1", "c4", "c8", "quest"}},
      {"in a class after", {{S::kRegister, Class::MG_FADING_OBJECT, 0, "f0"}},
       {"timer", "c1", "c4", "c8", "quest", "f0"}},
      {"several, behind first",
       {{S::kRegister, kChar, 0, "c0"}, {S::kRegister, kChar, 3, "c3"}, {S::kRegister, kChar, 5, "c5"},
        {S::kRegister, kChar, 9, "c9"}},
       {"timer", "c1", "c4", "c5", "c8", "c9", "quest"}},
      {"a newcomer registering another", {{S::kRegisterChain, kChar, 200, "c200"}},
       {"timer", "c1", "c4", "c8", "c200", "c200+", "quest"}},
      {"a newcomer behind registering another ahead", {{S::kRegisterChain, kChar, 2, "c2"}},
       {"timer", "c1", "c4", "c8", "quest"}},
      {"the next one's id vacated and taken",
       {{S::kUnregister, kChar, 8, nullptr}, {S::kRegister, kChar, 8, "new8"}},
       {"timer", "c1", "c4", "new8", "quest"}},
      {"an id behind vacated and taken", {{S::kUnregister, kChar, 1, nullptr}, {S::kRegister, kChar, 1, "new1"}},
       {"timer", "c1", "c4", "c8", "quest"}},
      {"the next one's id vacated", {{S::kUnregister, kChar, 8, nullptr}}, {"timer", "c1", "c4", "quest"}},
      {"one that comes and goes", {{S::kRegister, kChar, 6, "c6"}, {S::kUnregister, kChar, 6, nullptr}},
       {"timer", "c1", "c4", "c8", "quest"}},
      {"the one walked goes, one comes after", {{S::kUnregister, kChar, 4, nullptr}, {S::kRegister, kChar, 5, "c5"}},
       {"timer", "c1", "c4", "c5", "c8", "quest"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_vJournal.clear();
    Add("timer", MakeID(Class::HX2D_TIMER, 0));
    Add("c1", MakeID(kChar, 1));
    Probe* pWalker = Add("c4", MakeID(kChar, 4));
    Add("c8", MakeID(kChar, 8));
    Add("quest", MakeID(Class::MG_QUEST, 0));
    bool bDone = false;
    pWalker->m_fnOnUpdate = [&] {
      if (bDone) return 0;
      bDone = true;
      for (const Step& step : c.vSteps) {
        const ObjectID id = MakeID(step.classID, step.uIndex);
        if (step.eKind == Step::kUnregister) {
          EXPECT_EQ(OM::UnRegisterObject(id), 0);
          continue;
        }
        Probe* pNew = Add(step.sName, id);
        if (step.eKind != Step::kRegisterChain) continue;
        const str sNext = str(step.sName) + "+";
        pNew->m_fnOnUpdate = [this, sNext, id] {
          if (!OM::GetObjectByID(static_cast<ObjectID>(id + 1))) Add(sNext, static_cast<ObjectID>(id + 1));
          return 0;
        };
      }
      return 0;
    };
    ASSERT_EQ(OM::GetInstance()->Update(16.f), 0);
    EXPECT_EQ(m_vJournal, c.vFirstFrame);
    // The next frame walks every object there is, once each, by class then id.
    m_vJournal.clear();
    ASSERT_EQ(OM::GetInstance()->Update(16.f), 0);
    std::vector<std::pair<ObjectID, str>> vByID;
    for (const Class::Registration& r : Class::kRegistrations)
      for (const auto& entry : OM::GetIDMap(r.id)) vByID.emplace_back(entry.first, entry.second->GetName());
    std::sort(vByID.begin(), vByID.end());
    std::vector<str> vNames;
    for (const auto& entry : vByID) vNames.push_back(entry.second);
    EXPECT_EQ(m_vJournal, vNames);
    OM::DeleteAll();
    for (const Class::Registration& r : Class::kRegistrations) ASSERT_EQ(OM::RegisterClass(r.id, r.name), 0);
  }
  EXPECT_EQ(ErrorCount(ERROR_KEY_PRESENT) + ErrorCount(ERROR_KEY_MISSING), 0) << ReadLog();
}

TEST_F(ObjectManagerTest, UnregisteringDuringPostCreateWaitsToo) {
  Probe* pFirst = Add("first", MakeID(Class::MG_ZONE, 0));
  Probe* pSecond = Add("second", MakeID(Class::MG_ZONE, 1), /*bNoUpdate=*/true);
  Probe* pThird = Add("third", MakeID(Class::MG_ZONE, 2));
  pFirst->m_fnOnPostCreate = [&] { return OM::UnRegisterObject(MakeID(Class::MG_ZONE, 1)); };
  bool bSecondAlive = false;
  pThird->m_fnOnPostCreate = [&] {
    bSecondAlive = Probe::IsAlive(pSecond);
    return 0;
  };
  ASSERT_EQ(OM::GetInstance()->PostCreate(), 0);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"post first", "post third"}));
  EXPECT_TRUE(bSecondAlive);
  EXPECT_FALSE(Probe::IsAlive(pSecond));
}

TEST_F(ObjectManagerTest, LookupsAndUnregisteringUnknownIds) {
  Probe* pInFive = Add("Oak", MakeID(Class::MG_CHARACTER, 0));
  Add("Oak", MakeID(Class::MG_QUEST_ELEMENT, 0));
  Add("Elm", MakeID(Class::MG_QUEST_ELEMENT, 4));
  str sLogBefore = ReadLog();

  EXPECT_EQ(OM::GetObjectByName("Oak"), pInFive);
  EXPECT_EQ(OM::GetObjectByName("Ash"), nullptr);
  EXPECT_EQ(OM::GetObjectByID(MakeID(Class::MG_QUEST_ELEMENT, 3)), nullptr);
  EXPECT_EQ(ReadLog(), sLogBefore);  // silent

  EXPECT_EQ(OM::GetObject(Class::MG_QUEST_ELEMENT, "Ash"), nullptr);
  EXPECT_NE(ReadLog().find("\"itFindObject != itFindClass->second.end()\""), str::npos);

  EXPECT_EQ(OM::UnRegisterObject(MakeID(Class::MG_QUEST_ELEMENT, 3)), 1);
  EXPECT_NE(ReadLog().find("\"itSearchObject != itSearchClass->second.end()\""), str::npos);
  EXPECT_EQ(OM::UnRegisterObject(MakeID(200, 0)), 1);  // a class nobody registered
  EXPECT_NE(ReadLog().find("\"itSearchClass != m_mIDMap.end()\""), str::npos);
  EXPECT_EQ(OM::GetObjectCount(Class::MG_QUEST_ELEMENT), 2u);

  std::vector<HX2DObject*> vList = {nullptr, nullptr, nullptr, nullptr, nullptr};
  OM::GetObjectList(Class::MG_QUEST_ELEMENT, vList);
  ASSERT_EQ(vList.size(), 2u);
  EXPECT_EQ(vList[1]->GetName(), "Elm");
  OM::IDMap mInto = {{MakeID(Class::MG_QUEST_ELEMENT, 4), pInFive}};
  OM::GetIDMapInto(Class::MG_QUEST_ELEMENT, mInto);
  EXPECT_EQ(mInto.size(), 2u);
  EXPECT_EQ(mInto[MakeID(Class::MG_QUEST_ELEMENT, 4)], pInFive);  // kept as it was
  EXPECT_TRUE(OM::GetNameMap(200).empty());
}

TEST_F(ObjectManagerTest, DeleteAllFreesUpdatedObjectsAndLetsOwnersFreeTheirs) {
  // The owner's class comes before or after its brain's: a villager's brain is freed while its class still has
  // update entries, a creature's (the dog's, a spirit's) once DeleteAll has already emptied its class.
  struct Case {
    ClassID ownerClass, brainClass;
  } cases[] = {
      {Class::MG_CHARACTER, Class::MG_CHARACTER_BRAIN},
      {Class::MG_ANIMATED_OBJECT, Class::MG_SPIRIT_BRAIN},
  };
  for (const Case& c : cases) {
    Probe* pOwner = Add("owner", MakeID(c.ownerClass, 0));
    Probe* pBrain = Add("brain", MakeID(c.brainClass, 0), /*bNoUpdate=*/true);
    Probe* pOrphan = new Probe("orphan", MakeID(c.brainClass, 1));
    ASSERT_EQ(OM::RegisterObjectWithID(pOrphan, /*bNoUpdate=*/true), 0);
    ErrorCodeID unregistered = -1;
    pOwner->m_fnOnDelete = [&] { unregistered = OM::UnRegisterObject(MakeID(c.brainClass, 0)); };

    OM::DeleteAll();
    EXPECT_FALSE(Probe::IsAlive(pOwner)) << c.ownerClass;
    EXPECT_EQ(unregistered, 0) << c.ownerClass;
    EXPECT_FALSE(Probe::IsAlive(pBrain)) << c.ownerClass;
    EXPECT_TRUE(Probe::IsAlive(pOrphan));  // registered without updates and owned by nobody: not the registry's
    EXPECT_FALSE(OM::IsClassRegistered(c.ownerClass));
    EXPECT_EQ(ErrorCount(8), 0) << c.ownerClass << "\n" << ReadLog();
    delete pOrphan;
    // The next level's classes.
    for (const Class::Registration& r : Class::kRegistrations) ASSERT_EQ(OM::RegisterClass(r.id, r.name), 0);
  }
}

TEST_F(ObjectManagerTest, DeleteAllFromInsideTheUpdateEndsTheWalkSafely) {
  Probe* pQuitter = Add("quitter", MakeID(Class::HX2D_TIMER, 0));
  Probe* pLater = Add("later", MakeID(Class::MG_CHARACTER, 0));
  bool bQuitterAlive = false;
  pQuitter->m_fnOnUpdate = [&] {
    OM::DeleteAll();
    bQuitterAlive = Probe::IsAlive(pQuitter);
    return 0;
  };
  EXPECT_EQ(OM::GetInstance()->Update(16.f), 0);
  EXPECT_TRUE(bQuitterAlive);
  EXPECT_EQ(m_vJournal, (std::vector<str>{"quitter"}));
  EXPECT_FALSE(Probe::IsAlive(pQuitter));
  EXPECT_FALSE(Probe::IsAlive(pLater));
}

// The registry keeps the entries of unregistered objects for the registrations after them (an action made and
// deleted every few frames registers without allocating). Rounds that unregister and register objects of two
// classes - short names and names longer than a small string, more at once than the registry keeps, with and
// without updates, some during an update walk - find every object by id and by name as a plain record of what is
// registered says, and nothing else.
TEST_F(ObjectManagerTest, ObjectsRegisteredInTheEntriesOfUnregisteredOnesAreFoundAsAnyOther) {
  struct Round {
    const char* sWhat;
    int iUnregister;  // the oldest ones first
    int iRegister;
    bool bDuringUpdate;
  };
  const Round rounds[] = {
      {"a first class-full", 0, 240, false},    {"a few changed", 5, 5, false},
      {"more than are kept", 240, 240, false},  {"fewer come back", 100, 30, false},
      {"more come back", 10, 80, false},        {"during the update", 20, 20, true},
      {"all of them", 250, 0, false},           {"from none", 0, 200, false},
  };
  const ClassID classes[] = {Class::MG_MOVE, Class::MG_ZONE};
  const str prefixes[] = {"m", "a name far longer than a small string keeps in place, "};
  // What is registered, oldest first: the id and the name.
  std::vector<std::pair<ObjectID, str>> vRegistered[2];
  int iMade = 0;
  auto check = [&](const char* sWhat) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(OM::GetObjectCount(classes[c]), vRegistered[c].size()) << sWhat;
      EXPECT_EQ(OM::GetNameCount(classes[c]), vRegistered[c].size()) << sWhat;
      for (const auto& entry : vRegistered[c]) {
        HX2DObject* pByID = OM::GetObjectByID(entry.first);
        ASSERT_NE(pByID, nullptr) << sWhat << " " << entry.second;
        EXPECT_EQ(pByID->GetName(), entry.second) << sWhat;
        EXPECT_EQ(OM::FindObject(classes[c], entry.second), pByID) << sWhat;
      }
      for (const auto& entry : OM::GetIDMap(classes[c])) EXPECT_EQ(entry.second->GetID(), entry.first) << sWhat;
      for (const auto& entry : OM::ViewNameMap(classes[c])) EXPECT_EQ(entry.second->GetName(), entry.first) << sWhat;
    }
  };
  auto play = [&](const Round& r) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < r.iUnregister && !vRegistered[c].empty(); ++i) {
        EXPECT_EQ(OM::UnRegisterObject(vRegistered[c].front().first), 0) << r.sWhat;
        vRegistered[c].erase(vRegistered[c].begin());
      }
      for (int i = 0; i < r.iRegister; ++i) {
        const ObjectID id = OM::GetAvailableID(classes[c]);
        const str sName = prefixes[c] + std::to_string(iMade++);
        Add(sName, id, i % 3 == 0);
        vRegistered[c].emplace_back(id, sName);
      }
    }
  };
  for (const Round& r : rounds) {
    if (r.bDuringUpdate) {
      // A probe of its own class churns the others from inside the walk.
      Probe* pChurner = Add("churner", MakeID(Class::HX2D_TIMER, 0));
      bool bPlayed = false;
      pChurner->m_fnOnUpdate = [&] {
        if (!bPlayed) play(r);
        bPlayed = true;
        return 0;
      };
      ASSERT_EQ(OM::GetInstance()->Update(0.f), 0);
      EXPECT_TRUE(bPlayed);
      EXPECT_EQ(OM::UnRegisterObject(pChurner->GetID()), 0);
    } else {
      play(r);
    }
    check(r.sWhat);
  }
  // Those registered without the update are the test's to give back: the registry's end frees only the updated.
  for (int c = 0; c < 2; ++c) {
    for (const auto& entry : vRegistered[c]) EXPECT_EQ(OM::UnRegisterObject(entry.first), 0) << entry.second;
  }
  EXPECT_EQ(ErrorCount(ERROR_KEY_PRESENT) + ErrorCount(ERROR_KEY_MISSING), 0) << ReadLog();
}

// A class's registration count moves with its own objects coming and going (a failed registration does not count),
// not with another class's; the count of all moves with both; deleting everything moves every class's.
TEST_F(ObjectManagerTest, EachClassCountsItsOwnRegistrations) {
  struct Counts {
    uint64_t uAll, uVillagers, uTimers;
  };
  const auto Now = [] {
    return Counts{OM::GetRegistrationCount(), OM::GetRegistrationCount(Class::MG_CHARACTER),
                  OM::GetRegistrationCount(Class::HX2D_TIMER)};
  };
  const Counts start = Now();
  Probe* pVillager = Add("Bramble", MakeID(Class::MG_CHARACTER, 0));
  Counts now = Now();
  EXPECT_GT(now.uAll, start.uAll);
  EXPECT_GT(now.uVillagers, start.uVillagers);
  EXPECT_EQ(now.uTimers, start.uTimers);

  const Counts beforeTimer = now;
  ASSERT_NE(BuildTimer("{ length = 1 }"), nullptr);
  now = Now();
  EXPECT_GT(now.uAll, beforeTimer.uAll);
  EXPECT_EQ(now.uVillagers, beforeTimer.uVillagers);
  EXPECT_GT(now.uTimers, beforeTimer.uTimers);

  const Counts beforeRefusal = now;
  Probe* pTwin = new Probe("Bramble", MakeID(Class::MG_CHARACTER, 1), &m_vJournal);
  EXPECT_EQ(OM::RegisterObjectWithID(pTwin), 1);
  delete pTwin;
  now = Now();
  EXPECT_EQ(now.uAll, beforeRefusal.uAll);
  EXPECT_EQ(now.uVillagers, beforeRefusal.uVillagers);

  const Counts beforeLeaving = now;
  ASSERT_EQ(OM::UnRegisterObject(pVillager->GetID()), 0);
  now = Now();
  EXPECT_GT(now.uVillagers, beforeLeaving.uVillagers);
  EXPECT_EQ(now.uTimers, beforeLeaving.uTimers);

  const Counts beforeEnd = now;
  OM::DeleteAll();
  now = Now();
  EXPECT_GT(now.uAll, beforeEnd.uAll);
  EXPECT_GT(now.uVillagers, beforeEnd.uVillagers);
  EXPECT_GT(now.uTimers, beforeEnd.uTimers);
  EXPECT_EQ(OM::GetRegistrationCount(ClassID{300}), now.uAll);
}
