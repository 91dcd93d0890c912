#ifndef GAME_UI_MGFAERYWINDOW_H
#define GAME_UI_MGFAERYWINDOW_H

#include <list>
#include <memory>
#include <set>

#include "engine/core/HX2DErrorCodes.h"
#include "game/core/MGGameHooks.h"
#include "game/ui/MGFaeryWindowDesc.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

class HX2DFx;
class MGAnimatedFaery;
class TLuaTable;

// The guide faery, flying over the whole screen above the game (layout type "FaeryWindow"). She hovers, wanders to
// a random point every 10 to 20 seconds, flees the pointer, perches on the information panel while it shows a
// message, retreats to the lower left corner while the player drags the map, and follows the courses the scripts
// give her, calling their function once when she arrives. Everything is in screen pixels. She stays still and
// undrawn until the "Faery" constructor has given her a place (Create); she hides under the tutorial, event and
// tip dialogs and is not drawn in the shop.
//
// The window covers the screen but takes the pointer only over the faery herself: everything else goes through
// to the game below.
class MGFaeryWindow : public TWindow, public MGIFaeryWindow {
  MG_WINDOW_CLASS(MGFaeryWindow, TWindow)

 public:
  MGFaeryWindow();
  ~MGFaeryWindow() override;

  // The open faery window; null when none is.
  static MGFaeryWindow* GetInstance() { return s_pInstance; }

  // Reads the constructor's table into pDesc (defaults for missing keys). A waypoint that is not a table is
  // ERROR_UNEXPECTED_TYPE, reported, and the result is 1.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFaeryWindowDesc* pDesc);
  // Takes the description: the faery is placed, the window covers the screen, and she flies from now on. A speed
  // that is not a finite positive number keeps the one she had (with a warning).
  ErrorCodeID Create(const MGFaeryWindowDesc& desc);

  // MGIFaeryWindow
  void Update(float fDt) override;
  str GetName() const override { return TWindow::GetName(); }
  ErrorCodeID Save(HX2DFile* pFile) override;
  // The "Faery" block's lines, as Save writes them, appended to out.
  void AppendSaveText(str& out) const;

  // The scripts' steering. Screen: from the centre of the screen, with the function called on arrival. Point: a
  // world point. Object: where the object of that name stands (an unknown name leaves the course as it is, with a
  // warning). A speed that is not a finite positive number keeps the current one.
  void SetPositionScreen(int iX, int iY, float fSpeed, const str& sCallback);
  void SetPositionPoint(int iX, int iY, float fSpeed);
  void SetPositionObject(const str& sName, float fSpeed);
  void SetWait(bool bWait) { m_bWaitEnable = bWait; }

  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseMove(const TPoint& point) override;
  // Only the faery takes the pointer.
  bool HitTest(const TPoint& point) const override;

  // What the tests and the benchmarks look at.
  const TVec2& GetPosition() const { return m_vPosition; }
  float GetSpeed() const { return m_fSpeed; }
  const std::list<TVec2>& GetWaypoints() const { return m_lWaypoints; }
  const str& GetEndMoveCallback() const { return m_sEndMoveCallback; }
  bool IsWaitEnabled() const { return m_bWaitEnable; }
  bool IsGoingHome() const { return m_bGoingHome; }
  bool IsCreated() const { return m_bCreated; }
  bool IsWaitTimerRunning() const { return m_bWaitRunning; }
  float GetWaitTimeLeft() const { return m_fWaitLeft; }
  MGAnimatedFaery* GetFaery() const { return m_pFaery.get(); }
  HX2DFx* GetTrailFx() const { return m_pTrailFx.get(); }
  HX2DFx* GetFleeFx() const { return m_pFleeFx.get(); }
  HX2DFx* GetAppearFx() const { return m_pAppearFx.get(); }
  bool IsFleeFxActive() const { return m_bFleeFxActive; }

  // Where she retreats while the map is dragged, from the screen's lower left corner.
  static constexpr float kHomeX = 50.f;
  static constexpr float kHomeFromBottom = 200.f;

 private:
  void FollowScreenSize();
  // One course point, random within the screen less iMargin on every side (x drawn first).
  TVec2 RandomPoint(int iMarginLow, int iMarginHigh) const;
  void RunWaitTimer(float fDt);
  // Moves towards vTarget at fSpeed; true when she arrived this frame.
  bool Step(const TVec2& vTarget, float fSpeed, float fDt);
  void MoveSprite();
  void UpdateEffects(float fDt);
  // A speed the scripts give, or the current one when it is no finite positive number.
  float CheckedSpeed(float fSpeed, const char* sExpression) const;
  // The same for a speed read from the game's script global sName, warned about once.
  float ScriptSpeed(float fSpeed, const str& sName);
  // False (her course kept, with a warning) for a point out of bounds.
  bool SetCourse(const TVec2& vPoint);

  float m_fSpeed = 100.f;
  // The wait between two wanderings, in seconds; its length is drawn anew at each start.
  float m_fWaitLength = 0.f;
  float m_fWaitLeft = 0.f;
  bool m_bWaitRunning = false;
  std::list<TVec2> m_lWaypoints;
  bool m_bGoingHome = false;
  TVec2 m_vDirection;
  float m_fHomeSpeed = 300.f;
  bool m_bCreated = false;
  TVec2 m_vPosition = TVec2(50.f, 200.f);
  bool m_bWaitEnable = false;
  std::shared_ptr<HX2DFx> m_pTrailFx;
  std::shared_ptr<HX2DFx> m_pFleeFx;
  bool m_bFleeFxActive = false;
  std::shared_ptr<HX2DFx> m_pAppearFx;
  std::unique_ptr<MGAnimatedFaery> m_pFaery;
  str m_sEndMoveCallback;
  std::set<str> m_sWarnedSpeeds;

  static MGFaeryWindow* s_pInstance;
};

#endif // GAME_UI_MGFAERYWINDOW_H
