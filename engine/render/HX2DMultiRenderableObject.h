#ifndef ENGINE_RENDER_HX2DMULTIRENDERABLEOBJECT_H
#define ENGINE_RENDER_HX2DMULTIRENDERABLEOBJECT_H

#include <list>
#include <utility>

#include "engine/render/HX2DRenderableObject.h"

// One image of a multi-renderable description (the Lua constructor Image{}).
class HX2DImageMultipleDesc : public HX2DBase {
 public:
  // Reads "file", "frame_number" and "minimum_percent". Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DImageMultipleDesc* pDesc);

  str m_sFilePath;
  int m_iTextureFrame = -1;  // -1: a plain texture; else a frame of the texture database named m_sFilePath
  float m_fMinimumPercent = 0.f;
};

// One position of a multi-renderable description (the Lua constructor Position{}).
class HX2DPositionMultipleDesc : public HX2DBase {
 public:
  // Reads "positionX", "positionY" and "minimum_percent". Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DPositionMultipleDesc* pDesc);

  TVec2 m_vPosition;
  float m_fKey = 0.f;
};

class HX2DMultiRenderableObjectDesc : public HX2DRenderableObjectDesc {
 public:
  ~HX2DMultiRenderableObjectDesc() override;

  std::list<HX2DImageMultipleDesc*> m_lImageDescs;  // owned
  int m_iLayer = 0;
  TVec2 m_vRefPoint;
  bool m_bUseRefPointX = false;
  bool m_bUseRefPointY = false;
};

// A renderable object with several images under numeric keys, showing one at a time (a source by its stock
// percentage, a shop object by the shop's fill). Keys are kept in descending order, equal keys in the order
// they were added; the inherited image is the current one.
class HX2DMultiRenderableObject : public HX2DRenderableObject {
 public:
  typedef std::list<std::pair<float, HX2DImageInterface*>> ImageList;

  HX2DMultiRenderableObject() = default;
  ~HX2DMultiRenderableObject() override;

  // Makes one image per description, in order, placed at the description's position; none is selected yet.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  void SetPosition(const TVec2& position, const bool& bUpdateQuadTree) override;
  // Shows or hides the current image only.
  void SetVisible(const bool& bVisible) override;

  // Takes the image (hidden) under the key.
  virtual void AddImage(HX2DImageInterface* pImage, const float& fKey);
  virtual void RemoveAllImages();
  // The first image whose key is exactly fKey.
  virtual void RemoveImage(const float& fKey);

  // Hides the current image, then makes the first image with exactly that key current (shown when the object
  // is visible). With no such key, nothing is shown.
  void SelectImage(const float& fKey);

  const ImageList& GetImages() const { return m_lImages; }
  float GetCurrentKey() const { return m_fCurrentKey; }

 protected:
  ImageList m_lImages;
  float m_fCurrentKey = 0.f;
};

#endif // ENGINE_RENDER_HX2DMULTIRENDERABLEOBJECT_H
