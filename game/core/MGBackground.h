#ifndef GAME_CORE_MGBACKGROUND_H
#define GAME_CORE_MGBACKGROUND_H

#include <memory>

#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"

class TSprite;

// The one background of a game: the world's bounds, the camera (the translation of its image's sprite: where the
// world origin is on screen) and the root sprite under which every world object hangs. Converts between screen and
// world points, keeps the view inside the world, and runs the scripted camera moves.
class MGBackground : public HX2DRenderableObject, public HX2DIPickable, public HX2DSingleton<MGBackground> {
 public:
  MGBackground();
  ~MGBackground() override;

  float GetMinX() const { return m_fMinX; }
  float GetMaxX() const { return m_fMaxX; }
  float GetMinY() const { return m_fMinY; }
  float GetMaxY() const { return m_fMaxY; }
  void SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY);

  void SetViewPoint(float fX, float fY);
  TVec2 GetViewPoint();
  void ScrollView(const TVec2& vDelta);
  TVec2 ScreenToWorld(const TPoint& point);
  TPoint WorldToScreen(const TVec2& vWorld);
  TPoint ModifyScreenPoint(HX2DRenderableObject* pObject, const TPoint& point);
  TRect GetViewRect();
  void MoveCamera(float fX, float fY, float fSpeed, str sCallback);
  ErrorCodeID UpdateCameraMove(const float& fDt);
  TVec2 GetCameraMoveDirection();
  std::shared_ptr<TSprite> GetRootSprite() const { return m_pRootSprite; }

 protected:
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

#endif // GAME_CORE_MGBACKGROUND_H
