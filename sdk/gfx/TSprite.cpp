#include "sdk/gfx/TSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"

const TTypeMarker TSprite::kType = {"TSprite", nullptr};

uint64_t TSprite::s_uClock = 0;
uint64_t TSprite::s_uPicturesResized = 0;
uint64_t TSprite::s_uPlacements = 0;
TSprite::KeptChain TSprite::s_KeptChain;
std::vector<TSprite*> TSprite::s_vDrawnChildren;
std::vector<std::shared_ptr<TSprite>> TSprite::s_vLetGoWhileDrawing;
int TSprite::s_iDrawingChildren = 0;

std::shared_ptr<TSprite> TSprite::Create(int iLayer, std::shared_ptr<TTexture> pTexture) {
  return std::make_shared<TSprite>(iLayer, std::move(pTexture));
}

TSprite::TSprite(int iLayer, std::shared_ptr<TTexture> pTexture) : m_iLayer(iLayer), m_pTexture(std::move(pTexture)) {}

TSprite::~TSprite() {
  // Another sprite may be made where this one was, under another parent.
  ++s_uPlacements;
  for (auto& child : m_vChildren) child->m_pParent = nullptr;
  if (s_iDrawingChildren > 0)
    for (auto& child : m_vChildren) s_vLetGoWhileDrawing.push_back(std::move(child));
}

void TSprite::InsertChild(const std::shared_ptr<TSprite>& pChild) {
  auto pos = std::upper_bound(m_vChildren.begin(), m_vChildren.end(), pChild->m_iLayer,
                              [](int layer, const std::shared_ptr<TSprite>& s) { return layer < s->m_iLayer; });
  m_vChildren.insert(pos, pChild);
  pChild->m_pParent = this;
  if (pChild->m_bVisible) ++m_uVisibleChildren;
  ++s_uPlacements;
  MarkChanged();
}

bool TSprite::AddChild(const std::shared_ptr<TSprite>& pChild) {
  if (!pChild) return false;
  for (const TSprite* p = this; p; p = p->m_pParent) {
    if (p == pChild.get()) return false;
  }
  // Hold the child while it moves: its old parent may hold the only other reference.
  std::shared_ptr<TSprite> keep = pChild;
  if (pChild->m_pParent) pChild->m_pParent->RemoveChild(pChild.get());
  InsertChild(keep);
  return true;
}

bool TSprite::RemoveChild(TSprite* pChild) {
  auto it = std::find_if(m_vChildren.begin(), m_vChildren.end(),
                         [pChild](const std::shared_ptr<TSprite>& s) { return s.get() == pChild; });
  if (it == m_vChildren.end()) return false;
  (*it)->m_pParent = nullptr;
  if ((*it)->m_bVisible) --m_uVisibleChildren;
  ++s_uPlacements;
  if (s_iDrawingChildren > 0) s_vLetGoWhileDrawing.push_back(std::move(*it));
  m_vChildren.erase(it);
  MarkChanged();
  return true;
}

void TSprite::RemoveChildren() {
  for (auto& child : m_vChildren) child->m_pParent = nullptr;
  m_uVisibleChildren = 0;
  ++s_uPlacements;
  if (s_iDrawingChildren > 0)
    for (auto& child : m_vChildren) s_vLetGoWhileDrawing.push_back(std::move(child));
  m_vChildren.clear();
  MarkChanged();
}

void TSprite::SetPosition(float x, float y) {
  // Bits, not values: most objects are placed again every frame where they already stand, and a NaN or a
  // negative zero is a change of its own.
  const float afNew[2] = {x, y};
  if (std::memcmp(&m_Spec.m_Matrix.m[2][0], afNew, sizeof(afNew)) == 0) return;
  m_Spec.m_Matrix.SetTranslation(x, y);
  ++s_uPlacements;
  MarkChanged();
}

void TSprite::SetLayer(int iLayer) {
  if (iLayer == m_iLayer) return;
  m_iLayer = iLayer;
  if (TSprite* pParent = m_pParent) {
    std::shared_ptr<TSprite> self = shared_from_this();
    pParent->RemoveChild(this);
    pParent->InsertChild(self);
  }
}

bool TSprite::GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const {
  if (!m_pTexture) return false;
  pTexture = m_pTexture.get();
  source = lw::TRectF(0.f, 0.f, static_cast<float>(m_pTexture->GetWidth()), static_cast<float>(m_pTexture->GetHeight()));
  anchor = m_Spec.HasRefPoint() ? m_Spec.m_vRefPoint : TVec2(source.w * 0.5f, source.h * 0.5f);
  return true;
}

