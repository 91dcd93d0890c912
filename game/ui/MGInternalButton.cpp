/*
 * Lets TButton handle each pointer event, then returns false whatever it answered, so the parent
 * receives it too.
 */
#include "game/ui/MGInternalButton.h"

bool MGInternalButton::OnMouseDown(const TPoint& point) {
  TButton::OnMouseDown(point);
  return false;
}

bool MGInternalButton::OnMouseUp(const TPoint& point) {
  TButton::OnMouseUp(point);
  return false;
}

bool MGInternalButton::OnMouseMove(const TPoint& point) {
  TButton::OnMouseMove(point);
  return false;
}
