#ifndef TESTS_GAME_WORLD_CREATUREFIXTURE_H
#define TESTS_GAME_WORLD_CREATUREFIXTURE_H

#include <memory>

#include "engine/core/HX2DObjectManager.h"
#include "game/world/MGBee.h"
#include "game/world/MGFirefly.h"
#include "game/world/MGHermitFaery.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGMuse.h"
#include "game/world/MGSage.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/ai/BrainFixture.h"

// The creatures' world: the garden graph of BrainTest (a meadow at map x -400..0, y -300..0, a walled garden at
// x 0..400 beside it, and below them, y 0..300, a pond no zone covers), round speeds, the dog's weights.
class CreatureTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    ASSERT_TRUE(Script()->DoLuaString(
        "bee_flying_speed = 100 hermit_faery_flying_speed = 100 luciole_flying_speed = 50 "
        "labrador_walk_speed = 100 labrador_intention_weight_quest_begun = 3 "
        "labrador_intention_weight_quest_not_begun = 1 "
        "function F_labrador_bark_highlight() return true end function F_labrador_bark_stop() return true end"));
  }

  // A creature built as its constructor builds it, from the table text; null when its Create failed (the
  // creature is then gone).
  template <class TCreature, class TDesc>
  TCreature* Make(const str& sLua) {
    std::unique_ptr<TLuaTable> pTable = Table(sLua);
    TDesc desc;
    if (TCreature::LoadFromLua(pTable.get(), &desc) != 0) return nullptr;
    auto pCreature = std::make_unique<TCreature>();
    if (pCreature->Create(&desc) != 0) return nullptr;
    return pCreature.release();
  }
  MGBee* MakeBee(const str& sLua) { return Make<MGBee, MGBeeDesc>(sLua); }
  MGHermitFaery* MakeHermitFaery(const str& sLua) { return Make<MGHermitFaery, MGHermitFaeryDesc>(sLua); }
  MGFirefly* MakeFirefly(const str& sLua) { return Make<MGFirefly, MGFireflyDesc>(sLua); }
  MGMuse* MakeMuse(const str& sLua) { return Make<MGMuse, MGMuseDesc>(sLua); }
  MGSage* MakeSage(const str& sLua) { return Make<MGSage, MGSageDesc>(sLua); }
  MGLabrador* MakeLabrador(const str& sLua) { return Make<MGLabrador, MGLabradorDesc>(sLua); }

  str Save(HX2DObject& object) {
    ErrorCodeID result = 1;
    str sText = SaveToText(object, &result);
    EXPECT_EQ(result, 0);
    return sText;
  }
};

#endif // TESTS_GAME_WORLD_CREATUREFIXTURE_H
