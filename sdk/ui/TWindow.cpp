/*
 * Implements the window tree: ownership, sibling order, coordinates, hit testing, animation set-up
 * and the root of a modal layer. A window owns its children through plain pointers, so a child's
 * m_pParent and its entry in the parent's list have to change together. List order is drawing
 * order, which is why hit tests walk it backwards. Changes of place, visibility or order end in
 * LayoutChanged, which asks the manager for a redraw. The manager may be absent, so its pointer is
 * tested before use.
 */
#include "sdk/ui/TWindow.h"

#include <algorithm>

#include "sdk/core/TAnimTask.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

// A class's id is the address of a variable of its own: unique for the run, and never a factory's address.
char g_cTWindowId;
char g_cTModalWindowId;

// Removing a window that is not in the list changes nothing.
void Unlink(std::vector<TWindow*>& v, TWindow* p) { v.erase(std::remove(v.begin(), v.end(), p), v.end()); }

// A window's animation. The window manager runs it for the windows of the top layer; once a layer has given it
// away (TModalWindow::OrphanTask), the platform runs it, through here.
class TWindowAnimTask : public TAnimTask {
public:
  explicit TWindowAnimTask(TWindow* pWindow) : m_pWindow(pWindow) {}
  bool Animate() override {
    TWindowManager* pManager = TWindowManager::GetInstance();
    // With a manager, RunAdoptedAnimation decides the result; without one the handler is called
    // directly and its return value is ignored.
    if (pManager) return pManager->RunAdoptedAnimation(m_pWindow);
    m_pWindow->OnTaskAnimate();
    return true;
  }

private:
  TWindow* m_pWindow;
};

} // namespace

void TWindow::LayoutChanged() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) {
    pManager->InvalidateScreen();
    // What lies under the pointer may have changed: the manager looks again once the running handler is done.
    pManager->m_bHoverDirty = true;
  }
}

TWindow::TypeId TWindow::ClassId() { return reinterpret_cast<TypeId>(&g_cTWindowId); }

TWindow::TWindow() = default;

TWindow::~TWindow() {
  // Children go first, while the parent link still reads as valid for them.
  std::vector<TWindow*> children;
  // The swap empties m_vChildren before any child is deleted, so nothing a child's destructor does
  // to this window's list can disturb the loop.
  children.swap(m_vChildren);
  for (TWindow* pChild : children) {
    // With the link cleared, the child's own destructor skips its Unlink step.
    pChild->m_pParent = nullptr;
    delete pChild;
  }
  if (m_pParent) {
    Unlink(m_pParent->m_vChildren, this);
    m_pParent = nullptr;
  }
  // The derived parts are already destroyed here, so a virtual call on this window would reach
  // TWindow's version.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->OnWindowDestroyed(this);
}

// Init() is virtual: a subclass's override runs here, before that subclass reads its style keys,
// provided its Init(style) calls the base first.
void TWindow::Init(TWindowStyle& style) { Init(); }

void TWindow::AdoptChild(TWindow* pChild, bool bFront) {
  if (!pChild || pChild == this) return;
  // Refuse to make a window its own ancestor: the tree would loop.
  for (TWindow* p = m_pParent; p; p = p->m_pParent) {
    if (p == pChild) return;
  }
  // Adopting a window's own child again takes it out and puts it back, which moves it to the front
  // or the back.
  if (pChild->m_pParent) pChild->m_pParent->OrphanChild(pChild);
  if (pChild->m_pParent) return;  // the old parent kept it
  pChild->m_pParent = this;
  if (bFront) m_vChildren.push_back(pChild);
  else m_vChildren.insert(m_vChildren.begin(), pChild);
  // Called once the link and the list agree, so the handler sees the finished tree.
  pChild->OnNewParent();
  LayoutChanged();
}

bool TWindow::OrphanChild(TWindow* pChild) {
  // pChild is only compared until it is found, so null or a window from elsewhere is refused
  // without being read.
  auto it = std::find(m_vChildren.begin(), m_vChildren.end(), pChild);
  if (it == m_vChildren.end()) return false;
  m_vChildren.erase(it);
  pChild->m_pParent = nullptr;
  LayoutChanged();
  return true;
}

