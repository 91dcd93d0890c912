/*
 * Checks that an MGFadingObject built from a Lua table fades its picture out over a set number of
 * Update calls, then hides itself and runs a Lua callback. The fixture writes a small picture and
 * defines a callback that counts its runs in a Lua global, so a missing call and a repeated one
 * both show. A fade is started by the fading key or by SetFading, and Update carries it on.
 * Further tests save a half-done fade and run it back into a new object, or build with a failing
 * callback or picture.
 */
#include <gtest/gtest.h>

#include "game/world/MGFadingObject.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/world/DecorFixture.h"

namespace {

class FadingObjectTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    m_sArrow = WritePicture("arrow", 32, 48);
    ASSERT_NE(m_sArrow, "");
    // Assigning 0 here makes each test count from zero, even if the script state outlives the
    // previous test.
    Script()->DoLuaString("gArrowDone = 0; function OnArrowDone() gArrowDone = gArrowDone + 1 end");
  }

  // sKeys follows the image key, so a test can pass an image key of its own and have that one
  // count, as the missing picture test does.
  MGFadingObject* BuildArrow(const str& sKeys, MGFadingObjectDesc* pDesc = nullptr) {
    return Build<MGFadingObject>("{ image = '" + m_sArrow + "', " + sKeys + " }", Class::MG_FADING_OBJECT,
                                 &MGFadingObject::LoadFromLua, pDesc);
  }

  int CallbackRuns() { return static_cast<int>(EvalNumber("gArrowDone")); }

  // What the save loader does with a fading object's block (see the static objects' test), the alpha and the
  // flag included.
  static void RunSavedLinesBack(MGFadingObject* pObject, TLuaTable* pSaved) {
    EXPECT_EQ(pSaved->GetString("name", ""), pObject->GetName());
    pObject->SetPosition(TVec2(static_cast<float>(pSaved->GetNumber("positionX", 0)),
                               static_cast<float>(pSaved->GetNumber("positionY", 0))),
                         true);
    pObject->SetVisible(pSaved->GetBoolean("visible", pObject->IsVisible()));
    pObject->GetImage()->SetAlpha(static_cast<float>(pSaved->GetNumber("alpha", pObject->GetImage()->GetAlpha())));
    // The alpha restored above is where the fade picks up: setting the flag continues it and does
    // not refill the picture.
    pObject->SetFading(pSaved->GetBoolean("fading", true));
  }

  str m_sArrow;
};

} // namespace

// fading_time counts Update calls, not milliseconds: with 4, a call takes a quarter off the alpha
// although 16 is passed as the frame time.
TEST_F(FadingObjectTest, AFadeOfFourFramesEmptiesThePictureInTheFourthHidesItAndCallsBackOnce) {
  MGFadingObject* pArrow = BuildArrow("name = 'FO_tuto_arrow', fading_time = 4, callback = 'OnArrowDone'");
  ASSERT_NE(pArrow, nullptr) << ReadLog();
  // Shown at full alpha, and nothing happens until the scripts start the fade.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pArrow->Update(16.f), 0);
  EXPECT_EQ(pArrow->GetImage()->GetAlpha(), 1.f);

  pArrow->SetFading(true);
  // Quarters are exact in binary floating point, so the alphas can be compared for equality.
  const float expected[] = {0.75f, 0.5f, 0.25f, 0.f};
  for (int frame = 0; frame < 4; ++frame) {
    ASSERT_EQ(pArrow->Update(16.f), 0);
    EXPECT_EQ(pArrow->GetImage()->GetAlpha(), expected[frame]) << "frame " << frame + 1;
    EXPECT_EQ(pArrow->IsVisible(), frame < 3) << "frame " << frame + 1;
    EXPECT_EQ(CallbackRuns(), frame < 3 ? 0 : 1) << "frame " << frame + 1;
  }
  EXPECT_FALSE(pArrow->IsFading());
  EXPECT_FALSE(pArrow->GetImage()->GetSprite()->IsVisible());
  // The end of the fade cleared the flag, so further updates must not run the callback again.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(pArrow->Update(16.f), 0);
  EXPECT_EQ(CallbackRuns(), 1);

  // Brought back and set fading again, it fades once more and calls back once more.
  pArrow->SetVisible(true);
  // The first fade ended at alpha 0; starting from 1 again, the second also needs four frames.
  pArrow->GetImage()->SetAlpha(1.f);
  pArrow->SetFading(true);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(pArrow->Update(16.f), 0);
  EXPECT_FALSE(pArrow->IsVisible());
  EXPECT_EQ(CallbackRuns(), 2);
}

// Steps such as 1/3 or 1/10 have no exact float value, so repeated subtraction can leave a tiny
// remainder after the last frame due. The object must still be hidden in that frame, with an alpha
// of exactly 0.
TEST_F(FadingObjectTest, AFadeTakesExactlyItsFramesAndATimeOfZeroOrLessOneFrame) {
  struct Case {
    int iFadingTime;
    int iFrames;
  };
  // An integer step would never fade (1 / 4 is 0) or would divide by zero; float rounding must not add a frame.
  const Case cases[] = {{4, 4}, {3, 3}, {7, 7}, {10, 10}, {60, 60}, {1, 1}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    MGFadingObject* pArrow = BuildArrow("fading = true, fading_time = " + std::to_string(c.iFadingTime));
    ASSERT_NE(pArrow, nullptr);
    int iFrames = 0;
    // The cap turns a fade that never ends into a failed count instead of a hanging test.
    while (pArrow->IsVisible() && iFrames < 1000) {
      ASSERT_EQ(pArrow->Update(16.f), 0);
      ++iFrames;
    }
    EXPECT_EQ(iFrames, c.iFrames) << "fading_time " << c.iFadingTime;
    EXPECT_EQ(pArrow->GetImage()->GetAlpha(), 0.f) << "fading_time " << c.iFadingTime;
  }
}

