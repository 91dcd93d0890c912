#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "game/world/MGFog.h"
#include "game/world/MGZone.h"
#include "tests/game/world/DecorFixture.h"

namespace {

// A quest element as a zone reads it: the zone it works in and its work left.
class TestQuestElement : public HX2DObject, public MGIZoneQuestElement {
 public:
  TestQuestElement(const str& sName, ObjectID id, const str& sZone, float fWorkLeft)
      : m_sZone(sZone), m_fWorkLeft(fWorkLeft) {
    // Name and id are set by hand, since RegisterObjectWithID is given the object alone and the id
    // must already be in it.
    m_sName = sName;
    m_ObjectID = id;
  }
  str GetZone() const override { return m_sZone; }
  // Counts down, whatever its name suggests: 100 is untouched work, 0 is finished work.
  float GetProgressPercent() override { return m_fWorkLeft; }

  str m_sZone;
  float m_fWorkLeft;
};

// A spirit as a zone sees it; it says what happens to it.
class TestSpirit : public HX2DObject, public MGIZoneSpirit {
 public:
  // Kept outside the spirit so that a test can still read it once the spirit has been deleted.
  struct Journal {
    int iPrepared = 0;
    bool bDeleted = false;
  };
  TestSpirit(ObjectID id, Journal* pJournal, ErrorCodeID result = 0) : m_pJournal(pJournal), m_Result(result) {
    m_sName = "Spirit_" + std::to_string(id & 0xFF);
    m_ObjectID = id;
  }
  // Writes through the pointer, so the journal must still exist when the registry deletes the
  // spirit.
  ~TestSpirit() override { m_pJournal->bDeleted = true; }
  ErrorCodeID PrepareBanishment() override {
    // Counted before the result is returned, so a failed preparation counts too.
    ++m_pJournal->iPrepared;
    return m_Result;
  }
  ObjectID GetSpiritID() const override { return GetID(); }

 private:
  Journal* m_pJournal;
  ErrorCodeID m_Result;
};

class ZoneTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    m_sCloud = WritePicture("cloud", 64, 40);
    ASSERT_NE(m_sCloud, "");
    // Still fogs: only the zone changes them here.
    ASSERT_TRUE(Script()->DoLuaString("fog_settings = { offset_x = 20, offset_y = 10, speed = 0 }"));
  }

  MGZone* BuildZone(const str& sName = "Z_wood") {
    return BuildClassNamed<MGZone>("{ name = '" + sName + "', position1x = -2000, position1y = 300, "
                                   "position2x = -840, position2y = 900 }",
                                   &MGZone::LoadFromLua);
  }

  // The alpha is set on the image after the build and does not hide the fog: one added at 0 is
  // still visible until the zone's update hides it.
  MGFog* AddFog(float fAlpha, const str& sZone = "Z_wood") {
    MGFog* pFog = BuildClassNamed<MGFog>("{ image = '" + m_sCloud + "', zone = '" + sZone + "' }", &MGFog::LoadFromLua);
    // An EXPECT, because ASSERT macros cannot be used in a function that returns a value; hence
    // the null check below.
    EXPECT_NE(pFog, nullptr) << ReadLog();
    if (pFog) pFog->GetImage()->SetAlpha(fAlpha);
    return pFog;
  }

  TestQuestElement* AddElement(float fWorkLeft, const str& sZone = "Z_wood") {
    ObjectID id = HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT);
    auto* pElement = new TestQuestElement("QE_" + std::to_string(id & 0xFF), id, sZone, fWorkLeft);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pElement), 0);
    return pElement;
  }

  // Links a new spirit to the zone; its journal outlives it (the registry deletes what is left after the test).
  TestSpirit::Journal& AddSpirit(MGZone* pZone, ErrorCodeID result = 0) {
    m_dJournals.emplace_back();
    auto* pSpirit = new TestSpirit(HX2DObjectManager::GetAvailableID(Class::MG_PNJ), &m_dJournals.back(), result);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pSpirit), 0);
    pZone->SetSpirit(pSpirit);
    return m_dJournals.back();
  }

  // Reads through the pointers, so the fogs must still be registered; hidden ones count with the
  // alpha they have.
  static float AlphaSum(const std::vector<MGFog*>& vFogs) {
    float fSum = 0.f;
    for (MGFog* pFog : vFogs) fSum += pFog->GetImage()->GetAlpha();
    return fSum;
  }

  str m_sCloud;
  // A deque, because growing at the end leaves its elements where they are: spirits and tests hold
  // pointers and references to earlier journals while later ones are added.
  std::deque<TestSpirit::Journal> m_dJournals;
};

} // namespace

