// The rendering list and the drawing of the world.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/HX2DCast.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DIDraggable.h"
#include "engine/render/HX2DImage.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"

namespace {

// Rectangles that only touch still meet.
bool Meets(const TRect& view, const TRect& image) {
  return !(view.left > image.right || view.top > image.bottom || image.left > view.right || image.top > view.bottom);
}

void DrawEffects(int iLayer) {
  if (HX2DFxManager* pEffects = HX2DFxManager::GetInstance()) pEffects->Draw(iLayer);
}

// The emoticon image a villager shows over its head, when both are visible; null for any other object. Draw puts
// it over every object and effect.
HX2DImageInterface* VisibleEmoticon(HX2DRenderableObject* pObject) {
  HX2DImageInterface* pImage = pObject->IsVisible() ? pObject->GetImageOverAll() : nullptr;
  return pImage && pImage->IsVisible() ? pImage : nullptr;
}

// A depth (never a NaN) and an id as one integer that sorts as the pair does: the float's bits turned so that
// they order as the numbers (negative ones reversed), the two zeros made one depth, the id below them.
uint64_t DepthKey(float fDepth, ObjectID id) {
  if (fDepth == 0.f) fDepth = 0.f;
  uint32_t uBits;
  std::memcpy(&uBits, &fDepth, sizeof(uBits));
  uBits = (uBits & 0x80000000u) ? ~uBits : (uBits | 0x80000000u);
  return (static_cast<uint64_t>(uBits) << (8 * sizeof(ObjectID))) | id;
}

// No place in an order.
constexpr uint32_t kNoRank = std::numeric_limits<uint32_t>::max();
constexpr uint16_t kNoListedRank = std::numeric_limits<uint16_t>::max();

// Sorts entries (by m_uKey) that are nearly in order already, each moved back past the larger ones before it; gives
// up, leaving the entries in some order, once more than uBudget moves were made.
template <class T>
bool SortNearlySorted(std::vector<T>& v, size_t uBudget) {
  size_t uMoves = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i - 1].m_uKey <= v[i].m_uKey) continue;
    const T moving = v[i];
    size_t j = i;
    for (; j > 0 && v[j - 1].m_uKey > moving.m_uKey; --j) v[j] = v[j - 1];
    v[j] = moving;
    uMoves += i - j;
    if (uMoves > uBudget) return false;
  }
  return true;
}

} // namespace

MGGame::RenderLayer::PickBounds MGGame::RenderLayer::PickBounds::Take(HX2DImageInterface* pImage, const TRect& rect,
                                                                      bool bWholeWorld) {
  PickBounds bounds;
  bounds.m_Rect = rect;
  const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
  // Only a plain still picture: a database's frames are chosen by the image, not by its sprite. The whole world is
  // listed without rectangles. A transform that is not a number made no rectangle worth keeping.
  if (!pSprite || bWholeWorld || !pSprite->GetTexture() || !pSprite->GetChildren().empty()) return bounds;
  const auto* pStill = HX2DCast<const HX2DImage>(pImage);
  if (!pStill || pStill->GetTextureDatabase()) return bounds;
  bool bFinite = true;
  for (const auto& row : pSprite->GetSpec().m_Matrix.m)
    for (float f : row) bFinite = bFinite && std::isfinite(f);
  if (!bFinite) return bounds;
  bounds.m_pSprite = pSprite;
  bounds.m_uStamp = TSprite::GetClock();
  return bounds;
}

