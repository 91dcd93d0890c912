// The spirits' constructors: a fresh spirit placed in its zone, a saved one rebuilt, the actions written inside its
// table, and the functions that switch the spirits' minds off and on.
#include <gtest/gtest.h>

#include "game/script/MGBindActions.h"
#include "game/script/MGBindSpirits.h"
#include "game/world/MGAnimal.h"
#include "tests/game/ai/SpiritFixture.h"

class BindSpiritsTest : public SpiritTest {
 protected:
  void SetUp() override {
    SpiritTest::SetUp();
    ASSERT_EQ(MGRegisterSpiritGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  }
  // The spirit a Spirit{...} call builds; null when none was built.
  MGSpirit* Construct(const str& sKeys) {
    const size_t uBefore = HX2DObjectManager::GetObjectCount(Class::MG_PNJ);
    EXPECT_TRUE(Script()->DoLuaString("Spirit{ " + sKeys + " }")) << m_sScriptErrors;
    if (HX2DObjectManager::GetObjectCount(Class::MG_PNJ) == uBefore) return nullptr;
    MGSpirit* pSpirit = nullptr;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_PNJ))
      if (auto* p = dynamic_cast<MGSpirit*>(entry.second)) pSpirit = p;
    return pSpirit;
  }
};

TEST_F(BindSpiritsTest, ADefaultSpiritStartsInTheMiddleFifthOfItsZoneWithItsPetToItsRight) {
  MakeZone("Z_wide", -300, -200, 200, 300);  // 500 x 500: x from -100 to 0, y from 0 to 100
  for (int i = 0; i < 20; ++i) {
    MGSpirit* pSpirit = Construct("default = true, zone = \"Z_wide\"");
    ASSERT_NE(pSpirit, nullptr) << ReadLog();
    const TVec2 v = pSpirit->GetPosition();
    EXPECT_TRUE(v.x >= -100 && v.x <= 0 && v.y >= 0 && v.y <= 100) << v.x << ", " << v.y;
    EXPECT_EQ(pSpirit->GetAnimal()->GetPosition().x, v.x + 50);
    EXPECT_EQ(pSpirit->GetAnimal()->GetPosition().y, v.y);
    HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
  }
  EXPECT_EQ(Construct("default = true, zone = \"Z_nowhere\""), nullptr);
  EXPECT_EQ(ErrorCount(19), 1) << ReadLog();
}

TEST_F(BindSpiritsTest, AnAttackMustChaseAVillager) {
  MakeZone("Z_field", -400, -300, 400, 300);
  MGPixies* pLark = MakePixie("Lark", 0, 0);
  ASSERT_NE(pLark, nullptr);
  ASSERT_TRUE(Script()->DoLuaString("Spirit{ name = \"Ghost\", zone = \"Z_field\", "
                                    "Attack{ followed_object = \"Lark\", state = 1 } }"))
      << m_sScriptErrors;
  ASSERT_TRUE(Script()->DoLuaString("Spirit{ name = \"Wraith\", zone = \"Z_field\", "
                                    "Attack{ followed_object = \"Z_field\", state = 1 } }"))
      << m_sScriptErrors;
  const int iBefore = ErrorCount(8);
  EXPECT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 1);
  EXPECT_EQ(ErrorCount(8), iBefore + 1) << ReadLog();
  EXPECT_EQ(LogCount("\"pAttackedObject\""), 1) << ReadLog();
}
