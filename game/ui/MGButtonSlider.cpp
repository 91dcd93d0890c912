/*
 * Turns a press, a drag and a release over a row of child buttons into the press of one button,
 * with a picture that follows the pointer. The press stores the button under the pointer in
 * m_pGrabbed; moves shift the slide only while it is set, and the release clears it before
 * pressing the button nearest the pointer. The searches are small spiders run by ForEachChild,
 * which return false once they have their answer. The slide's position is kept in the slider's own
 * coordinates, and Draw adds the screen origin.
 */
#include "game/ui/MGButtonSlider.h"

#include <algorithm>

#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

// The class test makes the static_cast valid. Null or a child of another kind gives null, so the
// spiders can pass over labels and frames in the row.
TButton* AsButton(TWindow* pWindow) {
  return pWindow && pWindow->IsKindOf(TButton::ClassId()) ? static_cast<TButton*>(pWindow) : nullptr;
}

// The button whose rectangle holds the point.
class MouseDownSpider : public TWindowSpider {
 public:
  explicit MouseDownSpider(const TPoint& point) : m_Point(point) {}
  bool Process(TWindow* pWindow) override {
    TButton* pButton = AsButton(pWindow);
    if (!pButton) return true;
    const TRect& rect = pButton->GetWindowRect();
    // Right and bottom are outside, so neighbours never both claim a point: with buttons at 0 to
    // 40 and 40 to 80, x = 40 belongs to the second.
    if (m_Point.x < rect.left || m_Point.x >= rect.right || m_Point.y < rect.top || m_Point.y >= rect.bottom) {
      return true;
    }
    m_pFound = pButton;
    return false;
  }
  TButton* m_pFound = nullptr;

 private:
  TPoint m_Point;
};

// The button whose centre is nearest the point. A button at the same distance as the best so far takes its place:
// the later in the row wins a tie.
class ProximitySpider : public TWindowSpider {
 public:
  explicit ProximitySpider(const TPoint& point) : m_Point(point) {}
  bool Process(TWindow* pWindow) override {
    TButton* pButton = AsButton(pWindow);
    if (!pButton) return true;
    const TRect& rect = pButton->GetWindowRect();
    // Widened before squaring, because a distance of 50000 squares to 2.5 billion, more than an
    // int holds. Squares sort like the distances themselves, so no root is needed.
    const long long dx = static_cast<long long>(rect.left + (rect.GetWidth() >> 1)) - m_Point.x;
    const long long dy = static_cast<long long>(rect.top + (rect.GetHeight() >> 1)) - m_Point.y;
    const long long d = dx * dx + dy * dy;
    // The null test lets the first button in whatever its distance, since m_lDistance starts at 0.
    // With centres at 20 and 60 and the point at 40, both give 400 and the second replaces the
    // first.
    if (!m_pFound || d <= m_lDistance) {
      m_pFound = pButton;
      m_lDistance = d;
    }
    return true;
  }
  TButton* m_pFound = nullptr;

 private:
  TPoint m_Point;
  long long m_lDistance = 0;
};

// The first button that is on.
class ReplaceSlidePositionSpider : public TWindowSpider {
 public:
  bool Process(TWindow* pWindow) override {
    TButton* pButton = AsButton(pWindow);
    if (!pButton || !pButton->IsOn()) return true;
    m_pFound = pButton;
    return false;
  }
  TButton* m_pFound = nullptr;
};

// Keeps the half pixel of an odd width: left 10 and right 25 give 17.5.
float CentreX(const TWindow* pWindow) {
  const TRect& rect = pWindow->GetWindowRect();
  return static_cast<float>(rect.left) + static_cast<float>(rect.right - rect.left) * 0.5f;
}

} // namespace

MGButtonSlider::MGButtonSlider() = default;

MGButtonSlider::~MGButtonSlider() {
  // Closed during a drag: the manager must not keep sending moves to a window that is gone.
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (pManager && pManager->IsMouseListener(this)) pManager->RemoveMouseListener(this);
}

