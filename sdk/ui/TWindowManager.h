#ifndef SDK_UI_TWINDOWMANAGER_H
#define SDK_UI_TWINDOWMANAGER_H

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sdk/core/TEvent.h"
#include "sdk/core/Types.h"
#include "sdk/ui/TWindow.h"

class TScript;
class TLuaTable;
class TLuaFunction;
class TWindowHoverHandler;

// The one window manager. Its script holds every global the game and its data share. It keeps a stack of modal
// layers under one root window: a base layer that is never closed, and the layers that layout scripts open
// (DoModal pushes one, SwapToModal replaces the top one, "CloseWindow()" closes one). Input and window animation
// go to the top layer only (and to mouse listeners wherever they are); every layer is drawn, bottom to top.
//
// Windows closed or swapped while a handler runs (an event, an animation tick, a Lua command) leave the screen at
// once but are deleted only when the outermost handler has returned, so a window may close itself and keep
// running to the end of its handler.
//
// Lua globals it gives the scripts: DoModal(path [, args]) and SwapToModal(path [, args]) -> true when the layout
// opened; CloseWindow(); SendMessage(text [, type]) -> handled; QuitGame(). It also calls the Lua function
// OnIdle, when there is one, once per frame, and then each function of the list it answers, if any, as a call of its
// own (data/scripts/mainloop.lua hands over "gCommandQueue" that way).
class TWindowManager {
public:
  // Makes a window of a registered type; no argument, null when it cannot.
  using Factory = TWindow* (*)();

  static TWindowManager* GetInstance() { return s_pInstance; }

  // Becomes the instance; when a TPlatform exists, ticks and draws from its frame pump.
  TWindowManager();
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  TScript* GetScript() { return m_pScript.get(); }

  // The window types layouts may name. Built in: "Window", "Image", "Text", "Button", "Slider", "TextEdit".
  // Registering a name again replaces its factory.
  void AddWindowType(const str& name, Factory fnFactory);
  Factory GetWindowFactory(const str& name) const;

  // Routes one platform event to the windows; true when a window consumed it.
  bool HandleEvent(const TEvent& ev);
  // One frame: the animation ticks of the top layer (and of the windows whose task was orphaned), then OnIdle.
  // The platform's frame pump calls it; tests may call it with their own clock.
  void RunFrame(uint32_t uNowMs);
  // Draws every layer, bottom to top: each enabled window as Draw, its children, then PostDraw.
  void DrawScreen();

  // The window every layer hangs from (search it with GetChildWindow to reach any open window).
  TWindow* GetRootWindow() const { return m_pRoot; }
  TModalWindow* GetBaseModalWindow() const { return m_vLayers.empty() ? nullptr : m_vLayers.front(); }
  TModalWindow* GetTopModalWindow() const { return m_vLayers.empty() ? nullptr : m_vLayers.back(); }
  int GetModalCount() const { return static_cast<int>(m_vLayers.size()); }
  bool IsBaseModalWindow(const TWindow* pWindow) const { return pWindow && pWindow == GetBaseModalWindow(); }

  // Opens the layout script at path in a new layer on top (args: fields the top window's style answers first).
  // Null when the layout cannot be read or built (reported); nothing is left open then.
  TModalWindow* DoModal(const str& path, const TLuaTable* pArgs = nullptr);
  // The same, replacing the top layer (pushing when only the base is open). When the new layout fails, the old
  // top layer stays.
  TModalWindow* SwapToModal(const str& path, const TLuaTable* pArgs = nullptr);
  // A new top layer holding a window the program made (it takes ownership).
  TModalWindow* DoModalWindow(TWindow* pWindow);
  // Closes a layer (the top one when null). False for the base layer or a window that is not an open layer.
  bool PopModal(TModalWindow* pModal = nullptr);
  // Closes the layer of pContext, or the top layer when pContext is null or in no layer. False when that is the
  // base layer.
  bool CloseWindow(TWindow* pContext);
  // Closes every layer above the base one, top first; the number closed.
  int PopAllModals();
  // Closes every layer and deletes every window, the base layer's own windows and the hover handler included (the
  // root and the empty base layer stay). The program's shutdown calls it while what the windows' destructors use
  // still exists; the manager's own destructor would come too late for them.
  void DestroyAllWindows();

  // Runs text on the script with pContext as the window it runs for ("CloseWindow()" closes pContext's layer).
  bool DoLuaString(TWindow* pContext, const str& text);
  // Calls a Lua function (with the nArgs arguments the caller pushed) for pContext, under pcall. False (reported)
  // on an error.
  bool CallLuaFunction(TWindow* pContext, TLuaFunction& fn, int nArgs = 0);
  // The window the running Lua code was started for; null when none.
  TWindow* GetLuaContext() const { return m_vContext.empty() ? nullptr : m_vContext.back(); }

  // Offers the message to the windows, top layer first, each layer's windows depth first, until one handles it.
  bool SendMessage(const TMessage& msg);

  // Keyboard focus, kept per layer (a layer that comes back on top gets its focus back).
  void SetFocus(TWindow* pWindow);
  // The focus of the top layer.
  TWindow* GetFocus() const;

  // A listener gets pointer moves and button releases wherever the pointer is, before the window under it.
  void AddMouseListener(TWindow* pWindow);
  void RemoveMouseListener(TWindow* pWindow);
  bool IsMouseListener(const TWindow* pWindow) const;

