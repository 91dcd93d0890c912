/*
 * Turns pointer positions into a value from 0 to 1, and that value back into a thumb rectangle. A
 * press starts a drag and makes the slider a mouse listener, moves pass through ValueAt into
 * SetValue, and the release ends both. SetValue clamps and compares the value, then asks for a
 * redraw and, if told to notify, runs the command. No thumb position is stored: drawing derives it
 * from the value.
 */
#include "sdk/ui/TSlider.h"

#include <algorithm>
#include <cmath>

#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

TSlider::TSlider() = default;

// The slider is a listener only during a drag, so there is nothing to withdraw otherwise.
TSlider::~TSlider() {
  if (m_bDragging) {
    if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->RemoveMouseListener(this);
  }
}

void TSlider::Init(TWindowStyle& style) {
  TWindow::Init(style);
  m_bVertical = style.GetBool("vertical", false);
  str rail = style.GetString("rail", "");
  if (!rail.empty()) m_pRail = TTexture::Get(rail);
  str thumb = style.GetString("thumb", "");
  if (!thumb.empty()) m_pThumb = TTexture::Get(thumb);
  m_Command.Load(style, "command");
  // Set without notifying, so the start value does not run the command loaded just above.
  SetValue(static_cast<float>(style.GetNumber("value", 0.0)), false);
}

void TSlider::SetValue(float fValue, bool bNotify) {
  float v = std::isnan(fValue) ? 0.f : std::clamp(fValue, 0.f, 1.f);
  // An unchanged value causes no redraw and no command, so a drag held beyond an end notifies once
  // on reaching it and then stays quiet.
  if (v == m_fValue) return;
  m_fValue = v;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  if (bNotify) OnValueChanged();
}

void TSlider::OnValueChanged() { m_Command.Run(this, {static_cast<double>(m_fValue)}); }

TPoint TSlider::ThumbSize() const {
  if (m_pThumb) return TPoint(m_pThumb->GetWidth(), m_pThumb->GetHeight());
  int side = m_bVertical ? GetWindowWidth() : GetWindowHeight();
  return TPoint(side, side);
}

float TSlider::ValueAt(const TPoint& point) const {
  TPoint thumb = ThumbSize();
  // The thumb's centre travels between half a thumb from each end.
  float span = m_bVertical ? static_cast<float>(GetWindowHeight() - thumb.y)
                           : static_cast<float>(GetWindowWidth() - thumb.x);
  // A thumb as long as the window leaves no room to travel; returning 0 here avoids dividing by
  // zero.
  if (span <= 0.f) return 0.f;
  // y grows downward, so a vertical slider measures from the bottom. A 200 wide window with a 20
  // wide thumb has a span of 180: x = 100 gives (100 - 10) / 180 = 0.5, while x = 5 gives a
  // negative result that is clamped to 0.
  float v = m_bVertical ? (static_cast<float>(GetWindowHeight() - point.y) - thumb.y * 0.5f) / span
                        : (static_cast<float>(point.x) - thumb.x * 0.5f) / span;
  return std::clamp(v, 0.f, 1.f);
}

TRect TSlider::GetThumbRect() const {
  TPoint thumb = ThumbSize();
  if (m_bVertical) {
    int travel = std::max(0, GetWindowHeight() - thumb.y);
    // Value 0 rests at the bottom. With height 200, thumb 20 and value 0.25, travel is 180 and top
    // is 180 - 45 = 135.
    int top = GetWindowHeight() - thumb.y - static_cast<int>(std::lround(m_fValue * travel));
    int left = (GetWindowWidth() - thumb.x) / 2;
    return TRect(left, top, left + thumb.x, top + thumb.y);
  }
  int travel = std::max(0, GetWindowWidth() - thumb.x);
  int left = static_cast<int>(std::lround(m_fValue * travel));
  int top = (GetWindowHeight() - thumb.y) / 2;
  return TRect(left, top, left + thumb.x, top + thumb.y);
}

bool TSlider::OnMouseDown(const TPoint& point) {
  m_bDragging = true;
  // Listening keeps the drag going when the pointer slips off the rail.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->AddMouseListener(this);
  SetValue(ValueAt(point), true);
  return true;
}

bool TSlider::OnMouseMove(const TPoint& point) {
  // Outside a drag the value stays as it is, and the event is consumed only over the slider.
  if (!m_bDragging) return HitTest(point);
  SetValue(ValueAt(point), true);
  return true;
}

bool TSlider::OnMouseUp(const TPoint& point) {
  if (!m_bDragging) return HitTest(point);
  // Cleared before SetValue, so a command run by the release already sees IsDragging as false.
  m_bDragging = false;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->RemoveMouseListener(this);
  SetValue(ValueAt(point), true);
  return true;
}

void TSlider::Draw() {
  TRenderer* pRenderer = TRenderer::GetInstance();
  TRect screen = GetScreenRect();
  if (m_pRail) pRenderer->FillRect(screen, TColor(), m_pRail);
  TRect thumb = GetThumbRect();
  TRect onScreen(screen.left + thumb.left, screen.top + thumb.top, screen.left + thumb.right,
                 screen.top + thumb.bottom);
  if (m_pThumb) pRenderer->FillRect(onScreen, TColor(), m_pThumb);
  else if (!m_pRail) pRenderer->FillRect(onScreen, TColor(0.9f, 0.9f, 0.9f, 1.f));
}
