#include "sdk/core/SpareListNodes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <memory>
#include <vector>

namespace {

// The list's entries in order.
std::vector<int> Values(const std::list<int>& l) { return std::vector<int>(l.begin(), l.end()); }

} // namespace

// A node taken out serves the next insertion, wherever it goes, and holds what was inserted there.
TEST(SpareListNodesTest, ARetiredNodeServesTheNextInsertion) {
  lw::SpareListNodes<int> spare(4);
  std::list<int> lFrom = {1, 2, 3};
  std::list<int> lInto = {10, 30};
  const int* pRetiredValue = &*std::next(lFrom.begin());
  auto itAfter = spare.Retire(lFrom, std::next(lFrom.begin()));
  EXPECT_EQ(*itAfter, 3);
  EXPECT_EQ(Values(lFrom), (std::vector<int>{1, 3}));
  EXPECT_EQ(spare.GetKeptCount(), 1u);

  auto itNew = spare.Insert(lInto, std::next(lInto.begin()), 20);
  EXPECT_EQ(&*itNew, pRetiredValue) << "a new node was made while one was kept";
  EXPECT_EQ(Values(lInto), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(spare.GetKeptCount(), 0u);
  // Without a kept node it inserts as insert does.
  auto itEnd = spare.Insert(lInto, lInto.end(), 40);
  EXPECT_EQ(*itEnd, 40);
  EXPECT_EQ(Values(lInto), (std::vector<int>{10, 20, 30, 40}));
}

// A kept node lets its value go at once: an object held by a shared pointer is freed when its entry leaves, not when
// the node serves again.
TEST(SpareListNodesTest, AKeptNodeHoldsNothingAlive) {
  lw::SpareListNodes<std::shared_ptr<int>> spare(4);
  std::list<std::shared_ptr<int>> l;
  auto p = std::make_shared<int>(7);
  std::weak_ptr<int> watch = p;
  spare.Insert(l, l.end(), p);
  p.reset();
  spare.Retire(l, l.begin());
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(watch.expired());
}

// No more nodes are kept than the count given; the others are freed as erase frees them.
TEST(SpareListNodesTest, NoMoreNodesAreKeptThanAsked) {
  lw::SpareListNodes<int> spare(2);
  std::list<int> l = {1, 2, 3, 4, 5};
  auto it = l.begin();
  while (it != l.end()) it = spare.Retire(l, it);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(spare.GetKeptCount(), 2u);
}
