/*
 * Builds tile XML from small string helpers and feeds it to a graph through a gtest fixture. The
 * Xml functions nest: a rectangle is a zone, and a zone is a run of lines. Their output is joined
 * into a body that LoadTile wraps and LoadDocument parses and hands to AddPaths, whose error code
 * goes back to the test.
 */
#ifndef TESTS_GAME_AI_GRAPHTESTSUPPORT_H
#define TESTS_GAME_AI_GRAPHTESTSUPPORT_H

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/HX2DErrorCodeManager.h"
#include "game/ai/graph/MGGraph.h"
#include "sdk/storage/TXmlNode.h"
#include "support/EngineFixture.h"

// Pieces of a tile's "graph" element, in tile-local coordinates.
inline str XmlLine(const char* tag, TVec2 a, TVec2 b, const str& extra = "") {
  // The extra text lands directly before firstPointX, so it must end with its own space, as in
  // linkedArea="5" followed by a blank.
  return lw::Format("<%s %sfirstPointX=\"%g\" firstPointY=\"%g\" secondPointX=\"%g\" secondPointY=\"%g\"/>", tag,
                    extra.c_str(), a.x, a.y, b.x, b.y);
}
inline str XmlZone(int id, const std::vector<TVec2>& corners) {
  str s = lw::Format("<sommet id=\"%d\">", id);
  // The modulo closes the outline: with four corners, the last edge runs from corner 3 back to
  // corner 0.
  for (size_t i = 0; i < corners.size(); ++i) s += XmlLine("edge", corners[i], corners[(i + 1) % corners.size()]);
  return s + "</sommet>";
}
inline str XmlRect(int id, float left, float top, float right, float bottom) {
  return XmlZone(id, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}
inline str XmlBorder(int first, int second) {
  return lw::Format("<border firstArea=\"%d\" secondArea=\"%d\"/>", first, second);
}
inline str XmlOutBorder(int id, TVec2 a, TVec2 b) {
  return XmlLine("outborder", a, b, lw::Format("linkedArea=\"%d\" ", id));
}

// A fresh graph per test, inside a run whose reports go to the test's log.
class GraphTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_pGraph = MGGraph::CreateInstance();
  }
  void TearDown() override {
    MGGraph::DestroyInstance();
    EngineTest::TearDown();
  }

  ErrorCodeID LoadTile(const str& sGraphBody, TPoint tile) { return LoadDocument("<root><graph>" + sGraphBody + "</graph></root>", tile); }
  ErrorCodeID LoadDocument(const str& sXml, TPoint tile) {
    TXmlNode doc;
    // A parse failure is recorded but does not stop the load.
    EXPECT_TRUE(TXmlNode::ParseString(sXml, doc));
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    return m_pGraph->AddPaths(&graph, tile);
  }
  bool ErrorReported() { return HX2DErrorCodeManager::GetInstance()->IsErrorReported(); }

  MGGraph* m_pGraph = nullptr;
};

#endif // TESTS_GAME_AI_GRAPHTESTSUPPORT_H