bool TWindow::HitTest(const TPoint& point) const {
  // The right and bottom edges are excluded: a window 100 wide takes x from 0 to 99, and adjoining
  // windows share no pixel.
  return point.x >= 0 && point.y >= 0 && point.x < m_Rect.GetWidth() && point.y < m_Rect.GetHeight();
}

TWindow* TWindow::GetChildWindow(const str& name, int depth) const {
  if (depth == 0) return nullptr;
  for (TWindow* pChild : m_vChildren) {
    if (pChild->m_sName == name) return pChild;
    if (depth != 1) {
      // A depth of 2 becomes 1 for the child, which then looks at its own children and no further.
      // A negative depth is passed on as -1 and so never runs out.
      if (TWindow* pFound = pChild->GetChildWindow(name, depth < 0 ? -1 : depth - 1)) return pFound;
    }
  }
  return nullptr;
}

void TWindow::SetFlags(unsigned flags) {
  if (flags == m_uFlags) return;
  m_uFlags = flags;
  LayoutChanged();
}

void TWindow::SetEnabled(bool bEnabled) {
  SetFlags(bEnabled ? (m_uFlags | kFlagEnabled) : (m_uFlags & ~static_cast<unsigned>(kFlagEnabled)));
}

bool TWindow::IsShownOnScreen() const {
  for (const TWindow* p = this; p; p = p->m_pParent) {
    if (!p->IsEnabled()) return false;
  }
  return true;
}

void TWindow::SetWindowRect(const TRect& rect) {
  m_Rect = rect;
  LayoutChanged();
}

void TWindow::SetWindowPos(int x, int y) {
  // The rectangle stores edges, so moving it means rebuilding right and bottom: (10, 10, 60, 30)
  // moved to (0, 5) becomes (0, 5, 50, 25).
  SetWindowRect(TRect(x, y, x + m_Rect.GetWidth(), y + m_Rect.GetHeight()));
}

void TWindow::SetWindowSize(int width, int height) {
  SetWindowRect(TRect(m_Rect.left, m_Rect.top, m_Rect.left + width, m_Rect.top + height));
}

void TWindow::SetWindowDepth(EDepth depth) {
  // Without a parent there are no siblings to be ordered among.
  if (!m_pParent) return;
  std::vector<TWindow*>& siblings = m_pParent->m_vChildren;
  Unlink(siblings, this);
  if (depth == kDepthFront) siblings.push_back(this);
  else siblings.insert(siblings.begin(), this);
  LayoutChanged();
}

TRect TWindow::GetScreenRect() const {
  TPoint origin = ClientToScreen(TPoint(0, 0));
  return TRect(origin.x, origin.y, origin.x + m_Rect.GetWidth(), origin.y + m_Rect.GetHeight());
}

TPoint TWindow::ClientToParent(const TPoint& point) const {
  return TPoint(point.x + m_Rect.left, point.y + m_Rect.top);
}

TPoint TWindow::ClientToScreen(const TPoint& point) const {
  TPoint p = point;
  // Each step up adds one window's position: in a child at (10, 5) of a root at (100, 50), the
  // point (0, 0) becomes (110, 55).
  for (const TWindow* w = this; w; w = w->m_pParent) p = w->ClientToParent(p);
  return p;
}

TPoint TWindow::ScreenToClient(const TPoint& point) const {
  // Windows are shifted but never scaled, so subtracting the mapped origin undoes ClientToScreen.
  TPoint origin = ClientToScreen(TPoint(0, 0));
  return TPoint(point.x - origin.x, point.y - origin.y);
}

TWindow* TWindow::ChildWindowFromPoint(const TPoint& point) const {
  for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it) {
    TWindow* pChild = *it;
    // Skipping a disabled child skips its whole subtree.
    if (!pChild->IsEnabled()) continue;
    TPoint local(point.x - pChild->m_Rect.left, point.y - pChild->m_Rect.top);
    // Descendants are tried before the child's own HitTest, so one that reaches outside its
    // parent's rectangle can still be hit.
    if (pChild->PassesHitsToChildren()) {
      if (TWindow* pDeeper = pChild->ChildWindowFromPoint(local)) return pDeeper;
    }
    if (pChild->HitTest(local)) return pChild;
  }
  return nullptr;
}

