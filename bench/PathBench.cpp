// Path queries on generated maps of 5 x 4 tiles (about 200, 500 and 1300 zones): the graph's own
// search against the same queries answered through Boost's A* on the same zone graph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <vector>

// GCC 12 warns inside Boost's edge iterators (an optional it cannot see through); not our code.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include "game/ai/graph/MGGraph.h"
#include "game/ai/graph/MGGraphLattice.h"
#include "sdk/storage/TXmlNode.h"

namespace {

const int kPairs = 10000;

struct MapSize {
  int iCellsX, iCellsY;
};
// Cells per tile; a tenth of the cells are left out as obstacles.
const MapSize kSizes[] = {{4, 3}, {6, 5}, {9, 8}};

MGGraphLatticeOptions OptionsFor(int iSize) {
  MGGraphLatticeOptions o;
  o.firstTile = TPoint(-2, 0);
  o.iTileColumns = 5;
  o.iTileRows = 4;
  o.iCellsX = kSizes[iSize].iCellsX;
  o.iCellsY = kSizes[iSize].iCellsY;
  o.uSeed = 42;
  return o;
}

std::unique_ptr<MGGraph> BuildGraph(const std::vector<MGGraphLatticeTile>& tiles) {
  std::unique_ptr<MGGraph> pGraph(new MGGraph());
  pGraph->SetSecureDistance(5.f);
  for (const MGGraphLatticeTile& tile : tiles) {
    TXmlNode doc;
    TXmlNode::ParseString(tile.sXml, doc);
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    pGraph->AddPaths(&graph, tile.tile);
  }
  return pGraph;
}

struct PathMap {
  std::unique_ptr<MGGraph> pGraph;
  std::vector<std::pair<TVec2, TVec2>> vPairs;  // walkable map points
};

// Built once per size and kept: the benchmarks only query it.
const PathMap& GetMap(int iSize) {
  static std::map<int, PathMap> s_maps;
  std::map<int, PathMap>::iterator it = s_maps.find(iSize);
  if (it != s_maps.end()) return it->second;
  PathMap& m = s_maps[iSize];
  m.pGraph = BuildGraph(BuildGraphLattice(OptionsFor(iSize)));
  std::mt19937 rng(1234);
  const size_t n = m.pGraph->GetZoneCount();
  auto pointIn = [&rng](const HX2DZone& zone) {
    const HX2DLine& corner = zone.m_lLines[rng() % zone.m_lLines.size()];
    const float r = static_cast<float>(rng() % 900) / 1000.f;
    return MGGraph::ConvertToMapPosition(zone.m_Waypoint + (corner.m_vStart - zone.m_Waypoint) * r);
  };
  for (int i = 0; i < kPairs; ++i) {
    const TVec2 from = pointIn(*m.pGraph->GetZoneByOrder(rng() % n));
    const TVec2 to = pointIn(*m.pGraph->GetZoneByOrder(rng() % n));
    m.vPairs.emplace_back(from, to);
  }
  return m;
}

// ---- The same query through Boost: the zone graph as an adjacency list, A* with the same squared
// costs and heuristic, stopped at the goal, then the same passage points. Like our graph, it builds its
// search state once (colours, costs, distances, parents, the heap and its index) and between queries resets
// only the zones the last one reached.

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, float>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::vertex_descriptor BoostVertex;
typedef boost::property_map<BoostGraph, boost::vertex_index_t>::const_type BoostIndexMap;
template <class T>
using BoostVertexMap = boost::iterator_property_map<T*, BoostIndexMap>;
typedef BoostVertexMap<float> BoostFloatMap;
typedef boost::d_ary_heap_indirect<BoostVertex, 4, BoostVertexMap<size_t>, BoostFloatMap, std::less<float>>
    BoostQueue;

class SquaredDistanceHeuristic : public boost::astar_heuristic<BoostGraph, float> {
public:
  SquaredDistanceHeuristic(const std::vector<TVec2>* pWaypoints, TVec2 vGoal) : m_pWaypoints(pWaypoints), m_vGoal(vGoal) {}
  float operator()(BoostVertex v) const { return ((*m_pWaypoints)[v] - m_vGoal).LengthSquared(); }

private:
  const std::vector<TVec2>* m_pWaypoints;
  TVec2 m_vGoal;
};

struct BoostZoneGraph {
  explicit BoostZoneGraph(const MGGraph& zones);
  BoostZoneGraph(const BoostZoneGraph&) = delete;
  BoostZoneGraph& operator=(const BoostZoneGraph&) = delete;
  // Searches from start until the goal is done; false when the goal cannot be reached.
  bool Search(BoostVertex start, BoostVertex goal, const TVec2& vGraphTo);

  template <class T>
  BoostVertexMap<T> Map(std::vector<T>& v) const {
    return BoostVertexMap<T>(v.data(), boost::get(boost::vertex_index, graph));
  }