void MGButtonSlider::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // Without a picture m_pSlide is null and Draw stops after the plain window, while dragging and
  // pressing work as before.
  const str sImage = style.GetString("slide_image", "");
  m_pSlide = sImage.empty() ? nullptr : TTexture::Get(sImage);
}

// This is the one step here that sets the slide's y. Press, drag and release change x alone, so
// the slide keeps the height it was last placed at.
void MGButtonSlider::PlaceSlideOn(const TWindow* pWindow) {
  if (!pWindow) return;
  const TRect& rect = pWindow->GetWindowRect();
  m_vSlide = TVec2(CentreX(pWindow), static_cast<float>(rect.top) + static_cast<float>(rect.bottom - rect.top) * 0.5f);
}

TButton* MGButtonSlider::FindButtonAt(const TPoint& point) {
  MouseDownSpider spider(point);
  ForEachChild(&spider, false);
  return spider.m_pFound;
}

TButton* MGButtonSlider::FindNearestButton(const TPoint& point) {
  ProximitySpider spider(point);
  ForEachChild(&spider, false);
  return spider.m_pFound;
}

TButton* MGButtonSlider::FindButtonOn() {
  ReplaceSlidePositionSpider spider;
  ForEachChild(&spider, false);
  return spider.m_pFound;
}

void MGButtonSlider::Draw() {
  TWindow::Draw();
  if (!m_pSlide) return;
  const TTexture& texture = *m_pSlide;
  const float fWidth = static_cast<float>(texture.GetWidth());
  const float fHeight = static_cast<float>(texture.GetHeight());
  const TRect screen = GetScreenRect();
  TDrawSpec spec;
  spec.m_Matrix = TMat3::Translation(static_cast<float>(screen.left) + m_vSlide.x,
                                     static_cast<float>(screen.top) + m_vSlide.y);
  TRenderer::GetInstance()->DrawTexture(texture, lw::TRectF(0.f, 0.f, fWidth, fHeight),
                                        TVec2(fWidth * 0.5f, fHeight * 0.5f), spec);
}

bool MGButtonSlider::OnMouseDown(const TPoint& point) {
  // A press between buttons grabs nothing and leaves the slide where it is; the moves and the
  // release that follow then have no effect on it.
  m_pGrabbed = FindButtonAt(point);
  if (m_pGrabbed) m_vSlide.x = static_cast<float>(point.x);
  return true;
}

bool MGButtonSlider::OnMouseMove(const TPoint& point) {
  // Heard from the first move on, once: the drag goes on outside the slider's rectangle.
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (pManager && !pManager->IsMouseListener(this)) pManager->AddMouseListener(this);
  if (m_pGrabbed) {
    const float fHalf = static_cast<float>(m_pGrabbed->GetWindowWidth() >> 1);
    const float fWidth = static_cast<float>(GetWindowWidth());
    // For a slider 200 wide and a button 40 wide the centre stays within 20 to 180, so a pointer
    // at 195 gives 180. The lower bound is applied last and wins if the slider is narrower than
    // the button.
    m_vSlide.x = std::max(fHalf, std::min(static_cast<float>(point.x), fWidth - fHalf));
  }
  return true;
}

bool MGButtonSlider::OnMouseUp(const TPoint& point) {
  if (!m_pGrabbed) return true;
  TButton* pNearest = FindNearestButton(point);
  // Cleared before the early return and before the press, so a release ends the grab whatever
  // comes of it.
  m_pGrabbed = nullptr;
  if (!pNearest) return true;
  m_vSlide.x = CentreX(pNearest);
  // The button's command may close the slider's window: nothing of it is used after the press.
  pNearest->Press();
  return true;
}

bool MGButtonSlider::OnMouseLeave() {
  // If no button is on, the slide stays where the drag left it.
  if (TButton* pOn = FindButtonOn()) PlaceSlideOn(pOn);
  m_pGrabbed = nullptr;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->RemoveMouseListener(this);
  return true;
}
