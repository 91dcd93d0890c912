#ifndef GAME_UI_MGWINDOW_H
#define GAME_UI_MGWINDOW_H

// The pattern every game window class follows (the game window and the interface windows alike), and the typed
// lookup of a layout's children.
//
//   class MGDialog : public TWindow {
//     MG_WINDOW_CLASS(MGDialog, TWindow)
//     ...
//   };
//   manager.AddWindowType("Dialog", MGDialog::Factory);
//
// The class's type id is the address of its factory, so a layout's "Dialog" window and the class agree on it;
// GetTypeName answers the class's name ("MGDialog", whatever name the type is registered under); IsKindOf accepts
// the class's own id, then asks the base, so every game ancestor and the SDK base answer too.

#include <new>

#include "engine/core/HX2DError.h"
#include "sdk/ui/TWindow.h"

#define MG_WINDOW_CLASS(Class, Base)                                                                         \
 public:                                                                                                     \
  static TWindow* Factory() { return new (std::nothrow) Class(); }                                           \
  static TWindow::TypeId ClassId() { return reinterpret_cast<TWindow::TypeId>(&Class::Factory); }            \
  const char* GetTypeName() const override { return #Class; }                                                \
  bool IsKindOf(TWindow::TypeId id) const override { return id == ClassId() || Base::IsKindOf(id); }         \
                                                                                                             \
 private:

// The descendant named name (any depth) when it is a T; null when it is missing or of another class.
template <class T>
T* MGFindChild(const TWindow* pWindow, const str& name) {
  if (!pWindow) return nullptr;
  TWindow* pChild = pWindow->GetChildWindow(name, -1);
  return (pChild && pChild->IsKindOf(T::ClassId())) ? static_cast<T*>(pChild) : nullptr;
}

// The same for a child the layout must have: a missing or mistyped child is reported (ERROR_NULL_POINTER, with
// the child's and the window's names) and gives null, so the window can stop instead of using it.
template <class T>
T* MGRequireChild(const TWindow* pWindow, const str& name, int line, const char* file) {
  T* pChild = MGFindChild<T>(pWindow, name);
  if (!pChild) {
    TWindow* pAny = pWindow ? pWindow->GetChildWindow(name, -1) : nullptr;
    str what = lw::Format("child \"%s\" of window \"%s\" %s", name.c_str(), pWindow ? pWindow->GetName().c_str() : "",
                          pAny ? lw::Format("is a %s", pAny->GetTypeName()).c_str() : "is missing from the layout");
    HX2DReport(ERROR_NULL_POINTER, what.c_str(), line, file);
  }
  return pChild;
}

#define MG_REQUIRE_CHILD(T, pWindow, name) MGRequireChild<T>((pWindow), (name), __LINE__, __FILE__)

// An open window of the class named sTypeName (its GetTypeName, "MGMapWindow"), looked for in every layer, the top
// first, except the layer of pFrom; null when none is open. Windows covered by a dialog are reached this way: a
// class not built yet, or a window not open, is simply absent.
TWindow* MGFindOpenWindow(const TWindow* pFrom, const char* sTypeName);
// One tick of that window, when one is open outside pFrom's layer: the window manager ticks only the top layer,
// and a window on top keeps the covered ones it needs moving. Never the game window: the platform ticks it under
// every layer, and a second tick would run the game's time twice.
void MGTickOpenWindow(const TWindow* pFrom, const char* sTypeName);
// The pointer back to the plain arrow, when the animated cursor exists and shows another animation.
void MGShowDefaultCursor();
// A window that hosts the hover tooltip's bubble (the HUD, the tome, the shop) hands it back before it goes: the
// bubble is the tooltip's, and lives on.
void MGReleaseTooltipBubble(TWindow* pHost);
// Escape on a window whose layout names a cancel button (style "cancel"): that button is pressed, as a click on it
// would, and true is returned. Another key, no name, or no such button: false, and the key goes on.
bool MGPressCancelOnEscape(TWindow* pWindow, const str& sCancel, int key);

#endif // GAME_UI_MGWINDOW_H
