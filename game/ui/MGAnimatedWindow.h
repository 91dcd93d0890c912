#ifndef GAME_UI_MGANIMATEDWINDOW_H
#define GAME_UI_MGANIMATEDWINDOW_H

#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

class HX2DAnimatedImage;
class HX2DImage;
class HX2DImageInterface;

// A window that shows one engine picture, still or animated, centred in itself: the animated buttons put one in
// each state picture they decorate, and the highlight buttons one for their highlight. Only those buttons make it
// (it is no layout type).
class MGAnimatedWindow : public TWindow {
  MG_WINDOW_CLASS(MGAnimatedWindow, TWindow)

 public:
  MGAnimatedWindow();
  ~MGAnimatedWindow() override;

  // Takes its parent's size and centres its picture again.
  bool OnNewParent() override;
  void Draw() override;

  // Takes the picture over, sizes the window to it and centres it; a null picture is ERROR_NULL_POINTER.
  ErrorCodeID SetAnimatedImage(HX2DAnimatedImage* pImage);
  ErrorCodeID SetImage(HX2DImage* pImage);
  // Only an animated picture plays: none is ERROR_NULL_POINTER, a still one ERROR_WRONG_TYPE.
  ErrorCodeID PlayAnim();
  ErrorCodeID StopAnim();

  bool IsAnimated() const { return m_bAnimated; }
  // Whether its animation runs (false for a still picture or none).
  bool IsPlaying() const;
  HX2DImageInterface* GetImage() const { return m_pImage.get(); }

 private:
  ErrorCodeID TakeImage(HX2DImageInterface* pImage, bool bAnimated);
  void CentreImage();

  std::unique_ptr<HX2DImageInterface> m_pImage;
  bool m_bAnimated = false;
};

#endif // GAME_UI_MGANIMATEDWINDOW_H