void TSprite::DrawSelf(const TDrawSpec& combined) {
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 anchor;
  if (!GetPicture(pTexture, source, anchor)) return;
  TRenderer::GetInstance()->DrawTexture(*pTexture, source, anchor, combined, TColor(), m_eBlend);
}

void TSprite::DrawChildren(const TDrawSpec& combined, int iDepth, bool bUnder) {
  // None visible: none would draw anything, nor run anything that could show one.
  if (iDepth == 0 || m_uVisibleChildren == 0) return;
  // A child may take itself or a sibling out of the tree while it draws: the children are drawn as they were when
  // the drawing started, from a stack shared by every level of the tree (only the game thread draws), and a child
  // let go of meanwhile stays alive until the outermost drawing of children ends (s_vLetGoWhileDrawing). Plain
  // pointers rather than shared ones: shared ones cost two atomic counts a child a frame.
  // The stack keeps its memory, so that a frame allocates nothing once it has grown to the deepest tree's size;
  // indices, not iterators, since a deeper level may make it grow. A script's error thrown through a drawing still
  // leaves the stack as this level found it.
  struct Drawing {
    explicit Drawing(size_t uBase) : m_uBase(uBase) { ++s_iDrawingChildren; }
    ~Drawing() {
      s_vDrawnChildren.resize(m_uBase);
      if (--s_iDrawingChildren == 0 && !s_vLetGoWhileDrawing.empty()) {
        // Their destructors may take other sprites out of trees: those go at once now.
        std::vector<std::shared_ptr<TSprite>> vLetGo;
        vLetGo.swap(s_vLetGoWhileDrawing);
      }
    }
    size_t m_uBase;
  };
  const size_t uBase = s_vDrawnChildren.size();
  const Drawing drawing(uBase);
  for (const auto& pChild : m_vChildren) s_vDrawnChildren.push_back(pChild.get());
  const size_t uEnd = s_vDrawnChildren.size();
  for (size_t i = uBase; i < uEnd; ++i) {
    TSprite* pChild = s_vDrawnChildren[i];
    if ((pChild->m_iLayer < 0) != bUnder) continue;
    pChild->Draw(combined, iDepth - 1);
  }
}

void TSprite::Draw(const TDrawSpec& spec, int iDepth) {
  if (!m_bVisible) return;
  TDrawSpec combined = TDrawSpec::Combine(m_Spec, spec);
  DrawChildren(combined, iDepth, true);
  DrawSelf(combined);
  DrawChildren(combined, iDepth, false);
}

TRect TSprite::GetPictureRect(const TDrawSpec& combined, const lw::TRectF& source, const TVec2& anchor) const {
  PictureRect& known = m_PictureRect;
  const uint32_t uFlips = combined.m_uFlags & (TDrawSpec::kFlipH | TDrawSpec::kFlipV);
  // Bits, not values: a NaN is then the same input again, and a negative zero another one.
  if (known.m_bKnown && known.m_uFlips == uFlips &&
      std::memcmp(&known.m_Matrix, &combined.m_Matrix, sizeof(TMat3)) == 0 &&
      std::memcmp(&known.m_Source, &source, sizeof(source)) == 0 &&
      std::memcmp(&known.m_vAnchor, &anchor, sizeof(anchor)) == 0)
    return known.m_Rect;
  float l = std::numeric_limits<float>::max(), t = l, r = -l, b = -l;
  TVec2 corners[4];
  TRenderer::QuadCorners(source, anchor, combined, corners);
  for (const TVec2& c : corners) {
    l = std::min(l, c.x);
    t = std::min(t, c.y);
    r = std::max(r, c.x);
    b = std::max(b, c.y);
  }
  // Saturated: a picture placed beyond the int range (a script's position, a huge scale) still gives a rectangle.
  known.m_Rect = TRect(lw::ClampToInt(std::floor(l)), lw::ClampToInt(std::floor(t)), lw::ClampToInt(std::ceil(r)),
                       lw::ClampToInt(std::ceil(b)));
  known.m_Matrix = combined.m_Matrix;
  known.m_Source = source;
  known.m_vAnchor = anchor;
  known.m_uFlips = uFlips;
  known.m_bKnown = true;
  return known.m_Rect;
}

