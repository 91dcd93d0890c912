#ifndef TESTS_GAME_AI_WORKFIXTURE_H
#define TESTS_GAME_AI_WORKFIXTURE_H

#include <algorithm>
#include <vector>

#include "game/world/MGEmoticon.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "tests/game/ai/BrainFixture.h"

// A source whose stock and giving are the test's own: what the work actions take from it is what they asked for
// (fDt x 0.001 x the rate), never more than the stock, and every rate asked is recorded.
class TestSource : public MGSource {
 public:
  TestSource(ObjectID id, const str& sName, float fStock, float fMax, bool bUnlimited)
      : m_fStock(fStock), m_fMax(fMax), m_bUnlimited(bUnlimited) {
    m_ObjectID = id;
    m_sName = sName;
  }
  bool IsEmpty() override { return !m_bUnlimited && m_fStock == 0.f; }
  float GetStockPercent() override { return m_bUnlimited ? 100.f : std::min(100.f, m_fStock / m_fMax * 100.f); }
  float DiminishStock(const float& fDt, const float& fRate) override {
    m_vRates.push_back(fRate);
    const float fAmount = fDt * 0.001f * fRate;
    if (m_bUnlimited) return fAmount;
    const float fTaken = std::min(fAmount, m_fStock);
    m_fStock -= fTaken;
    return fTaken;
  }
  void SetCurrentStock(const float& fValue) override { m_fStock = fValue; }

  float m_fStock;
  float m_fMax;
  bool m_bUnlimited;
  std::vector<float> m_vRates;
};

// A food stock whose amounts the test sets.
class TestFoodStock : public MGFoodStock {
 public:
  TestFoodStock(ObjectID id, const str& sName, float fStock, int iMax) {
    m_ObjectID = id;
    m_sName = sName;
    m_fCurrentStock = fStock;
    m_iStockMaxValue = iMax;
  }
  void Set(float fStock, int iMax) {
    m_fCurrentStock = fStock;
    m_iStockMaxValue = iMax;
  }
};

// A villager whose competences the test gives.
class WorkVillager : public TestVillager {
 public:
  using TestVillager::TestVillager;
  void GiveCompetence(int eCompetence) { m_mCompetencesTree[eCompetence].m_vXp = {1000.f, 2000.f}; }
  void SetLevel(int eCompetence, int iLevel) { m_mCompetencesTree[eCompetence].m_iLevel = iLevel; }
  float Gauge(int eCompetence) { return m_mCompetencesTree[eCompetence].m_fGauge; }
  // The emoticon display a villager's Create makes.
  ErrorCodeID PrepareEmoticon() { return m_Emoticon.Create(TVec2(0.f, -125.f)); }
};

// The garden of the brain tests with a villager in the meadow and the sources and stocks the test adds; an
// efficiency of 1 at every level, so that a villager at full moral works at the rate asked.
class WorkTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    Script()->DoLuaString(
        "for i = 0, 4 do _G['experience_factor_level_' .. i] = 1 end "
        "PlayEatSound = function(...) return note('PlayEatSound', ...) end "
        "KillEatSound = function(...) return note('KillEatSound', ...) end");
    ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg")) << m_sScriptErrors;
    m_pVillager = AddWalker<WorkVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -250.f));
    m_pVillager->SetMoral(100.f);
  }
  void TearDown() override {
    BrainTest::TearDown();
    MGEmoticon::m_EmoticonTextureMap.Release();
  }

  // Registered without the registry's update: the test drives what it needs.
  TestSource* AddSource(const str& sName, float fStock, float fMax = 100.f, bool bUnlimited = false) {
    auto* pSource = new TestSource(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), sName, fStock, fMax,
                                   bUnlimited);
    EXPECT_EQ(RegisterWithoutUpdate(pSource), 0);
    return pSource;
  }
  TestFoodStock* AddStock(const str& sName, float fStock, int iMax) {
    auto* pStock = new TestFoodStock(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), sName, fStock, iMax);
    EXPECT_EQ(RegisterWithoutUpdate(pStock), 0);
    return pStock;
  }


  WorkVillager* m_pVillager = nullptr;
};

#endif // TESTS_GAME_AI_WORKFIXTURE_H
