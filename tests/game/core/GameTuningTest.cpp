// The game's tuning factors, flags and names.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/core/GameRecordFixture.h"

namespace {

using GameTuningTest = GameRecordTest;

// A record with every factor, each with its own value (the faerie reserve beyond a float's precision).
str EveryFactor(const MGGame::Factor* pFactors, size_t uCount, double dBase) {
  str sRecord = "{ ";
  for (size_t u = 0; u < uCount; ++u) {
    // Entries with pdMember are held as double. Near 123456789 a float can only step by 8, so the
    // .25 would be lost if such a value passed through one. The other values are multiples of
    // 0.125, which a float holds exactly.
    double dValue = pFactors[u].pdMember ? 123456789.25 + dBase : dBase + 0.125 * static_cast<double>(u);
    // 17 significant digits are enough for a double to survive the way through text unchanged.
    sRecord += lw::Format("%s = %.17g, ", pFactors[u].sKey, dValue);
  }
  return sRecord + "}";
}

} // namespace

TEST_F(GameTuningTest, TheFactorTableReadsWhatItsSaveLinesWrite) {
  size_t uCount = 0;
  const MGGame::Factor* pFactors = MGGame::GetFactors(uCount);
  // The values worked out below depend on each factor's place in the table. A factor added or
  // removed shows here first.
  ASSERT_EQ(uCount, 32u);
  const char* sFirst = pFactors[0].sKey;
  const char* sLast = pFactors[uCount - 1].sKey;

  std::unique_ptr<TLuaTable> pRecord = LuaTable(EveryFactor(pFactors, uCount, 3.0));
  // Loading takes the range from the first key to the last, here the whole table, and returns 0 on
  // success.
  ASSERT_EQ(m_pGame->LoadFactors(pRecord.get(), sFirst, sLast), 0) << ReadLog();
  EXPECT_FLOAT_EQ(m_pGame->GetGatherFactor(), 3.f);
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), 123456792.25);
  const str sSaved = m_pGame->GetFactorSaveLines(sFirst, sLast);
  // A search that may only match at position 0 is a test for the beginning of the text. The second
  // factor has 3 + 0.125 = 3.125.
  EXPECT_EQ(sSaved.rfind("gather_factor = 3.000000,\ngather_factor_event = 3.125000,\n", 0), 0u) << sSaved;
  EXPECT_NE(sSaved.find("\nfaerie = 123456792.250000,\n"), str::npos) << sSaved;

  // Other values, then the saved lines read back: the same lines again.
  std::unique_ptr<TLuaTable> pOther = LuaTable(EveryFactor(pFactors, uCount, 7.0));
  // The first set runs from 3 to 6.875 and this one starts at 7, so no ordinary factor keeps its
  // old value by chance. A factor missing from the saved lines would show up in the last
  // comparison.
  ASSERT_EQ(m_pGame->LoadFactors(pOther.get(), sFirst, sLast), 0);
  // The save lines are bare fields, each with its comma, and become a Lua table only inside
  // braces.
  std::unique_ptr<TLuaTable> pSaved = LuaTable("{\n" + sSaved + "}");
  ASSERT_EQ(m_pGame->LoadFactors(pSaved.get(), sFirst, sLast), 0);
  EXPECT_EQ(m_pGame->GetFactorSaveLines(sFirst, sLast), sSaved);

  // A part of the table, by its first and last keys.
  EXPECT_EQ(m_pGame->GetFactorSaveLines("time_to_time_decrease_factor", "banquet_cost_per_character"),
            "time_to_time_decrease_factor = 5.375000,\nbanquet_cost_per_character = 5.500000,\n");
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(GameTuningTest, NewGameValues) {
  EXPECT_FLOAT_EQ(m_pGame->GetTimeToTimeDecreaseFactor(), 1.f);
  EXPECT_FLOAT_EQ(m_pGame->GetGatherFactor(), 0.f);
  EXPECT_TRUE(m_pGame->GetCollectionEnabled());
  EXPECT_FALSE(m_pGame->IsMillUnlocked());
  EXPECT_FALSE(m_pGame->GetSpiritImmunization());
  // Joined into one condition, so a failure does not tell which of the flags is off.
  EXPECT_TRUE(m_pGame->IsButtonHUDActivated() && m_pGame->IsFeeButtonActivated() && m_pGame->IsMapButtonActivated() &&
              m_pGame->IsTomeButtonActivated() && m_pGame->IsShopButtonActivated() &&
              m_pGame->IsSpeedButtonActivated() && m_pGame->IsChienButtonActivated());
  EXPECT_FALSE(m_pGame->IsBestiaryHighlightDesactivated() || m_pGame->IsQuestHighlightDesactivated() ||
               m_pGame->IsCollectionHighlightDesactivated() || m_pGame->IsTreeHighlightDesactivated() ||
               m_pGame->IsLoopHighlightBestiary());
  EXPECT_FALSE(m_pGame->IsGameFinished());
  EXPECT_EQ(m_pGame->GetBestiaryPage(), "");
  EXPECT_EQ(m_pGame->GetTutorialDrop(), "");
}

TEST_F(GameTuningTest, MoralThresholdsAreKeptInOrder) {
  // A threshold that has not been added reads as 0.
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsHappy(), 0.f);
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsVeryHappy(), 0.f);
  m_pGame->AddMoralThreshold(80.f);
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsHappy(), 80.f);
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsVeryHappy(), 0.f);
  // The lower value goes in front although it was added later: 50 becomes the bound for happy and
  // moves 80 up to very happy.
  m_pGame->AddMoralThreshold(50.f);
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsHappy(), 50.f);
  EXPECT_FLOAT_EQ(m_pGame->GetMinimumMoralAsVeryHappy(), 80.f);
}

TEST_F(GameTuningTest, AFactorThatIsNoNumberIsRefused) {
  m_pGame->SetPassiveCharacterSpeed(1.5f);
  // Neither NAN nor infinity may replace the 1.5 set before, and the log names the factor
  // concerned.
  m_pGame->SetPassiveCharacterSpeed(NAN);
  m_pGame->SetPassiveCharacterSpeed(INFINITY);
  EXPECT_FLOAT_EQ(m_pGame->GetPassiveCharacterSpeed(), 1.5f);
  EXPECT_NE(ReadLog().find("WARNING : \"the factor passive_speed_increase was given a value that is not a number"),
            str::npos)
      << ReadLog();
  // Only values that are not finite are refused. A negative speed is a number and is stored.
  m_pGame->SetPassiveCharacterSpeed(-2.f);
  EXPECT_FLOAT_EQ(m_pGame->GetPassiveCharacterSpeed(), -2.f);
}

TEST_F(GameTuningTest, HiddenMapFlagsAreListedOnceAndShownEverywhere) {
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  m_pGame->SetFlagMapVisible("flag_mill", false);
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge", "flag_mill"}));
  m_pGame->SetFlagMapVisible("flag_mill", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge"}));
  // Showing a flag that was never hidden neither adds it nor disturbs the others.
  m_pGame->SetFlagMapVisible("flag_unknown", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed().size(), 1u);
}
