/*
 * Builds repeatable test tiles from a seed and returns them as XML text. BuildGraphLattice fills
 * one shared Lattice, first the corners and then the cells left standing, and writes zones and
 * links from it only once both are settled. All randomness comes from a single LatticeRandom, so
 * the order of the draws is part of the result: adding or moving one changes what a given seed
 * produces from there on.
 */
#include "game/ai/graph/MGGraphLattice.h"

#include <cmath>
#include <random>

namespace {

// The last coordinate written on a tile. Cell sizes use this plus one, so five columns are 160
// wide although the last corner sits at 799.
const int kTileLastX = 799;
const int kTileLastY = 599;

// Raw engine output is scaled by hand because the standard distributions may give different
// numbers in different library implementations. Unit keeps 24 bits, which a float holds exactly,
// so it cannot round up to 1.
class LatticeRandom {
public:
  explicit LatticeRandom(uint32_t uSeed) : m_Engine(uSeed) {}
  // [0, 1), the same on every platform.
  float Unit() { return static_cast<float>(m_Engine() >> 8) * (1.f / 16777216.f); }
  size_t Below(size_t n) { return static_cast<size_t>(m_Engine() % static_cast<uint32_t>(n)); }

private:
  std::mt19937 m_Engine;
};

struct Lattice {
  const MGGraphLatticeOptions& o;
  int iColumns, iRows;  // cells of the whole map
  std::vector<char> vPresent;
  std::vector<TVec2> vVertices;  // per tile, (iCellsX + 1) x (iCellsY + 1), tile-local

  explicit Lattice(const MGGraphLatticeOptions& options)
      : o(options), iColumns(options.iTileColumns * options.iCellsX), iRows(options.iTileRows * options.iCellsY) {}

  // Cells outside the map count as absent, so callers may probe a neighbour without checking
  // bounds first.
  bool Present(int x, int y) const {
    return x >= 0 && y >= 0 && x < iColumns && y < iRows && vPresent[static_cast<size_t>(y * iColumns + x)];
  }
  size_t TileIndex(int tx, int ty) const { return static_cast<size_t>(ty * o.iTileColumns + tx); }
  // Corners are stored tile after tile, row by row. With 5 x 5 cells a tile has 36 of them, so
  // corner (2, 1) of tile (1, 0) is at 36 + 1 * 6 + 2 = 44.
  const TVec2& Vertex(int tx, int ty, int i, int j) const {
    const size_t uPerTile = static_cast<size_t>((o.iCellsX + 1) * (o.iCellsY + 1));
    return vVertices[TileIndex(tx, ty) * uPerTile + static_cast<size_t>(j * (o.iCellsX + 1) + i)];
  }
};

// Quarter-pixel values print exactly with two decimals, so both sides of a seam read the same floats.
float Quantize(float f) { return std::round(f * 4.f) / 4.f; }

// Flood fill from the first present cell over its four side neighbours. Returns the size of that
// one piece, not the number of present cells, and 0 when there are none; the caller detects a
// split by comparing.
size_t CountConnected(const Lattice& lattice) {
  size_t uFirst = lattice.vPresent.size();
  for (size_t i = 0; i < lattice.vPresent.size(); ++i) {
    if (lattice.vPresent[i]) {
      uFirst = i;
      break;
    }
  }
  if (uFirst == lattice.vPresent.size()) return 0;
  std::vector<char> vSeen(lattice.vPresent.size(), 0);
  std::vector<size_t> vStack(1, uFirst);
  vSeen[uFirst] = 1;
  size_t uCount = 0;
  while (!vStack.empty()) {
    const size_t u = vStack.back();
    vStack.pop_back();
    ++uCount;
    const int x = static_cast<int>(u % static_cast<size_t>(lattice.iColumns));
    const int y = static_cast<int>(u / static_cast<size_t>(lattice.iColumns));
    const int dx[4] = {1, -1, 0, 0};
    const int dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      if (!lattice.Present(x + dx[k], y + dy[k])) continue;
      const size_t v = static_cast<size_t>((y + dy[k]) * lattice.iColumns + x + dx[k]);
      if (!vSeen[v]) {
        // Marked when pushed, not when popped, so a cell reached from two sides enters the stack
        // once.
        vSeen[v] = 1;
        vStack.push_back(v);
      }
    }
  }
  return uCount;
}

str LineAttributes(const TVec2& a, const TVec2& b) {
  return lw::Format("firstPointX=\"%.2f\" firstPointY=\"%.2f\" secondPointX=\"%.2f\" secondPointY=\"%.2f\"", a.x, a.y,
                    b.x, b.y);
}

} // namespace

