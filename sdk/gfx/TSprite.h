#ifndef SDK_GFX_TSPRITE_H
#define SDK_GFX_TSPRITE_H

#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/DrawMath.h"
#include "sdk/gfx/TTypeMarker.h"

class TTexture;


// A node of the drawing tree: its own spec (transform, alpha, flips), a layer, a visible flag, an optional
// texture and children. Children are kept in ascending layer order (equal layers in the order they were added);
// those with a negative layer are drawn under the sprite's own picture, the others over it.
class TSprite : public std::enable_shared_from_this<TSprite> {
 public:
  static const TTypeMarker kType;

  static std::shared_ptr<TSprite> Create(int iLayer = 0, std::shared_ptr<TTexture> pTexture = nullptr);

  TSprite(int iLayer, std::shared_ptr<TTexture> pTexture);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  virtual const char* GetTypeName() const { return "TSprite"; }
  virtual bool IsKindOf(const TTypeMarker* pMarker) const { return pMarker == &kType; }
  // Draws the sprite under spec (its parent's transform). depth: how many levels of children are drawn too;
  // -1 all of them, 0 none.
  virtual void Draw(const TDrawSpec& spec, int iDepth);

  // Takes the child from any parent it had and adds it at its layer's place. A sprite cannot be its own
  // ancestor: such a request is refused.
  bool AddChild(const std::shared_ptr<TSprite>& pChild);
  bool RemoveChild(TSprite* pChild);
  bool RemoveChild(const std::shared_ptr<TSprite>& pChild) { return RemoveChild(pChild.get()); }
  void RemoveChildren();
  TSprite* GetParent() const { return m_pParent; }
  const std::vector<std::shared_ptr<TSprite>>& GetChildren() const { return m_vChildren; }

  void SetLayer(int iLayer);
  int GetLayer() const { return m_iLayer; }
  void SetVisible(bool bVisible) {
    if (bVisible == m_bVisible) return;
    m_bVisible = bVisible;
    if (m_pParent) m_pParent->m_uVisibleChildren += bVisible ? 1 : -1;
  }
  bool IsVisible() const { return m_bVisible; }
  void SetTexture(std::shared_ptr<TTexture> pTexture) {
    m_pTexture = std::move(pTexture);
    MarkChanged();
  }
  const std::shared_ptr<TTexture>& GetTexture() const { return m_pTexture; }

  // The spec to change: asking for it counts as a change of the sprite (its kept rectangle is made again), so
  // read through a const sprite, and change at once rather than through a reference kept for later. No parent
  // chain may be asked for between the call and the change (GetParentChainSpec would keep the chain before it).
  TDrawSpec& GetSpec() {
    MarkChanged();
    ++s_uPlacements;
    return m_Spec;
  }
  const TDrawSpec& GetSpec() const { return m_Spec; }
  TMat3& GetMatrix() {
    MarkChanged();
    ++s_uPlacements;
    return m_Spec.m_Matrix;
  }
  const TMat3& GetMatrix() const { return m_Spec.m_Matrix; }
  void SetPosition(float x, float y);
  TVec2 GetPosition() const { return m_Spec.m_Matrix.GetTranslation(); }
  void SetAlpha(float fAlpha) {
    m_Spec.m_fAlpha = fAlpha;
    ++s_uPlacements;
  }
  float GetAlpha() const { return m_Spec.m_fAlpha; }
  void SetBlend(lw::EBlend eBlend) { m_eBlend = eBlend; }

  // The bounds of the sprite under spec, with depth levels of its children; in the coordinates spec maps to
  // (the parent's, with the identity spec). A sprite with nothing to show gives an empty rectangle at its place.
  TRect GetRect(const TDrawSpec& spec, int iDepth) const;
  // GetRect(TDrawSpec(), -1): the bounds of the sprite and all its children in its parent's coordinates, kept
  // while none of them changes (every world object's rectangle is asked for every frame, and most of them stand
  // still and show the same frame as in the frame before).
  TRect GetRect() const {
    if (m_uRectStamp != 0 && IsUnchangedSince(m_uRectStamp)) return m_KeptRect;
    return KeepRect();
  }

