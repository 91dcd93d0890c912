/*
 * Checks MGFog, a static picture that drifts between targets placed around its base. The Lua
 * global fog_settings gives the offsets, their spread and the speed, and building a fog requires
 * it, so a test calls Settings before BuildFog. Update then moves the fog towards its target by
 * speed times frame time and picks another once it stands there. The tests follow that path
 * through ordinary drifting, zero and extreme settings, and a save run back into a newly built
 * fog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/MGFog.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/world/DecorFixture.h"

namespace {

class FogTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    m_sCloud = WritePicture("cloud", 64, 40);
    ASSERT_NE(m_sCloud, "");
  }

  // The table is passed as Lua source and replaces the whole global, so no key from earlier
  // settings remains.
  void Settings(const str& sTable) { ASSERT_TRUE(Script()->DoLuaString("fog_settings = " + sTable)); }

  MGFog* BuildFog(const str& sKeys, MGFogDesc* pDesc = nullptr) {
    return BuildClassNamed<MGFog>("{ image = '" + m_sCloud + "', zone = 'Z_wood', " + sKeys + " }",
                                  &MGFog::LoadFromLua, pDesc);
  }

  static bool Finite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

  str m_sCloud;
};

} // namespace

TEST_F(FogTest, AFogIsAStaticPictureOnTheFogLayerBoundToItsZone) {
  Settings("{ offset_x = 30.9, offset_y = -20, delta_offset = 0.5, speed = 0.01 }");
  MGFogDesc desc;
  MGFog* pFog = BuildFog("positionX = -1700, positionY = 450", &desc);
  ASSERT_NE(pFog, nullptr) << ReadLog();
  // No name was given, so the fog gets one made of its class name and a number.
  EXPECT_EQ(pFog->GetName(), "Fog_0");
  EXPECT_EQ(pFog->GetID(), 0x0800);
  EXPECT_EQ(pFog->GetZone(), "Z_wood");
  // The table names no layer: the fog's own loading has to choose it.
  EXPECT_EQ(pFog->GetImage()->GetSprite()->GetLayer(), Layer::FOGS);
  EXPECT_EQ(pFog->GetImage()->GetSprite()->GetParent(), MGBackground::GetInstance()->GetRootSprite().get());
  EXPECT_EQ(InTree().count(pFog->GetID()), 1u);
  EXPECT_EQ(pFog->GetBase(), TVec2(-1700, 450));
  // The offsets are whole numbers (30 and -20); each target lies within half a spread of them.
  TVec2 vTarget = pFog->GetTarget();
  // The inner fabs drops the side, since a target may lie on either. With a spread of 0.5, x may
  // be 30 - 15 = 15 to 30 + 15 = 45 away from the base, and y 10 to 30.
  EXPECT_LE(std::fabs(std::fabs(vTarget.x + 1700.f) - 30.f), 15.f);
  EXPECT_LE(std::fabs(std::fabs(vTarget.y - 450.f) - 20.f), 10.f);

  MGFogDesc out;
  ASSERT_EQ(pFog->Description(&out), 0);
  EXPECT_EQ(out.m_sZone, "Z_wood");
  EXPECT_EQ(out.m_iLayer, Layer::FOGS);
  EXPECT_EQ(out.m_sTextureFileName, m_sCloud);
}

TEST_F(FogTest, AFogWithoutZonePictureOrSettingsIsReportedAndNotBuilt) {
  struct Case {
    const char* pSettings;  // null: no "fog_settings" at all
    str sLua;
    const char* pExpression;
  };
  const Case cases[] = {
      {"{}", "{ image = '" + m_sCloud + "' }", "pDesc->m_sZone != \"\""},
      {"{}", "{ image = '" + m_sCloud + "', zone = '' }", "pDesc->m_sZone != \"\""},
      {"{}", "{ zone = 'Z_wood' }", "pDesc->m_sTextureFileName != \"\""},
      {nullptr, "{ image = '" + m_sCloud + "', zone = 'Z_wood' }", "pFogSettings != NULL"},
      {"'not a table'", "{ image = '" + m_sCloud + "', zone = 'Z_wood' }", "pFogSettings != NULL"},
  };
  for (const Case& c : cases) {
    Script()->DoLuaString(str("fog_settings = ") + (c.pSettings ? c.pSettings : "nil"));
    // The log keeps the errors of the earlier cases, so the count is compared with its value
    // before this build.
    int iBefore = ErrorCount(4);
    EXPECT_EQ(BuildClassNamed<MGFog>(c.sLua, &MGFog::LoadFromLua), nullptr) << c.sLua;
    EXPECT_EQ(ErrorCount(4), iBefore + 1) << c.sLua;
    EXPECT_NE(ReadLog().find(c.pExpression), str::npos) << c.sLua;
  }
  // The missing image is the static loader's own report: the fog's line follows it, no helper's between.
  EXPECT_EQ(ReadLog().find("LoadImageFromLua"), str::npos) << ReadLog();
  EXPECT_NE(ReadLog().find("ERROR ( Stack ): \"MGStaticObject::LoadFromLua( pTable, pDesc )\""), str::npos) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_FOG), 0u);
  EXPECT_TRUE(InTree().empty());
  // A refused fog must not leave a sprite hanging under the background's root.
  EXPECT_TRUE(MGBackground::GetInstance()->GetRootSprite()->GetChildren().empty());
}

// A new pick would change the vertical side, so an unchanged target shows that none was made in
// 200 frames.
TEST_F(FogTest, WithSpeedZeroAFogNeverMovesNorPicksAnotherTarget) {
  Settings("{ offset_x = 100, offset_y = 50, delta_offset = 0.3, speed = 0 }");
  MGFog* pFog = BuildFog("positionX = 10, positionY = 20");
  ASSERT_NE(pFog, nullptr);
  TVec2 vTarget = pFog->GetTarget();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pFog->Update(16.f), 0);
  EXPECT_EQ(pFog->GetPosition(), TVec2(10, 20));
  EXPECT_EQ(pFog->GetTarget(), vTarget);
}

// With a spread of 0 the targets are exact corners. Starting at (100, 50) they run (100, -50),
// (-100, 50), (-100, -50) and back to (100, 50). A step is 0.5 * 16 = 8 units, so 3000 frames
// cover many rounds.
TEST_F(FogTest, WithoutSpreadAFogGoesFromCornerToCornerFlippingVerticallyEveryTimeAndSidewaysEverySecondTime) {
  Settings("{ offset_x = 100, offset_y = 50, delta_offset = 0, speed = 0.5 }");
  MGFog* pFog = BuildFog("positionX = 0, positionY = 0");
  ASSERT_NE(pFog, nullptr);
  std::vector<TVec2> vTargets{pFog->GetTarget()};
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(pFog->Update(16.f), 0);
    const TVec2& p = pFog->GetPosition();
    // The base is the origin, so a step past a corner would break these bounds: the fog must not
    // overshoot its target.
    ASSERT_TRUE(std::fabs(p.x) <= 100.f && std::fabs(p.y) <= 50.f) << p.x << ", " << p.y;
    // Comparing with the last target catches every pick here, because y changes sign each time.
    if (pFog->GetTarget() != vTargets.back()) vTargets.push_back(pFog->GetTarget());
  }
  ASSERT_GE(vTargets.size(), 8u);
  // The first side is not fixed, so the expected signs are worked out from the first target.
  const float fSignX = vTargets[0].x > 0 ? 1.f : -1.f;
  for (size_t k = 0; k < vTargets.size(); ++k) {
    EXPECT_EQ(std::fabs(vTargets[k].x), 100.f) << k;
    EXPECT_EQ(std::fabs(vTargets[k].y), 50.f) << k;
    // k / 2 groups the targets in pairs: 0 and 1 share a side, 2 and 3 take the other, 4 and 5
    // return to the first.
    EXPECT_EQ(vTargets[k].x, fSignX * ((k / 2) % 2 == 0 ? 100.f : -100.f)) << k;
    if (k > 0) {
      EXPECT_EQ(vTargets[k].y, -vTargets[k - 1].y) << k;
    }
  }
}

TEST_F(FogTest, AStepLandingExactlyOnTheTargetMovesThereAndTheNextTargetComesTheFrameAfter) {
  // One step of 100 from the base reaches a corner exactly. Without vertical offset the first target reached
  // gives the same point again (the horizontal side changes every second time): the fog, standing on it, takes
  // the next one rather than staying there for good.
  Settings("{ offset_x = 100, offset_y = 0, delta_offset = 0, speed = 1 }");
  MGFog* pFog = BuildFog("positionX = 0, positionY = 0");
  ASSERT_NE(pFog, nullptr);
  const TVec2 vFirst = pFog->GetTarget();
  ASSERT_EQ(std::fabs(vFirst.x), 100.f);
  ASSERT_EQ(pFog->Update(100.f), 0);
  EXPECT_EQ(pFog->GetPosition(), vFirst);
  EXPECT_EQ(pFog->GetTarget(), vFirst);
  // This update picks the second target, which is the same point because y is 0 and the side has
  // not changed yet. The third update picks the opposite side, still without moving.
  ASSERT_EQ(pFog->Update(100.f), 0);
  EXPECT_EQ(pFog->GetPosition(), vFirst);
  ASSERT_EQ(pFog->Update(100.f), 0);
  EXPECT_EQ(pFog->GetPosition(), vFirst);
  EXPECT_EQ(pFog->GetTarget(), TVec2(-vFirst.x, 0));
  // Now the fog moves: 100 units from one corner towards the other, 200 away, bring it back to the
  // base.
  ASSERT_EQ(pFog->Update(100.f), 0);
  EXPECT_EQ(pFog->GetPosition(), TVec2(0, 0));
}

TEST_F(FogTest, AFogWhoseTargetIsWhereItStandsStaysPutAndSavesNoNaN) {
  // Zero offsets, or settings that name none of the keys: every target is the fog's own place.
  for (const char* pSettings : {"{ offset_x = 0, offset_y = 0, delta_offset = 0.5, speed = 0.2 }", "{}"}) {
    Settings(pSettings);
    MGFog* pFog = BuildFog("positionX = 123.5, positionY = -40");
    ASSERT_NE(pFog, nullptr) << pSettings;
    // The way to the target has length 0, and dividing by it would give NaN; the direction must be
    // the zero vector instead.
    EXPECT_EQ(pFog->GetDirection(), TVec2()) << pSettings;
    ErrorCodeID result = 1;
    const str sBefore = SaveToText(*pFog, &result);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(pFog->Update(16.f), 0);
    EXPECT_EQ(pFog->GetPosition(), TVec2(123.5f, -40.f)) << pSettings;
    EXPECT_EQ(SaveToText(*pFog, &result), sBefore) << pSettings;
    EXPECT_EQ(sBefore.find("nan"), str::npos);
    // The fog is removed so that the next settings are tried without the previous one still
    // registered.
    HX2DObjectManager::UnRegisterObject(pFog->GetID());
  }
}

// The first two cases overflow a float, whose limit is about 3.4e38: a speed of 1e38 times 16 is
// already beyond it. The last two pass a frame time of NaN, which makes ordered comparisons false,
// so an arrival check cannot be relied on to stop the fog.
TEST_F(FogTest, SettingsBeyondReasonNeverPutANonFiniteNumberInAPosition) {
  struct Case {
    const char* pSettings;
    float fDt;
  };
  const Case cases[] = {
      {"{ offset_x = 1e12, offset_y = -1e12, delta_offset = 1e38, speed = 1e38 }", 16.f},
      {"{ offset_x = 100, offset_y = 50, delta_offset = 0.2, speed = 1e38 }", 1e30f},
      {"{ offset_x = 100, offset_y = 50, delta_offset = 0.2, speed = 0.1 }", NAN},
      {"{ offset_x = 0, offset_y = 0, speed = 0.1 }", NAN},
  };
  for (const Case& c : cases) {
    Settings(c.pSettings);
    MGFog* pFog = BuildFog("positionX = 5, positionY = 5");
    ASSERT_NE(pFog, nullptr) << c.pSettings;
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(pFog->Update(c.fDt), 0);
      // Checked after every update, since one bad value would carry over into the following
      // positions.
      ASSERT_TRUE(Finite(pFog->GetPosition())) << c.pSettings;
      ASSERT_TRUE(Finite(pFog->GetTarget())) << c.pSettings;
      ASSERT_TRUE(Finite(pFog->GetDirection())) << c.pSettings;
    }
    HX2DObjectManager::UnRegisterObject(pFog->GetID());
  }
  // Backwards a fog would never meet a target and would drift off the map: it stays put, with a warning.
  Settings("{ offset_x = 100, offset_y = 50, speed = -0.5 }");
  MGFog* pFog = BuildFog("positionX = 5, positionY = 5");
  ASSERT_NE(pFog, nullptr);
  // A negative speed gives a warning but does not stop the build, unlike missing settings.
  EXPECT_NE(ReadLog().find("fog_settings.speed >= 0"), str::npos);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(pFog->Update(16.f), 0);
  EXPECT_EQ(pFog->GetPosition(), TVec2(5, 5));
}

TEST_F(FogTest, ASaveKeepsThePlaceAndVisibilityAndRunBackStartsANewDriftAroundTheLevelsPlace) {
  Settings("{ offset_x = 80, offset_y = 40, delta_offset = 0.2, speed = 0.05 }");
  // The quotes inside the name make the save escape them; otherwise the saved block could not be
  // read back as Lua.
  const str sKeys = "name = 'fog \"north\"', positionX = -1300, positionY = 450";
  MGFog* pFog = BuildFog(sKeys);
  ASSERT_NE(pFog, nullptr);
  // At 0.05 * 16 = 0.8 units a frame, 37 frames take the fog 29.6 units from its base, so the
  // saved position differs from the level's.
  for (int i = 0; i < 37; ++i) ASSERT_EQ(pFog->Update(16.f), 0);
  pFog->SetVisible(false);
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pFog, &result);
  ASSERT_EQ(result, 0);
  // rfind with position 0 can match just at the start, so this is a test for a prefix.
  EXPECT_EQ(sSaved.rfind("name = \"fog \\\"north\\\"\",\npositionX = ", 0), 0u) << sSaved;
  EXPECT_NE(sSaved.find("visible = false,\n"), str::npos);
  // The zone is left out of the save because the level's table supplies it when the fog is built
  // again.
  EXPECT_EQ(sSaved.find("zone"), str::npos);

  // The level builds the fog again; its saved block moves it, hides it and starts a new drift.
  HX2DObjectManager::UnRegisterObject(pFog->GetID());
  MGFog* pLoaded = BuildFog(sKeys);
  ASSERT_NE(pLoaded, nullptr);
  auto saved = Table("{" + sSaved + "}");
  pLoaded->SetPosition(TVec2(static_cast<float>(saved->GetNumber("positionX", 0)),
                             static_cast<float>(saved->GetNumber("positionY", 0))),
                       true);
  pLoaded->SetVisible(saved->GetBoolean("visible", true));
  // The target chosen while building was aimed at from the level's place. After the move a new
  // drift has to start from the restored position.
  pLoaded->StartDrift();
  EXPECT_EQ(SaveToText(*pLoaded, &result), sSaved);
  // The base stays at the level's place although the fog was moved, so saving and loading
  // repeatedly cannot shift the area it drifts in.
  EXPECT_EQ(pLoaded->GetBase(), TVec2(-1300, 450));
  TVec2 vTarget = pLoaded->GetTarget();
  // The farthest a target may lie is the offset plus its spread: 80 * 1.2 = 96 sideways and 40 *
  // 1.2 = 48 vertically.
  EXPECT_LE(std::fabs(vTarget.x + 1300.f), 80.f * 1.2f);
  EXPECT_LE(std::fabs(vTarget.y - 450.f), 40.f * 1.2f);
}