ErrorCodeID MGGame::ComputeRenderingList() {
  MGBackground* pBackground = MGBackground::GetInstance();
  const bool bWholeWorld = m_eGameState == GameState::MAP;
  m_vFound.clear();
  m_vInView.clear();
  TRect view;
  if (m_pQuadTree && pBackground) {
    view = bWholeWorld ? TRect(lw::ClampToInt(pBackground->GetMinX()), lw::ClampToInt(pBackground->GetMinY()),
                               lw::ClampToInt(pBackground->GetMaxX()), lw::ClampToInt(pBackground->GetMaxY()))
                       : pBackground->GetViewRect();
    m_pQuadTree->Query(view, m_vFound);
  }
  m_ListedView = view;
  m_bListedWholeWorld = bWholeWorld;
  // Of two objects under one id in different nodes, only the one the quadtree gave first is seen. The order kept
  // here does not matter: the list is sorted by depth and id below, and ids are now unique.
  static_assert(sizeof(ObjectID) <= 2, "a mark for every id: 65,536 at most, each place in the order fits 16 bits");
  if (m_vListed.empty()) m_vListed.assign(size_t{1} << (8 * sizeof(ObjectID)), Listed{0, kNoListedRank});
  if (++m_uListing == 0) {
    // The count went round: the old marks could pass for this computation's, and the old places with them.
    std::fill(m_vListed.begin(), m_vListed.end(), Listed{0, kNoListedRank});
    m_uListing = 1;
    m_uLastCount = 0;
  }
  const uint16_t uLastListing = static_cast<uint16_t>(m_uListing - 1);
  // Every object in view is read here for the first time in the computation (HX2DRenderableObject::WarmUp), its
  // mark a little after its own first lines.
  const size_t uFound = m_vFound.size();
  for (size_t i = 0; i < uFound; ++i) {
    HX2DRenderableObject::WarmUpAhead(m_vFound, i);
    if (i + 10 < uFound) __builtin_prefetch(&m_vListed[m_vFound[i + 10]->GetID()]);
    HX2DRenderableObject* pObject = m_vFound[i];
    const ObjectID id = pObject->GetID();
    Listed& listed = m_vListed[id];
    if (listed.m_uListing == m_uListing) continue;
    const uint32_t uLastRank =
        listed.m_uListing == uLastListing && listed.m_uRank < m_uLastCount ? listed.m_uRank : kNoRank;
    listed = Listed{m_uListing, kNoListedRank};
    HX2DImageInterface* pImage = pObject->GetImage();
    const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
    // Without an image there is nothing to draw nor a layer to put it in, on the map as anywhere else.
    if (!pSprite) continue;
    TRect rect;
    if (!bWholeWorld) {
      rect = pImage->GetRect();
      if (!Meets(view, rect)) continue;
    }
    pObject->SetInRenderingList(true);
    // Hidden but in view: the effects that follow it are still drawn. The whole world lists hidden objects too.
    if (!bWholeWorld && !pSprite->IsVisible()) continue;
    // A depth that is not a number goes furthest back rather than break the sort.
    const float fDepth = pObject->GetPosition().y;
    const uint64_t uKey = DepthKey(std::isnan(fDepth) ? -std::numeric_limits<float>::infinity() : fDepth, id);
    const RenderLayer::PickBounds bounds = RenderLayer::PickBounds::Take(pImage, rect, bWholeWorld);
    m_vInView.push_back(InView{pObject, bounds, uKey, id, uLastRank, pSprite->GetLayer()});
  }
  const size_t uCount = m_vInView.size();
  m_iRenderedCount = static_cast<int>(uCount);

  // Back to front, and in id order among equal depths, so that every run draws the same picture. The keys are
  // unique (so are the ids), so however the entries start, the sorted order is the one order they have: they
  // start in the previous computation's order, those it did not list at the end.
  m_vByLastRank.assign(m_uLastCount, kNoRank);
  size_t uUnplaced = 0;
  for (size_t i = 0; i < uCount; ++i) {
    InView& entry = m_vInView[i];
    if (entry.m_uLastRank != kNoRank && m_vByLastRank[entry.m_uLastRank] == kNoRank) {
      m_vByLastRank[entry.m_uLastRank] = static_cast<uint32_t>(i);
    } else {
      entry.m_uLastRank = kNoRank;
      ++uUnplaced;
    }
  }
  m_vDepthOrder.clear();
  for (uint32_t uIndex : m_vByLastRank)
    if (uIndex != kNoRank) m_vDepthOrder.push_back(DepthOrder{m_vInView[uIndex].m_uKey, uIndex});
  for (size_t i = 0; i < uCount; ++i) {
    const InView& entry = m_vInView[i];
    if (entry.m_uLastRank == kNoRank) m_vDepthOrder.push_back(DepthOrder{entry.m_uKey, static_cast<uint32_t>(i)});
  }
  // Many new entries (the first computation, a jump of the view) are sorted from scratch; so is an order that
  // moved more than a little.
  const auto byKey = [](const DepthOrder& a, const DepthOrder& b) { return a.m_uKey < b.m_uKey; };
  if (uUnplaced > uCount / 8 + 8 || !SortNearlySorted(m_vDepthOrder, 4 * uCount + 64))
    std::sort(m_vDepthOrder.begin(), m_vDepthOrder.end(), byKey);

  for (RenderLayer& layer : m_vRenderingList) {
    layer.m_vObjects.clear();
    layer.m_vBounds.clear();
  }
  size_t uLayer = 0;
  for (size_t uRank = 0; uRank < uCount; ++uRank) {
    const InView& entry = m_vInView[m_vDepthOrder[uRank].m_uIndex];
    m_vListed[entry.m_ID].m_uRank = static_cast<uint16_t>(uRank);
    // Neighbours in depth are often on one layer.
    if (uLayer >= m_vRenderingList.size() || m_vRenderingList[uLayer].m_iLayer != entry.m_iLayer) {
      auto it = std::lower_bound(m_vRenderingList.begin(), m_vRenderingList.end(), entry.m_iLayer,
                                 [](const RenderLayer& layer, int i) { return layer.m_iLayer < i; });
      if (it == m_vRenderingList.end() || it->m_iLayer != entry.m_iLayer) {
        it = m_vRenderingList.insert(it, RenderLayer());
        it->m_iLayer = entry.m_iLayer;
      }
      uLayer = static_cast<size_t>(it - m_vRenderingList.begin());
    }
    RenderLayer& layer = m_vRenderingList[uLayer];
    layer.m_vObjects.push_back(entry.m_pObject);
    layer.m_vBounds.push_back(entry.m_Bounds);
  }
  m_uLastCount = static_cast<uint32_t>(uCount);
  // Layers left empty go; the others keep their memory for the next frame.
  m_vRenderingList.erase(std::remove_if(m_vRenderingList.begin(), m_vRenderingList.end(),
                                        [](const RenderLayer& layer) { return layer.m_vObjects.empty(); }),
                         m_vRenderingList.end());
  return 0;
}

