#ifndef GAME_UI_MGCLICKABLEIMAGE_H
#define GAME_UI_MGCLICKABLEIMAGE_H

#include "game/ui/MGWindow.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindowCommand.h"

// A picture that runs its style's "command" when it is clicked (layout type "ClickableImage"). The press is taken
// so that the click does not reach the windows below; the command runs on the release.
class MGClickableImage : public TImage {
  MG_WINDOW_CLASS(MGClickableImage, TImage)

 public:
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override { return true; }
  bool OnMouseUp(const TPoint& point) override;

 private:
  TWindowCommand m_Command;
};

#endif // GAME_UI_MGCLICKABLEIMAGE_H
