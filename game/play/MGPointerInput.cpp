#include "game/core/MGGameScript.h"
#include "game/play/MGPointerInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DIDraggable.h"
#include "engine/render/HX2DIDropInteraction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGSource.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGStaticObject.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"

namespace {

// The level's tuning number, read at each use so that a script may change it; a missing one reads as the
// script's default (0), and one that is not a finite number as 0 too, so that it never reaches the view.
float LevelNumber(const char* sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

// Whether objects of the rendering list are under a screen point: the hit test of the renderables, after a cheap
// rejection of still pictures whose rectangle (taken with the list) does not hold the point. The point is brought
// into the coordinates of each object's parent sprite once per parent: nearly every world object hangs under the
// background's root sprite. One probe serves one walk; a call into other code during the walk may move the view,
// so the walk makes the probe forget what it worked out after each such call.
class Probe {
 public:
  explicit Probe(const TPoint& point) : m_Point(point) {}

  // What a look at an object of the list tells without its hit test.
  struct Sight {
    // False only when the object cannot be under the point.
    bool m_bMayBeUnder = false;
    // The rectangle taken with the list is still the object's own.
    bool m_bRectKnown = false;
  };
  Sight Look(const MGGame::RenderLayer& layer, size_t i) {
    Sight sight;
    WarmUp(layer, i);
    HX2DImageInterface* pImage = layer.m_vObjects[i]->GetImage();
    const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
    if (!pSprite) return sight;
    const TSprite* pParent = pSprite->GetParent();
    if (!m_bKnown || pParent != m_pParent) Learn(layer.m_vObjects[i], pParent);
    sight.m_bMayBeUnder = true;
    if (i < layer.m_vBounds.size()) {
      const MGGame::RenderLayer::PickBounds& bounds = layer.m_vBounds[i];
      sight.m_bRectKnown = bounds.Holds(*pSprite);
      // The pixel of margin takes the rectangle's rounding.
      if (sight.m_bRectKnown && m_bAxisAligned &&
          (m_vLocal.x < bounds.m_Rect.left - 1 || m_vLocal.x > bounds.m_Rect.right + 1 ||
           m_vLocal.y < bounds.m_Rect.top - 1 || m_vLocal.y > bounds.m_Rect.bottom + 1)) {
        sight.m_bMayBeUnder = false;
      }
    }
    return sight;
  }
  // The hit test of the object last looked at, once its look left it possibly under the point.
  bool HitTest(HX2DRenderableObject* pObject) const { return pObject->HitTest(m_Point, m_Spec); }
  bool IsUnder(const MGGame::RenderLayer& layer, size_t i) {
    return Look(layer, i).m_bMayBeUnder && HitTest(layer.m_vObjects[i]);
  }
  void Forget() { m_bKnown = false; }

 private:
  // A look is bound by memory (HX2DRenderableObject::WarmUp). The walk goes down the list, so the reads of the
  // objects a few places further down are asked for now.
  static void WarmUp(const MGGame::RenderLayer& layer, size_t i) {
    const std::vector<HX2DRenderableObject*>& v = layer.m_vObjects;
    if (i >= 12) HX2DRenderableObject::WarmUp(v[i - 12], HX2DRenderableObject::WARM_OBJECT);
    if (i >= 8) HX2DRenderableObject::WarmUp(v[i - 8], HX2DRenderableObject::WARM_IMAGE);
    if (i >= 4) HX2DRenderableObject::WarmUp(v[i - 4], HX2DRenderableObject::WARM_SPRITE);
  }
  void Learn(HX2DRenderableObject* pObject, const TSprite* pParent) {
    m_pParent = pParent;
    m_bKnown = true;
    m_Spec = pObject->GetParentDrawSpec();
    const TMat3& m = m_Spec.m_Matrix;
    m_bAxisAligned = m.m[0][1] == 0.f && m.m[1][0] == 0.f && m.m[0][0] != 0.f && m.m[1][1] != 0.f;
    if (m_bAxisAligned) {
      m_vLocal = TVec2((static_cast<float>(m_Point.x) - m.m[2][0]) / m.m[0][0],
                       (static_cast<float>(m_Point.y) - m.m[2][1]) / m.m[1][1]);
    }
  }

  TPoint m_Point;
  bool m_bKnown = false;
  const TSprite* m_pParent = nullptr;
  TDrawSpec m_Spec;
  bool m_bAxisAligned = false;
  TVec2 m_vLocal;
};

bool SameRect(const TRect& a, const TRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Calls f(layer, index) on each object of the list front to back until it answers true. A call may take objects
// out of the list (an object leaving the world): the walk then goes on with what is left, never past an end.
template <class F>
void WalkFrontToBack(const std::vector<MGGame::RenderLayer>& vList, F&& f) {
  for (size_t l = vList.size(); l > 0; --l) {
    if (l > vList.size()) l = vList.size() + 1;
    else {
      for (size_t i = vList[l - 1].m_vObjects.size(); i > 0; --i) {
        if (f(vList[l - 1], i - 1)) return;
        if (l > vList.size()) break;
        if (i > vList[l - 1].m_vObjects.size()) i = vList[l - 1].m_vObjects.size() + 1;
      }
    }
  }
}

str CursorAnimation() {
  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  return pCursor ? pCursor->GetAnimationName() : str();
}

void SetCursor(const char* sName) {
  if (MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance()) HX2D_REPORT(pCursor->SetAnimation(sName));
}

// A villager whose job must be finished before it may leave it cannot be lifted.
bool IsHeldAtJob(MGCharacter* pCharacter) {
  const MGQuestElement* pJob = pCharacter->GetBrain() ? pCharacter->GetBrain()->GetCurrentQuestElement() : nullptr;
  return pJob && pJob->IsToBeCompleted() && !pJob->IsCompleted();
}

void ShowEmoticon(MGCharacter* pCharacter, const str& sName, const str& sText) {
  HX2D_REPORT(pCharacter->StartEmoticon(MGEmoticon::Choose(sName, -1), true, sText));
}

// The row of the scroll key (up, down, right, left), or -1. Letters arrive upper-case whatever the layout: ZQSD
// and WASD both work.
int ScrollKeyRow(char key) {
  const signed char c = static_cast<signed char>(key);
  if (c == static_cast<signed char>(TEvent::kUp) || c == 'Z' || c == 'W') return 0;
  if (c == static_cast<signed char>(TEvent::kDown) || c == 'S') return 1;
  if (c == static_cast<signed char>(TEvent::kRight) || c == 'D') return 2;
  if (c == static_cast<signed char>(TEvent::kLeft) || c == 'A' || c == 'Q') return 3;
  return -1;
}

bool IsSpirit(HX2DObject* pObject) { return dynamic_cast<MGSpirit*>(pObject) != nullptr; }

bool IsDragging(HX2DRenderableObject* pObject) {
  auto* pDraggable = dynamic_cast<HX2DIDraggable*>(pObject);
  return pDraggable && pDraggable->m_bDragging;
}

} // namespace

void MGPointerInput::SetPicked(HX2DIPickable* pPickable, bool bPicked) {
  if (!pPickable) return;
  pPickable->m_bPicked = bPicked;
  if (pPickable->m_pSelectionSprite) pPickable->m_pSelectionSprite->SetVisible(bPicked);
}

TPoint MGPointerInput::GetStoredMousePoint() const {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) return pWindow->GetCurrentMousePoint();
  return m_NoWindowMousePoint;
}

void MGPointerInput::MoveSelectionMarker(HX2DRenderableObject* pObject, bool bLift) {
  auto* pPickable = dynamic_cast<HX2DIPickable*>(pObject);
  if (!pPickable || !pPickable->m_pSelectionSprite) return;
  const float fOffset = LevelNumber("selection_character_offset");
  const TVec2 vMarker = pPickable->m_pSelectionSprite->GetPosition();
  pPickable->m_pSelectionSprite->SetPosition(vMarker.x, vMarker.y + (bLift ? fOffset : -fOffset));
}

void MGPointerInput::PutDownInPlace(HX2DRenderableObject* pObject) {
  auto* pDraggable = dynamic_cast<HX2DIDraggable*>(pObject);
  if (!pDraggable || !pDraggable->m_bDragging) return;
  // Put down where it can stand, its marker back from the lift, and back in the world's index with its pet.
  MoveSelectionMarker(pObject, false);
  TVec2 vDrop = pObject->GetPosition();
  if (MGGraph* pGraph = MGGraph::GetInstance()) vDrop = pGraph->GetClosestPositionInThePath(vDrop);
  pDraggable->OnDrop(vDrop);
  pDraggable->m_bDragging = false;
  PutBackInQuadTree(pObject);
  m_bMouseButtonDown = false;
}

void MGPointerInput::PutBackInQuadTree(HX2DRenderableObject* pObject) {
  if (!m_Game.GetQuadTree()) return;
  // Reinsert rather than Insert: a villager put down where it does not fit the root is kept as outside, so that it
  // comes back in as it walks, instead of being lost to every search.
  m_Game.GetQuadTree()->Reinsert(pObject);
  if (auto* pCharacter = dynamic_cast<MGCharacter*>(pObject)) {
    if (pCharacter->GetAnimal()) m_Game.GetQuadTree()->Reinsert(pCharacter->GetAnimal());
  }
}

// ---- Mouse ----------------------------------------------------------------------------------------------------

bool MGPointerInput::OnMouseDown(const TPoint& point) {
  m_bMouseButtonDown = true;
  // The villager the last switch chose loses its marker; the game keeps pointing at it for the next switch.
  SetPicked(m_Game.GetLastSwitchedCharacter(), false);
  if (m_Game.GetSelectedSprite()) {
    if (IsDragging(m_Game.GetSelectedSprite())) {
      // The release was missed (it happened outside the window): put the carried object down first.
      MGBackground* pBackground = MGBackground::GetInstance();
      const TPoint vPoint = pBackground ? pBackground->ModifyScreenPoint(m_Game.GetSelectedSprite(), point) : point;
      if (HX2D_REPORT(DropTest( vPoint, m_Game.GetSelectedSprite() )) != 0) {
        MGHost::Get()->SetGameWindowError();
        return true;
      }
    }
    // The drop may have sent the object away (ForgetObject clears the selection then).
    if (m_Game.GetSelectedSprite()) SetPicked(dynamic_cast<HX2DIPickable*>(m_Game.GetSelectedSprite()), false);
    m_Game.SetSelectedSprite(nullptr);
  }
  DragTest(point);
  return true;
}

void MGPointerInput::DragTest(const TPoint& point) {
  MGBackground* pBackground = MGBackground::GetInstance();
  const TVec2 vWorld = pBackground ? pBackground->ScreenToWorld(point) : TVec2();
  if (m_Game.GetRenderingList().empty()) {
    m_Game.SetSelectedSprite(pBackground);
    return;
  }
  bool bFound = false;
  bool bCharacter = false;
  // A pick that failed (a broken first-click script) is reported at once; the choice of the selection goes on, and
  // the game with it: a click is not a step of the game that must stop it.
  Probe probe(point);
  WalkFrontToBack(m_Game.GetRenderingList(), [&](const MGGame::RenderLayer& layer, size_t i) {
    HX2DRenderableObject* pObject = layer.m_vObjects[i];
    if (!probe.IsUnder(layer, i)) return false;
    if (auto* pCharacter = dynamic_cast<MGCharacter*>(pObject)) {
      // A pickable villager wins over whatever was found in front of it, which keeps what its own pick did.
      if (!pCharacter->IsPickable()) return false;
      m_Game.SetSelectedSprite(pCharacter);
      bCharacter = true;
      HX2D_REPORT(pCharacter->OnPick( vWorld ));
      return true;
    }
    if (bFound) return false;
    if (auto* pStatic = dynamic_cast<MGStaticObject*>(pObject)) {
      // Decor with a name on the HUD is selected without its pick (no marker); other decor lets the pointer through.
      if (!pStatic->GetHUDName().empty()) {
        bFound = true;
        m_Game.SetSelectedSprite(pObject);
      }
      return false;
    }
    auto* pPickable = dynamic_cast<HX2DIPickable*>(pObject);
    auto* pDraggable = dynamic_cast<HX2DIDraggable*>(pObject);
    if (!pPickable && !pDraggable) return false;
    bFound = true;
    m_Game.SetSelectedSprite(pObject);
    if (pPickable) {
      HX2D_REPORT(pPickable->OnPick( vWorld ));
      probe.Forget();
      if (!pDraggable) m_bMouseButtonDown = true;
    }
    return false;
  });
  if (!bCharacter && !bFound) m_Game.SetSelectedSprite(pBackground);
}

bool MGPointerInput::OnMouseMove(const TPoint& point) {
  const TPoint stored = GetStoredMousePoint();
  const TVec2 vDelta(static_cast<float>(point.x - stored.x), static_cast<float>(point.y - stored.y));
  m_bEdgeScrolling = false;
  // A game without its window stores the point itself, after the move, as the window would.
  struct StorePoint {
    MGPointerInput* pInput;
    TPoint point;
    ~StorePoint() {
      if (!MGIGameWindow::Get()) pInput->m_NoWindowMousePoint = point;
    }
  } storeAfter{this, point};

  MGBackground* pBackground = MGBackground::GetInstance();
  if (!m_Game.GetSelectedSprite() || !m_bMouseButtonDown) {
    // Hover: the objects under the pointer choose the cursor, the front-most first.
    if (m_Game.GetRenderingList().empty()) return true;
    bool bTaken = false;
    WalkFrontToBack(m_Game.GetRenderingList(), [&](const MGGame::RenderLayer& layer, size_t i) {
      bTaken = layer.m_vObjects[i]->OnMouseOver(stored);
      return bTaken;
    });
    if (!bTaken && CursorAnimation() != "default") SetCursor("default");
    return true;
  }

  m_vEdgeScrollSpeed = TVec2();
  auto* pCharacter = dynamic_cast<MGCharacter*>(m_Game.GetSelectedSprite());
  if (m_Game.GetSelectedSprite() == pBackground || !pCharacter) {
    // Map drag, unless the pointer is caressing the dog.
    if (!m_Game.IsMapNavigationEnabled()) return true;
    MGLabrador* pLabrador = MGLabrador::Find();
    if (pLabrador && pLabrador->OnMouseOver(stored)) return true;
    if (pBackground) pBackground->ScrollView(vDelta);
    if (CursorAnimation() == "default") SetCursor("hand_map");
    return true;
  }

  if (!pCharacter->m_bDragging) {
    const TVec2 vWorld = pBackground ? pBackground->ScreenToWorld(point) : TVec2();
    const TVec2 vFromCharacter = vWorld - pCharacter->GetPosition();
    const float fSquared = vFromCharacter.x * vFromCharacter.x + vFromCharacter.y * vFromCharacter.y;
    if (fSquared >= 1000.f && !IsHeldAtJob(pCharacter) && pCharacter->IsDraggable()) {
      pCharacter->OnStartDrag(vWorld);
      pCharacter->m_bDragging = true;
      MoveSelectionMarker(pCharacter, true);
      // Carried, it is out of the world's index and of the list until it is put down.
      HX2DRenderableObject::QuadTree::Detach(pCharacter);
      m_Game.RemoveFromRenderingList(pCharacter);
      if (pCharacter->GetAnimal()) pCharacter->GetAnimal()->Hide();
    }
  } else {
    ShowDropTargetFeedback(pCharacter, pBackground ? pBackground->ModifyScreenPoint(pCharacter, point) : point);
  }

  // Edge zones while a villager is held (the right and bottom speeds are measured from the left and top edges).
  const float fWidth = static_cast<float>(MGSettings::GetScreenWidth());
  const float fHeight = static_cast<float>(MGSettings::GetScreenHeight());
  const float fHud = m_Game.GetBottomHUD() ? static_cast<float>(m_Game.GetBottomHUD()->GetHeight()) : 0.f;
  const float x = static_cast<float>(point.x);
  const float y = static_cast<float>(point.y);
  if (x > fWidth - 150.f) {
    m_vEdgeScrollSpeed.x = -5.f * (x - 150.f) / (fWidth - 150.f);
    m_bEdgeScrolling = true;
  } else if (x < 150.f) {
    m_vEdgeScrollSpeed.x = 5.f * (150.f - x) / 150.f;
    m_bEdgeScrolling = true;
  }
  const float fBottom = fHeight - fHud - 150.f;
  if (y > fBottom) {
    // A screen too short for the zone has no bottom zone to measure: no division by nothing.
    if (fBottom > 0.f) m_vEdgeScrollSpeed.y = -5.f * (y - 150.f) / fBottom;
    m_bEdgeScrolling = true;
  } else if (y < 150.f) {
    m_vEdgeScrollSpeed.y = 5.f * (150.f - y) / 150.f;
    m_bEdgeScrolling = true;
  }
  return true;
}

bool MGPointerInput::OnMouseUp(const TPoint& point) {
  m_bMouseButtonDown = false;
  m_bEdgeScrolling = false;
  if (!m_Game.GetSelectedSprite()) return true;
  MGBackground* pBackground = MGBackground::GetInstance();
  if (m_Game.GetSelectedSprite() == pBackground) {
    SetPicked(pBackground, false);
    m_Game.SetSelectedSprite(nullptr);
    return true;
  }
  const TPoint vPoint = pBackground ? pBackground->ModifyScreenPoint(m_Game.GetSelectedSprite(), point) : point;
  if (HX2D_REPORT(DropTest( vPoint, m_Game.GetSelectedSprite() )) != 0) MGHost::Get()->SetGameWindowError();
  return true;
}

bool MGPointerInput::OnMouseLeave() { return true; }

bool MGPointerInput::OnExtendedMouseEvent(const TPoint&, int iEvent) { return iEvent == 0 || iEvent == 1; }

ErrorCodeID MGPointerInput::DropTest(const TPoint& point, HX2DRenderableObject* pObject) {
  auto* pDraggable = dynamic_cast<HX2DIDraggable*>(pObject);
  if (!pDraggable || !pDraggable->m_bDragging) return 0;
  MoveSelectionMarker(pObject, false);

  HX2DIDropInteraction* pTarget = nullptr;
  bool bHasPosition = false;
  TVec2 vDropPosition;
  const TRect objectRect = pObject->GetRect();
  Probe probe(point);
  WalkFrontToBack(m_Game.GetRenderingList(), [&](const MGGame::RenderLayer& layer, size_t i) {
    HX2DRenderableObject* pOther = layer.m_vObjects[i];
    Probe::Sight sight = probe.Look(layer, i);
    if (SameRect(objectRect, sight.m_bRectKnown ? layer.m_vBounds[i].m_Rect : pOther->GetRect())) {
      pObject->SetPosition(pObject->GetPosition() + TVec2(20.f, 0.f), false);
      // Whatever hangs under the carried object has moved with it.
      probe.Forget();
      sight = probe.Look(layer, i);
    }
    // Only the few objects that may be under the point are asked what they are.
    if (!sight.m_bMayBeUnder) return false;
    auto* pInteraction = dynamic_cast<HX2DIDropInteraction*>(pOther);
    if (pInteraction && probe.HitTest(pOther)) {
      pTarget = pInteraction;
      bHasPosition = pInteraction->GetDropPosition(vDropPosition, pObject);
      return true;
    }
    return false;
  });

  MGBackground* pBackground = MGBackground::GetInstance();
  TVec2 vPut = bHasPosition ? vDropPosition
                            : (pBackground ? pBackground->ScreenToWorld(point) : pObject->GetPosition());
  if (MGGraph* pGraph = MGGraph::GetInstance()) vPut = pGraph->GetClosestPositionInThePath(vPut);
  // Never a position that is not a number: it would reach the index and the save.
  if (!std::isfinite(vPut.x) || !std::isfinite(vPut.y)) vPut = pObject->GetPosition();
  pDraggable->OnDrop(vPut);
  pDraggable->m_bDragging = false;

  // The target may leave the world in its interaction: what the tutorial's hint needs of it is taken before.
  const ObjectID objectID = pObject->GetID();
  HX2DObject* pFoundObject = dynamic_cast<HX2DObject*>(pTarget);
  const str sTargetName = pFoundObject ? pFoundObject->GetName() : str();
  const bool bTargetIsSpirit = IsSpirit(pFoundObject);
  // A failed interaction (a job that could not start) is reported here; the put-down still ends as usual, and the
  // failure goes up for the game window to stop.
  const bool bFailed = pTarget && HX2D_REPORT(pTarget->OnDropInteraction( pObject )) != 0;

  // The tutorial's hint on a wrong drop.
  const MGTuning& tuning = m_Game.GetTuning();
  if (!tuning.m_sTutorialDropFirst.empty()) {
    bool bWrong = pTarget == nullptr;
    const str& sDropFirst = tuning.m_sTutorialDropFirst;
    if (!bWrong) bWrong = sDropFirst == "Spirit" ? !bTargetIsSpirit : sDropFirst != sTargetName;
    MGIInformationWindow* pInformation = m_Game.GetInformationWindow();
    if (bWrong && m_Game.IsGameInLinearTuto() && pInformation)
      HX2D_REPORT(pInformation->DisplayInformation( tuning.m_sTutorialDropSecond, "backgrounds/dialog/vignette_fee", "", 0, "", true ));
  }

  // The interaction may have sent the carried object away; only one still in the world goes back in the index.
  if (HX2DObjectManager::GetObjectByID(objectID) == pObject) PutBackInQuadTree(pObject);
  return bFailed ? 1 : 0;
}

// ---- Keys -----------------------------------------------------------------------------------------------------

bool MGPointerInput::OnKeyDown(char key) {
  bool* apbFlags[] = {&m_bKeyScrollUp, &m_bKeyScrollDown, &m_bKeyScrollRight, &m_bKeyScrollLeft};
  const int iRow = ScrollKeyRow(key);
  if (iRow >= 0) {
    *apbFlags[iRow] = true;
    m_bKeyScrolling = true;
  }
  return false;
}

bool MGPointerInput::OnKeyUp(char key) {
  bool* apbFlags[] = {&m_bKeyScrollUp, &m_bKeyScrollDown, &m_bKeyScrollRight, &m_bKeyScrollLeft};
  const int iRow = ScrollKeyRow(key);
  if (iRow < 0) return false;
  *apbFlags[iRow] = false;
  m_bKeyScrolling = false;
  return true;
}

// ---- Per frame ------------------------------------------------------------------------------------------------

ErrorCodeID MGPointerInput::Update(float fDt, bool& bDragging) {
  bDragging = false;
  TPlatform* pPlatform = TPlatform::GetInstance();
  if (pPlatform && !pPlatform->IsForeground()) {
    // Nothing is held any more; the camera follow stays suspended until a scroll key is released again.
    m_bEdgeScrolling = false;
    m_bMouseButtonDown = false;
    m_bKeyScrollUp = m_bKeyScrollDown = m_bKeyScrollRight = m_bKeyScrollLeft = false;
    // Put down where the pointer was last seen, with the whole interaction.
    if (m_Game.GetSelectedSprite()) {
      HX2D_CALL(DropTest( GetStoredMousePoint(), m_Game.GetSelectedSprite() ));
    }
  }
  if (m_Game.GetGameState() != GameState::PLAYING) return 0;
  UpdateScrolling();
  if (!m_Game.GetSelectedSprite()) return 0;
  MGBackground* pBackground = MGBackground::GetInstance();
  auto* pDraggable = dynamic_cast<HX2DIDraggable*>(m_Game.GetSelectedSprite());
  if (pDraggable && pDraggable->m_bDragging) {
    if (pBackground) {
      pDraggable->OnDrag(
          pBackground->ScreenToWorld(pBackground->ModifyScreenPoint(m_Game.GetSelectedSprite(), GetStoredMousePoint())));
    }
    bDragging = true;
    return 0;
  }
  if (m_Game.GetSelectedSprite() != pBackground) FollowSelection(fDt);
  return 0;
}

void MGPointerInput::UpdateScrolling() {
  if (!m_Game.IsMapNavigationEnabled()) return;
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground) return;
  const float fFactor = LevelNumber("scrolling_factor");
  if (m_bEdgeScrolling && !m_bDialogOpen) {
    m_vEdgeScrollSpeed.x = std::max(-5.f, std::min(5.f, m_vEdgeScrollSpeed.x));
    m_vEdgeScrollSpeed.y = std::max(-5.f, std::min(5.f, m_vEdgeScrollSpeed.y));
    pBackground->ScrollView(m_vEdgeScrollSpeed * fFactor);
  }
  if (m_bKeyScrollUp) pBackground->ScrollView(TVec2(0.f, 5.f) * fFactor);
  if (m_bKeyScrollDown) pBackground->ScrollView(TVec2(0.f, -5.f) * fFactor);
  if (m_bKeyScrollRight) pBackground->ScrollView(TVec2(-5.f, 0.f) * fFactor);
  if (m_bKeyScrollLeft) pBackground->ScrollView(TVec2(5.f, 0.f) * fFactor);
}

