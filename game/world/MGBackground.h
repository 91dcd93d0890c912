#ifndef GAME_WORLD_MGBACKGROUND_H
#define GAME_WORLD_MGBACKGROUND_H

#include <memory>

#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"

class TSprite;

// The one background of a game: the world's bounds, the camera (the translation of its image's sprite: where the
// world origin is on screen) and the root sprite under which every world object hangs. Converts between screen and
// world points, keeps the view inside the world, and runs the scripted camera moves.
//
// The view is kept so that the screen's left edge stays within [minX - 256, maxX + 256 - screen width] and its top
// edge within [minY - 256, maxY - 256 - "hud_offset"]: the world is drawn 256 pixels beyond the outer tiles'
// centres and no further.
class MGBackground : public HX2DRenderableObject, public HX2DIPickable, public HX2DSingleton<MGBackground> {
 public:
  MGBackground();
  ~MGBackground() override;

  float GetMinX() const { return m_fMinX; }
  float GetMaxX() const { return m_fMaxX; }
  float GetMinY() const { return m_fMinY; }
  float GetMaxY() const { return m_fMaxY; }
  void SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY);
  // The world's size: the bounds and half a tile beyond them on each side.
  int GetWidth() override;
  int GetHeight() override;

  // Puts the world point at the screen point (half the screen width, 256).
  void SetViewPoint(float fX, float fY);
  // The world point shown at (half the screen width, 256).
  TVec2 GetViewPoint();
  void ScrollView(const TVec2& vDelta);
  TVec2 ScreenToWorld(const TPoint& point);
  TPoint WorldToScreen(const TVec2& vWorld);
  // The screen point moved so that a picture of the object's size centred on it stays on screen, above the HUD.
  TPoint ModifyScreenPoint(HX2DRenderableObject* pObject, const TPoint& point);
  // The world rectangle seen above the bottom HUD.
  TRect GetViewRect();

  // Starts gliding the view toward the world point (x, y) at fSpeed pixels per second, replacing any move under
  // way; when the view gets there, the Lua function sCallback (if any) is called. The view does not move yet.
  void MoveCamera(float fX, float fY, float fSpeed, str sCallback);
  // One step of the move under way (fDt in milliseconds). 1 when the end function failed (reported).
  ErrorCodeID UpdateCameraMove(const float& fDt);
  // While a move runs, the unit vector from its target toward the current view; (0, 0) otherwise.
  TVec2 GetCameraMoveDirection();
  bool IsCameraMoving() const { return m_vCameraTarget != kNoCameraTarget; }
  // What the last MoveCamera asked: the save writes it back while the move runs.
  const TVec2& GetCameraRequest() const { return m_vCameraRequest; }
  float GetCameraSpeed() const { return m_fCameraSpeed; }
  const str& GetEndMoveCallback() const { return m_sEndMoveCallback; }

  std::shared_ptr<TSprite> GetRootSprite() const { return m_pRootSprite; }

 protected:
  static const TVec2 kNoCameraTarget;

  // The camera sprite's translation: where the world origin is on screen.
  TVec2 GetTranslation();
  // Kept inside the world, then given to the camera sprite. A translation that is not a finite number is refused.
  void ApplyTranslation(TVec2 vTranslation);
  // The four steps of the clamp, in their order.
  TVec2 Clamp(TVec2 vTranslation);
  // The translation that shows the world point at (half the screen width, 256).
  TVec2 TranslationFor(float fX, float fY);

  // The bounds CheckTiles sets; the same from the start, so a clamp before it has a defined result.
  float m_fMinX = -1744.f;
  float m_fMaxX = 1744.f;
  float m_fMinY = -44.f;
  float m_fMaxY = 1756.f;
  std::shared_ptr<TSprite> m_pRootSprite;
  TVec2 m_vCameraTarget{-10000.f, -10000.f};
  TVec2 m_vCameraRequest;
  float m_fCameraSpeed = 0.f;
  str m_sEndMoveCallback;
};

#endif // GAME_WORLD_MGBACKGROUND_H