  BoostGraph graph;
  std::vector<TVec2> vWaypoints;
  std::vector<boost::default_color_type> vColors;
  std::vector<float> vCosts, vDistances;
  std::vector<BoostVertex> vPredecessors;
  std::vector<size_t> vIndexInHeap;
  std::vector<BoostVertex> vReached;  // discovered by the last search, reset by the next
  bool bFound = false;  // the last search reached its goal
  BoostQueue queue;
  const BoostQueue emptyQueue;  // assigned to the queue to empty it and keep its room
};

BoostZoneGraph::BoostZoneGraph(const MGGraph& zones)
    : graph(zones.GetZoneCount()),
      vColors(zones.GetZoneCount(), boost::white_color),
      vCosts(zones.GetZoneCount(), std::numeric_limits<float>::max()),
      vDistances(zones.GetZoneCount(), std::numeric_limits<float>::max()),
      vPredecessors(zones.GetZoneCount()),
      vIndexInHeap(zones.GetZoneCount(), static_cast<size_t>(-1)),
      queue(Map(vCosts), Map(vIndexInHeap)),
      emptyQueue(Map(vCosts), Map(vIndexInHeap)) {
  const size_t n = zones.GetZoneCount();
  for (size_t i = 0; i < n; ++i) {
    const HX2DZone* pZone = zones.GetZoneByOrder(i);
    vWaypoints.push_back(pZone->m_Waypoint);
    vPredecessors[i] = i;
    for (const HX2DZone* pNeighbour : pZone->m_lNeighbours) {
      boost::add_edge(i, static_cast<size_t>(pNeighbour->m_iOrder),
                      (pNeighbour->m_Waypoint - pZone->m_Waypoint).LengthSquared(), graph);
    }
  }
}

// Notes every zone the search reaches, and ends the search once the goal is done by emptying the queue (a
// thrown exception, the usual way out of a Boost search, costs more than a whole short search).
class StopAtGoal : public boost::default_astar_visitor {
public:
  StopAtGoal(BoostVertex goal, BoostZoneGraph* pOwner) : m_Goal(goal), m_pOwner(pOwner) {}
  void discover_vertex(BoostVertex u, const BoostGraph&) const { m_pOwner->vReached.push_back(u); }
  void finish_vertex(BoostVertex u, const BoostGraph&) const {
    if (u == m_Goal) {
      m_pOwner->bFound = true;
      m_pOwner->queue = m_pOwner->emptyQueue;
    }
  }

private:
  BoostVertex m_Goal;
  BoostZoneGraph* m_pOwner;
};

bool BoostZoneGraph::Search(BoostVertex start, BoostVertex goal, const TVec2& vGraphTo) {
  const float fInfinity = std::numeric_limits<float>::max();
  for (BoostVertex v : vReached) {
    vColors[v] = boost::white_color;
    vDistances[v] = fInfinity;
    vCosts[v] = fInfinity;
    vPredecessors[v] = v;
  }
  vReached.clear();
  queue = emptyQueue;
  const SquaredDistanceHeuristic heuristic(&vWaypoints, vGraphTo);
  vDistances[start] = 0.f;
  vCosts[start] = heuristic(start);
  // astar_search_no_init's own body, with the heap and its index kept here instead of made anew.
  typedef boost::detail::astar_bfs_visitor<SquaredDistanceHeuristic, StopAtGoal, BoostQueue,
                                           BoostVertexMap<BoostVertex>, BoostFloatMap, BoostFloatMap,
                                           boost::property_map<BoostGraph, boost::edge_weight_t>::type,
                                           BoostVertexMap<boost::default_color_type>, boost::closed_plus<float>,
                                           std::less<float>>
      SearchVisitor;
  bFound = false;
  SearchVisitor visitor(heuristic, StopAtGoal(goal, this), queue, Map(vPredecessors), Map(vCosts),
                        Map(vDistances), boost::get(boost::edge_weight, graph), Map(vColors),
                        boost::closed_plus<float>(fInfinity), std::less<float>(), 0.f);
  boost::breadth_first_visit(graph, start, queue, visitor, Map(vColors));
  return bFound;
}

bool BoostIsAtteignable(const MGGraph& graph, BoostZoneGraph& b, const TVec2& vFrom, const TVec2& vTo,
                        std::list<TVec2>& lWaypoints) {
  HX2DZone* pStart = nullptr;
  HX2DZone* pGoal = nullptr;
  const MGGraph::PlanStart plan = graph.StartPlanning(vFrom, vTo, lWaypoints, pStart, pGoal);
  if (plan != MGGraph::PLAN_SEARCH) return plan == MGGraph::PLAN_REACHED;
  const BoostVertex start = static_cast<BoostVertex>(pStart->m_iOrder);
  const BoostVertex goal = static_cast<BoostVertex>(pGoal->m_iOrder);
  if (!b.Search(start, goal, MGGraph::ConvertToGraphPosition(vTo))) return false;
  lWaypoints.push_back(vTo);
  for (BoostVertex v = goal; v != start; v = b.vPredecessors[v]) {
    HX2DLine shared;
    graph.GetZoneByOrder(b.vPredecessors[v])->FindCommonLine(*graph.GetZoneByOrder(v), shared);
    lWaypoints.push_front(MGGraph::GetPassagePoint(shared));
  }
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// One pass over the 10,000 pairs with each implementation; per-query times in microseconds.
template <class Query>
double TimeQueries(const PathMap& m, Query query, std::vector<double>& vMicros, int& iSearched) {
  typedef std::chrono::steady_clock Clock;
  std::list<TVec2> lPath;
  iSearched = 0;
  const Clock::time_point start = Clock::now();
  for (const auto& pair : m.vPairs) {
    const Clock::time_point t0 = Clock::now();
    query(pair.first, pair.second, lPath);
    const Clock::time_point t1 = Clock::now();
    vMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (lPath.size() > 1) ++iSearched;
    benchmark::DoNotOptimize(lPath);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PathQueries(benchmark::State& state) {
  const PathMap& m = GetMap(static_cast<int>(state.range(0)));
  const MGGraph& graph = *m.pGraph;
  BoostZoneGraph b(graph);

  std::vector<double> vOurs, vBoost;
  double fOurs = 0.0, fBoost = 0.0, fShared = 0.0;
  int iSearched = 0, iBoostSearched = 0;
  for (auto _ : state) {
    const double fPass = TimeQueries(
        m, [&graph](const TVec2& a, const TVec2& z, std::list<TVec2>& l) { graph.IsAtteignable(a, z, l); }, vOurs,
        iSearched);
    fOurs += fPass;
    fBoost += TimeQueries(
        m,
        [&](const TVec2& a, const TVec2& z, std::list<TVec2>& l) {
          BoostIsAtteignable(graph, b, a, z, l);
        },
        vBoost, iBoostSearched);
    if (iBoostSearched != iSearched) {
      state.SkipWithError("Boost found paths for other queries than ours");
      break;
    }
    // The part both share (zone lookups and the straight-line test), to compare the searches alone.
    std::vector<double> vIgnored;
    int iIgnored = 0;
    fShared += TimeQueries(
        m,
        [&graph](const TVec2& a, const TVec2& z, std::list<TVec2>& l) {
          HX2DZone* pStart = nullptr;
          HX2DZone* pGoal = nullptr;
          graph.StartPlanning(a, z, l, pStart, pGoal);
        },
        vIgnored, iIgnored);
    state.SetIterationTime(fPass);
  }
  const double fQueries = static_cast<double>(state.iterations()) * kPairs;
  state.SetItemsProcessed(static_cast<int64_t>(fQueries));
  state.counters["zones"] = static_cast<double>(graph.GetZoneCount());
  state.counters["searched_%"] = 100.0 * iSearched / kPairs;
  state.counters["qps"] = fQueries / fOurs;
  state.counters["p50_us"] = Percentile(vOurs, 0.50);
  state.counters["p99_us"] = Percentile(vOurs, 0.99);
  state.counters["boost_qps"] = fQueries / fBoost;
  state.counters["boost_p50_us"] = Percentile(vBoost, 0.50);
  state.counters["boost_p99_us"] = Percentile(vBoost, 0.99);
  state.counters["x_boost"] = fBoost / fOurs;  // how many times faster than through Boost
  state.counters["search_x_boost"] = (fBoost - fShared) / (fOurs - fShared);  // the searches alone
}
BENCHMARK(BM_PathQueries)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// What a walker asks every frame: may it go straight to a point about 800 pixels away?
void BM_DirectPath(benchmark::State& state) {
  const PathMap& m = GetMap(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& pair = m.vPairs[i++ % m.vPairs.size()];
    TVec2 d = pair.second - pair.first;
    d.Normalize();
    benchmark::DoNotOptimize(m.pGraph->IsDirectPath(pair.first, pair.first + d * 800.f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectPath)->Arg(2);

// Snapping points that lie off the walkable area.
void BM_ClosestPosition(benchmark::State& state) {
  const PathMap& m = GetMap(static_cast<int>(state.range(0)));
  std::mt19937 rng(5);
  std::vector<TVec2> vPoints;
  for (int k = 0; k < 4096; ++k) {
    vPoints.push_back(TVec2(static_cast<float>(rng() % 4000) - 2000.f, static_cast<float>(rng() % 2400) - 300.f));
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(m.pGraph->GetClosestPositionInThePath(vPoints[i++ % vPoints.size()]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClosestPosition)->Arg(2);

// Loading the 20 tiles from their XML text.
void BM_LoadTiles(benchmark::State& state) {
  const std::vector<MGGraphLatticeTile> tiles = BuildGraphLattice(OptionsFor(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(BuildGraph(tiles));
}
BENCHMARK(BM_LoadTiles)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