std::vector<MGGraphLatticeTile> BuildGraphLattice(const MGGraphLatticeOptions& o) {
  LatticeRandom random(o.uSeed);
  Lattice lattice(o);

  // Corners: fixed along the tile borders (both tiles of a seam must agree), jittered inside.
  const float fCellW = static_cast<float>(kTileLastX + 1) / static_cast<float>(o.iCellsX);
  const float fCellH = static_cast<float>(kTileLastY + 1) / static_cast<float>(o.iCellsY);
  for (int t = 0; t < o.iTileColumns * o.iTileRows; ++t) {
    for (int j = 0; j <= o.iCellsY; ++j) {
      for (int i = 0; i <= o.iCellsX; ++i) {
        float x = i == o.iCellsX ? static_cast<float>(kTileLastX) : std::round(static_cast<float>(i) * fCellW);
        float y = j == o.iCellsY ? static_cast<float>(kTileLastY) : std::round(static_cast<float>(j) * fCellH);
        if (i > 0 && j > 0 && i < o.iCellsX && j < o.iCellsY) {
          // With cells 160 wide and a jitter of 0.2, a corner moves at most 32 either way.
          x = Quantize(x + (random.Unit() * 2.f - 1.f) * o.fJitter * fCellW);
          y = Quantize(y + (random.Unit() * 2.f - 1.f) * o.fJitter * fCellH);
        }
        lattice.vVertices.push_back(TVec2(x, y));
      }
    }
  }

  // Obstacles, tried in a random order, each kept only when the rest stays in one piece.
  lattice.vPresent.assign(static_cast<size_t>(lattice.iColumns * lattice.iRows), 1);
  std::vector<size_t> vOrder(lattice.vPresent.size());
  for (size_t i = 0; i < vOrder.size(); ++i) vOrder[i] = i;
  for (size_t i = vOrder.size(); i > 1; --i) std::swap(vOrder[i - 1], vOrder[random.Below(i)]);
  size_t uPresent = lattice.vPresent.size();
  for (size_t u : vOrder) {
    if (!(random.Unit() < o.fHoleChance)) continue;
    lattice.vPresent[u] = 0;
    // A cell whose removal splits the map leaves the fill short: 20 present cells must give 19
    // here, and anything less puts the cell back.
    if (CountConnected(lattice) == uPresent - 1) {
      --uPresent;
    } else {
      lattice.vPresent[u] = 1;
    }
  }

  std::vector<MGGraphLatticeTile> tiles;
  for (int ty = 0; ty < o.iTileRows; ++ty) {
    for (int tx = 0; tx < o.iTileColumns; ++tx) {
      str sZones, sLinks;
      for (int j = 0; j < o.iCellsY; ++j) {
        for (int i = 0; i < o.iCellsX; ++i) {
          const int gx = tx * o.iCellsX + i;
          const int gy = ty * o.iCellsY + j;
          if (!lattice.Present(gx, gy)) continue;
          const int iLocal = j * o.iCellsX + i;
          TVec2 corners[4] = {lattice.Vertex(tx, ty, i, j), lattice.Vertex(tx, ty, i + 1, j),
                              lattice.Vertex(tx, ty, i + 1, j + 1), lattice.Vertex(tx, ty, i, j + 1)};
          // Exchanging the second and fourth corners keeps the same quadrilateral but runs its
          // outline the other way.
          if (o.bMixedWinding && random.Unit() < 0.5f) std::swap(corners[1], corners[3]);
          sZones += lw::Format("<sommet id=\"%d\">", iLocal);
          for (int k = 0; k < 4; ++k) sZones += "<line " + LineAttributes(corners[k], corners[(k + 1) % 4]) + "/>";
          sZones += "</sommet>\n";

          // Links to the right and below inside the tile; seam lines on every side that has a
          // neighbour in the next tile.
          if (i + 1 < o.iCellsX && lattice.Present(gx + 1, gy)) {
            // The draw is made even at chance 0, so changing the chance does not shift the winding
            // draws of later cells.
            const int iTimes = random.Unit() < o.fDuplicateLinkChance ? 2 : 1;
            for (int k = 0; k < iTimes; ++k) {
              sLinks += lw::Format("<border firstArea=\"%d\" secondArea=\"%d\"/>\n", iLocal, iLocal + 1);
            }
          }
          if (j + 1 < o.iCellsY && lattice.Present(gx, gy + 1)) {
            const int iTimes = random.Unit() < o.fDuplicateLinkChance ? 2 : 1;
            for (int k = 0; k < iTimes; ++k) {
              sLinks += lw::Format("<border firstArea=\"%d\" secondArea=\"%d\"/>\n", iLocal + o.iCellsX, iLocal);
            }
          }
          const TVec2& tl = lattice.Vertex(tx, ty, i, j);
          const TVec2& tr = lattice.Vertex(tx, ty, i + 1, j);
          const TVec2& br = lattice.Vertex(tx, ty, i + 1, j + 1);
          const TVec2& bl = lattice.Vertex(tx, ty, i, j + 1);
          struct Seam {
            bool bOnBorder;
            int dx, dy;
            TVec2 a, b;
          } seams[4] = {{i == o.iCellsX - 1, 1, 0, tr, br},
                        {i == 0, -1, 0, bl, tl},
                        {j == o.iCellsY - 1, 0, 1, br, bl},
                        {j == 0, 0, -1, tl, tr}};
          // A side on the outer edge of the map has no present neighbour and gets no line. The
          // next tile writes the same seam for itself, and the loader pairs the two by their end
          // points.
          for (const Seam& seam : seams) {
            if (!seam.bOnBorder || !lattice.Present(gx + seam.dx, gy + seam.dy)) continue;
            sLinks += lw::Format("<outborder linkedArea=\"%d\" ", iLocal) + LineAttributes(seam.a, seam.b) + "/>\n";
          }
        }
      }
      MGGraphLatticeTile tile;
      tile.tile = TPoint(o.firstTile.x + tx, o.firstTile.y + ty);
      // Zones go first because the loader resolves a link's ids at once and rejects a link whose
      // zone it has not read yet.
      tile.sXml = "<root><graph>\n" + sZones + sLinks + "</graph></root>\n";
      tiles.push_back(tile);
    }
  }
  return tiles;
}