TRect TSprite::GetRect(const TDrawSpec& spec, int iDepth) const {
  bool bMarked = true;
  return MeasureRect(spec, iDepth, bMarked);
}

TRect TSprite::KeepRect() const {
  bool bMarked = true;
  const TRect rect = MeasureRect(TDrawSpec(), -1, bMarked);
  m_KeptRect = rect;
  m_uRectStamp = bMarked ? s_uClock : 0;
  return rect;
}

TRect TSprite::MeasureRect(const TDrawSpec& spec, int iDepth, bool& bMarked) const {
  bMarked = bMarked && IsPictureMarked();
  TDrawSpec combined = TDrawSpec::Combine(m_Spec, spec);
  bool any = false;
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 anchor;
  TRect rect;
  if (GetPicture(pTexture, source, anchor)) {
    rect = GetPictureRect(combined, source, anchor);
    any = true;
  } else {
    TVec2 at = combined.m_Matrix.GetTranslation();
    int x = lw::ClampToInt(std::floor(at.x)), y = lw::ClampToInt(std::floor(at.y));
    rect = TRect(x, y, x, y);
  }
  if (iDepth != 0) {
    for (const auto& child : m_vChildren) {
      TRect c = child->MeasureRect(combined, iDepth - 1, bMarked);
      if (c.GetWidth() <= 0 && c.GetHeight() <= 0) continue;
      if (!any) {
        rect = c;
        any = true;
        continue;
      }
      rect.left = std::min(rect.left, c.left);
      rect.top = std::min(rect.top, c.top);
      rect.right = std::max(rect.right, c.right);
      rect.bottom = std::max(rect.bottom, c.bottom);
    }
  }
  return rect;
}

bool TSprite::HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest, int iDepth) const {
  if (!m_bVisible) return false;
  TDrawSpec combined = TDrawSpec::Combine(m_Spec, spec);
  if (iDepth != 0) {
    // The front-most first: children over the picture, then the picture, then those under it.
    for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it) {
      if ((*it)->m_iLayer >= 0 && (*it)->HitTest(point, combined, iAlphaTest, iDepth - 1)) return true;
    }
  }
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 anchor;
  if (GetPicture(pTexture, source, anchor)) {
    // Back into the picture's own coordinates, where flips and the anchor are undone by hand.
    TMat3 inverse;
    if (combined.m_Matrix.Invert(inverse)) {
      TVec2 local = inverse.Transform(TVec2(static_cast<float>(point.x), static_cast<float>(point.y)));
      float u = local.x + anchor.x, v = local.y + anchor.y;
      if (combined.m_uFlags & TDrawSpec::kFlipH) u = source.w - u;
      if (combined.m_uFlags & TDrawSpec::kFlipV) v = source.h - v;
      if (u >= 0.f && v >= 0.f && u < source.w && v < source.h) {
        if (iAlphaTest < 0) return true;
        uint8_t alpha = pTexture->GetAlphaAt(static_cast<int>(source.x + u), static_cast<int>(source.y + v));
        if (alpha != 0 && alpha >= iAlphaTest) return true;
      }
    }
  }
  if (iDepth != 0) {
    for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it) {
      if ((*it)->m_iLayer < 0 && (*it)->HitTest(point, combined, iAlphaTest, iDepth - 1)) return true;
    }
  }
  return false;
}

TDrawSpec TSprite::GetParentChainSpec() const {
  if (!m_pParent) return TDrawSpec();
  if (s_KeptChain.m_pParent == m_pParent && s_KeptChain.m_uPlacements == s_uPlacements) return s_KeptChain.m_Spec;
  // The identity combined with the parent's spec, without the matrix product (every world object asks for this
  // every frame): the parent's transform, alpha, flips and layer, no reference point.
  TDrawSpec spec = m_pParent->m_Spec;
  spec.m_vRefPoint = TVec2();
  spec.m_uFlags &= TDrawSpec::kFlipH | TDrawSpec::kFlipV;
  for (const TSprite* p = m_pParent->m_pParent; p; p = p->m_pParent) spec = TDrawSpec::Combine(spec, p->m_Spec);
  s_KeptChain = KeptChain{m_pParent, s_uPlacements, spec};
  return spec;
}

const TTexture* TSprite::GetCurrentTexture() const {
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 anchor;
  return GetPicture(pTexture, source, anchor) ? pTexture : nullptr;
}
