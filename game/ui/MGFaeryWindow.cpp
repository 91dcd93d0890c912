/*
 * Flies the faery over the screen along a queue of screen points. LoadFromLua reads a description
 * and Create applies it; after that the SetPosition methods, the information panel, the wait timer
 * and the pointer set m_lWaypoints, and Update steps her towards its front. m_fSpeed doubles as
 * state: a value equal to the script's fleeing speed means she is fleeing. She moves, is drawn and
 * can be hit only once both PostChildrenInit and Create have run.
 */
#include "game/ui/MGFaeryWindow.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGScreenEffects.h"
#include "game/world/MGAnimatedFaery.h"
#include "game/world/MGBackground.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

MGFaeryWindow* MGFaeryWindow::s_pInstance = nullptr;

namespace {

const char kTrailScript[] = "fx/fx_fee_vert.lua";
const char kFleeScript[] = "fx/fx_fee_fuite.lua";
const char kAppearScript[] = "fx/victoire.lua";
// Read every frame: names longer than a short string would be built on the heap at each read.
const str kFlyingSpeed = "faery_flying_speed";
const str kFleeingSpeed = "faery_flying_speed_when_mouse_on";
// The wait between two wanderings, in whole seconds.
const int kWaitMin = 10;
const int kWaitMax = 20;

int ScreenWidth() { return MGSettings::GetScreenWidth(); }
int ScreenHeight() { return MGSettings::GetScreenHeight(); }

// A whole number from iLow to iHigh with the program's generator (iLow when the range is empty).
int RandomIn(int iLow, int iHigh) {
  // Without a generator the result is iLow as well, so callers get a usable number in either case.
  if (iHigh < iLow || !g_pRandom) return iLow;
  return g_pRandom->RandRange(iLow, iHigh);
}

// Her points and speeds from a save or a script stay within these bounds: far past any screen, and small enough
// that no difference or step of them overflows to infinity (and from there to NaN).
const float kMaxCoordinate = 1.0e6f;
const float kMaxSpeed = 1.0e6f;

bool IsSanePoint(const TVec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= kMaxCoordinate &&
         std::fabs(v.y) <= kMaxCoordinate;
}

// Zero is refused along with negative numbers: at speed 0 she would never reach a point away from
// her.
bool IsSaneSpeed(double d) { return std::isfinite(d) && d > 0. && d <= kMaxSpeed; }

// Cuts towards zero, so (12.9, -0.5) becomes (12, 0), the whole pixels an effect is placed at.
TVec2 Truncated(const TVec2& v) { return TVec2(std::trunc(v.x), std::trunc(v.y)); }

// An effect standing still on the screen at the faery's point.
std::shared_ptr<HX2DFx> NewEffect(const char* sScript, const TVec2& vAt) {
  const TVec2 vPoint = Truncated(vAt);
  return MGNewScreenEffect(sScript, static_cast<int>(vPoint.x), static_cast<int>(vPoint.y));
}

void DropEffect(std::shared_ptr<HX2DFx>& pFx) {
  if (!pFx) return;
  // Hidden before this reference goes, since the effect may still be held elsewhere.
  pFx->SetVisible(false);
  pFx.reset();
}

// Runs a line of Lua in the effect's own globals (its emitters read them).
void RunInEffect(HX2DFx& fx, const char* sLine) {
  if (TScript* pScript = fx.GetParticleSystem().GetScript()) pScript->DoLuaString(sLine, -1, 0);
}

bool IsHovering(Animation::AnimationID eAnim) {
  return eAnim == Animation::WAIT_FACE || eAnim == Animation::WAIT_ANIM || eAnim == Animation::LOOPING ||
         eAnim == Animation::VIREVOLTE;
}

} // namespace

MGFaeryWindow::MGFaeryWindow() {
  SetName("faery");
  s_pInstance = this;
}

MGFaeryWindow::~MGFaeryWindow() {
  if (MGGame* pGame = MGGame::GetInstance()) {
    // Another faery window may have registered itself since; its entry must survive this one's
    // end.
    if (pGame->GetFaeryWindow() == this) pGame->SetFaeryWindow(nullptr);
  }
  DropEffect(m_pTrailFx);
  DropEffect(m_pFleeFx);
  DropEffect(m_pAppearFx);
  m_lWaypoints.clear();
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGFaeryWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  // In front of her siblings: she flies over the world the game window draws and perches on the HUD's panel. Being
  // in front takes no click from them, as she is hit only where she is drawn.
  SetWindowDepth(TWindow::kDepthFront);
  StartWindowAnimation(33, true, true, false);
  // Create and Update test this pointer, as she has no sprite before this point.
  m_pFaery = std::make_unique<MGAnimatedFaery>();
}