TEST_F(ZoneTest, AZoneNeedsANameReadsItsCornersAndSavesItsNameAlone) {
  MGZoneDesc desc;
  MGZone* pZone = BuildClassNamed<MGZone>("{ name = 'Z_\"glade\"', position1x = -2000.7, position1y = 900.9, "
                                          "position2x = -840, position2y = 1500 }",
                                          &MGZone::LoadFromLua, &desc);
  ASSERT_NE(pZone, nullptr) << ReadLog();
  EXPECT_EQ(pZone->GetID(), 0x2100);
  // Fractions are cut toward zero: -2000.7 gives -2000, where rounding down would give -2001.
  EXPECT_EQ(pZone->GetPosition1X(), -2000);
  EXPECT_EQ(pZone->GetPosition1Y(), 900);
  EXPECT_EQ(pZone->GetPosition2X(), -840);
  EXPECT_EQ(pZone->GetPosition2Y(), 1500);
  MGZoneDesc out;
  ASSERT_EQ(pZone->Description(&out), 0);
  EXPECT_EQ(out.m_sName, "Z_\"glade\"");
  EXPECT_EQ(out.m_iPosition1X, -2000);
  EXPECT_EQ(out.m_iPosition2Y, 1500);

  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pZone, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(sSaved, "name = \"Z_\\\"glade\\\"\",\n");
  HX2DObjectManager::UnRegisterObject(pZone->GetID());
  // The saved text is bare key lines, so braces make it a table again. It has no corners, and the
  // zone still builds because only the name is required.
  MGZone* pAgain = BuildClassNamed<MGZone>("{" + sSaved + "}", &MGZone::LoadFromLua);
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(SaveToText(*pAgain, &result), sSaved);

  for (const char* pLua : {"{}", "{ name = '', position1x = 3 }"}) {
    int iBefore = ErrorCount(4);
    EXPECT_EQ(BuildClassNamed<MGZone>(pLua, &MGZone::LoadFromLua), nullptr) << pLua;
    EXPECT_EQ(ErrorCount(4), iBefore + 1) << pLua;
  }
  EXPECT_NE(ReadLog().find("pDesc->m_sName != \"\""), str::npos);
  // Only the zone built from the save is left: the two refused builds registered nothing.
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ZONE), 1u);
}

TEST_F(ZoneTest, AZoneTakesItsVisibleFogsAndTheQuestElementsThatNameIt) {
  MGZone* pZone = BuildZone();
  ASSERT_NE(pZone, nullptr);
  MGFog* pFirst = AddFog(1.f);
  MGFog* pHidden = AddFog(1.f);
  pHidden->SetVisible(false);
  AddFog(1.f, "Z_glade");
  MGFog* pLast = AddFog(1.f);
  AddElement(100.f);
  AddElement(100.f, "Z_glade");
  // An object of the quest-element class that is not one the zone can read.
  Probe* pProbe = new Probe("not_an_element", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pProbe), 0);

  ASSERT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 0);
  EXPECT_EQ(pZone->GetFogIDs(), std::vector<ObjectID>({pFirst->GetID(), pLast->GetID()}));
  // Three objects of the class are registered, but one names another zone and one cannot be read
  // as an element.
  EXPECT_EQ(pZone->GetQuestElementCount(), 1u);
}

