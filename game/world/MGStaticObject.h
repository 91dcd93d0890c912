#ifndef GAME_WORLD_MGSTATICOBJECT_H
#define GAME_WORLD_MGSTATICOBJECT_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameTypes.h"

class HX2DImage;

// The picture of a still decor object, as its level script describes it: a texture, or one frame of a texture
// database, on a layer, optionally anchored at a reference point. Static and fading objects (and the fogs, which
// are static objects) read these keys the same way.
struct MGDecorImageData {
  str m_sTextureFileName;
  // -1 for a plain texture; any other value is a frame of the texture database named by the texture file name.
  int m_iFrame = -1;
  int m_iLayer = Layer::FLOOR;
  // In the picture's own pixels. An axis whose flag is not set keeps the picture's centre.
  TVec2 m_vRefPoint{-1.f, -1.f};
  bool m_bUseRefPointX = false;
  bool m_bUseRefPointY = false;
};

// What a static object reads beyond its picture.
struct MGStaticObjectData {
  // A string-table key the interface shows when the object is pointed at.
  str m_sHUDName;
};

class MGStaticObjectDesc : public HX2DRenderableObjectDesc, public MGDecorImageData, public MGStaticObjectData {};

// Scenery that never changes by itself: trees, rocks, houses, the tree plots of the village (registered under
// the tree-population class) and, through MGFog, the fog clouds. Its picture hangs under the background's root
// sprite, so it moves with the camera, and the object is indexed in the world's quadtree, where the rendering list
// finds it. A save keeps only its position and visibility: the level script builds it again.
class MGStaticObject : public HX2DRenderableObject,
                       public HX2DIPickable,
                       protected MGDecorImageData,
                       protected MGStaticObjectData {
 public:
  MGStaticObject();

  // Reads the picture's keys and "HUD_name"; a missing "image" is ERROR_MISSING_PARAMETER. The constructors read the
  // name, the id, the position and "visible" first.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGStaticObjectDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The renderable lines: name, position, visibility.
  ErrorCodeID Save(HX2DFile* pFile) override;

  str GetHUDName() const { return m_sHUDName; }

  // The picture keys shared with the fading objects: "image" (required: ERROR_MISSING_PARAMETER when empty),
  // "frame_number", "layer", "ref_point_y", "ref_point_x", "use_ref_point_x", "use_ref_point_y".
  static ErrorCodeID LoadImageFromLua(TLuaTable* pTable, MGDecorImageData* pDesc);
  // Gives the picture its texture, its layer and its reference point. A texture that cannot be had is reported
  // by the image, and the object goes on without a picture (the level goes on loading past it).
  static void SetUpImage(HX2DImage* pImage, const MGDecorImageData& data);
  // Indexes the object in the game's quadtree and hangs its picture under the background's root sprite. Both must
  // exist (the level's decor is built once the world is prepared): otherwise ERROR_NULL_POINTER, and the object is left
  // out of both.
  static ErrorCodeID EnterWorld(HX2DRenderableObject* pObject);

 protected:
  HX2DImage* GetStaticImage() const;
};

#endif // GAME_WORLD_MGSTATICOBJECT_H
