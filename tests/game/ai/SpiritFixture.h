#ifndef TESTS_GAME_AI_SPIRITFIXTURE_H
#define TESTS_GAME_AI_SPIRITFIXTURE_H

#include <memory>

#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGame.h"
#include "game/core/MGZone.h"
#include "game/world/MGSpirit.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"
#include "tests/game/world/CharacterFixture.h"

// Round numbers for the spirits: a 100-unit line every time and a turn sense that flips every second line; the
// drain is 10 moral per second at 50 units or nearer, nothing from 250 on, on a straight curve (curvature 0).
inline const char* const kSpiritConfig = R"(
  -- What a villager's music against a spirit calls (the sample's villager_life.lua has the real ones).
  function F_play_music_begin() return true end
  function F_play_music_stop() return true end
  function PlayMusicSound() return true end
  spirit_settings = {
    speed = 100, speed_when_pushed_by_musician = 40, alpha_animation_period = 2, alpha_low_limit = 0.2,
    distance_straight_line_low = 100, distance_straight_line_high = 100,
    nb_straight_line_before_turn_low = 2, nb_straight_line_before_turn_high = 2,
    attack_min_distance = 50, attack_max_distance = 250, moral_decrease_max_speed = 10,
    moral_decrease_courbure_factor = 0, moral_decrease_time_to_time_factor = 0.5,
  }
  sound_escape = "escape.ogg"
)";

inline str SpiritTestEdge(int x0, int y0, int x1, int y1) {
  return lw::Format("<edge firstPointX=\"%d\" firstPointY=\"%d\" secondPointX=\"%d\" secondPointY=\"%d\"/>", x0, y0,
                    x1, y1);
}
// The edges of a tile's one open field.
inline str SpiritTestEdges() {
  return SpiritTestEdge(0, 0, 799, 0) + SpiritTestEdge(799, 0, 799, 599) + SpiritTestEdge(799, 599, 0, 599) +
         SpiritTestEdge(0, 599, 0, 0);
}

// A game with villagers, an open field for a walkable area (map x -400..400, y -300..300: one tile, one zone), the
// spirits' settings, and the game's fear factors at 1.
class SpiritTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString(kSpiritConfig));
    MGGame* pGame = MGGame::GetInstance();
    pGame->SetSpiritFearFactor(1.0);
    pGame->SetSpiritFearFactorEvent(1.0);
    pGame->SetMusicianResistanceFactor(1.0);
    const str sXml = "<root><graph><sommet id=\"1\">" + SpiritTestEdges() + "</sommet></graph></root>";
    TXmlNode doc;
    ASSERT_TRUE(TXmlNode::ParseString(sXml, doc));
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    ASSERT_EQ(MGGraph::GetInstance()->AddPaths(&graph, TPoint(0, 0)), 0) << ReadLog();
  }

  // How many times the error log holds the text.
  int LogCount(const str& sText) {
    const str sLog = ReadLog();
    int n = 0;
    for (size_t pos = sLog.find(sText); pos != str::npos; pos = sLog.find(sText, pos + 1)) ++n;
    return n;
  }

  MGZone* MakeZone(const str& sName, int x1, int y1, int x2, int y2) {
    auto pTable = Table(lw::Format("{ name = \"%s\", position1x = %d, position1y = %d, position2x = %d, "
                                   "position2y = %d }",
                                   sName.c_str(), x1, y1, x2, y2));
    MGZoneDesc desc;
    EXPECT_EQ(MGZone::LoadFromLua(pTable.get(), &desc), 0);
    auto* pZone = new MGZone();
    EXPECT_EQ(pZone->Create(&desc), 0);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pZone), 0);
    return pZone;
  }

  // The spirit built and created from a table of the keys sKeys, as a saved game's Spirit{...} describes it, and
  // linked as the level's end links it; null (with nothing of it left) when its Create failed.
  MGSpirit* MakeSpirit(const str& sKeys) {
    auto pTable = Table("{ " + sKeys + " }");
    MGSpiritDesc desc;
    EXPECT_EQ(MGSpirit::LoadFromLua(pTable.get(), &desc), 0);
    auto* pSpirit = new MGSpirit();
    if (pSpirit->Create(&desc) != 0) {
      if (HX2DObjectManager::GetObjectByID(pSpirit->GetID()) == pSpirit) HX2DObjectManager::UnRegisterObject(pSpirit->GetID());
      else delete pSpirit;
      return nullptr;
    }
    EXPECT_EQ(pSpirit->GetBrain()->PostCreate(), 0) << ReadLog();
    return pSpirit;
  }
  MGSpirit* MakeSpiritAt(float x, float y, const str& sZone = "Z_field", const str& sMore = "") {
    return MakeSpirit(lw::Format("name = \"Ghost\", positionX = %g, positionY = %g, zone = \"%s\"%s", x, y,
                                 sZone.c_str(), sMore.c_str()));
  }

  // A pixie (music level iMusic) at the point.
  MGPixies* MakePixie(const str& sName, float x, float y, float fMoral = 80.f, int iMusic = 1) {
    return MakeVillager<MGPixies, MGPixiesDesc>(
        lw::Format("{ positionX = %g, positionY = %g, moral = %g, %s }", x, y, fMoral,
                   AllLevels(0, 0, 0, iMusic).c_str()),
        sName);
  }
};

#endif // TESTS_GAME_AI_SPIRITFIXTURE_H
