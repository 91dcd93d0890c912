#ifndef TESTS_GAME_QUESTS_QUESTFIXTURE_H
#define TESTS_GAME_QUESTS_QUESTFIXTURE_H

#include <list>
#include <memory>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/core/MGSettings.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGBackground.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/Types.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/game/quests/RecordingQuestInterface.h"
#include "tests/game/world/CharacterFixture.h"

// A work place whose stock, emptiness and availability the test sets.
class TestSource : public MGSource {
 public:
  TestSource(ObjectID id, const str& sName, const TVec2& vPosition) {
    m_ObjectID = id;
    m_sName = sName;
    m_vPosition = vPosition;
  }
  bool IsEmpty() override { return m_bEmpty; }
  float GetStockPercent() override { return m_fPercent; }
  float DiminishStock(const float&, const float&) override { return 0.f; }
  void SetCurrentStock(const float& fValue) override { m_fPercent = fValue; }
  bool IsAvailable() override { return m_bAvailable; }
  // A drop position, taken iUses times.
  void AddDropPosition(const TVec2& v, int iUses) { m_lDropPositions.push_back({v, iUses}); }

  float m_fPercent = 100.f;
  bool m_bEmpty = false;
  bool m_bAvailable = true;
};

// A food stock whose fill the test sets.
class TestFoodStock : public MGFoodStock {
 public:
  TestFoodStock(ObjectID id, const str& sName, const TVec2& vPosition) {
    m_ObjectID = id;
    m_sName = sName;
    m_vPosition = vPosition;
  }
  float GetStockPercent() override { return m_fPercent; }
  void AddDropPosition(const TVec2& v, int iUses) { m_lDropPositions.push_back({v, iUses}); }
  float m_fPercent = 0.f;
};

// A template action of a copyable kind that works at a source of the test's.
class TestWork : public MGAction {
 public:
  TestWork(ObjectID id, ActionType eType, MGSource* pSource, int eXpImproved = 0) : m_eType(eType), m_pSource(pSource) {
    m_ObjectID = id;
    m_sName = lw::Format("TestWork_%d", static_cast<int>(id & 0xFF));
    m_eXpImproved = eXpImproved;
  }
  ActionType GetType() const override { return m_eType; }
  MGSource* GetSource() override { return m_pSource; }
  bool IsFinished() override { return true; }

 private:
  ActionType m_eType;
  MGSource* m_pSource;
};

