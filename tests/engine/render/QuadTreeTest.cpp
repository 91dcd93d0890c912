#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/engine/render/RenderFixture.h"

namespace {

typedef HX2DRenderableObject::QuadTree QuadTree;

class QuadTreeTest : public RenderTest {
 protected:
  TestRenderable* Box(ObjectID id, const TRect& r) {
    m_vBoxes.push_back(std::make_unique<TestRenderable>("box", id));
    m_vBoxes.back()->SetFixedRect(r);
    return m_vBoxes.back().get();
  }
  static int NodeCount(const QuadTree& node) {
    int n = 1;
    for (int i = 0; i < 4; ++i)
      if (node.GetChild(i)) n += NodeCount(*node.GetChild(i));
    return n;
  }
  static int DepthOf(const QuadTree* node) {
    int d = 0;
    for (; node && node->GetParent(); node = node->GetParent()) ++d;
    return d;
  }

  std::vector<std::unique_ptr<TestRenderable>> m_vBoxes;
};

} // namespace

TEST_F(QuadTreeTest, QuadrantsSplitTheRectangleAsTheSplitRuleSays) {
  QuadTree tree(1, TPoint(-5, -5), TPoint(4, 4));
  // Centre (0, 0) by truncation; halves by truncation toward zero.
  EXPECT_EQ(tree.GetQuadrant(0), TRect(-5, -5, 0, 0));
  EXPECT_EQ(tree.GetQuadrant(1), TRect(-1, -5, 4, 0));
  EXPECT_EQ(tree.GetQuadrant(2), TRect(-5, -1, 0, 4));
  EXPECT_EQ(tree.GetQuadrant(3), TRect(0, 0, 4, 4));
}