// Fills the description from a script or save table. A missing key takes the default given here,
// while a value out of bounds is an error. After a failure the description may be partly filled,
// so it is not to be used.
ErrorCodeID MGFaeryWindow::LoadFromLua(TLuaTable* pTable, MGFaeryWindowDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  pDesc->m_sName = pTable->GetString("name", "Faery");
  pDesc->m_vPosition = TVec2(static_cast<float>(pTable->GetNumber("positionX", 50)),
                             static_cast<float>(pTable->GetNumber("positionY", 200)));
  HX2D_CHECK(IsSanePoint(pDesc->m_vPosition), ERROR_WRONG_LUA_VALUE);
  const double dSpeed = pTable->GetNumber("speed", 100);
  HX2D_CHECK(IsSaneSpeed(dSpeed), ERROR_WRONG_LUA_VALUE);
  pDesc->m_fSpeed = static_cast<float>(dSpeed);
  pDesc->m_bWaitEnable = pTable->GetBoolean("wait_enable", false);
  pDesc->m_sEndMoveCallback = pTable->GetString("end_move_callback", "");
  std::unique_ptr<TLuaTable> pWaypoints(pTable->GetTable("waypoints"));
  // No "waypoints" table means an empty course, which is what AppendSaveText leaves when the list
  // is empty.
  if (!pWaypoints) return 0;
  const int iCount = pWaypoints->GetSize();
  // Lua arrays count from 1, hence the loop's bounds.
  for (int i = 1; i <= iCount; ++i) {
    std::unique_ptr<TLuaObjectWrapper> value(pWaypoints->GetField(i));
    if (!value || !value->IsTable()) {
      HX2DReport(ERROR_UNEXPECTED_TYPE, "value->IsTable()", __LINE__, __FILE__);
      return 1;
    }
    TLuaTable waypoint(*value);
    TVec2 vPoint(static_cast<float>(waypoint.GetNumber("positionX", 0)),
                 static_cast<float>(waypoint.GetNumber("positionY", 0)));
    HX2D_CHECK(IsSanePoint(vPoint), ERROR_WRONG_LUA_VALUE);
    pDesc->m_lWaypoints.push_back(vPoint);
  }
  return 0;
}

// Checks the points again because a description need not come from LoadFromLua, and does so before
// any member changes.
ErrorCodeID MGFaeryWindow::Create(const MGFaeryWindowDesc& desc) {
  HX2D_CHECK(IsSanePoint(desc.m_vPosition), ERROR_WRONG_LUA_VALUE);
  for (const TVec2& vPoint : desc.m_lWaypoints) HX2D_CHECK(IsSanePoint(vPoint), ERROR_WRONG_LUA_VALUE);
  SetName(desc.m_sName);
  m_vPosition = desc.m_vPosition;
  SetWindowSize(ScreenWidth(), ScreenHeight());
  SetWindowPos(0, 0);
  MoveSprite();
  m_bCreated = true;
  m_bWaitRunning = false;
  // Equal values are the sign for RunWaitTimer to draw a new wait.
  m_fWaitLeft = m_fWaitLength;
  m_bWaitEnable = desc.m_bWaitEnable;
  m_sEndMoveCallback = desc.m_sEndMoveCallback;
  m_lWaypoints = desc.m_lWaypoints;
  // A bad speed here leaves the one the window already had.
  m_fSpeed = CheckedSpeed(desc.m_fSpeed, "desc.m_fSpeed > 0");
  // Registered last, when position, course and speed are all set; the destructor takes the entry
  // back.
  if (MGGame* pGame = MGGame::GetInstance()) pGame->SetFaeryWindow(this);
  return 0;
}

float MGFaeryWindow::CheckedSpeed(float fSpeed, const char* sExpression) const {
  if (IsSaneSpeed(fSpeed)) return fSpeed;
  HX2D_WARNING(lw::Format("the faery's speed is no positive number up to %g (%s): she keeps %g",
                          static_cast<double>(kMaxSpeed), sExpression, static_cast<double>(m_fSpeed)).c_str());
  return m_fSpeed;
}