void MGGame::RemoveFromRenderingList(const HX2DRenderableObject* pObject) {
  for (RenderLayer& layer : m_vRenderingList) {
    std::vector<HX2DRenderableObject*>& v = layer.m_vObjects;
    for (size_t i = v.size(); i > 0; --i) {
      if (v[i - 1] != pObject) continue;
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i - 1));
      if (i - 1 < layer.m_vBounds.size())
        layer.m_vBounds.erase(layer.m_vBounds.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
  }
  m_vRenderingList.erase(std::remove_if(m_vRenderingList.begin(), m_vRenderingList.end(),
                                        [](const RenderLayer& layer) { return layer.m_vObjects.empty(); }),
                         m_vRenderingList.end());
}

void MGGame::AimEffectsAtTheView(MGBackground& background) {
  HX2DFxManager* pEffects = HX2DFxManager::GetInstance();
  if (!pEffects) return;
  if (m_eGameState == GameState::MAP) {
    pEffects->m_vCamera = TVec3(0.f, 0.f, 1.f);
  } else {
    const TVec2 vViewPoint = background.GetViewPoint();
    pEffects->m_vCamera = TVec3(-vViewPoint.x, -vViewPoint.y, 1.f);
  }
}

// The screen is drawn every 16 ms and the game ticks every 33: the player's jumps of the view (the HUD's arrows to
// another villager, a message's place, a place on the map, which also ends the map's list of the whole world) come
// between a tick and the drawing, and the tick itself scrolls and follows the selection after it made its list.
// Drawn as it was made, the list would show the old view's objects at the new view's place: after a jump, a screen
// black but for the old view's effects; while scrolling, the ground coming in at the edge a frame late.
void MGGame::CatchUpWithTheView() {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground || m_eGameState == GameState::LOADING) return;
  AimEffectsAtTheView(*pBackground);
  const bool bWholeWorld = m_eGameState == GameState::MAP;
  if (bWholeWorld != m_bListedWholeWorld || (!bWholeWorld && !(pBackground->GetViewRect() == m_ListedView)))
    static_cast<void>(ComputeRenderingList());
}

void MGGame::Draw() {
  CatchUpWithTheView();
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer->Begin2d();
  m_vEmoticonsToDraw.clear();

  // The effects of a layer go under its objects only when every layer below it holds objects. Past a layer with
  // none, each layer's effects come just after its objects (before the next layer's): the effects of the empty
  // layers are caught up first, and the walk stays one layer behind from there on.
  int iEffectLayer = Layer::BACKGROUND;
  for (const RenderLayer& layer : m_vRenderingList) {
    if (iEffectLayer == layer.m_iLayer) {
      DrawEffects(iEffectLayer++);
    } else {
      while (iEffectLayer < layer.m_iLayer) DrawEffects(iEffectLayer++);
    }
    // The update ran between two drawings and left little of the objects in the caches: they are read ahead as
    // the rendering list reads them.
    const std::vector<HX2DRenderableObject*>& vObjects = layer.m_vObjects;
    const size_t uObjects = vObjects.size();
    for (size_t i = 0; i < uObjects; ++i) {
      HX2DRenderableObject::WarmUpAhead(vObjects, i);
      HX2DRenderableObject* pObject = vObjects[i];
      pObject->Draw(-1, true);
      if (HX2DImageInterface* pEmoticon = VisibleEmoticon(pObject)) m_vEmoticonsToDraw.emplace_back(pObject, pEmoticon);
    }
  }
  while (iEffectLayer <= Layer::SELECTED_OBJECT) DrawEffects(iEffectLayer++);

  // The object being carried, over everything, although it is drawn in its layer too.
  if (m_pSelectedSprite && m_pSelectedSprite != MGBackground::GetInstance()) {
    auto* pDraggable = dynamic_cast<HX2DIDraggable*>(m_pSelectedSprite);
    if (pDraggable && pDraggable->m_bDragging) m_pSelectedSprite->Draw(-1, true);
    // Its emoticon once, over everything, whether or not its layer drew it too.
    HX2DImageInterface* pEmoticon = VisibleEmoticon(m_pSelectedSprite);
    const bool bListed = std::any_of(m_vEmoticonsToDraw.begin(), m_vEmoticonsToDraw.end(),
                                     [&](const auto& entry) { return entry.second == pEmoticon; });
    if (pEmoticon && !bListed) m_vEmoticonsToDraw.emplace_back(m_pSelectedSprite, pEmoticon);
  }

  for (const auto& emoticon : m_vEmoticonsToDraw) emoticon.second->Draw(emoticon.first->GetParentDrawSpec(), -1);

  if (bBegun) pRenderer->End2d();
}