TEST_F(QuadTreeTest, ObjectsGoToTheSmallestNodeThatHoldsThemWhole) {
  struct Case {
    const char* name;
    int depth;
    TRect rect;
    int expectedDepth;  // of the node that stores it; -1: not stored
  };
  const Case cases[] = {
      {"straddles the centre", 4, TRect(-10, -10, 10, 10), 0},
      {"depth 0 never splits", 0, TRect(10, 10, 20, 20), 0},
      {"small in a corner", 2, TRect(10, 10, 20, 20), 2},
      {"right edge on the quadrant's right edge", 2, TRect(100, 10, 256, 20), 1},
      {"bottom-right corner on the root's edge", 2, TRect(10, 10, 512, 20), -1},
      {"outside", 3, TRect(600, 0, 610, 10), -1},
  };
  for (const Case& c : cases) {
    QuadTree tree(c.depth, TPoint(-512, -512), TPoint(512, 512));
    TestRenderable* box = Box(0x0900, c.rect);
    bool stored = tree.Insert(box);
    EXPECT_EQ(stored, c.expectedDepth >= 0) << c.name;
    if (!stored) {
      EXPECT_EQ(box->GetQuadTreeNode(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(box->GetQuadTreeNode(), nullptr) << c.name;
    EXPECT_EQ(DepthOf(box->GetQuadTreeNode()), c.expectedDepth) << c.name;
    EXPECT_EQ(box->GetQuadTreeNode()->GetObjects().count(0x0900), 1u) << c.name;
    // Only the nodes on its path were made.
    EXPECT_EQ(NodeCount(tree), c.expectedDepth + 1) << c.name;
    m_vBoxes.clear();
  }
}

TEST_F(QuadTreeTest, NodesAreMadeOnceAndQueriesIncludeTouchingEdges) {
  QuadTree tree(2, TPoint(-512, -512), TPoint(512, 512));
  ASSERT_TRUE(tree.Insert(Box(0x0903, TRect(10, 10, 20, 20))));
  ASSERT_TRUE(tree.Insert(Box(0x0901, TRect(30, 30, 40, 40))));
  ASSERT_TRUE(tree.Insert(Box(0x0902, TRect(-300, -300, -290, -290))));
  ASSERT_TRUE(tree.Insert(Box(0x0904, TRect(-1, -1, 1, 1))));  // at the root
  EXPECT_EQ(NodeCount(tree), 5);

  struct Case {
    const char* name;
    TRect query;
    std::vector<ObjectID> ids;
  };
  const Case cases[] = {
      {"whole world", TRect(-512, -512, 512, 512), {0x0901, 0x0902, 0x0903, 0x0904}},
      {"top-left quarter only", TRect(-400, -400, -200, -200), {0x0902, 0x0904}},
      // The bottom-right quarter starts at (0, 0): a query whose right and bottom edges are 0 still meets it.
      {"touching the bottom-right quarter's edge", TRect(-100, -100, 0, 0), {0x0901, 0x0903, 0x0904}},
      {"outside the root", TRect(600, 600, 700, 700), {}},
  };
  for (const Case& c : cases) {
    QuadTree::ObjectMap found;
    tree.Query(c.query, found);
    std::vector<ObjectID> ids;
    for (auto& entry : found) ids.push_back(entry.first);
    EXPECT_EQ(ids, c.ids) << c.name;
  }
}

TEST_F(QuadTreeTest, RemovalAndReinsertionKeepTheTreeSound) {
  QuadTree tree(3, TPoint(-512, -512), TPoint(512, 512));
  TestRenderable* box = Box(0x0900, TRect(10, 10, 20, 20));
  ASSERT_TRUE(tree.Insert(box));
  QuadTree* pNode = box->GetQuadTreeNode();

  // Removing from a node that does not hold it: ERROR_KEY_MISSING, nothing changes.
  EXPECT_FALSE(tree.Remove(box));
  EXPECT_EQ(ErrorCount(8), 1);
  EXPECT_EQ(box->GetQuadTreeNode(), pNode);

  // A move climbs as far as needed, then goes down again.
  box->SetFixedRect(TRect(-300, 200, -290, 210));
  ASSERT_TRUE(pNode->Remove(box));
  EXPECT_EQ(box->GetQuadTreeNode(), nullptr);
  pNode->Reinsert(box);
  ASSERT_NE(box->GetQuadTreeNode(), nullptr);
  EXPECT_EQ(DepthOf(box->GetQuadTreeNode()), 3);
  EXPECT_NE(box->GetQuadTreeNode(), pNode);

  // Moved out of the root: no node to go to. The object is simply no longer indexed.
  pNode = box->GetQuadTreeNode();
  box->SetFixedRect(TRect(2000, 0, 2010, 10));
  ASSERT_TRUE(pNode->Remove(box));
  pNode->Reinsert(box);
  EXPECT_EQ(box->GetQuadTreeNode(), nullptr);
  QuadTree::ObjectMap found;
  tree.Query(TRect(-5000, -5000, 5000, 5000), found);
  EXPECT_TRUE(found.empty());
  EXPECT_NE(ReadLog().find("left the quadtree"), str::npos);
}

TEST_F(QuadTreeTest, ATreeThatGoesFirstLeavesNoLinkBehind) {
  TestRenderable* box = Box(0x0900, TRect(10, 10, 20, 20));
  {
    QuadTree tree(3, TPoint(-512, -512), TPoint(512, 512));
    ASSERT_TRUE(tree.Insert(box));
  }
  EXPECT_EQ(box->GetQuadTreeNode(), nullptr);
}

TEST_F(QuadTreeTest, AnObjectIsHeldByOneNodeAtMostWhateverItsId) {
  QuadTree tree(3, TPoint(-512, -512), TPoint(512, 512));
  // Inserted again after its rectangle changed behind the tree's back: the first node lets it go, so that its
  // destruction leaves nothing behind.
  TestRenderable* moved = Box(0x0900, TRect(10, 10, 20, 20));
  ASSERT_TRUE(tree.Insert(moved));
  QuadTree* pFirstNode = moved->GetQuadTreeNode();
  moved->SetFixedRect(TRect(-300, -300, -290, -290));
  ASSERT_TRUE(tree.Insert(moved));
  EXPECT_NE(moved->GetQuadTreeNode(), pFirstNode);
  EXPECT_EQ(pFirstNode->GetObjects().count(0x0900), 0u);
  EXPECT_EQ(ErrorCount(13), 0);
  m_vBoxes.clear();
  QuadTree::ObjectMap found;
  tree.Query(TRect(-512, -512, 512, 512), found);
  EXPECT_TRUE(found.empty());

  // A second object under an id already stored there is refused and never linked; neither taking it out nor
  // destroying it touches the first one.
  TestRenderable* first = Box(0x0901, TRect(10, 10, 20, 20));
  TestRenderable* twin = Box(0x0901, TRect(10, 10, 20, 20));
  ASSERT_TRUE(tree.Insert(first));
  EXPECT_FALSE(tree.Insert(twin));
  EXPECT_EQ(twin->GetQuadTreeNode(), nullptr);
  EXPECT_FALSE(first->GetQuadTreeNode()->Remove(twin));
  EXPECT_EQ(ErrorCount(8), 1);
  m_vBoxes.pop_back();
  found.clear();
  tree.Query(TRect(-512, -512, 512, 512), found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->second, first);
  EXPECT_EQ(first->GetQuadTreeNode()->GetObjects().count(0x0901), 1u);
}

// A tree grown to every leaf, small enough to take its nodes' room up front or too deep for it: each object in its
// leaf, and the whole tree gone without a link left behind in any object.
TEST_F(QuadTreeTest, ATreeGrownToEveryLeafHoldsAndForgetsItsObjects) {
  for (int depth : {0, 1, 5, 6}) {
    auto tree = std::make_unique<QuadTree>(depth, TPoint(-1024, -1024), TPoint(1024, 1024));
    const int cells = 1 << depth;
    const int side = 2048 / cells;
    std::vector<TestRenderable*> boxes;
    for (int i = 0; i < cells; ++i) {
      for (int j = 0; j < cells; ++j) {
        const int left = -1024 + i * side + side / 4, top = -1024 + j * side + side / 4;
        boxes.push_back(Box(static_cast<ObjectID>(boxes.size() + 1), TRect(left, top, left + side / 4, top + side / 4)));
        ASSERT_TRUE(tree->Insert(boxes.back())) << depth;
      }
    }
    int expectedNodes = 0;
    for (int level = 0, count = 1; level <= depth; ++level, count *= 4) expectedNodes += count;
    EXPECT_EQ(NodeCount(*tree), expectedNodes) << depth;
    for (TestRenderable* box : boxes) ASSERT_EQ(DepthOf(box->GetQuadTreeNode()), depth) << depth;

    // One walks to the opposite corner: its old leaf lets it go, the new one holds it.
    TestRenderable* walker = boxes.front();
    walker->SetFixedRect(TRect(1000, 1000, 1004, 1004));
    tree->Reinsert(walker);
    EXPECT_EQ(DepthOf(walker->GetQuadTreeNode()), depth);
    QuadTree::ObjectMap found;
    tree->Query(TRect(996, 996, 1010, 1010), found);
    EXPECT_EQ(found.count(walker->GetID()), 1u) << depth;

    tree.reset();
    for (TestRenderable* box : boxes) EXPECT_EQ(box->GetQuadTreeNode(), nullptr) << depth;
    m_vBoxes.clear();
  }
}

// What the frame's query lists stays what the nodes hold, node by node and in id order within a node, through
// insertions, walks from node to node (out of the root and back), removals, a refused twin and objects destroyed
// while stored: every query of a step is checked against the nodes' own maps.
TEST_F(QuadTreeTest, TheQueryListsWhatTheNodesHoldThroughEveryChange) {
  QuadTree tree(3, TPoint(-512, -512), TPoint(512, 512));
  auto fromNodes = [](const QuadTree& root, const TRect& rect) {
    std::vector<HX2DRenderableObject*> v;
    std::function<void(const QuadTree&)> walk = [&](const QuadTree& node) {
      const TRect& r = node.GetRect();
      if (rect.right < r.left || rect.bottom < r.top || r.right < rect.left || r.bottom < rect.top) return;
      for (const auto& entry : node.GetObjects()) v.push_back(entry.second);
      for (int i = 0; i < 4; ++i)
        if (node.GetChild(i)) walk(*node.GetChild(i));
    };
    walk(root);
    return v;
  };
  const TRect views[] = {TRect(-512, -512, 512, 512), TRect(0, 0, 100, 100), TRect(-300, 50, -10, 400)};
  auto check = [&](const char* sWhat) {
    for (const TRect& view : views) {
      std::vector<HX2DRenderableObject*> v = {nullptr};  // a query appends
      tree.Query(view, v);
      v.erase(v.begin());
      EXPECT_EQ(v, fromNodes(tree, view)) << sWhat;
    }
  };
  std::vector<TestRenderable*> boxes;
  // Ids out of order, so that a node's list has to keep them sorted.
  for (int i = 0; i < 24; ++i) {
    const int x = -480 + (i * 97) % 900, y = -480 + (i * 53) % 900;
    boxes.push_back(Box(static_cast<ObjectID>(0x0900 + (i * 7) % 24), TRect(x, y, x + 8 + i % 3 * 60, y + 10)));
    ASSERT_TRUE(tree.Insert(boxes.back()));
  }
  check("inserted");
  uint32_t uSeed = 12345;
  for (int step = 0; step < 300; ++step) {
    uSeed = uSeed * 1103515245u + 12345u;
    TestRenderable* box = boxes[(uSeed >> 8) % boxes.size()];
    const int x = static_cast<int>((uSeed >> 4) % 1100) - 560, y = static_cast<int>((uSeed >> 14) % 1100) - 560;
    box->SetFixedRect(TRect(x, y, x + 4 + static_cast<int>(uSeed % 200), y + 6));
    tree.Reinsert(box);
    check("walked");
  }
  // Out of the tree by hand, back in, and a twin under a taken id refused.
  for (TestRenderable* box : {boxes[3], boxes[10]}) {
    if (QuadTree* pNode = box->GetQuadTreeNode()) {
      EXPECT_TRUE(pNode->Remove(box));
    }
  }
  check("removed");
  boxes[3]->SetFixedRect(TRect(20, 20, 30, 30));
  ASSERT_TRUE(tree.Insert(boxes[3]));
  TestRenderable* twin = Box(boxes[3]->GetID(), TRect(20, 20, 30, 30));
  EXPECT_FALSE(tree.Insert(twin));
  check("a twin refused");
  // Destroyed while stored: the boxes go with the list (the twin last).
  for (size_t i = 0; i < m_vBoxes.size(); i += 2) m_vBoxes[i].reset();
  check("half destroyed");
  m_vBoxes.clear();
  check("all destroyed");
}