  // Takes ownership (the previous handler is deleted); null removes it.
  void AdoptHoverHandler(TWindowHoverHandler* pHandler);
  TWindowHoverHandler* GetHoverHandler() const { return m_pHoverHandler.get(); }
  // The window under the pointer at the last pointer event (or the layer itself).
  TWindow* GetHoveredWindow() const { return m_vHoverChain.empty() ? nullptr : m_vHoverChain.front(); }
  const TPoint& GetMousePosition() const { return m_MousePos; }

  // Asks for a redraw.
  void InvalidateScreen() { m_bScreenInvalid = true; }
  bool IsScreenInvalid() const { return m_bScreenInvalid; }

  // When enabled, layout texts are string-table keys: a key the platform's table holds shows its text, any other
  // text shows as written.
  void EnableStringTable(bool bEnable) { m_bStringTable = bEnable; }
  bool IsStringTableEnabled() const { return m_bStringTable; }
  str TranslateLayoutText(const str& text) const;

  // Size of the screen in logical pixels; the root window and the layers cover it.
  void SetScreenSize(int width, int height);
  int GetScreenWidth() const { return m_iScreenWidth; }
  int GetScreenHeight() const { return m_iScreenHeight; }

  // Takes the window out of its parent (or out of the layers) at once and deletes it once the running handler has
  // returned (at once when none runs).
  void DestroyWindowLater(TWindow* pWindow);
  // Whether a handler, a frame or Lua code started by the manager is running.
  bool IsDispatching() const { return m_iDispatchDepth > 0; }
  // One step of a window animation the platform runs (a task a layer gave away): OnTaskAnimate while the
  // window's layer is open. What it closes goes once it has returned. False when the task should end.
  bool RunAdoptedAnimation(TWindow* pWindow);

private:
  friend class TWindow;
  friend class TModalWindow;
  class SpareList;
  class WatchedList;

  // Marks the manager busy while window code runs; when the outermost scope ends, what that code changed is
  // settled: uncovered layers are told, hover is brought up to date, closed windows are deleted.
  class DispatchScope {
  public:
    explicit DispatchScope(TWindowManager& manager) : m_Manager(manager) { ++m_Manager.m_iDispatchDepth; }
    ~DispatchScope() {
      if (m_Manager.m_iDispatchDepth == 1) m_Manager.FinishDispatch();
      if (--m_Manager.m_iDispatchDepth == 0) m_Manager.FlushDestroyed();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

  private:
    TWindowManager& m_Manager;
  };

  static TWindowManager* s_pInstance;

  void RegisterLuaApi();
  // Layout loading (TWindowManagerLayout.cpp).
  TModalWindow* OpenLayout(const str& path, const TLuaTable* pArgs, bool bSwap);
  bool LoadLayoutTable(const str& path, const TLuaTable* pArgs, std::unique_ptr<TLuaTable>& out);
  TWindow* BuildWindow(const TLuaTable& table, TWindow* pParent, const TLuaTable* pOverlay, const str& path,
                       int depth);

  TModalWindow* PushLayer(const str& path);
  // Takes a layer out of the stack (it stays alive); false when it is not there or is the base.
  bool RemoveLayer(TModalWindow* pLayer);
  bool IsOpenLayer(const TWindow* pWindow) const;
  bool IsInTopLayer(const TWindow* pWindow) const;

  // Pointer and key routing.
  bool RouteMouse(const TEvent& ev);
  bool RouteKey(const TEvent& ev);
  // Offers an event to pTarget and then its parents (skipping windows in pSkip) until one consumes it.
  template <class Fn>
  bool Bubble(TWindow* pTarget, const std::vector<TWindow*>& vSkip, Fn fnDeliver);
  // The windows under the point, innermost first, into vChain (emptied first).
  void ChainAt(const TPoint& screen, std::vector<TWindow*>& vChain) const;
  void UpdateHover(const std::vector<TWindow*>& vNewChain);
  void FinishDispatch();
  void FlushDestroyed();

  // Told by the window tree.
  void OnWindowDestroyed(TWindow* pWindow);
  // Told by a layer's own destructor, while it is still a layer.
  void OnLayerDestroyed(TModalWindow* pLayer);
  void OnAnimationChanged(TWindow* pWindow);

  std::unique_ptr<TScript> m_pScript;
  std::map<str, Factory> m_mFactories;
  TWindow* m_pRoot = nullptr;
  std::vector<TModalWindow*> m_vLayers;
  std::vector<TWindow*> m_vDoomed;
  std::vector<TWindow*> m_vAnimated;
  std::vector<TWindow*> m_vListeners;
  std::vector<TWindow*> m_vHoverChain;
  std::vector<TWindow*> m_vContext;
  std::vector<TModalWindow*> m_vUncovered;
  // Working copies being walked; a window deleted meanwhile is set to null in them.
  std::vector<std::vector<TWindow*>*> m_vWatched;
  // Lists for the next working copies, kept with their memory.
  std::vector<std::unique_ptr<std::vector<TWindow*>>> m_vSpareLists;
  // The children held while the screen draws (DrawScreen).
  std::vector<TWindow*> m_vDrawHeld;
  std::unique_ptr<TWindowHoverHandler> m_pHoverHandler;
  TPoint m_MousePos;
  int m_iDispatchDepth = 0;
  int m_iOpening = 0;
  bool m_bFlushing = false;
  bool m_bHoverDirty = false;
  bool m_bScreenInvalid = true;
  bool m_bStringTable = false;
  bool m_bDestroying = false;
  int m_iScreenWidth = 1024;
  int m_iScreenHeight = 768;
  bool m_bMouseKnown = false;
  int m_iFrameCallback = 0;
};

#endif // SDK_UI_TWINDOWMANAGER_H