TEST_F(FadingObjectTest, AHiddenObjectSetFadingDropsToZeroAtOnceWithoutCallingBack) {
  MGFadingObject* pArrow = BuildArrow("fading_time = 4, callback = 'OnArrowDone', visible = false, fading = true");
  ASSERT_NE(pArrow, nullptr);
  ASSERT_EQ(pArrow->Update(16.f), 0);
  EXPECT_EQ(pArrow->GetImage()->GetAlpha(), 0.f);
  // The flag stays set because the end of a fade, which clears it and runs the callback, is not
  // reached while the object is hidden.
  EXPECT_TRUE(pArrow->IsFading());
  EXPECT_EQ(CallbackRuns(), 0);
}

TEST_F(FadingObjectTest, AFadeUnderWaySavedAndRunBackGoesOnWhereItWas) {
  const str sKeys = "name = 'FO_tuto_arrow', fading_time = 4, callback = 'OnArrowDone', positionX = 10.5";
  MGFadingObjectDesc desc, out;
  MGFadingObject* pArrow = BuildArrow(sKeys, &desc);
  ASSERT_NE(pArrow, nullptr);
  ASSERT_EQ(pArrow->Description(&out), 0);
  EXPECT_EQ(out.m_sTextureFileName, m_sArrow);
  EXPECT_EQ(out.m_iFadingTime, 4);
  EXPECT_FALSE(out.m_bFading);
  EXPECT_EQ(out.m_sCallback, "OnArrowDone");
  EXPECT_EQ(out.m_vPosition, TVec2(10.5f, 0.f));

  // Two of the four frames bring the alpha to 0.5, the value expected in the saved text.
  pArrow->SetFading(true);
  ASSERT_EQ(pArrow->Update(16.f), 0);
  ASSERT_EQ(pArrow->Update(16.f), 0);
  // Starting from 1 proves that the save itself reports success by writing 0.
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pArrow, &result);
  ASSERT_EQ(result, 0);
  // Just the changing state is saved. The image, fading_time and callback come from the level's
  // own table when the object is built again.
  EXPECT_EQ(sSaved,
            "name = \"FO_tuto_arrow\",\npositionX = 10.500000,\npositionY = 0.000000,\nvisible = true,\n"
            "alpha = 0.500000,\nfading = true,\n");

  // The first object has to go before another with the same name is built.
  HX2DObjectManager::UnRegisterObject(pArrow->GetID());
  MGFadingObject* pLoaded = BuildArrow(sKeys);
  ASSERT_NE(pLoaded, nullptr);
  auto saved = Table("{" + sSaved + "}");
  RunSavedLinesBack(pLoaded, saved.get());
  EXPECT_EQ(SaveToText(*pLoaded, &result), sSaved);
  // From 0.5, two steps of a quarter finish the fade. The count is 1 because the first object was
  // removed before its own fade ended.
  ASSERT_EQ(pLoaded->Update(16.f), 0);
  ASSERT_EQ(pLoaded->Update(16.f), 0);
  EXPECT_FALSE(pLoaded->IsVisible());
  EXPECT_EQ(CallbackRuns(), 1);

  // A short write of its own lines is ERROR_FILE_WRITE.
  SaveToText(*pLoaded, &result, 70);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ErrorCount(16), 1);
}

TEST_F(FadingObjectTest, ACallbackThatFailsIsReportedOnceAndTheFadeIsOver) {
  MGFadingObject* pArrow = BuildArrow("fading = true, fading_time = 1, callback = 'NoSuchFunction'");
  ASSERT_NE(pArrow, nullptr);
  EXPECT_EQ(pArrow->Update(16.f), 1);
  EXPECT_NE(ReadLog().find("m_sCallback"), str::npos) << ReadLog();
  EXPECT_FALSE(pArrow->IsVisible());
  EXPECT_FALSE(pArrow->IsFading());
  // The failed callback does not leave the fade pending, so the next frame neither retries it nor
  // returns the error again.
  EXPECT_EQ(pArrow->Update(16.f), 0);
}

TEST_F(FadingObjectTest, WithoutItsPictureAFadingObjectIsReportedAndNotBuilt) {
  // BuildArrow would supply an image, so this test calls Build directly.
  EXPECT_EQ(Build<MGFadingObject>("{ fading_time = 4 }", Class::MG_FADING_OBJECT, &MGFadingObject::LoadFromLua),
            nullptr);
  EXPECT_EQ(ErrorCount(4), 1);
  EXPECT_NE(ReadLog().find("pDesc->m_sTextureFileName != \"\""), str::npos);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_FADING_OBJECT), 0u);
  EXPECT_TRUE(InTree().empty());
}

// A picture that cannot be had is the image's report alone; the arrow is built without it and still fades.
TEST_F(FadingObjectTest, APictureThatCannotBeHadIsReportedOnceAndTheObjectIsBuiltWithoutIt) {
  MGFadingObject* pArrow = BuildArrow("image = 'user:missing_arrow.png', fading = true, fading_time = 1");
  ASSERT_NE(pArrow, nullptr) << ReadLog();
  EXPECT_EQ(ErrorCount(12), 1);
  // No stack line means the image's failure was not passed up as a failure of the object's loader.
  EXPECT_EQ(ReadLog().find("ERROR ( Stack )"), str::npos) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_FADING_OBJECT), 1u);
  EXPECT_EQ(InTree().size(), 1u);
  EXPECT_EQ(pArrow->Update(16.f), 0);
  EXPECT_FALSE(pArrow->IsVisible());
}
