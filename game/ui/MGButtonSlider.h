#ifndef GAME_UI_MGBUTTONSLIDER_H
#define GAME_UI_MGBUTTONSLIDER_H

#include <memory>

#include "game/ui/MGWindow.h"
#include "sdk/core/Types.h"

class TButton;
class TTexture;

// A row of buttons (its children) with a slide the player drags along it (layout type "ButtonSlider"; the speed
// window's five speeds). A press on a button grabs the slide there; a drag moves it, its centre kept half a button
// inside the slider; the release snaps it onto the nearest button and presses that button (between two at the
// same distance, the later of the row). When the pointer leaves the slider the grab is dropped and the slide goes
// back onto the button that is on. While the player drags, the slider hears the pointer outside its rectangle
// (a mouse listener, from the first move until it is left or goes).
//
// Style key: "slide_image", the slide's picture, drawn centred on the slide's position.
class MGButtonSlider : public TWindow {
  MG_WINDOW_CLASS(MGButtonSlider, TWindow)

 public:
  MGButtonSlider();
  ~MGButtonSlider() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // The slide goes to the centre of pWindow (a child: the slider's own coordinates).
  void PlaceSlideOn(const TWindow* pWindow);

  const TVec2& GetSlidePosition() const { return m_vSlide; }
  TButton* GetGrabbedButton() const { return m_pGrabbed; }

  // The button child under point (left and top inside, right and bottom outside); null between buttons.
  TButton* FindButtonAt(const TPoint& point);
  // The button child whose centre is nearest point; a tie goes to the one later in the row.
  TButton* FindNearestButton(const TPoint& point);
  // The first button child that is on; null when none is.
  TButton* FindButtonOn();

 private:
  std::shared_ptr<TTexture> m_pSlide;
  TButton* m_pGrabbed = nullptr;
  TVec2 m_vSlide;
};

#endif // GAME_UI_MGBUTTONSLIDER_H