void MGPointerInput::FollowSelection(float fDt) {
  if (m_bKeyScrolling || !m_Game.IsMapNavigationEnabled()) return;
  auto* pCharacter = dynamic_cast<MGCharacter*>(m_Game.GetSelectedSprite());
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pCharacter || !pBackground || !pBackground->GetImage() || !pBackground->GetImage()->GetSprite()) return;
  const int iWidth = MGSettings::GetScreenWidth();
  const int iHeight = MGSettings::GetScreenHeight();
  const TVec2 vTranslation = pBackground->GetImage()->GetSprite()->GetPosition();
  const TVec2 vCentre(iWidth * 0.5f - vTranslation.x, 256.f - vTranslation.y);
  TVec2 vToCharacter = pCharacter->GetPosition() - vCentre;
  vToCharacter.Normalize();
  const TPoint s = pBackground->WorldToScreen(pCharacter->GetPosition());
  const TVec2& vDirection = pCharacter->GetDirection();

  if (vDirection.x == 0.f && vDirection.y == 0.f) {
    // Standing near an edge: the view glides back toward it, a little every frame.
    const float fSpeed = LevelNumber("cam_transition_speed");
    if (s.x <= 80 || s.x >= iWidth - 80) pBackground->ScrollView(TVec2(-vToCharacter.x, 0.f) * fSpeed);
    if (s.y <= 80 || s.y >= iHeight - 248) pBackground->ScrollView(TVec2(0.f, -vToCharacter.y) * fSpeed);
    return;
  }
  // Walking toward a border it is near: the view goes along by exactly the step of this frame.
  const TVec2 vStep = vDirection * (pCharacter->GetSpeed() * fDt * 0.001f);
  if (!std::isfinite(vStep.x) || !std::isfinite(vStep.y)) return;
  TVec2 n = vStep;
  n.Normalize();
  if ((s.x <= 80 && n.x <= 0.f) || (s.x >= iWidth - 80 && n.x >= 0.f)) pBackground->ScrollView(TVec2(-vStep.x, 0.f));
  if ((s.y <= 80 && n.y <= 0.f) || (s.y >= iHeight - 248 && n.y >= 0.f)) pBackground->ScrollView(TVec2(0.f, -vStep.y));
}