void TWindow::StartWindowAnimation(int periodMs, bool bRepeat, bool bStartNow, bool bPaused) {
  m_iAnimPeriod = periodMs > 0 ? periodMs : 1;
  m_bAnimScheduled = false;
  m_bAnimRepeat = bRepeat;
  m_bAnimStartNow = bStartNow;
  // A restart keeps the existing task, so a pointer from GetAnimationTask stays valid until
  // StopWindowAnimation or the window's destruction.
  if (!m_pAnimTask) m_pAnimTask = std::make_unique<TWindowAnimTask>(this);
  m_pAnimTask->SetDelay(static_cast<uint32_t>(m_iAnimPeriod), bRepeat, bStartNow, bPaused);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->OnAnimationChanged(this);
}

void TWindow::StopWindowAnimation() {
  // The task leaves the platform, if it was there, as it goes.
  m_pAnimTask.reset();
  m_iAnimPeriod = 0;
  m_bAnimScheduled = false;
  m_bPlatformTask = false;
  // Told after the reset, so the manager finds IsAnimated already false.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->OnAnimationChanged(this);
}

bool TWindow::ForEachChild(TWindowSpider* pSpider, bool bRecursive) {
  if (!pSpider) return true;
  // A spider may reshape the tree (hide, adopt, orphan); walk a snapshot and skip windows that left it.
  std::vector<TWindow*> children = m_vChildren;
  for (TWindow* pChild : children) {
    if (std::find(m_vChildren.begin(), m_vChildren.end(), pChild) == m_vChildren.end()) continue;
    if (!pSpider->Process(pChild)) return false;
    // Process may just have removed pChild, so its place in the list is checked again before its
    // children are walked. The search compares addresses and does not read the child.
    if (bRecursive && std::find(m_vChildren.begin(), m_vChildren.end(), pChild) != m_vChildren.end()) {
      if (!pChild->ForEachChild(pSpider, true)) return false;
    }
  }
  return true;
}

TModalWindow* TWindow::FindParentModal() const {
  for (const TWindow* p = this; p; p = p->m_pParent) {
    // The downcast relies on m_bModal being set by TModalWindow's constructor; a class not derived
    // from TModalWindow must leave the flag false.
    if (p->m_bModal) return static_cast<TModalWindow*>(const_cast<TWindow*>(p));
  }
  return nullptr;
}

void TWindow::DestroyAllChildren() {
  // A copy is walked because the children leave m_vChildren during the loop.
  std::vector<TWindow*> children = m_vChildren;
  TWindowManager* pManager = TWindowManager::GetInstance();
  for (TWindow* pChild : children) {
    if (pManager) {
      pManager->DestroyWindowLater(pChild);
    } else {
      // Without a manager nothing is deferred: the child is unlinked and deleted on the spot, so
      // this must not run from inside a child's handler.
      Unlink(m_vChildren, pChild);
      pChild->m_pParent = nullptr;
      delete pChild;
    }
  }
}

TWindow::TypeId TModalWindow::ClassId() { return reinterpret_cast<TypeId>(&g_cTModalWindowId); }

TModalWindow::TModalWindow() { m_bModal = true; }

TModalWindow::~TModalWindow() {
  // Runs while the layer's own members still exist; ~TWindow follows, deletes the children and
  // reports the window through OnWindowDestroyed.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->OnLayerDestroyed(this);
}

void TModalWindow::SetDefaultFocus(TWindow* pWindow) { m_pDefaultFocus = pWindow; }

// The result is never null. The child used as a fallback is the first in the list, which is the
// one drawn first and so lies behind its siblings.
TWindow* TModalWindow::GetFocus() {
  if (m_pFocus) return m_pFocus;
  if (m_pDefaultFocus) return m_pDefaultFocus;
  // The layout's top window: a dialog hears its keys without having to ask for them.
  if (!GetChildren().empty()) return GetChildren().front();
  return this;
}

TAnimTask* TModalWindow::OrphanTask(TWindow* pWindow) {
  if (!pWindow || !pWindow->IsAnimated()) return nullptr;
  // StopWindowAnimation clears this mark, while a restart through StartWindowAnimation leaves it
  // set and keeps the same task.
  pWindow->m_bPlatformTask = true;
  return pWindow->m_pAnimTask.get();
}
