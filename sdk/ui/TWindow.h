#ifndef SDK_UI_TWINDOW_H
#define SDK_UI_TWINDOW_H

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"

class TAnimTask;
class TWindow;
class TModalWindow;
class TWindowStyle;

// A message for a window (TWindowManager::SendMessage, Lua SendMessage). The game's own messages use kUser.
struct TMessage {
  enum { kUser = 1000 };
  int type = kUser;
  str text;
  TMessage() = default;
  TMessage(int iType, const str& sText) : type(iType), text(sText) {}
};

// Visits the children of a window (TWindow::ForEachChild). Spiders carry their own state and are read after the
// walk.
class TWindowSpider {
public:
  virtual ~TWindowSpider() = default;
  // Called with each visited window; false stops the walk.
  virtual bool Process(TWindow* pWindow) = 0;
};

// Told about the window under the pointer on every pointer move (TWindowManager::AdoptHoverHandler).
class TWindowHoverHandler {
public:
  virtual ~TWindowHoverHandler() = default;
  // pWindow: the window under the pointer; point: the pointer in that window's coordinates.
  virtual bool OnHover(TWindow* pWindow, const TPoint& point) = 0;
};

// A window: a named rectangle in its parent's coordinates, with children drawn after it (in order, the last in
// front) and the handlers the window manager calls. Windows own their children. A window in the manager's tree
// must not be deleted from inside its own handlers: close it with "CloseWindow()" or hand it to
// TWindowManager::DestroyWindowLater, which delete it once the handler that is running has returned.
class TWindow {
public:
  // Type ids: one per class. SDK classes give theirs through ClassId(); the game's are the addresses of their
  // factories.
  using TypeId = std::uintptr_t;

  // Bit of the flag word: the window is shown and takes input. A window without it is neither drawn nor hit,
  // and neither are its children.
  enum : unsigned { kFlagEnabled = 0x100 };
  // Where SetWindowDepth puts a window among its siblings.
  enum EDepth { kDepthFront = 0, kDepthBack = 1 };

  static TypeId ClassId();

  TWindow();
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // The class's name and its place in the class tree: true for the class's own id and its ancestors'.
  virtual const char* GetTypeName() const { return "TWindow"; }
  virtual bool IsKindOf(TypeId id) const { return id == ClassId(); }

  // Told after the window has been given a parent (AdoptChild).
  virtual bool OnNewParent() { return true; }
  // Called by Init(style) first: the set-up every window has, whatever made it.
  virtual void Init() {}
  // Reads the window's style keys. A layout builds a window, adopts it into its parent, calls Init(style),
  // builds its children, then calls PostChildrenInit(style).
  virtual void Init(TWindowStyle& style);
  virtual void PostChildrenInit(TWindowStyle& style) {}

  // Drawing, in screen coordinates (GetScreenRect): Draw, then the enabled children, then PostDraw.
  virtual void Draw() {}
  virtual void PostDraw() {}

  // Takes ownership of a child: bFront puts it in front of its siblings (drawn last), else behind them. A child
  // that has a parent leaves it first.
  virtual void AdoptChild(TWindow* pChild, bool bFront = true);
  // Gives up a child without deleting it; the caller owns it. False when it is not a child.
  virtual bool OrphanChild(TWindow* pChild);
  // Told, for every window of a modal layer, when the layer above it has closed and it is on top again.
  virtual void OnParentModalPopped() {}
  // A scroll offset the window keeps for its own drawing.
  virtual void SetScroll(int x, int y) { m_ScrollOffset = TPoint(x, y); }
  virtual bool OnMessage(const TMessage& msg) { return false; }
  // Called once per animation period once StartWindowAnimation ran, while the window is in the top modal layer
  // (or, once its layer gave its task away and the platform adopted it, whatever layer is on top).
  virtual bool OnTaskAnimate() { return true; }

  // Pointer handlers take the point in the window's own coordinates and return true when they consume the
  // event; otherwise it goes on to the parent.
  virtual bool OnMouseDown(const TPoint& point) { return false; }
  // Right button and wheel (TEvent::EExtendedMouse codes).
  virtual bool OnExtendedMouseEvent(const TPoint& point, int code) { return false; }
  virtual bool OnMouseUp(const TPoint& point) { return false; }
  virtual bool OnMouseMove(const TPoint& point) { return false; }
  // The pointer has left the window and its children.
  virtual bool OnMouseLeave() { return false; }
  // Whether a click gives the window the keyboard focus.
  virtual bool CanAcceptFocus() { return false; }
  // Keys go to the focus window and then to its parents until one consumes them. OnChar gets ASCII characters
  // (and 22 for a paste, Ctrl+V), OnUTF8Char every other typed character as UTF-8.
  virtual bool OnChar(char c) { return false; }
  virtual bool OnUTF8Char(const char* pUtf8) { return false; }
  virtual bool OnKeyDown(int key, int modifiers) { return false; }
  virtual bool OnKeyUp(int key, int modifiers) { return false; }
  // The pointer has come over the window (or one of its children).
  virtual bool OnMouseHover(const TPoint& point) { return false; }
  virtual void OnSetFocus(TWindow* pOldFocus) {}
  virtual void OnKillFocus(TWindow* pNewFocus) {}

  // Whether point (own coordinates) is on the window; the rectangle, unless a class narrows it.
  virtual bool HitTest(const TPoint& point) const;
  // Whether the pointer may land on the children (a button takes the pointer itself, over its pictures).
  virtual bool PassesHitsToChildren() const { return true; }