// Guards speeds that come from script globals. Each name warns once, since insert reports false
// for a name already in the set; a bad value after that silently keeps the current speed.
float MGFaeryWindow::ScriptSpeed(float fSpeed, const str& sName) {
  if (IsSaneSpeed(fSpeed)) return fSpeed;
  // Read at every frame of a flight home: one warning says it.
  if (!m_sWarnedSpeeds.insert(sName).second) return m_fSpeed;
  return CheckedSpeed(fSpeed, (sName + " > 0").c_str());
}

// Replaces the whole queue with one point. A point out of bounds leaves the old queue untouched
// and returns false.
bool MGFaeryWindow::SetCourse(const TVec2& vPoint) {
  if (!IsSanePoint(vPoint)) {
    HX2D_WARNING(lw::Format("the faery's course to (%g, %g) is out of bounds: she keeps hers",
                            static_cast<double>(vPoint.x), static_cast<double>(vPoint.y)).c_str());
    return false;
  }
  m_lWaypoints.clear();
  m_lWaypoints.push_back(vPoint);
  return true;
}

void MGFaeryWindow::SetPositionScreen(int iX, int iY, float fSpeed, const str& sCallback) {
  // The offsets count from the screen's centre: on an 800 by 600 screen, (-100, 50) leads to (300,
  // 350). When the point is refused, speed and callback stay as they were too, so the old course
  // keeps its own callback.
  if (!SetCourse(TVec2(static_cast<float>(ScreenWidth() / 2) + static_cast<float>(iX),
                       static_cast<float>(ScreenHeight() / 2) + static_cast<float>(iY)))) {
    return;
  }
  m_fSpeed = CheckedSpeed(fSpeed, "fSpeed > 0");
  m_sEndMoveCallback = sCallback;
}

void MGFaeryWindow::SetPositionPoint(int iX, int iY, float fSpeed) {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground) {
    HX2D_WARNING("SetFaeryPositionPoint: there is no world to find the point in, the faery keeps her course");
    return;
  }
  // Converted once, at the call: the course is a fixed place on the screen and does not follow the
  // world point if the map scrolls later.
  TPoint point = pBackground->WorldToScreen(TVec2(static_cast<float>(iX), static_cast<float>(iY)));
  m_fSpeed = CheckedSpeed(fSpeed, "fSpeed > 0");
  SetCourse(TVec2(static_cast<float>(point.x), static_cast<float>(point.y)));
}

void MGFaeryWindow::SetPositionObject(const str& sName, float fSpeed) {
  // An object that exists but cannot be drawn fails the cast and is treated like a missing one.
  auto* pObject = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName(sName));
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pObject || !pBackground) {
    HX2D_WARNING(lw::Format("SetFaeryPositionObject: no object in the world is named %s, the faery keeps her course",
                            lw::LuaQuote(sName).c_str()).c_str());
    return;
  }
  TPoint point = pBackground->WorldToScreen(pObject->GetPosition());
  m_fSpeed = CheckedSpeed(fSpeed, "fSpeed > 0");
  SetCourse(TVec2(static_cast<float>(point.x), static_cast<float>(point.y)));
}

// The low margin applies at the left and top, the high one at the right and bottom: on a screen
// 800 wide, margins 50 and 50 give x from 50 to 750, and 0 and 50 give 0 to 750.
TVec2 MGFaeryWindow::RandomPoint(int iMarginLow, int iMarginHigh) const {
  const int iX = RandomIn(iMarginLow, ScreenWidth() - iMarginHigh);
  const int iY = RandomIn(iMarginLow, ScreenHeight() - iMarginHigh);
  return TVec2(static_cast<float>(iX), static_cast<float>(iY));
}

void MGFaeryWindow::MoveSprite() {
  if (m_pFaery) m_pFaery->SetPosition(m_vPosition, false);
}

void MGFaeryWindow::FollowScreenSize() {
  const int iOldWidth = GetWindowWidth(), iOldHeight = GetWindowHeight();
  // Called at each Update, so an unchanged size has to cost next to nothing.
  if (iOldWidth == ScreenWidth() && iOldHeight == ScreenHeight()) return;
  SetWindowSize(ScreenWidth(), ScreenHeight());
  if (m_pFaery) {
    // Keeps her shown offset from the centre: going from 800 by 600 to 1024 by 768 shifts the
    // sprite by 112 and 84.
    TVec2 vShown(m_vPosition.x - static_cast<float>(iOldWidth / 2) + static_cast<float>(ScreenWidth() / 2),
                 m_vPosition.y - static_cast<float>(iOldHeight / 2) + static_cast<float>(ScreenHeight() / 2));
    m_pFaery->SetPosition(vShown, false);
  }
}

