#include "sdk/ui/TWindowManager.h"

#include <algorithm>

#include "sdk/core/TAnimTask.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/Utf8.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaRegister.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TTextEdit.h"

TWindowManager* TWindowManager::s_pInstance = nullptr;

namespace {

template <class T>
bool Contains(const std::vector<T*>& v, const T* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

template <class T>
void Erase(std::vector<T*>& v, const T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

TWindow* NewPlainWindow() { return new TWindow(); }

// Calls fn on w and every window below it, parents first.
template <class Fn>
bool WalkTree(TWindow* w, Fn fn) {
  if (fn(w)) return true;
  std::vector<TWindow*> children = w->GetChildren();
  for (TWindow* c : children) {
    if (WalkTree(c, fn)) return true;
  }
  return false;
}

// A window's Draw may add or take out children: the children are held, as they were once their parent drew, on
// a stack shared by every level (only the game thread draws), which keeps its memory from frame to frame; indices,
// not iterators, since a deeper level may make it grow. Windows taken out while the screen draws are deleted only
// once it is drawn (DrawScreen holds a dispatch scope).
void DrawTree(TWindow* w, std::vector<TWindow*>& vHeld) {
  if (!w->IsEnabled()) return;
  w->Draw();
  const size_t uBase = vHeld.size();
  vHeld.insert(vHeld.end(), w->GetChildren().begin(), w->GetChildren().end());
  const size_t uEnd = vHeld.size();
  for (size_t i = uBase; i < uEnd; ++i) DrawTree(vHeld[i], vHeld);
  vHeld.resize(uBase);
  w->PostDraw();
}

TWindowManager* ManagerOf(lua_State* L) {
  return static_cast<TWindowManager*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Lua: DoModal(path [, args]) / SwapToModal(path [, args]) -> opened.
int LuaOpenLayout(lua_State* L, bool bSwap) {
  TWindowManager* pManager = ManagerOf(L);
  if (lua_type(L, 1) != LUA_TSTRING) {
    lw::ReportScriptError(bSwap ? "SwapToModal: the layout path must be a string"
                                : "DoModal: the layout path must be a string");
    lua_pushboolean(L, 0);
    return 1;
  }
  str path = lw::LuaStringAt(L, 1, "");
  std::unique_ptr<TLuaTable> pArgs;
  if (lua_type(L, 2) == LUA_TTABLE) {
    TLuaObjectWrapper wrapper(L, 2);
    pArgs = std::make_unique<TLuaTable>(wrapper);
  }
  TModalWindow* pLayer = bSwap ? pManager->SwapToModal(path, pArgs.get()) : pManager->DoModal(path, pArgs.get());
  lua_pushboolean(L, pLayer != nullptr);
  return 1;
}

int LuaDoModal(lua_State* L) { return LuaOpenLayout(L, false); }
int LuaSwapToModal(lua_State* L) { return LuaOpenLayout(L, true); }

int LuaCloseWindow(lua_State* L) {
  TWindowManager* pManager = ManagerOf(L);
  pManager->CloseWindow(pManager->GetLuaContext());
  return 0;
}

int LuaSendMessage(lua_State* L) {
  TWindowManager* pManager = ManagerOf(L);
  TMessage msg(lw::ClampToInt(lw::LuaNumberAt(L, 2, TMessage::kUser)), lw::LuaStringAt(L, 1, ""));
  lua_pushboolean(L, pManager->SendMessage(msg));
  return 1;
}

int LuaQuitGame(lua_State* L) {
  if (TPlatform* pPlatform = TPlatform::GetInstance()) pPlatform->PostQuit();
  return 0;
}

} // namespace

// A list lent from the lists the manager keeps for the next use (one per use under way, since handlers may start
// walks of their own) and given back empty, so that a frame's walks and the pointer's every move allocate nothing
// once the lists have grown.
class TWindowManager::SpareList {
public:
  explicit SpareList(TWindowManager& manager) : m_Manager(manager) {
    if (m_Manager.m_vSpareLists.empty()) {
      m_pList = std::make_unique<std::vector<TWindow*>>();
    } else {
      m_pList = std::move(m_Manager.m_vSpareLists.back());
      m_Manager.m_vSpareLists.pop_back();
    }
  }
  ~SpareList() {
    m_pList->clear();
    m_Manager.m_vSpareLists.push_back(std::move(m_pList));
  }
  SpareList(const SpareList&) = delete;
  SpareList& operator=(const SpareList&) = delete;
  std::vector<TWindow*>& Get() { return *m_pList; }

private:
  TWindowManager& m_Manager;
  std::unique_ptr<std::vector<TWindow*>> m_pList;
};

// A copy of a window list that stays safe to walk while the handlers it calls delete windows, made in a lent list.
class TWindowManager::WatchedList {
public:
  WatchedList(TWindowManager& manager, const std::vector<TWindow*>& v) : m_Manager(manager), m_List(manager) {
    m_List.Get().assign(v.begin(), v.end());
    m_Manager.m_vWatched.push_back(&m_List.Get());
  }
  ~WatchedList() { Erase(m_Manager.m_vWatched, &m_List.Get()); }
  WatchedList(const WatchedList&) = delete;
  WatchedList& operator=(const WatchedList&) = delete;
  const std::vector<TWindow*>& Get() { return m_List.Get(); }

private:
  TWindowManager& m_Manager;
  SpareList m_List;
};

TWindowManager::TWindowManager() : m_pScript(std::make_unique<TScript>()) {
  s_pInstance = this;
  m_pRoot = new TWindow();
  m_pRoot->SetName("root");
  m_pRoot->SetWindowRect(TRect(0, 0, m_iScreenWidth, m_iScreenHeight));
  PushLayer("");

  AddWindowType("Window", NewPlainWindow);
  AddWindowType("Image", TImage::Factory);
  AddWindowType("Text", TText::Factory);
  AddWindowType("Button", TButton::Factory);
  AddWindowType("Slider", TSlider::Factory);
  AddWindowType("TextEdit", TTextEdit::Factory);
  RegisterLuaApi();

  if (TPlatform* pPlatform = TPlatform::GetInstance()) {
    m_iFrameCallback = pPlatform->AddFrameCallback([this](uint32_t uNow) { RunFrame(uNow); });
    pPlatform->SetDrawCallback([this]() { DrawScreen(); });
  }
}

TWindowManager::~TWindowManager() {
  if (TPlatform* pPlatform = TPlatform::GetInstance()) {
    if (m_iFrameCallback) pPlatform->RemoveFrameCallback(m_iFrameCallback);
    pPlatform->SetDrawCallback(nullptr);
  }
  m_bDestroying = true;
  // The hover handler goes first: it may own windows that it lent to the tree, and takes them back while the
  // tree still stands.
  m_pHoverHandler.reset();
  FlushDestroyed();
  delete m_pRoot;
  m_pRoot = nullptr;
  m_vLayers.clear();
  FlushDestroyed();
  // Window destructors may still have touched the script; it goes last.
  m_pScript.reset();
  if (s_pInstance == this) s_pInstance = nullptr;
}

void TWindowManager::RegisterLuaApi() {
  const lw::LuaGlobalFunction kGlobals[] = {{"DoModal", LuaDoModal},
                                            {"SwapToModal", LuaSwapToModal},
                                            {"CloseWindow", LuaCloseWindow},
                                            {"SendMessage", LuaSendMessage},
                                            {"QuitGame", LuaQuitGame}};
  lw::LuaRegisterFunctions(m_pScript->GetState(), kGlobals, this);
}

void TWindowManager::AddWindowType(const str& name, Factory fnFactory) {
  if (fnFactory) m_mFactories[name] = fnFactory;
  else m_mFactories.erase(name);
}

TWindowManager::Factory TWindowManager::GetWindowFactory(const str& name) const {
  auto it = m_mFactories.find(name);
  return it == m_mFactories.end() ? nullptr : it->second;
}

// ---- layers -------------------------------------------------------------------------------------------------

TModalWindow* TWindowManager::PushLayer(const str& path) {
  TModalWindow* pLayer = new TModalWindow();
  pLayer->SetName(m_vLayers.empty() ? "base" : "modal");
  pLayer->m_sLayoutPath = path;
  pLayer->SetWindowRect(TRect(0, 0, m_iScreenWidth, m_iScreenHeight));
  m_pRoot->AdoptChild(pLayer, true);
  m_vLayers.push_back(pLayer);
  m_bHoverDirty = true;
  InvalidateScreen();
  return pLayer;
}

bool TWindowManager::RemoveLayer(TModalWindow* pLayer) {
  if (!pLayer || pLayer == GetBaseModalWindow()) return false;
  auto it = std::find(m_vLayers.begin(), m_vLayers.end(), pLayer);
  if (it == m_vLayers.end()) return false;
  m_vLayers.erase(it);
  if (pLayer->m_pParent) {
    Erase(pLayer->m_pParent->m_vChildren, static_cast<TWindow*>(pLayer));
    pLayer->m_pParent = nullptr;
  }
  m_bHoverDirty = true;
  InvalidateScreen();
  return true;
}

bool TWindowManager::IsOpenLayer(const TWindow* pWindow) const {
  return pWindow && pWindow->IsModal() && Contains(m_vLayers, static_cast<const TModalWindow*>(pWindow));
}

bool TWindowManager::IsInTopLayer(const TWindow* pWindow) const {
  return pWindow && pWindow->FindParentModal() == GetTopModalWindow();
}

TModalWindow* TWindowManager::DoModal(const str& path, const TLuaTable* pArgs) {
  return OpenLayout(path, pArgs, false);
}

TModalWindow* TWindowManager::SwapToModal(const str& path, const TLuaTable* pArgs) {
  return OpenLayout(path, pArgs, true);
}

TModalWindow* TWindowManager::DoModalWindow(TWindow* pWindow) {
  if (!pWindow || m_bDestroying) return nullptr;
  TModalWindow* pLayer = PushLayer("");
  pLayer->AdoptChild(pWindow, true);
  return pLayer;
}

bool TWindowManager::PopModal(TModalWindow* pModal) {
  DispatchScope scope(*this);
  TModalWindow* pLayer = pModal ? pModal : GetTopModalWindow();
  bool bWasTop = pLayer == GetTopModalWindow();
  if (!RemoveLayer(pLayer)) return false;
  if (bWasTop) m_vUncovered.push_back(GetTopModalWindow());
  DestroyWindowLater(pLayer);
  return true;
}

bool TWindowManager::CloseWindow(TWindow* pContext) {
  DispatchScope scope(*this);
  TModalWindow* pLayer = pContext ? pContext->FindParentModal() : nullptr;
  if (!IsOpenLayer(pLayer)) pLayer = GetTopModalWindow();
  if (pLayer == GetBaseModalWindow()) {
    lw::ReportScriptError("CloseWindow: no window is open to close");
    return false;
  }
  return PopModal(pLayer);
}

int TWindowManager::PopAllModals() {
  int closed = 0;
  // PopModal refuses the base layer, and a layer that would not close must not stall the loop.
  while (GetModalCount() > 1 && PopModal(GetTopModalWindow())) ++closed;
  return closed;
}

void TWindowManager::DestroyAllWindows() {
  DispatchScope scope(*this);
  // The hover handler first: it may own windows that it lent to the tree.
  m_pHoverHandler.reset();
  PopAllModals();
  std::vector<TWindow*> vDoomed;
  if (TModalWindow* pBase = GetBaseModalWindow()) vDoomed = pBase->GetChildren();
  if (m_pRoot) {
    for (TWindow* pChild : m_pRoot->GetChildren()) {
      if (pChild != GetBaseModalWindow()) vDoomed.push_back(pChild);
    }
  }
  // Inside the scope nothing is deleted yet; all of it goes when the scope ends.
  for (TWindow* pWindow : vDoomed) DestroyWindowLater(pWindow);
}

void TWindowManager::DestroyWindowLater(TWindow* pWindow) {
  if (!pWindow || pWindow == m_pRoot) return;
  if (IsOpenLayer(pWindow)) {
    if (pWindow == GetBaseModalWindow()) return;
    RemoveLayer(static_cast<TModalWindow*>(pWindow));
  } else if (pWindow->m_pParent) {
    Erase(pWindow->m_pParent->m_vChildren, pWindow);
    pWindow->m_pParent = nullptr;
    InvalidateScreen();
  }
  m_bHoverDirty = true;
  if (!Contains(m_vDoomed, pWindow)) m_vDoomed.push_back(pWindow);
  if (m_iDispatchDepth == 0) FlushDestroyed();
}

void TWindowManager::FlushDestroyed() {
  if (m_bFlushing) return;
  m_bFlushing = true;
  // One at a time from the front: a destructor may delete or doom other windows, which updates the list.
  while (!m_vDoomed.empty()) {
    TWindow* pWindow = m_vDoomed.front();
    m_vDoomed.erase(m_vDoomed.begin());
    delete pWindow;
  }
  m_bFlushing = false;
}

void TWindowManager::FinishDispatch() {
  std::vector<TModalWindow*> uncovered;
  uncovered.swap(m_vUncovered);
  for (TModalWindow* pLayer : uncovered) {
    if (pLayer != GetTopModalWindow()) continue;
    WalkTree(pLayer, [](TWindow* w) {
      w->OnParentModalPopped();
      return false;
    });
  }
  if (m_bHoverDirty) {
    m_bHoverDirty = false;
    if (m_bMouseKnown) {
      TWindow* pWas = GetHoveredWindow();
      SpareList chain(*this);
      ChainAt(m_MousePos, chain.Get());
      UpdateHover(chain.Get());
      // Another window under a still pointer (a layer opened or closed over it): the hover handler hears it as it
      // would from a move, so that what it showed for the window before does not stay over the new one.
      TWindow* pNow = GetHoveredWindow();
      if (m_pHoverHandler && pNow && pNow != pWas) m_pHoverHandler->OnHover(pNow, pNow->ScreenToClient(m_MousePos));
    }
  }
}

void TWindowManager::OnWindowDestroyed(TWindow* pWindow) {
  Erase(m_vDoomed, pWindow);
  Erase(m_vAnimated, pWindow);
  Erase(m_vListeners, pWindow);
  Erase(m_vHoverChain, pWindow);
  for (TWindow*& pContext : m_vContext) {
    if (pContext == pWindow) pContext = nullptr;
  }
  for (std::vector<TWindow*>* pList : m_vWatched) {
    for (TWindow*& p : *pList) {
      if (p == pWindow) p = nullptr;
    }
  }
  // (A layer has already left the layer lists, from its own destructor.)
  for (TModalWindow* pLayer : m_vLayers) {
    if (pLayer->m_pFocus == pWindow) pLayer->m_pFocus = nullptr;
    if (pLayer->m_pDefaultFocus == pWindow) pLayer->m_pDefaultFocus = nullptr;
  }
  if (pWindow == m_pRoot) m_pRoot = nullptr;
}

void TWindowManager::OnLayerDestroyed(TModalWindow* pLayer) {
  Erase(m_vLayers, pLayer);
  Erase(m_vUncovered, pLayer);
}

void TWindowManager::OnAnimationChanged(TWindow* pWindow) {
  bool bListed = Contains(m_vAnimated, pWindow);
  if (pWindow->IsAnimated() && !bListed) m_vAnimated.push_back(pWindow);
  else if (!pWindow->IsAnimated() && bListed) Erase(m_vAnimated, pWindow);
}

// ---- Lua ----------------------------------------------------------------------------------------------------

bool TWindowManager::DoLuaString(TWindow* pContext, const str& text) {
  DispatchScope scope(*this);
  m_vContext.push_back(pContext);
  bool bOk = m_pScript->DoLuaString(text);
  m_vContext.pop_back();
  return bOk;
}

bool TWindowManager::CallLuaFunction(TWindow* pContext, TLuaFunction& fn, int nArgs) {
  DispatchScope scope(*this);
  m_vContext.push_back(pContext);
  bool bOk = fn.Call(nArgs);
  m_vContext.pop_back();
  return bOk;
}

bool TWindowManager::SendMessage(const TMessage& msg) {
  DispatchScope scope(*this);
  std::vector<TModalWindow*> layers = m_vLayers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (!IsOpenLayer(*it)) continue;
    if (WalkTree(*it, [&](TWindow* w) { return w->OnMessage(msg); })) return true;
  }
  return false;
}

str TWindowManager::TranslateLayoutText(const str& text) const {
  if (!m_bStringTable || text.empty()) return text;
  TPlatform* pPlatform = TPlatform::GetInstance();
  TStringTable* pTable = pPlatform ? pPlatform->GetStringTable() : nullptr;
  if (pTable && pTable->HasString(text)) return pTable->GetString(text);
  return text;
}

void TWindowManager::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  m_iScreenWidth = width;
  m_iScreenHeight = height;
  if (m_pRoot) m_pRoot->SetWindowSize(width, height);
  for (TModalWindow* pLayer : m_vLayers) pLayer->SetWindowSize(width, height);
}

// ---- focus, listeners, hover --------------------------------------------------------------------------------

void TWindowManager::SetFocus(TWindow* pWindow) {
  TModalWindow* pLayer = pWindow ? pWindow->FindParentModal() : nullptr;
  if (!IsOpenLayer(pLayer)) pLayer = GetTopModalWindow();
  if (!pLayer) return;
  TWindow* pOld = pLayer->m_pFocus;
  if (pOld == pWindow) return;
  pLayer->m_pFocus = pWindow;
  DispatchScope scope(*this);
  if (pOld) pOld->OnKillFocus(pWindow);
  if (pWindow && pLayer->m_pFocus == pWindow) pWindow->OnSetFocus(pOld);
}

TWindow* TWindowManager::GetFocus() const {
  TModalWindow* pTop = GetTopModalWindow();
  if (!pTop) return nullptr;
  TWindow* pFocus = pTop->GetFocus();
  // A focus window that has left the layer no longer takes its keys.
  return IsInTopLayer(pFocus) ? pFocus : pTop;
}

void TWindowManager::AddMouseListener(TWindow* pWindow) {
  if (pWindow && !Contains(m_vListeners, pWindow)) m_vListeners.push_back(pWindow);
}

void TWindowManager::RemoveMouseListener(TWindow* pWindow) { Erase(m_vListeners, pWindow); }

bool TWindowManager::IsMouseListener(const TWindow* pWindow) const { return Contains(m_vListeners, pWindow); }

void TWindowManager::AdoptHoverHandler(TWindowHoverHandler* pHandler) {
  if (pHandler == m_pHoverHandler.get()) return;
  m_pHoverHandler.reset(pHandler);
}

void TWindowManager::ChainAt(const TPoint& screen, std::vector<TWindow*>& vChain) const {
  vChain.clear();
  TModalWindow* pTop = GetTopModalWindow();
  if (!pTop) return;
  TWindow* pTarget = pTop->ChildWindowFromPoint(pTop->ScreenToClient(screen));
  for (TWindow* w = pTarget ? pTarget : pTop; w && w != m_pRoot; w = w->GetParent()) vChain.push_back(w);
}

void TWindowManager::UpdateHover(const std::vector<TWindow*>& vNewChain) {
  SpareList old(*this);
  std::vector<TWindow*>& oldChain = old.Get();
  oldChain.swap(m_vHoverChain);
  m_vHoverChain.assign(vNewChain.begin(), vNewChain.end());
  WatchedList leaving(*this, oldChain);
  WatchedList entering(*this, vNewChain);
  for (TWindow* w : leaving.Get()) {
    // Windows already closed are not bothered.
    if (w && !Contains(vNewChain, w) && IsOpenLayer(w->FindParentModal())) w->OnMouseLeave();
  }
  // Outermost first, as the pointer crosses the borders.
  const std::vector<TWindow*>& vEntering = entering.Get();
  for (auto it = vEntering.rbegin(); it != vEntering.rend(); ++it) {
    if (*it && !Contains(oldChain, *it)) (*it)->OnMouseHover((*it)->ScreenToClient(m_MousePos));
  }
}

template <class Fn>
bool TWindowManager::Bubble(TWindow* pTarget, const std::vector<TWindow*>& vSkip, Fn fnDeliver) {
  for (TWindow* w = pTarget; w && w != m_pRoot; w = w->GetParent()) {
    if (Contains(vSkip, w)) continue;
    if (fnDeliver(w)) return true;
  }
  return false;
}

// ---- events -------------------------------------------------------------------------------------------------

bool TWindowManager::HandleEvent(const TEvent& ev) {
  if (m_bDestroying) return false;
  DispatchScope scope(*this);
  switch (ev.type) {
    case TEvent::kMouseMove:
    case TEvent::kMouseDown:
    case TEvent::kMouseUp:
    case TEvent::kExtendedMouse:
      return RouteMouse(ev);
    case TEvent::kKeyDown:
    case TEvent::kKeyUp:
    case TEvent::kChar:
      return RouteKey(ev);
    default:
      return false;
  }
}

bool TWindowManager::RouteMouse(const TEvent& ev) {
  m_MousePos = ev.point;
  m_bMouseKnown = true;
  SpareList spareChain(*this);
  std::vector<TWindow*>& chain = spareChain.Get();
  ChainAt(ev.point, chain);
  if (chain.empty()) return false;
  const TPoint pt = ev.point;
  TWindow* pTarget = chain.front();

  if (ev.type == TEvent::kMouseMove) {
    m_bHoverDirty = false;
    UpdateHover(chain);
  }

  bool bConsumed = false;
  SpareList spareOffered(*this);
  std::vector<TWindow*>& offered = spareOffered.Get();
  if (ev.type == TEvent::kMouseMove || ev.type == TEvent::kMouseUp) {
    WatchedList listeners(*this, m_vListeners);
    for (TWindow* w : listeners.Get()) {
      if (!w || !Contains(m_vListeners, w)) continue;
      offered.push_back(w);
      TPoint local = w->ScreenToClient(pt);
      bConsumed = ev.type == TEvent::kMouseMove ? w->OnMouseMove(local) : w->OnMouseUp(local);
      if (bConsumed) break;
    }
  }

  if (!bConsumed) {
    switch (ev.type) {
      case TEvent::kMouseMove:
        bConsumed = Bubble(pTarget, offered, [&](TWindow* w) { return w->OnMouseMove(w->ScreenToClient(pt)); });
        break;
      case TEvent::kMouseUp:
        bConsumed = Bubble(pTarget, offered, [&](TWindow* w) { return w->OnMouseUp(w->ScreenToClient(pt)); });
        break;
      case TEvent::kMouseDown:
        for (TWindow* w : chain) {
          if (w->CanAcceptFocus()) {
            SetFocus(w);
            break;
          }
        }
        bConsumed = Bubble(pTarget, offered, [&](TWindow* w) { return w->OnMouseDown(w->ScreenToClient(pt)); });
        break;
      default:
        bConsumed = Bubble(pTarget, offered, [&](TWindow* w) {
          return w->OnExtendedMouseEvent(w->ScreenToClient(pt), ev.extendedCode);
        });
        break;
    }
  }

  if (ev.type == TEvent::kMouseMove && m_pHoverHandler && !m_vHoverChain.empty() && m_vHoverChain.front()) {
    TWindow* pHovered = m_vHoverChain.front();
    m_pHoverHandler->OnHover(pHovered, pHovered->ScreenToClient(pt));
  }
  return bConsumed;
}

bool TWindowManager::RouteKey(const TEvent& ev) {
  TWindow* pTarget = GetFocus();
  if (!pTarget) return false;
  switch (ev.type) {
    case TEvent::kKeyDown:
      // Ctrl+V reaches text entries as the paste character.
      if (ev.key == 'V' && (ev.modifiers & TEvent::kModCtrl) != 0) {
        if (Bubble(pTarget, {}, [](TWindow* w) { return w->OnChar(22); })) return true;
      }
      return Bubble(pTarget, {}, [&](TWindow* w) { return w->OnKeyDown(ev.key, ev.modifiers); });
    case TEvent::kKeyUp:
      return Bubble(pTarget, {}, [&](TWindow* w) { return w->OnKeyUp(ev.key, ev.modifiers); });
    default: {
      if (ev.character == 0) return false;
      if (ev.character < 0x80) {
        char c = static_cast<char>(ev.character);
        return Bubble(pTarget, {}, [c](TWindow* w) { return w->OnChar(c); });
      }
      str text = lw::Utf8(ev.character);
      if (text.empty()) return false;
      return Bubble(pTarget, {}, [&](TWindow* w) { return w->OnUTF8Char(text.c_str()); });
    }
  }
}

// ---- frames -------------------------------------------------------------------------------------------------

void TWindowManager::RunFrame(uint32_t uNowMs) {
  if (m_bDestroying) return;
  DispatchScope scope(*this);
  WatchedList animated(*this, m_vAnimated);
  const std::vector<TWindow*>& vAnimated = animated.Get();
  for (size_t i = 0; i < vAnimated.size(); ++i) {
    TWindow* w = vAnimated[i];
    // Destroyed windows are nulled in the walked copy; stopped ones are no longer animated; the platform runs the
    // tasks that were given away.
    if (!w || !w->IsAnimated() || w->m_bPlatformTask || w->m_pAnimTask->IsPaused()) continue;
    // Windows under the top layer wait: the window that covers them ticks what must keep running.
    if (w->FindParentModal() != GetTopModalWindow()) continue;
    uint32_t uPeriod = static_cast<uint32_t>(w->m_iAnimPeriod);
    if (!w->m_bAnimScheduled) {
      w->m_bAnimScheduled = true;
      w->m_uNextAnim = w->m_bAnimStartNow ? uNowMs : uNowMs + uPeriod;
    }
    if (static_cast<int32_t>(uNowMs - w->m_uNextAnim) < 0) continue;
    w->m_uNextAnim += uPeriod;
    // After a stall, or a time under another layer, resume the rhythm from now rather than catching up.
    if (static_cast<int32_t>(uNowMs - w->m_uNextAnim) >= 0) w->m_uNextAnim = uNowMs + uPeriod;
    w->OnTaskAnimate();
    if (vAnimated[i] && w->IsAnimated() && !w->m_bAnimRepeat) w->StopWindowAnimation();
  }

  if (m_pScript->IsGlobalFunction("OnIdle")) {
    lua_State* L = m_pScript->GetState();
    // Fetched again under protection: a strict-globals __index may raise, and Lua would abort outside a pcall.
    lua_pushstring(L, "OnIdle");
    if (lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX) && lua_isfunction(L, -1)) {
      m_vContext.push_back(nullptr);
      // OnIdle may hand back a list of commands: each runs as a call of its own, with a budget of its own, so
      // that one stopped for running too long ends only itself and the next ones (error boxes among them) run.
      if (m_pScript->RunFunction(0, 1) == 0) {
        if (lua_istable(L, -1) && lua_checkstack(L, 2)) {
          const int iList = lua_gettop(L);
          const int iCount = static_cast<int>(lua_objlen(L, iList));
          for (int i = 1; i <= iCount && !m_bDestroying; ++i) {
            lua_rawgeti(L, iList, i);
            m_pScript->RunFunction(0, 0);
          }
        }
        lua_pop(L, 1);
      }
      m_vContext.pop_back();
    } else {
      lua_pop(L, 1);
    }
  }
}

bool TWindowManager::RunAdoptedAnimation(TWindow* pWindow) {
  if (m_bDestroying || !pWindow) return true;
  DispatchScope scope(*this);
  if (IsOpenLayer(pWindow->FindParentModal())) pWindow->OnTaskAnimate();
  return true;
}

void TWindowManager::DrawScreen() {
  if (!m_pRoot || m_bDestroying) return;
  DispatchScope scope(*this);
  TRenderer* pRenderer = TRenderer::GetInstance();
  bool bBegan = pRenderer->Begin2d();
  DrawTree(m_pRoot, m_vDrawHeld);
  if (bBegan) pRenderer->End2d();
  m_bScreenInvalid = false;
}