// ---- What a drop would do -------------------------------------------------------------------------------------

void MGPointerInput::ShowDropTargetFeedback(MGCharacter* pCharacter, const TPoint& point) {
  if (m_Game.GetInformationWindow()) m_Game.GetInformationWindow()->HidePseudoTooltip();
  HX2DRenderableObject* pTarget = nullptr;
  Probe probe(point);
  WalkFrontToBack(m_Game.GetRenderingList(), [&](const MGGame::RenderLayer& layer, size_t i) {
    HX2DRenderableObject* pObject = layer.m_vObjects[i];
    if (!probe.Look(layer, i).m_bMayBeUnder || !dynamic_cast<HX2DIDropInteraction*>(pObject) ||
        !probe.HitTest(pObject))
      return false;
    pTarget = pObject;
    return true;
  });
  if (!pTarget) {
    pCharacter->GetEmoticon().Stop();
    pCharacter->ClearOverInteractiveZone();
    if (m_Game.GetBottomHUD()) m_Game.GetBottomHUD()->SetActionDescription("");
    return;
  }
  auto SetActionText = [this](const str& sText) {
    if (m_Game.GetBottomHUD()) m_Game.GetBottomHUD()->SetActionDescription(sText);
  };
  auto HighlightActionText = [this]() {
    if (m_Game.GetBottomHUD()) m_Game.GetBottomHUD()->HighlightText("action_description", 10.f);
  };
  if (auto* pSource = dynamic_cast<MGSource*>(pTarget)) {
    PreviewSource(pCharacter, pSource);
  } else if (auto* pSpirit = dynamic_cast<MGSpirit*>(pTarget)) {
    // A spirit busy with another villager cannot be fought from here.
    if (pSpirit->GetBrain() && pSpirit->GetBrain()->GetAttackedCharacter()) {
      ShowEmoticon(pCharacter, "emoticon_drag_on_spirit_no", "");
      SetActionText(MGLabels::Get("attack_spirit_no", ""));
      HighlightActionText();
    } else {
      ShowEmoticon(pCharacter, "emoticon_drag_on_spirit", "");
      SetActionText(MGLabels::Get("attack_spirit", ""));
    }
  } else if (dynamic_cast<MGCollectionObject*>(pTarget)) {
    const MGQuestElement::JobChoice choice = MGQuestElement::ChooseJobFor(pCharacter, pTarget);
    if (choice.m_pElement) SetActionText(choice.m_pElement->GetActionDescription(pCharacter));
    ShowEmoticon(pCharacter, "emoticon_collection", "");
  }
  // Over another villager nothing new is told: what was shown stays.
}

void MGPointerInput::PreviewSource(MGCharacter* pCharacter, MGSource* pSource) {
  // The source's own drop decides the same way, and starts what is told here.
  MGQuestElement::JobChoice choice = MGQuestElement::ChooseJobFor(pCharacter, pSource);
  MGIBottomHUD* pHUD = m_Game.GetBottomHUD();
  if (choice.m_bStarts) {
    pCharacter->SetOverInteractiveZone(pSource);
    if (pHUD) pHUD->SetActionDescription(choice.m_pElement->GetActionDescription(pCharacter));
    choice.m_sRequirementsText.clear();
  }
  if (choice.m_bAllDone) return;
  if (!choice.m_sEmoticon.empty()) ShowEmoticon(pCharacter, choice.m_sEmoticon, choice.m_sRequirementsText);
  if (choice.m_bImpossible && pHUD) {
    pHUD->SetActionDescription(choice.m_sRequirementsText);
    pHUD->HighlightText("action_description", 10.f);
  }
}
