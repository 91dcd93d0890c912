#ifndef GAME_UI_MGANIMATEDBUTTON_H
#define GAME_UI_MGANIMATEDBUTTON_H

#include "engine/core/HX2DErrorCodes.h"
#include "game/ui/MGWindow.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/ui/TButton.h"

class MGAnimatedWindow;

// A button whose state pictures may be animations (layout type "AnimatedButton"): the style keys "image_up",
// "image_down", "image_uphover" and "image_downhover" name a picture or an animation (".xml") that decorates the
// SDK picture of that state ("image0", "image1", "image2", "image3"). An animation plays when the pointer brings
// its state on. A state without its key keeps the plain SDK picture.
class MGAnimatedButton : public TButton {
  MG_WINDOW_CLASS(MGAnimatedButton, TButton)

 public:
  MGAnimatedButton();
  ~MGAnimatedButton() override;

  void PostChildrenInit(TWindowStyle& style) override;
  void StateUpdate(EMouseState eNew, EMouseState ePrevious) override;

  // Stops every animated state picture (down, down-hover, up, up-hover); the first failure ends it and is returned.
  ErrorCodeID StopAllAnims();

  MGAnimatedWindow* GetUp() const { return m_pUp; }
  MGAnimatedWindow* GetDown() const { return m_pDown; }
  MGAnimatedWindow* GetUpHover() const { return m_pUpHover; }
  MGAnimatedWindow* GetDownHover() const { return m_pDownHover; }

 protected:
  // The button's own pictures and animations, kept loaded while it lives.
  TAssetMap m_mAssets;

 private:
  // The decoration of one state: a new window on the picture sAnimation, adopted by the child sChild. False when
  // its picture could not be set (reported): the initialisation stops there.
  bool Decorate(const str& sAnimation, const char* sChild, bool bWarnMissing, MGAnimatedWindow*& pMember);

  MGAnimatedWindow* m_pDown = nullptr;
  MGAnimatedWindow* m_pDownHover = nullptr;
  MGAnimatedWindow* m_pUp = nullptr;
  MGAnimatedWindow* m_pUpHover = nullptr;
};

#endif // GAME_UI_MGANIMATEDBUTTON_H