// Counts down in seconds from a step in milliseconds, and is called only while she has no course.
// When the wait runs out she gets one random point, unless wait_enable holds her in place.
void MGFaeryWindow::RunWaitTimer(float fDt) {
  if (!m_bWaitRunning) m_bWaitRunning = true;
  // Equal values mean that no time has been taken off yet, so this is the start of a wait and its
  // length is drawn now.
  if (m_fWaitLeft == m_fWaitLength) {
    m_fWaitLength = static_cast<float>(RandomIn(kWaitMin, kWaitMax));
    m_fWaitLeft = m_fWaitLength;
  }
  m_fWaitLeft -= fDt * 0.001f;
  if (m_fWaitLeft > 0.f) return;
  m_bWaitRunning = false;
  // Puts the timer back to its start, so the next call draws a fresh length instead of running
  // below zero.
  m_fWaitLeft = m_fWaitLength;
  if (!m_bWaitEnable) m_lWaypoints.push_back(RandomPoint(50, 50));
}

// Moves her towards vTarget and returns true on arrival. It sets m_vPosition to the target itself,
// never past it, so callers may compare positions with ==.
bool MGFaeryWindow::Step(const TVec2& vTarget, float fSpeed, float fDt) {
  const TVec2 d = vTarget - m_vPosition;
  const float fLength = d.Length();
  // Speed is in pixels a second and fDt in milliseconds: 100 over 33 ms makes 3.3 pixels.
  const float fStep = fSpeed * fDt * 0.001f;
  // A step as long as what is left (or at the target already, or a step that is no number) arrives: no direction
  // is divided out of nothing and no overflowing step moves her.
  if (!(fStep < fLength)) {
    m_vPosition = vTarget;
    MoveSprite();
    m_vDirection = TVec2();
    return true;
  }
  m_vDirection = TVec2(d.x / fLength, d.y / fLength);
  // Scales the remaining way to the step's length: with (30, 40) left, a length of 50 and a step
  // of 5, she moves by (3, 4).
  m_vPosition = m_vPosition + d * (fStep / fLength);
  MoveSprite();
  return false;
}