  // The first window named name among the descendants, depth first in child order; depth 1 looks at the
  // children only, n down to n levels, -1 at any depth. Null when none.
  TWindow* GetChildWindow(const str& name, int depth = -1) const;
  const str& GetName() const { return m_sName; }
  void SetName(const str& name) { m_sName = name; }
  TWindow* GetParent() const { return m_pParent; }
  const std::vector<TWindow*>& GetChildren() const { return m_vChildren; }

  unsigned GetFlags() const { return m_uFlags; }
  void SetFlags(unsigned flags);
  bool IsEnabled() const { return (m_uFlags & kFlagEnabled) != 0; }
  // Sets or clears kFlagEnabled, leaving the other bits.
  void SetEnabled(bool bEnabled);
  // Enabled, and so are all its ancestors.
  bool IsShownOnScreen() const;

  // Rectangle in the parent's coordinates.
  const TRect& GetWindowRect() const { return m_Rect; }
  void SetWindowRect(const TRect& rect);
  void SetWindowPos(int x, int y);
  void SetWindowSize(int width, int height);
  int GetWindowWidth() const { return m_Rect.GetWidth(); }
  int GetWindowHeight() const { return m_Rect.GetHeight(); }
  void SetWindowDepth(EDepth depth);
  const TPoint& GetScroll() const { return m_ScrollOffset; }

  // The rectangle on the screen (own and ancestors' positions added).
  TRect GetScreenRect() const;
  TPoint ClientToParent(const TPoint& point) const;
  TPoint ClientToScreen(const TPoint& point) const;
  TPoint ScreenToClient(const TPoint& point) const;
  // The deepest enabled descendant under point (own coordinates) that takes the pointer, front first; null when
  // the point is on no child.
  TWindow* ChildWindowFromPoint(const TPoint& point) const;

  // Starts OnTaskAnimate calls every periodMs (at most once a frame, never catching up on missed periods) while
  // the window is in the top modal layer: bRepeat false calls it once, bStartNow false waits one period before
  // the first call, bPaused holds the calls until the task is resumed (GetAnimationTask()->SetPaused(false)).
  void StartWindowAnimation(int periodMs, bool bRepeat = true, bool bStartNow = true, bool bPaused = false);
  void StopWindowAnimation();
  bool IsAnimated() const { return m_pAnimTask != nullptr; }
  int GetAnimationPeriod() const { return m_iAnimPeriod; }
  // The task that calls OnTaskAnimate (owned by the window); null when the window is not animated.
  TAnimTask* GetAnimationTask() const { return m_pAnimTask.get(); }

  // Calls pSpider->Process on each child in order until one returns false; bRecursive visits each child's
  // descendants right after it. False when the walk was stopped.
  bool ForEachChild(TWindowSpider* pSpider, bool bRecursive = false);
  // The modal layer the window belongs to (itself when it is one); null outside the manager's layers.
  TModalWindow* FindParentModal() const;
  // The children leave at once and are deleted once the current handler has returned.
  void DestroyAllChildren();

  bool IsModal() const { return m_bModal; }

protected:
  bool m_bModal = false;

private:
  friend class TWindowManager;
  friend class TModalWindow;
  // The window moved, was shown or hidden, or the tree changed shape.
  static void LayoutChanged();

  str m_sName;
  TWindow* m_pParent = nullptr;
  std::vector<TWindow*> m_vChildren;
  TRect m_Rect;
  unsigned m_uFlags = kFlagEnabled;
  TPoint m_ScrollOffset;
  std::unique_ptr<TAnimTask> m_pAnimTask;
  int m_iAnimPeriod = 0;
  uint32_t m_uNextAnim = 0;
  bool m_bAnimScheduled = false;
  bool m_bAnimRepeat = true;
  bool m_bAnimStartNow = true;
  bool m_bPlatformTask = false;
};

// What every window class of the SDK declares: its type id, a factory the window manager can register, its name
// and its place in the class tree.
#define T_WINDOW_CLASS(Class, Base)                                                                          \
 public:                                                                                                     \
  static TypeId ClassId() {                                                                                  \
    static const char s_cId = 0;                                                                             \
    return reinterpret_cast<TypeId>(&s_cId);                                                                 \
  }                                                                                                          \
  static TWindow* Factory() { return new Class(); }                                                          \
  const char* GetTypeName() const override { return #Class; }                                                \
  bool IsKindOf(TypeId id) const override { return id == ClassId() || Base::IsKindOf(id); }

// The root of one modal layer. The window manager keeps a stack of them: input and animation go to the top one,
// all are drawn bottom to top.
class TModalWindow : public TWindow {
public:
  static TypeId ClassId();
  TModalWindow();
  ~TModalWindow() override;
  const char* GetTypeName() const override { return "TModalWindow"; }
  bool IsKindOf(TypeId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }

  // The window that gets the keys of this layer while no other has the focus.
  void SetDefaultFocus(TWindow* pWindow);
  TWindow* GetDefaultFocus() const { return m_pDefaultFocus; }
  // The window of this layer that has the keyboard focus: the one given by TWindowManager::SetFocus, else the
  // default focus, else the layer's first window (a layout's top window), else the layer itself.
  TWindow* GetFocus();
  // Takes pWindow's animation task from this layer: the layer no longer runs it, and whoever took it hands it to
  // the platform (TPlatform::AdoptTask), which then runs it whatever layer is on top. The task stays the
  // window's: it goes when the window stops its animation or is destroyed. Null when pWindow is not animated.
  TAnimTask* OrphanTask(TWindow* pWindow);
  // The path of the layout this layer shows ("" for the base layer).
  const str& GetLayoutPath() const { return m_sLayoutPath; }

private:
  friend class TWindowManager;
  TWindow* m_pFocus = nullptr;
  TWindow* m_pDefaultFocus = nullptr;
  str m_sLayoutPath;
};

#endif // SDK_UI_TWINDOW_H
