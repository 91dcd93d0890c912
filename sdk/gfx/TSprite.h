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
  void SetVisible(bool bVisible) { m_bVisible = bVisible; }
  bool IsVisible() const { return m_bVisible; }
  void SetTexture(std::shared_ptr<TTexture> pTexture) { m_pTexture = std::move(pTexture); }
  const std::shared_ptr<TTexture>& GetTexture() const { return m_pTexture; }

  TDrawSpec& GetSpec() { return m_Spec; }
  const TDrawSpec& GetSpec() const { return m_Spec; }
  TMat3& GetMatrix() { return m_Spec.m_Matrix; }
  void SetPosition(float x, float y) { m_Spec.m_Matrix.SetTranslation(x, y); }
  TVec2 GetPosition() const { return m_Spec.m_Matrix.GetTranslation(); }
  void SetAlpha(float fAlpha) { m_Spec.m_fAlpha = fAlpha; }
  float GetAlpha() const { return m_Spec.m_fAlpha; }
  void SetBlend(lw::EBlend eBlend) { m_eBlend = eBlend; }

  // The bounds of the sprite under spec, with depth levels of its children; in the coordinates spec maps to
  // (the parent's, with the identity spec). A sprite with nothing to show gives an empty rectangle at its place.
  TRect GetRect(const TDrawSpec& spec, int iDepth) const;
  // Whether the point (same coordinates as GetRect) touches the visible sprite or depth levels of its visible
  // children. With iAlphaTest >= 0 only texels whose alpha is at least iAlphaTest (and not 0) count.
  bool HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest, int iDepth) const;

  // The texture of the picture shown now (for an animated sprite, the current frame's); null when none.
  const TTexture* GetCurrentTexture() const;

  // The spec of the chain of parents above this sprite, combined up to the root (the identity at a root).
  TDrawSpec GetParentChainSpec() const;

 protected:
  // What the sprite itself shows: the texture, its source rectangle and the anchor placed by the transform.
  // False when it shows nothing. The default shows the whole texture anchored at its centre, or at the spec's
  // reference point when one is set.
  virtual bool GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const;
  // Draws the sprite's own picture under its combined spec.
  virtual void DrawSelf(const TDrawSpec& combined);

  void DrawChildren(const TDrawSpec& combined, int iDepth, bool bUnder);

 private:
  void InsertChild(const std::shared_ptr<TSprite>& pChild);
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

  TDrawSpec m_Spec;
  int m_iLayer;
  bool m_bVisible = true;
  lw::EBlend m_eBlend = lw::EBlend::kAlpha;
  std::shared_ptr<TTexture> m_pTexture;
  TSprite* m_pParent = nullptr;
  std::vector<std::shared_ptr<TSprite>> m_vChildren;
  mutable PictureRect m_PictureRect;
};

using TSpriteRef = std::shared_ptr<TSprite>;

#endif // SDK_GFX_TSPRITE_H