// One frame of her life, in this order: screen size, course, movement, animation, visibility,
// effects. The effects come last because they read the position and the animation settled before
// them.
void MGFaeryWindow::Update(float fDt) {
  FollowScreenSize();
  if (!m_bCreated || !m_pFaery) return;
  // A negative step would send her backwards and a NaN would spread into the wait timer, so both
  // count as no time.
  if (!std::isfinite(fDt) || fDt < 0.f) fDt = 0.f;
  MGGame* pGame = MGGame::GetInstance();
  const GameState eState = pGame ? pGame->GetGameState() : GameState::PLAYING;
  MGBackground* pBackground = MGBackground::GetInstance();
  const TVec2 vCamera = pBackground ? pBackground->GetCameraMoveDirection() : TVec2();
  const bool bCameraMoving = vCamera.x != 0.f || vCamera.y != 0.f;

  if (bCameraMoving) {
    // While the camera scrolls she takes no step and her course waits; she only turns the way the
    // camera moves.
    m_vDirection = vCamera;
  } else {
    // Course upkeep: perch on the panel while it shows a message, else wander now and then.
    MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
    if (!m_bFleeFxActive && !m_bWaitEnable && pPanel && pPanel->GetState() == MGInformationWindow::kShown) {
      const TRect& rect = pPanel->GetWindowRect();
      // The perch is 50 pixels left of the panel's right edge, on its top: a right of 800 and a
      // top of 500 give (750, 500).
      const TVec2 vPerch(static_cast<float>(rect.right - 50), static_cast<float>(rect.top));
      // A new course only when the perch moves: on it or on her way to it she keeps the one she has.
      const bool bOnCourse = m_lWaypoints.empty() ? m_vPosition == vPerch
                                                  : m_lWaypoints.size() == 1 && m_lWaypoints.front() == vPerch;
      // Setting the course again every frame would make her arrive every frame and run the arrival
      // code below each time.
      if (!bOnCourse) SetCourse(vPerch);
    } else if (m_lWaypoints.empty()) {
      RunWaitTimer(fDt);
    }

    // She retreats when the map is the selected sprite, as during a drag, and m_bGoingHome keeps
    // the flight going after it is let go, until she gets there.
    const bool bRetreat = (pGame && pBackground && pGame->GetSelectedSprite() == pBackground) || m_bGoingHome;
    const bool bNormal = !bRetreat;
    TVec2 vTarget = m_vPosition;
    float fSpeed = m_fSpeed;
    if (bRetreat && !m_bWaitEnable) {
      // The course is dropped rather than kept for later: once home, she starts from an empty
      // queue.
      m_lWaypoints.clear();
      m_bWaitRunning = false;
      m_bGoingHome = true;
      // Resets a fleeing speed, so a retreat ends a flight from the pointer too.
      m_fSpeed = ScriptSpeed(MGScriptNumbers::Get(kFlyingSpeed), kFlyingSpeed);
      vTarget = TVec2(kHomeX, static_cast<float>(ScreenHeight()) - kHomeFromBottom);
      fSpeed = m_fHomeSpeed;
    } else {
      // With no point or in a pause the target stays her own position, so Step reports arrival at
      // once without moving her.
      if (!m_lWaypoints.empty() && eState != GameState::PAUSED) vTarget = m_lWaypoints.front();
      fSpeed = bNormal ? m_fSpeed : m_fHomeSpeed;
    }

    if (Step(vTarget, fSpeed, fDt)) {
      // Tests the same conditions as the choice of target, because standing still also counts as
      // arrival and must not remove a waypoint.
      if (bNormal && !m_lWaypoints.empty() && eState != GameState::PAUSED) {
        m_lWaypoints.pop_front();
        // Back to the normal speed at each point reached, which also ends a flight from the
        // pointer.
        m_fSpeed = ScriptSpeed(MGScriptNumbers::Get(kFlyingSpeed), kFlyingSpeed);
        if (!m_sEndMoveCallback.empty()) {
          // Emptied before the call: a callback that sets a new course with a new function keeps it.
          str sCallback;
          sCallback.swap(m_sEndMoveCallback);
          if (HX2D_REPORT(HX2DLuaCaller::Call(GameScript(), sCallback)) != 0) {
            // A failed callback marks the game window and ends this frame here, before the
            // animation and the effects are updated.
            MGHost::Get()->SetGameWindowError();
            return;
          }
        }
      } else {
        // Reached at home, but also while she merely stands still. If the map is still being
        // dragged, the next frame sets the flag again.
        m_bGoingHome = false;
      }
    }
  }

  m_pFaery->SetDirection(m_vDirection);
  HX2D_REPORT(m_pFaery->Update( fDt ));
  HX2D_REPORT(m_pFaery->UpdateAnim());

  // Hidden under the tutorial, event and tip dialogs; back with a flourish.
  const bool bHidden = (pGame && pGame->IsTutoDialogShown()) || eState == GameState::EVENT_DIALOG ||
                       eState == GameState::TIP_DIALOG;
  if (!bHidden) {
    // An appearance effect still running moves along with her instead of staying where she came
    // back.
    if (m_pAppearFx) m_pAppearFx->SetOffset(Truncated(m_vPosition));
    if (!m_pFaery->IsVisible()) {
      // Only the change from hidden to visible starts the effect, so it plays once for each
      // return.
      if (!m_pAppearFx) m_pAppearFx = NewEffect(kAppearScript, m_vPosition);
      m_pFaery->SetVisible(true);
    }
  } else if (m_pFaery->IsVisible()) {
    m_pFaery->SetVisible(false);
  }

  UpdateEffects(fDt);
}