  // Every change of a sprite that can move its rectangle or its children's (its spec, its picture, its children)
  // takes a new stamp of one clock shared by every sprite, and so does each of its ancestors. Visibility, alpha,
  // layer and blending are not rectangle changes. Sprites live on the game thread.
  // The clock now: a later change of any sprite gets a larger stamp.
  static uint64_t GetClock() { return s_uClock; }
  // Whether neither this sprite nor any sprite under it changed since the clock showed uStamp, nor the size of any
  // texture's picture: what GetRect() gives is then what it gave at that time (for pictures that mark their
  // changes, IsPictureMarked).
  bool IsUnchangedSince(uint64_t uStamp) const { return m_uRevision <= uStamp && s_uPicturesResized <= uStamp; }
  // The sprite and its ancestors take a new stamp: their kept rectangles are made again. A subclass calls it
  // whenever what GetPicture gives changes, and an owner that chooses the picture shown in its own place (an
  // image showing a frame of a texture database) whenever it chooses another.
  void MarkChanged() {
    const uint64_t uStamp = ++s_uClock;
    for (TSprite* p = this; p; p = p->m_pParent) p->m_uRevision = uStamp;
  }
  // A texture's picture took another size (TTexture::SetImage): no kept rectangle holds any more.
  static void OnPictureResized() { s_uPicturesResized = ++s_uClock; }
  // Whether the point (same coordinates as GetRect) touches the visible sprite or depth levels of its visible
  // children. With iAlphaTest >= 0 only texels whose alpha is at least iAlphaTest (and not 0) count.
  bool HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest, int iDepth) const;

  // The texture of the picture shown now (for an animated sprite, the current frame's); null when none.
  const TTexture* GetCurrentTexture() const;

  // The spec of the chain of parents above this sprite, combined up to the root (the identity at a root). The
  // last one made is kept with its parent until any sprite's spec or parent changes: the world's objects hang
  // under one parent and each asks for its chain every frame.
  TDrawSpec GetParentChainSpec() const;

 protected:
  // What the sprite itself shows: the texture, its source rectangle and the anchor placed by the transform.
  // False when it shows nothing. The default shows the whole texture anchored at its centre, or at the spec's
  // reference point when one is set.
  virtual bool GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const;
  // Draws the sprite's own picture under its combined spec.
  virtual void DrawSelf(const TDrawSpec& combined);

  void DrawChildren(const TDrawSpec& combined, int iDepth, bool bUnder);

  // Whether every change of what GetPicture gives is marked (MarkChanged). A sprite whose picture changes on its
  // own (a text laid out when drawn, say) answers false: no rectangle over it is kept.
  virtual bool IsPictureMarked() const { return true; }

 private:
  void InsertChild(const std::shared_ptr<TSprite>& pChild);
  // GetRect(spec, depth), and whether every sprite it was made of marks its changes.
  TRect MeasureRect(const TDrawSpec& spec, int iDepth, bool& bMarked) const;
  // GetRect() made again, and kept when it can be.
  TRect KeepRect() const;
  // The rectangle of the sprite's own picture under a combined spec; the last one is kept with what it was made
  // of, compared bit for bit (every world object's rectangle is asked for every frame, and most show the same
  // frame at the same place as in the frame before).
  TRect GetPictureRect(const TDrawSpec& combined, const lw::TRectF& source, const TVec2& anchor) const;

  struct PictureRect {
    TMat3 m_Matrix;
    lw::TRectF m_Source;
    TVec2 m_vAnchor;
    uint32_t m_uFlips = 0;
    bool m_bKnown = false;
    TRect m_Rect;
  };

  static uint64_t s_uClock;
  static uint64_t s_uPicturesResized;
  // Counts every change of any sprite's own spec (transform, alpha, flips, the spec's layer, reference point) or
  // parent.
  static uint64_t s_uPlacements;
  // The last chain GetParentChainSpec made: the parent it is above the children of, and s_uPlacements then.
  struct KeptChain {
    const TSprite* m_pParent = nullptr;
    uint64_t m_uPlacements = 0;
    TDrawSpec m_Spec;
  };
  static KeptChain s_KeptChain;
  // The children being drawn, every level of the tree one after the other (DrawChildren).
  static std::vector<TSprite*> s_vDrawnChildren;
  // How many drawings of children are under way; while any is, a child a parent lets go of (removed, or its
  // parent destroyed) waits in s_vLetGoWhileDrawing, so that every sprite on s_vDrawnChildren stays alive.
  static int s_iDrawingChildren;
  static std::vector<std::shared_ptr<TSprite>> s_vLetGoWhileDrawing;

  // First, on the lines the rendering list reads of every object in view each frame.
  uint64_t m_uRevision = ++s_uClock;
  // The clock when m_KeptRect was made (0: none kept).
  mutable uint64_t m_uRectStamp = 0;
  mutable TRect m_KeptRect;
  int m_iLayer;
  bool m_bVisible = true;
  lw::EBlend m_eBlend = lw::EBlend::kAlpha;
  std::shared_ptr<TTexture> m_pTexture;
  TSprite* m_pParent = nullptr;
  std::vector<std::shared_ptr<TSprite>> m_vChildren;
  // How many of the children are visible: with none, a drawing passes them by without reading them (a hidden decal
  // on each of hundreds of sprites would cost a read of its own every frame).
  uint32_t m_uVisibleChildren = 0;
  TDrawSpec m_Spec;
  mutable PictureRect m_PictureRect;
};

using TSpriteRef = std::shared_ptr<TSprite>;

#endif // SDK_GFX_TSPRITE_H
