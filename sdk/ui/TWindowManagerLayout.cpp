// Opening layout scripts: reading the window table a script returns and building the window tree it describes.
// The format is written down for data authors in docs/layout-scripts.md.
#include <algorithm>

#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

void ReportLayout(const str& path, const str& what) {
  lw::ReportScriptError("layout \"" + path + "\": " + what);
}

// Deeper than any screen needs; a window table that holds itself would otherwise recurse until the stack ends.
const int kMaxLayoutDepth = 64;
// Layouts opened while another is being built (a window opening a dialog from its Init).
const int kMaxNestedOpens = 16;
// Window coordinates and sizes are kept within this, far beyond any screen.
const int kMaxCoord = 1000000;

} // namespace

bool TWindowManager::LoadLayoutTable(const str& path, const TLuaTable* pArgs, std::unique_ptr<TLuaTable>& out) {
  str text;
  if (!TFile::ReadAll(path, text)) {
    ReportLayout(path, "the file cannot be read");
    return false;
  }
  lua_State* L = m_pScript->GetState();
  lw::LuaStackGuard guard(L);
  str chunkName = "@" + path;
  if (!lw::LuaRunChunk(L, text.data(), text.size(), chunkName.c_str(), 1)) return false;
  // A layout may be a function of the opener's arguments.
  if (lua_type(L, -1) == LUA_TFUNCTION) {
    if (pArgs) pArgs->Push(L);
    else lua_pushnil(L);
    if (lw::LuaProtectedCall(L, 1, 1) != 0) return false;
  }
  if (lua_type(L, -1) != LUA_TTABLE) {
    ReportLayout(path, lw::Format("the script must return a window table (or a function returning one), not %s",
                                  lua_typename(L, lua_type(L, -1))));
    return false;
  }
  out = std::make_unique<TLuaTable>(L);
  return true;
}

TWindow* TWindowManager::BuildWindow(const TLuaTable& table, TWindow* pParent, const TLuaTable* pOverlay,
                                     const str& path, int depth) {
  if (depth > kMaxLayoutDepth) {
    ReportLayout(path, lw::Format("windows are nested more than %d deep (does a window table hold itself?)",
                                  kMaxLayoutDepth));
    return nullptr;
  }
  TWindowStyle style(&table, pOverlay);
  str type = style.GetString("type", "");
  str name = style.GetString("name", "");
  str where = name.empty() ? str("a window") : "window \"" + name + "\"";
  if (type.empty()) {
    ReportLayout(path, where + " has no type");
    return nullptr;
  }
  Factory fnFactory = GetWindowFactory(type);
  if (!fnFactory) {
    ReportLayout(path, where + " names the unknown window type \"" + type + "\"");
    return nullptr;
  }
  TWindow* pWindow = fnFactory();
  if (!pWindow) {
    ReportLayout(path, "the window type \"" + type + "\" could not make " + where);
    return nullptr;
  }
  pWindow->SetName(name);
  // Kept well inside int range so that x + w and y + h cannot overflow, whatever the layout says.
  auto coord = [&style](const char* key, int def) { return std::clamp(style.GetInt(key, def), -kMaxCoord, kMaxCoord); };
  int x = coord("x", 0);
  int y = coord("y", 0);
  // Without a size a window fills the rest of its parent.
  int w = coord("w", std::max(0, pParent->GetWindowWidth() - x));
  int h = coord("h", std::max(0, pParent->GetWindowHeight() - y));
  pWindow->SetWindowRect(TRect(x, y, x + w, y + h));
  pWindow->SetEnabled(style.GetBool("visible", true));
  // The window hangs in the tree before its Init runs: Init may look at its parents and its layer.
  pParent->AdoptChild(pWindow, true);
  if (pWindow->GetParent() != pParent) {
    ReportLayout(path, where + " could not be placed in its parent");
    delete pWindow;
    return nullptr;
  }
  pWindow->Init(style);

  int count = table.GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> pChild(table.GetTable(i));
    if (!pChild) {
      ReportLayout(path, lw::Format("entry %d of %s is not a window table", i, where.c_str()));
      return nullptr;
    }
    if (!BuildWindow(*pChild, pWindow, nullptr, path, depth + 1)) return nullptr;
  }
  pWindow->PostChildrenInit(style);
  return pWindow;
}

TModalWindow* TWindowManager::OpenLayout(const str& path, const TLuaTable* pArgs, bool bSwap) {
  if (m_bDestroying) return nullptr;
  if (m_iOpening >= kMaxNestedOpens) {
    ReportLayout(path, "too many layouts opened from inside one another (does a window open its own layout?)");
    return nullptr;
  }
  // Window code runs while the layout is built; what it closes waits until the build is over.
  DispatchScope scope(*this);
  struct OpeningCount {
    int& m_iCount;
    explicit OpeningCount(int& count) : m_iCount(count) { ++m_iCount; }
    ~OpeningCount() { --m_iCount; }
  } opening(m_iOpening);
  std::unique_ptr<TLuaTable> pTable;
  if (!LoadLayoutTable(path, pArgs, pTable)) return nullptr;

  // The layer being replaced leaves first, so that the new layout's windows find themselves on top; it comes
  // back when the new layout cannot be built.
  TModalWindow* pOld = nullptr;
  if (bSwap && m_vLayers.size() > 1) {
    pOld = GetTopModalWindow();
    RemoveLayer(pOld);
  }
  TModalWindow* pLayer = PushLayer(path);
  TWindow* pBuilt = BuildWindow(*pTable, pLayer, pArgs, path, 0);
  if (!pBuilt || !IsOpenLayer(pLayer)) {
    if (IsOpenLayer(pLayer)) RemoveLayer(pLayer);
    DestroyWindowLater(pLayer);
    if (pOld) {
      m_pRoot->AdoptChild(pOld, true);
      m_vLayers.push_back(pOld);
      m_bHoverDirty = true;
    }
    return nullptr;
  }
  if (pOld) DestroyWindowLater(pOld);
  InvalidateScreen();
  return pLayer;
}