void MGFaeryWindow::UpdateEffects(float fDt) {
  MGBackground* pBackground = MGBackground::GetInstance();
  const TVec2 vCamera = pBackground ? pBackground->GetCameraMoveDirection() : TVec2();
  const bool bCameraStill = vCamera.x == 0.f && vCamera.y == 0.f;
  const Animation::AnimationID eAnim = m_pFaery->GetCurrentAnim();
  const TVec2 vAt = Truncated(m_vPosition);

  // The trail while she hovers.
  if (IsHovering(eAnim)) {
    // A running trail of another script is replaced; one of the same script is just moved, so it
    // does not start over.
    if (m_pTrailFx && m_pTrailFx->GetScriptName() != kTrailScript) DropEffect(m_pTrailFx);
    if (!m_pTrailFx) m_pTrailFx = NewEffect(kTrailScript, m_vPosition);
    else m_pTrailFx->SetOffset(vAt);
  } else {
    DropEffect(m_pTrailFx);
  }

  // The flight effect while she flees the pointer.
  const float fFleeSpeed = MGScriptNumbers::Get(kFleeingSpeed);
  // The exact comparison works because OnMouseMove copies this same global into m_fSpeed when the
  // value is valid.
  if (bCameraStill && (eAnim & Animation::WALK) != 0 && m_fSpeed == fFleeSpeed) {
    if (!m_pFleeFx) m_pFleeFx = NewEffect(kFleeScript, m_vPosition);
    else m_pFleeFx->SetOffset(vAt);
    // The flag makes the Lua line run only when the state changes, not at every frame.
    if (!m_bFleeFxActive) {
      m_bFleeFxActive = true;
      RunInEffect(*m_pFleeFx, "gActive = true");
    }
  } else if (m_bFleeFxActive) {
    m_bFleeFxActive = false;
    // Switched off through its script's global, not dropped here, and still advanced below with
    // the others.
    if (m_pFleeFx) RunInEffect(*m_pFleeFx, "gActive = false");
  }

  // The list holds the addresses of the members, so the call works on them and not on copies.
  for (std::shared_ptr<HX2DFx>* ppFx : {&m_pTrailFx, &m_pFleeFx, &m_pAppearFx}) MGAdvanceScreenEffect(*ppFx, fDt);
}

void MGFaeryWindow::Draw() {
  MGGame* pGame = MGGame::GetInstance();
  // In the shop she is left undrawn, while Update goes on moving her.
  if (!m_bCreated || !m_pFaery || (pGame && pGame->GetGameState() == GameState::SHOP)) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  // The effects are drawn first, so she appears in front of them.
  for (const std::shared_ptr<HX2DFx>* ppFx : {&m_pTrailFx, &m_pFleeFx, &m_pAppearFx}) {
    if (*ppFx) (*ppFx)->Draw(TDrawSpec(), -1);
  }
  m_pFaery->Draw(-1, false);
  if (bBegun) pRenderer->End2d();
}

// Create makes the window as large as the screen, so testing its rectangle would catch every
// click; only her visible drawing counts.
bool MGFaeryWindow::HitTest(const TPoint& point) const {
  return m_bCreated && m_pFaery && m_pFaery->IsVisible() && m_pFaery->HitTest(point, TDrawSpec());
}

bool MGFaeryWindow::OnMouseMove(const TPoint& point) {
  if (!HitTest(point)) return false;
  // Told to wait, she still takes the pointer's move but does not flee from it.
  if (m_bWaitEnable) return true;
  const float fFleeSpeed = MGScriptNumbers::Get(kFleeingSpeed);
  // Already fleeing, she keeps her point; otherwise each move of the pointer over her would pick a
  // new one and she would jitter.
  if (m_fSpeed != fFleeSpeed) {
    SetCourse(RandomPoint(0, 50));
    m_fSpeed = ScriptSpeed(fFleeSpeed, kFleeingSpeed);
  }
  return true;
}

// Writes her state under the keys LoadFromLua reads. The wait timer and the flight home are not
// part of it, so a loaded faery starts without them.
void MGFaeryWindow::AppendSaveText(str& out) const {
  HX2DAppendSaveLine(out, "positionX", m_vPosition.x);
  HX2DAppendSaveLine(out, "positionY", m_vPosition.y);
  HX2DAppendSaveLine(out, "speed", m_fSpeed);
  HX2DAppendSaveLine(out, "wait_enable", m_bWaitEnable);
  HX2DAppendSaveLine(out, "end_move_callback", m_sEndMoveCallback);
  // An empty course writes no table at all, which LoadFromLua accepts as no waypoints.
  if (!m_lWaypoints.empty()) {
    out.append("waypoints = \n{");
    for (const TVec2& v : m_lWaypoints) {
      out.append("{ ");
      HX2DAppendSaveLine(out, "positionX", v.x);
      HX2DAppendSaveLine(out, "positionY", v.y);
      out.append("},\n");
    }
    out.append("\n},\n");
  }
}

ErrorCodeID MGFaeryWindow::Save(HX2DFile* pFile) {
  HX2D_CHECK(pFile != nullptr, ERROR_NULL_POINTER);
  str& sSave = HX2DSaveLineBuffer();
  // The buffer outlives this call and may hold earlier text, so it is emptied before use.
  sSave.clear();
  AppendSaveText(sSave);
  return HX2DWriteSaveLine(pFile, sSave);
}