TEST_F(ZoneTest, FogsThinAtRandomUntilTheirMeanMatchesTheWorkLeft) {
  // Three fogs at 1 and one element half done: 1.5 of alpha goes, spread unevenly, within one update.
  for (uint32_t uSeed : {1u, 2u, 3u, 17u, 20261214u, 4000000000u}) {
    g_pRandom->Seed(uSeed);
    MGZone* pZone = BuildZone();
    ASSERT_NE(pZone, nullptr);
    std::vector<MGFog*> vFogs = {AddFog(1.f), AddFog(1.f), AddFog(1.f)};
    TestQuestElement* pElement = AddElement(50.f);
    ASSERT_EQ(pZone->PostCreate(), 0);
    ASSERT_EQ(pZone->Update(16.f), 0);
    // The target is the number of fogs times the share of work left: 3 x 0.5 = 1.5. How it is
    // spread depends on the seed, the sum does not.
    EXPECT_NEAR(AlphaSum(vFogs), 1.5f, 0.000001f) << "seed " << uSeed;
    for (MGFog* pFog : vFogs) {
      float fAlpha = pFog->GetImage()->GetAlpha();
      EXPECT_TRUE(fAlpha >= 0.f && fAlpha <= 1.f) << fAlpha;
      EXPECT_EQ(pFog->IsVisible(), fAlpha > 0.f);
    }
    // Nothing more while the work stands still; more work done thins them further.
    ASSERT_EQ(pZone->Update(16.f), 0);
    EXPECT_NEAR(AlphaSum(vFogs), 1.5f, 0.000001f) << "seed " << uSeed;
    pElement->m_fWorkLeft = 20.f;
    ASSERT_EQ(pZone->Update(16.f), 0);
    // 3 x 0.2 = 0.6, counted over all three fogs even if the first update already emptied one.
    EXPECT_NEAR(AlphaSum(vFogs), 0.6f, 0.000001f) << "seed " << uSeed;
    // The next round uses the same zone name, so leftover fogs and elements would be collected
    // again. The classes must then be registered anew before anything can be built.
    HX2DObjectManager::DeleteAll();
    for (const Class::Registration& r : Class::kRegistrations) HX2DObjectManager::RegisterClass(r.id, r.name);
  }
}

TEST_F(ZoneTest, WithoutQuestElementsTheFogsNeverChange) {
  MGZone* pZone = BuildZone();
  ASSERT_NE(pZone, nullptr);
  std::vector<MGFog*> vFogs = {AddFog(1.f), AddFog(0.4f)};
  // Finished work, but in another zone: if it were counted, the fogs here would vanish.
  AddElement(0.f, "Z_glade");
  ASSERT_EQ(pZone->PostCreate(), 0);
  TestSpirit::Journal& journal = AddSpirit(pZone);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(pZone->Update(16.f), 0);
  EXPECT_EQ(vFogs[0]->GetImage()->GetAlpha(), 1.f);
  EXPECT_EQ(vFogs[1]->GetImage()->GetAlpha(), 0.4f);
  EXPECT_TRUE(vFogs[0]->IsVisible() && vFogs[1]->IsVisible());
  EXPECT_EQ(pZone->GetFogIDs().size(), 2u);
  EXPECT_EQ(journal.iPrepared, 0);
}

TEST_F(ZoneTest, FogsWithinTheThresholdAboveTheWorkLeftAreLeftAlone) {
  struct Case {
    float fAlpha;
    bool bThins;
  };
  // With work left at 0.5, a mean 0.00009 above it is tolerated and one 0.0002 above is not. The
  // 0.3 case shows that fogs are not thickened back up to the work left.
  const Case cases[] = {{0.50009f, false}, {0.5f, false}, {0.3f, false}, {0.5002f, true}};
  for (const Case& c : cases) {
    MGZone* pZone = BuildZone();
    ASSERT_NE(pZone, nullptr);
    std::vector<MGFog*> vFogs = {AddFog(c.fAlpha), AddFog(c.fAlpha)};
    AddElement(50.f);
    ASSERT_EQ(pZone->PostCreate(), 0);
    ASSERT_EQ(pZone->Update(16.f), 0);
    if (c.bThins) {
      EXPECT_NEAR(AlphaSum(vFogs), 1.f, 0.000001f) << c.fAlpha;
    } else {
      EXPECT_EQ(AlphaSum(vFogs), 2.f * c.fAlpha) << c.fAlpha;
    }
    HX2DObjectManager::DeleteAll();
    for (const Class::Registration& r : Class::kRegistrations) HX2DObjectManager::RegisterClass(r.id, r.name);
  }
}

