// Stand-ins of the pointer input, so that the other parts link while it is written.
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"

bool MGGame::OnMouseMove(const TPoint&) { return true; }
bool MGGame::OnMouseDown(const TPoint&) { return true; }
bool MGGame::OnMouseUp(const TPoint&) { return true; }
bool MGGame::OnMouseLeave() { return true; }
bool MGGame::OnExtendedMouseEvent(const TPoint&, int iEvent) { return iEvent == 0 || iEvent == 1; }
bool MGGame::OnKeyDown(char) { return false; }
bool MGGame::OnKeyUp(char) { return false; }
ErrorCodeID MGGame::DragTest(const TPoint&) { return 0; }
ErrorCodeID MGGame::DropTest(const TPoint&, HX2DRenderableObject*) { return 0; }
void MGGame::UpdateScrolling() {}
void MGGame::FollowSelection(float) {}
ErrorCodeID MGGame::UpdatePointer(float, bool& bDragging) {
  bDragging = false;
  return 0;
}
void MGGame::PauseGame(bool) {}

void MGCharacter::SetTakenObject(HX2DRenderableObject* pObject) { m_pTakenObject = pObject; }
ErrorCodeID MGCharacter::OnPick(const TVec2& vWorldPoint) { return HX2DIPickable::OnPick(vWorldPoint); }
bool MGCharacter::OnMouseOver(const TPoint&) { return false; }
void MGCharacter::Draw(int iDepth, bool bParentSpec) { MGAnimatedObject::Draw(iDepth, bParentSpec); }
ErrorCodeID MGCharacter::UpdateEmoticone() { return 0; }
ErrorCodeID MGCharacter::Socialize(str, TVec2) { return 0; }
ErrorCodeID MGCharacter::MoveToPosition(TVec2, str, str, str, str) { return 0; }
void MGCharacter::StartTutoVisualTimer(str) {}
void MGCharacter::SetOverInteractiveZone(HX2DRenderableObject* pObject) { m_pOverInteractiveZone = pObject; }
void MGCharacter::ClearOverInteractiveZone() { m_pOverInteractiveZone = nullptr; }
