#ifndef SDK_UI_TBUTTON_H
#define SDK_UI_TBUTTON_H

#include <memory>

#include "sdk/ui/TWindow.h"
#include "sdk/ui/TWindowCommand.h"

class TLuaFunction;
class TTexture;

// A button: its state pictures are the image children "image0" (up), "image1" (down), "image2" (up, pointer
// over it) and "image3" (down, pointer over it), of which the one matching the on state and the mouse state is
// shown; its label is the text child "text". A click (press and release over it) calls Press, which switches the
// on state as the kind says and runs the command.
//
// Style keys: "images" = { up, down, uphover, downhover } (picture paths; missing ones repeat up or down),
// "text" with "font", "size", "color" for the label, "kind" ("push", "toggle" or "radio"), "group" (radio buttons
// of one group in the same layer are exclusive), "on" (bool), "command" (a Lua function, or a Lua text, run for
// the button: "CloseWindow()" there closes the button's layer), "clickmask" (a picture whose transparent pixels
// do not take clicks).
class TButton : public TWindow {
  T_WINDOW_CLASS(TButton, TWindow)

public:
  enum EMouseState { kMouseNormal = 0, kMouseDown = 1, kMouseHover = 2 };
  enum EKind { kPush = 0, kToggle = 1, kRadio = 2 };

  TButton();
  ~TButton() override;

  void Init(TWindowStyle& style) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  bool HitTest(const TPoint& point) const override;
  // The pointer lands on the button, never on its pictures or label.
  bool PassesHitsToChildren() const override { return false; }

  // What a click does: a toggle button switches its on state, a radio button turns on (and the others of its
  // group off); then the command runs. False when the command failed (reported).
  virtual bool Press();
  // Told on every change of mouse state; shows the matching picture.
  virtual void StateUpdate(EMouseState eNew, EMouseState ePrevious);
  virtual void SetState(EMouseState eState);
  EMouseState GetMouseState() const { return m_eMouseState; }

  void SetOn(bool bOn);
  bool IsOn() const { return m_bOn; }
  EKind GetKind() const { return m_eKind; }
  void SetKind(EKind eKind) { m_eKind = eKind; }
  const str& GetGroup() const { return m_sGroup; }
  // Only pixels of the mask that are not transparent take clicks (the mask is stretched over the button);
  // null lifts it.
  void SetClickMask(const std::shared_ptr<TTexture>& pMask) { m_pClickMask = pMask; }
  // The command run by Press: a Lua function (the button keeps its own reference) or Lua text.
  void SetCommand(const TLuaFunction* pFunction);
  void SetCommand(const str& luaText);

private:
  // Shows the state picture for the on state and the mouse state, hides the others.
  void ShowStatePicture();

  EMouseState m_eMouseState = kMouseNormal;
  EKind m_eKind = kPush;
  bool m_bOn = false;
  bool m_bTracking = false;
  str m_sGroup;
  TWindowCommand m_Command;
  std::shared_ptr<TTexture> m_pClickMask;
};

#endif // SDK_UI_TBUTTON_H
