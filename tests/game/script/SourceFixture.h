#ifndef TESTS_GAME_SCRIPT_SOURCEFIXTURE_H
#define TESTS_GAME_SCRIPT_SOURCEFIXTURE_H

#include <memory>

#include "engine/fx/HX2DFxManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGTuning.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindSources.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGIllimitedSource.h"
#include "game/world/MGRegenerableSource.h"
#include "sdk/storage/TXmlNode.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/CharacterFixture.h"

// A village to work in: the villagers' world, a walkable meadow over the map square (-300, -200)..(300, 200), the
// effect manager for the collectibles' sparkle, three small pictures (BUSH_EMPTY, BUSH_HALF, BUSH_FULL) and the
// globals of the sources and collectibles bound in the script, with every tuning factor at 1.
class SourceTest : public WithTheGame<CharacterTest> {
 protected:
  void SetUp() override {
    WithTheGame<CharacterTest>::SetUp();
    // The game's world made the graph (and takes it down with it): the meadow goes into that one.
    m_pGraph = MGGraph::GetInstance();
    ASSERT_NE(m_pGraph, nullptr);
    TXmlNode doc;
    // Tile (0, 0) in graph coordinates: the map point (x, y) is the graph point (x + 400, y + 300).
    ASSERT_TRUE(TXmlNode::ParseString(
        "<root><graph><sommet id=\"1\">"
        "<edge firstPointX=\"100\" firstPointY=\"100\" secondPointX=\"700\" secondPointY=\"100\"/>"
        "<edge firstPointX=\"700\" firstPointY=\"100\" secondPointX=\"700\" secondPointY=\"500\"/>"
        "<edge firstPointX=\"700\" firstPointY=\"500\" secondPointX=\"100\" secondPointY=\"500\"/>"
        "<edge firstPointX=\"100\" firstPointY=\"500\" secondPointX=\"100\" secondPointY=\"100\"/>"
        "</sommet></graph></root>",
        doc));
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    ASSERT_EQ(m_pGraph->AddPaths(&graph, TPoint(0, 0)), 0);
    m_pGraph->RegisterZonesInGrid(TPoint(0, 0));
    ASSERT_TRUE(m_pGraph->IsPositionInThePath(TVec2(0.f, 0.f)));
    if (!HX2DFxManager::IsCreated()) {
      HX2DFxManager::CreateInstance();
      m_bOwnsFx = true;
    }
    ASSERT_EQ(MGRegisterDecorGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSourceGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSourceRecordGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSourceFunctionGlobals(Script()->GetState()), 0);
    ASSERT_TRUE(Script()->DoLuaString("BUSH_EMPTY = '" + WritePicture("bush0", 40, 30) + "'; BUSH_HALF = '" +
                                      WritePicture("bush1", 48, 36) + "'; BUSH_FULL = '" +
                                      WritePicture("bush2", 56, 40) + "'"));
    MGTuning* pTuning = MGTuning::Get();
    for (float MGTuningData::*pfFactor :
         {&MGTuningData::m_fGatherFactor, &MGTuningData::m_fGatherFactorEvent, &MGTuningData::m_fGatherFactorCollec,
          &MGTuningData::m_fWorkFactor, &MGTuningData::m_fSourceRegenerationFactor})
      pTuning->*pfFactor = 1.f;
  }

  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    if (m_bOwnsFx) HX2DFxManager::DestroyInstance();
    WithTheGame<CharacterTest>::TearDown();
  }

  // Runs a level script; it always runs to its end, whatever its constructors do.
  void RunLevel(const str& sLua) { ASSERT_TRUE(Script()->DoLuaString(sLua)) << m_sScriptErrors; }

  template <class T = MGSource>
  static T* FindSource(const str& sName) {
    return dynamic_cast<T*>(HX2DObjectManager::GetObjectByName(sName));
  }

  MGGraph* m_pGraph = nullptr;
  bool m_bOwnsFx = false;
};

#endif // TESTS_GAME_SCRIPT_SOURCEFIXTURE_H