// A game ready for quests: villagers, sources, the quests' tuning globals with round values, and the windows'
// side recorded.
class QuestTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString(R"(
      G_time_to_first_percent = 2
      G_reminder_time = 10
      G_time_on_sight = 3
      G_banquet_play = "QE_banquet_play"
      G_banquet_brew = "QE_banquet_brew"
      G_banquet_cook = "QE_banquet_cook"
      G_banquet_dance = "QE_banquet_dance"
      G_percent_callback = 10
      G_banquet_payed = 1
      emoticon_end = { "backgrounds/emoticons/happy.png" }
    )"));
    // A 1024 x 768 screen: the elements' sight test measures it.
    TPrefs::ResetForTests();
    MGSettings::ResetDisplayForTests();
    lw::HeadlessBackend* pBackend = nullptr;
    m_pPlatform = MakeHeadlessPlatform(pBackend);
    SetTestScreen(pBackend, 1024, 768);
    ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
    InstallQuestInterface(&m_UI);
    MGQuestElement::ResetSharedValues();
    ASSERT_EQ(MGQuestElement::ReadSharedValues(), 0);
  }
  void TearDown() override {
    InstallQuestInterface(nullptr);
    HX2DObjectManager::DeleteAll();
    MGQuestElement::ResetSharedValues();
    MGSettings::DestroyInstance();
    m_pPlatform.reset();
    MGSettings::ResetDisplayForTests();
    TPrefs::ResetForTests();
    TFile::DeleteFile("user:prefs.xml");
    CharacterTest::TearDown();
  }

  TestSource* AddSource(const str& sName, const TVec2& vPosition = TVec2(0.f, 0.f)) {
    auto* pSource = new TestSource(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), sName, vPosition);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pSource), 0);
    return pSource;
  }
  TestWork* AddWork(ActionType eType, MGSource* pSource, int eXpImproved = 0) {
    auto* pWork = new TestWork(HX2DObjectManager::GetAvailableID(Class::MG_FIX), eType, pSource, eXpImproved);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pWork, true), 0);
    return pWork;
  }

  // An element built from the keys of a Quest_Element table as its constructor builds it (refused descriptions
  // build nothing), with these template actions and checks; null when refused.
  MGQuestElement* MakeElement(const str& sLua, std::list<MGAction*> lActions = {}, std::vector<MGCheck> vChecks = {}) {
    std::unique_ptr<TLuaTable> pTable = Table(sLua);
    MGQuestElementDesc desc;
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT);
    desc.m_sName = pTable->GetString("name", "");
    if (MGQuestElement::LoadFromLua(pTable.get(), &desc) != 0) return nullptr;
    if (MGQuestElement::CheckDescription(desc) != 0) return nullptr;
    std::unique_ptr<TLuaTable> pPrerequisites(pTable->GetTable("prerequisites"));
    for (int i = 1; pPrerequisites && i <= pPrerequisites->GetSize(); ++i)
      desc.m_vPrerequisites.push_back(pPrerequisites->GetString(i, ""));
    desc.m_lActions = lActions;
    desc.m_vChecks = vChecks;
    auto pElement = std::make_unique<MGQuestElement>();
    if (pElement->Create(&desc) != 0) return nullptr;
    pElement->PostCreate();
    return pElement.release();
  }

  // A quest holding the elements, built and registered as its constructor does.
  MGQuest* MakeQuest(const str& sLua, std::list<MGQuestElement*> lElements, std::vector<MGCheck> vChecks = {}) {
    std::unique_ptr<TLuaTable> pTable = Table(sLua);
    MGQuestDesc desc;
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_QUEST);
    desc.m_sName = pTable->GetString("name", "");
    EXPECT_EQ(MGQuest::LoadFromLua(pTable.get(), &desc), 0);
    desc.m_lElements = lElements;
    desc.m_vChecks = vChecks;
    auto pQuest = std::make_unique<MGQuest>();
    if (pQuest->Create(&desc) != 0) return nullptr;
    return pQuest.release();
  }

  static MGCheck Check(const str& sValueType, int iLevel, bool bForTree = false) {
    MGCheck check;
    check.m_sValueType = sValueType;
    check.m_iLevel = iLevel;
    check.m_bIsForKnowledgeTree = bForTree;
    return check;
  }

  // Puts the view so that the point is at the centre of the screen.
  static void LookAt(const TVec2& vPoint) { MGBackground::GetInstance()->SetViewPoint(vPoint.x, vPoint.y); }

  // An object that is no world object built and registered as its Lua constructor builds it; null when refused.
  template <class TObject, class TDesc>
  TObject* BuildObject(const str& sLua, ClassID classID, ErrorCodeID (*pfnLoad)(TLuaTable*, TDesc*)) {
    std::unique_ptr<TLuaTable> pTable = Table(sLua);
    TDesc desc;
    HX2DObject::LoadFromLua(pTable.get(), &desc, HX2DObjectManager::GetAvailableName(classID),
                            HX2DObjectManager::GetAvailableID(classID));
    if (pfnLoad(pTable.get(), &desc) != 0) return nullptr;
    auto pObject = std::make_unique<TObject>();
    if (pObject->Create(&desc) != 0 || HX2DObjectManager::RegisterObjectWithID(pObject.get()) != 0) return nullptr;
    return pObject.release();
  }

  std::vector<str> TakeCalls() {
    std::vector<str> v;
    v.swap(m_UI.m_vCalls);
    return v;
  }

  RecordingQuestInterface m_UI;
  std::unique_ptr<TPlatform> m_pPlatform;
};

#endif // TESTS_GAME_QUESTS_QUESTFIXTURE_H
