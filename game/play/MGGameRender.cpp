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
#include "game/world/MGCharacter.h"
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

// The emoticon image a villager shows over its head, when it is visible; null for any other object. Draw puts it
// over every object and effect.
HX2DImageInterface* VisibleEmoticon(HX2DRenderableObject* pObject) {
  auto* pVillager = dynamic_cast<MGCharacter*>(pObject);
  HX2DImageInterface* pImage = pVillager && pVillager->IsVisible() ? pVillager->GetEmoticon().GetImage() : nullptr;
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

} // namespace

MGGame::RenderLayer::PickBounds MGGame::RenderLayer::PickBounds::Take(HX2DImageInterface* pImage, const TRect& rect,
                                                                      bool bWholeWorld) {
  PickBounds bounds;
  bounds.m_Rect = rect;
  const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
  // Only a plain still picture keeps its rectangle for as long as its sprite stays as it is: an animation's frames
  // and a database's frames may differ in size, and children add their own. The whole world is listed without
  // rectangles. A transform that is not a number made no rectangle worth keeping. What the rectangle depends on is
  // kept only then: Holds reads nothing else of bounds that are not still (most of the village is animated).
  if (!pSprite || bWholeWorld || !pSprite->GetTexture() || !pSprite->GetChildren().empty()) return bounds;
  const auto* pStill = HX2DCast<const HX2DImage>(pImage);
  if (!pStill || pStill->GetTextureDatabase()) return bounds;
  bool bFinite = true;
  for (const auto& row : pSprite->GetSpec().m_Matrix.m)
    for (float f : row) bFinite = bFinite && std::isfinite(f);
  if (!bFinite) return bounds;
  bounds.m_Spec = pSprite->GetSpec();
  bounds.m_pTexture = pSprite->GetTexture().get();
  bounds.m_bStill = true;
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
  // Of two objects under one id in different nodes, only the one the quadtree gave first is seen. The order kept
  // here does not matter: the list is sorted by depth and id below, and ids are now unique.
  static_assert(sizeof(ObjectID) <= 2, "a mark for every id: 65,536 at most");
  if (m_vListedIn.empty()) m_vListedIn.assign(size_t{1} << (8 * sizeof(ObjectID)), 0);
  if (++m_uListing == 0) {
    // The count went round: the old marks could pass for this computation's.
    std::fill(m_vListedIn.begin(), m_vListedIn.end(), 0);
    m_uListing = 1;
  }
  // Every object in view is read here for the first time in the computation (HX2DRenderableObject::WarmUp).
  const size_t uFound = m_vFound.size();
  for (size_t i = 0; i < uFound; ++i) {
    if (i + 12 < uFound) HX2DRenderableObject::WarmUp(m_vFound[i + 12], HX2DRenderableObject::WARM_OBJECT);
    const ObjectID id = m_vFound[i]->GetID();
    if (m_vListedIn[id] == m_uListing) continue;
    m_vListedIn[id] = m_uListing;
    m_vInView.push_back(InView{m_vFound[i], id, 0.f, 0, TRect()});
  }
  size_t uKept = 0;
  const size_t uListed = m_vInView.size();
  for (size_t i = 0; i < uListed; ++i) {
    if (i + 8 < uListed) HX2DRenderableObject::WarmUp(m_vInView[i + 8].m_pObject, HX2DRenderableObject::WARM_IMAGE);
    if (i + 4 < uListed) HX2DRenderableObject::WarmUp(m_vInView[i + 4].m_pObject, HX2DRenderableObject::WARM_SPRITE);
    const InView entry = m_vInView[i];
    HX2DRenderableObject* pObject = entry.m_pObject;
    HX2DImageInterface* pImage = pObject->GetImage();
    TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
    // Without an image there is nothing to draw nor a layer to put it in, on the map as anywhere else.
    bool bKeep = pSprite != nullptr;
    TRect rect;
    if (bKeep && !bWholeWorld) {
      rect = pImage->GetRect();
      bKeep = Meets(view, rect);
      if (bKeep && !pSprite->IsVisible()) {
        // Hidden but in view: the effects that follow it are still drawn.
        pObject->SetInRenderingList(true);
        bKeep = false;
      }
    }
    if (!bKeep) continue;
    InView& kept = m_vInView[uKept++];
    kept = entry;
    // A depth that is not a number goes furthest back rather than break the sort.
    const float fDepth = pObject->GetPosition().y;
    kept.m_fDepth = std::isnan(fDepth) ? -std::numeric_limits<float>::infinity() : fDepth;
    kept.m_iLayer = pSprite->GetLayer();
    kept.m_Rect = rect;
  }
  m_vInView.resize(uKept);
  m_iRenderedCount = static_cast<int>(m_vInView.size());

  // Back to front, and in id order among equal depths, so that every run draws the same picture.
  m_vDepthOrder.clear();
  for (size_t i = 0; i < m_vInView.size(); ++i)
    m_vDepthOrder.push_back(DepthOrder{DepthKey(m_vInView[i].m_fDepth, m_vInView[i].m_ID), static_cast<uint32_t>(i)});
  std::sort(m_vDepthOrder.begin(), m_vDepthOrder.end(),
            [](const DepthOrder& a, const DepthOrder& b) { return a.m_uKey < b.m_uKey; });
  m_vSortedInView.clear();
  for (const DepthOrder& order : m_vDepthOrder) m_vSortedInView.push_back(m_vInView[order.m_uIndex]);
  m_vInView.swap(m_vSortedInView);

  for (RenderLayer& layer : m_vRenderingList) {
    layer.m_vObjects.clear();
    layer.m_vBounds.clear();
  }
  for (const InView& entry : m_vInView) {
    HX2DRenderableObject* pObject = entry.m_pObject;
    const int iLayer = entry.m_iLayer;
    pObject->SetInRenderingList(true);
    auto it = std::lower_bound(m_vRenderingList.begin(), m_vRenderingList.end(), iLayer,
                               [](const RenderLayer& layer, int i) { return layer.m_iLayer < i; });
    if (it == m_vRenderingList.end() || it->m_iLayer != iLayer) {
      it = m_vRenderingList.insert(it, RenderLayer());
      it->m_iLayer = iLayer;
    }
    it->m_vObjects.push_back(pObject);
    it->m_vBounds.push_back(RenderLayer::PickBounds::Take(pObject->GetImage(), entry.m_Rect, bWholeWorld));
  }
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

void MGGame::Draw() {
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
    for (HX2DRenderableObject* pObject : layer.m_vObjects) {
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
