#include "game/ui/MGClickableImage.h"

void MGClickableImage::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  m_Command.Load(style, "command");
  if (!m_Command.IsSet()) HX2D_WARNING(lw::Format("the clickable image \"%s\" has no command", GetName().c_str()).c_str());
}

bool MGClickableImage::OnMouseUp(const TPoint& point) {
  // The command may close this window: nothing of it is used after the run.
  m_Command.Run(this);
  return true;
}