TEST_F(ZoneTest, WhenTheWorkIsDoneTheLastFogsGoAndTheSpiritIsBanishedInTheSameUpdate) {
  MGZone* pZone = BuildZone();
  ASSERT_NE(pZone, nullptr);
  // The mean is about 0.000017, inside the margin that is otherwise tolerated, yet with no work
  // left the remaining trace must go too.
  std::vector<MGFog*> vFogs = {AddFog(0.f), AddFog(0.00005f), AddFog(0.f)};
  AddElement(0.f);
  AddElement(0.f);
  ASSERT_EQ(pZone->PostCreate(), 0);
  TestSpirit::Journal& journal = AddSpirit(pZone);
  ASSERT_EQ(pZone->Update(16.f), 0);
  for (MGFog* pFog : vFogs) {
    EXPECT_EQ(pFog->GetImage()->GetAlpha(), 0.f);
    EXPECT_FALSE(pFog->IsVisible());
  }
  EXPECT_TRUE(pZone->GetFogIDs().empty());
  EXPECT_EQ(journal.iPrepared, 1);
  EXPECT_TRUE(journal.bDeleted);
  EXPECT_EQ(pZone->GetSpirit(), nullptr);
  // The zone stays, doing nothing; a spirit linked afterwards stays too.
  TestSpirit::Journal& late = AddSpirit(pZone);
  // The list of fogs was empty before this update, so no last fog goes and nothing triggers a
  // banishment.
  ASSERT_EQ(pZone->Update(16.f), 0);
  EXPECT_EQ(late.iPrepared, 0);
  EXPECT_FALSE(late.bDeleted);
}

TEST_F(ZoneTest, AFogHiddenOrDeletedByOtherMeansLeavesTheZoneWithoutBeingThinned) {
  MGZone* pZone = BuildZone();
  ASSERT_NE(pZone, nullptr);
  MGFog* pShown = AddFog(1.f);
  MGFog* pHidden = AddFog(1.f);
  MGFog* pDeleted = AddFog(1.f);
  AddElement(0.f);
  ASSERT_EQ(pZone->PostCreate(), 0);
  TestSpirit::Journal& journal = AddSpirit(pZone);
  // Both changes come after PostCreate, so the zone already holds these two ids and has to drop
  // them during its update.
  pHidden->SetVisible(false);
  HX2DObjectManager::UnRegisterObject(pDeleted->GetID());

  ASSERT_EQ(pZone->Update(16.f), 0);
  EXPECT_EQ(pHidden->GetImage()->GetAlpha(), 1.f);
  EXPECT_EQ(pShown->GetImage()->GetAlpha(), 0.f);
  EXPECT_FALSE(pShown->IsVisible());
  EXPECT_TRUE(pZone->GetFogIDs().empty());
  EXPECT_TRUE(journal.bDeleted);
}

TEST_F(ZoneTest, AFailedBanishmentStopsTheUpdateAndLeavesTheSpiritLinked) {
  MGZone* pZone = BuildZone();
  ASSERT_NE(pZone, nullptr);
  AddFog(0.f);
  AddElement(0.f);
  ASSERT_EQ(pZone->PostCreate(), 0);
  TestSpirit::Journal& journal = AddSpirit(pZone, 1);
  MGIZoneSpirit* pSpirit = pZone->GetSpirit();
  EXPECT_EQ(pZone->Update(16.f), 1);
  EXPECT_EQ(pZone->GetSpirit(), pSpirit);
  EXPECT_FALSE(journal.bDeleted);
  // The fog went in the failed update, so this one succeeds without trying the banishment again,
  // and the count stays at 1.
  EXPECT_EQ(pZone->Update(16.f), 0);
  EXPECT_EQ(journal.iPrepared, 1);

  // A zone that never had a fog keeps its spirit.
  MGZone* pBare = BuildZone("Z_village");
  ASSERT_NE(pBare, nullptr);
  ASSERT_EQ(pBare->PostCreate(), 0);
  TestSpirit::Journal& kept = AddSpirit(pBare);
  ASSERT_EQ(pBare->Update(16.f), 0);
  EXPECT_EQ(kept.iPrepared, 0);
}
