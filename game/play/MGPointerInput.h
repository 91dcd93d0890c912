#ifndef GAME_PLAY_MGPOINTERINPUT_H
#define GAME_PLAY_MGPOINTERINPUT_H

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class HX2DIPickable;
class HX2DRenderableObject;
class MGCharacter;
class MGGame;
class MGSource;

// The player's hand on the world: the game window hands it the mouse and the keys (points are the window's screen
// points). A press picks the front-most clickable thing, a move with the button held drags the map or lifts and
// carries a villager, the release puts it down on what lies under it; a move without the button lets the objects
// under the pointer choose the cursor. Each frame it scrolls the map by the screen's edges and the keys, and the
// camera follows the selected villager. The game owns one; what it picks is the game's selection.
//
// Every search under the pointer walks the game's rendering list front to back (the last layer first, and in a
// layer the last object first), so the object drawn last is asked first.
class MGPointerInput {
 public:
  explicit MGPointerInput(MGGame& game) : m_Game(game) {}
  MGPointerInput(const MGPointerInput&) = delete;
  MGPointerInput& operator=(const MGPointerInput&) = delete;

  // Each answers whether the event was used.
  bool OnMouseMove(const TPoint& point);
  bool OnMouseDown(const TPoint& point);
  bool OnMouseUp(const TPoint& point);
  bool OnMouseLeave();
  bool OnExtendedMouseEvent(const TPoint& point, int iEvent);
  // Arrows, ZQSD and WASD scroll the map (letters compared upper-case).
  bool OnKeyDown(char key);
  bool OnKeyUp(char key);
  // Chooses the new selection under the point (and picks it). A pick that fails is reported and play goes on.
  void DragTest(const TPoint& point);
  // Puts the carried pObject down at the point and hands it to the drop target under it. 1 when the target's
  // interaction failed (reported): the game window then stops, as after any failed step.
  ErrorCodeID DropTest(const TPoint& point, HX2DRenderableObject* pObject);
  // A carried object put down where it stands, on the walkable area, without a drop target; nothing for an
  // object that is not carried.
  void PutDownInPlace(HX2DRenderableObject* pObject);

  // The frame's part: the foreground lost (everything held let go, a carried object dropped), then, while
  // playing, the scrolling and either the carried object following the pointer (bDragging true: the frame ends
  // there) or the camera following the selection. 1 after a reported failure.
  ErrorCodeID Update(float fDt, bool& bDragging);
  // Per frame while playing: edge and key scrolling, then the camera following the selected villager.
  void UpdateScrolling();
  void FollowSelection(float fDt);

  bool IsMouseButtonDown() const { return m_bMouseButtonDown; }
  // DisableInput and a loaded save let go of the button.
  void SetMouseButtonDown(bool b) { m_bMouseButtonDown = b; }
  bool IsEdgeScrolling() const { return m_bEdgeScrolling; }
  const TVec2& GetEdgeScrollSpeed() const { return m_vEdgeScrollSpeed; }
  bool IsKeyScrolling() const { return m_bKeyScrolling; }
  // A modal dialog is open: no edge scrolling meanwhile.
  void SetDialogOpen(bool b) { m_bDialogOpen = b; }
  bool IsDialogOpen() const { return m_bDialogOpen; }
  // The mouse point the game window stored at the previous move (during OnMouseMove: the one before this move).
  TPoint GetStoredMousePoint() const;

  // Marks the object picked (its selection marker shown) or not.
  static void SetPicked(HX2DIPickable* pPickable, bool bPicked);
  // What the drag tells over a source: the job the villager would take there, or what it lacks for one.
  void PreviewSource(MGCharacter* pCharacter, MGSource* pSource);

 private:
  // The selection marker of a carried object moves by "selection_character_offset" (up at the lift, back at the
  // drop).
  static void MoveSelectionMarker(HX2DRenderableObject* pObject, bool bLift);
  // A carried object back in the world's index, with a villager's pet.
  void PutBackInQuadTree(HX2DRenderableObject* pObject);
  // What dropping the carried villager at the point would do, told in advance.
  void ShowDropTargetFeedback(MGCharacter* pCharacter, const TPoint& point);
  MGGame& m_Game;
  bool m_bMouseButtonDown = false;
  bool m_bEdgeScrolling = false;
  TVec2 m_vEdgeScrollSpeed;
  bool m_bKeyScrollUp = false;
  bool m_bKeyScrollDown = false;
  bool m_bKeyScrollRight = false;
  bool m_bKeyScrollLeft = false;
  bool m_bKeyScrolling = false;
  bool m_bDialogOpen = false;
  // A game driven without its window (tools, tests) keeps the stored mouse point itself.
  TPoint m_NoWindowMousePoint;
};

#endif // GAME_PLAY_MGPOINTERINPUT_H
