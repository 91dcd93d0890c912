#ifndef SDK_UI_TSLIDER_H
#define SDK_UI_TSLIDER_H

#include <memory>

#include "sdk/ui/TWindow.h"
#include "sdk/ui/TWindowCommand.h"

class TTexture;

// A value in [0, 1] set by dragging a thumb along a rail. Style keys: "rail" and "thumb" (pictures; the rail is
// stretched over the window, the thumb keeps its size, or is as tall and as wide as the window is high without a
// picture), "vertical" (bool; the value then grows upward), "value" (the start value), "command" (a Lua function,
// called with the new value, or a text, run when the player changes the value).
class TSlider : public TWindow {
  T_WINDOW_CLASS(TSlider, TWindow)

public:
  TSlider();
  ~TSlider() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;

  float GetValue() const { return m_fValue; }
  // Clamps to [0, 1] (NaN gives 0); with bNotify a change runs OnValueChanged.
  void SetValue(float fValue, bool bNotify = false);
  // Runs the command with the new value.
  virtual void OnValueChanged();
  bool IsDragging() const { return m_bDragging; }
  bool IsVertical() const { return m_bVertical; }

  // The value the point (own coordinates) stands for.
  float ValueAt(const TPoint& point) const;
  // Where the thumb is drawn, in own coordinates.
  TRect GetThumbRect() const;

private:
  TPoint ThumbSize() const;

  float m_fValue = 0.f;
  bool m_bVertical = false;
  bool m_bDragging = false;
  std::shared_ptr<TTexture> m_pRail;
  std::shared_ptr<TTexture> m_pThumb;
  TWindowCommand m_Command;
};

#endif // SDK_UI_TSLIDER_H
