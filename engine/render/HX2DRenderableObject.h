#ifndef ENGINE_RENDER_HX2DRENDERABLEOBJECT_H
#define ENGINE_RENDER_HX2DRENDERABLEOBJECT_H

#include <memory>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/render/HX2DImageInterface.h"
#include "engine/render/HX2DQuadTree.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/gfx/DrawMath.h"

class TSprite;
class TTexture;

// A renderable object's loaded and saved fields.
struct HX2DRenderableObjectData {
  TVec2 m_vPosition;
  bool m_bVisible = true;
};

class HX2DRenderableObjectDesc : public HX2DObjectDesc, public HX2DRenderableObjectData {};

// Everything the player sees in the world: an object that owns one image, has a world position and a visible
// flag, and knows the quadtree node that holds it. Subclasses make the image, hang its sprite in the scene and
// insert the object in the quadtree.
class HX2DRenderableObject : public HX2DObject, protected HX2DRenderableObjectData {
 public:
  typedef HX2DQuadTree<HX2DRenderableObject> QuadTree;

  HX2DRenderableObject();
  // Leaves the quadtree and the scene, and tells the effects that follow it.
  ~HX2DRenderableObject() override;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // Clears the in-rendering-list flag; the rendering list sets it again while the object is in view.
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  virtual void Draw(int iDepth, bool bParentSpec);
  // An image the world draws over every object and effect once they are all drawn (what an object shows above its
  // head), or null. A virtual rather than a cast: the world asks every object it draws, every frame.
  virtual HX2DImageInterface* GetImageOverAll() const { return nullptr; }
  // With bUpdateQuadTree the object moves to the node that fits its new rectangle (only when it is in a tree, or
  // visible and outside the root of the tree it left).
  virtual void SetPosition(const TVec2& position, const bool& bUpdateQuadTree);
  virtual int GetWidth();
  virtual int GetHeight();
  virtual void SetVisible(const bool& bVisible);
  virtual TRect GetRect();
  virtual void AddChild(HX2DRenderableObject* pChild);
  virtual bool OnMouseOver(const TPoint& point) { return false; }
  // Kept for the subclasses that export positions; they do nothing here.
  virtual void ExportPosition() {}
  virtual void ExportPositions() {}

  // Reads "positionX", "positionY" and "visible"; missing keys keep the description's values.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DRenderableObjectDesc* pDesc);

  // The transform of every sprite above the image's own, combined: what the image's own spec is drawn under.
  TDrawSpec GetParentDrawSpec();
  bool HitTest(const TPoint& point, const TDrawSpec& spec);
  // Scales the image's own axes (a zero factor is warned about and still applied).
  void Scale(float fX, float fY);
  // Only the quadtree calls it. Storing a node over another is ERROR_NOT_NULL_POINTER (the new node is kept).
  void SetQuadTreeNode(QuadTree* pNode);
  static bool IsObjectAtPosition(TVec2 point, HX2DRenderableObject* pObject);

  // A walk over the objects in view is bound by memory: three reads one after the other (the object, its image,
  // its sprite), each likely a miss over hundreds of objects. The walk asks for the reads of the objects a few
  // places ahead of it, each stage from what the one before brought in: the object's own first lines furthest
  // ahead, then its image, then its sprite's first lines nearest. Only the caches notice.
  enum WarmUpStage { WARM_OBJECT, WARM_IMAGE, WARM_SPRITE };
  static void WarmUp(const HX2DRenderableObject* pObject, WarmUpStage eStage) {
    if (eStage == WARM_OBJECT) {
      __builtin_prefetch(pObject);
      __builtin_prefetch(reinterpret_cast<const char*>(pObject) + 64);
      return;
    }
    HX2DImageInterface* pImage = pObject->GetImage();
    if (!pImage) return;
    if (eStage == WARM_IMAGE) {
      __builtin_prefetch(pImage);
      return;
    }
    if (const TSprite* pSprite = pImage->GetSprite().get()) {
      __builtin_prefetch(pSprite);
      __builtin_prefetch(reinterpret_cast<const char*>(pSprite) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(pSprite) + 128);
    }
  }
  // The stages for a walk up the list v, now at i: the objects 16, 10 and 5 places ahead.
  static void WarmUpAhead(const std::vector<HX2DRenderableObject*>& v, size_t i) {
    const size_t uSize = v.size();
    if (i + 16 < uSize) WarmUp(v[i + 16], WARM_OBJECT);
    if (i + 10 < uSize) WarmUp(v[i + 10], WARM_IMAGE);
    if (i + 5 < uSize) WarmUp(v[i + 5], WARM_SPRITE);
  }

  HX2DImageInterface* GetImage() const { return m_pImageInterface; }
  QuadTree* GetQuadTreeNode() const { return m_pQuadTreeNode; }
  // Only the quadtree sets it: the root the object moved out of, while it is outside.
  void SetOutsideRoot(QuadTree* pRoot) { m_pOutsideRoot = pRoot; }
  QuadTree* GetOutsideRoot() const { return m_pOutsideRoot; }
  const TVec2& GetPosition() const { return m_vPosition; }
  bool IsVisible() const { return m_bVisible; }
  bool IsInRenderingList() const { return m_bInRenderingList; }
  void SetInRenderingList(bool b) { m_bInRenderingList = b; }
  bool IsPrecisePick() const { return m_bPrecisePick; }
  void SetPrecisePick(bool b) { m_bPrecisePick = b; }
  TAssetMap& GetAssetMap() { return m_AssetMap; }

  // Told when any renderable object is destroyed (the effects use it to stop following it).
  typedef void (*DestroyHook)(HX2DRenderableObject* pObject);
  static void SetDestroyHook(DestroyHook pHook) { s_pDestroyHook = pHook; }
  // For HX2DObjectManager::SetUnregisterHook: a renderable object leaves its quadtree as it is unregistered.
  static void OnUnregistered(HX2DObject* pObject);

 protected:
  // After a move: out of the node, back in where the new rectangle fits.
  void MoveInQuadTree();

  HX2DImageInterface* m_pImageInterface = nullptr;
  TAssetMap m_AssetMap;
  bool m_bPrecisePick = false;
  bool m_bInRenderingList = false;
  QuadTree* m_pQuadTreeNode = nullptr;
  QuadTree* m_pOutsideRoot = nullptr;

 private:
  static DestroyHook s_pDestroyHook;
};

// A second base of the objects the player can click.
class HX2DIPickable {
 public:
  HX2DIPickable();
  virtual ~HX2DIPickable();
  // Marks the object picked and shows its selection marker.
  virtual ErrorCodeID OnPick(const TVec2& vWorldPoint);

  void SetPortrait(std::shared_ptr<TTexture> pPortrait) { m_pPortrait = std::move(pPortrait); }
  std::shared_ptr<TTexture> GetPortrait() const { return m_pPortrait; }

  bool m_bPicked = false;
  std::shared_ptr<TSprite> m_pSelectionSprite;
  std::shared_ptr<TTexture> m_pPortrait;
};

#endif // ENGINE_RENDER_HX2DRENDERABLEOBJECT_H
