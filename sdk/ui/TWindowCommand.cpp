/*
 * Keeps one Lua command, either a function or a text since each Set drops the other, and runs it
 * through the window manager with the given window as context.
 */
#include "sdk/ui/TWindowCommand.h"

#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

TWindowCommand::TWindowCommand() = default;
TWindowCommand::~TWindowCommand() = default;

void TWindowCommand::Load(const TWindowStyle& style, const str& key) {
  std::unique_ptr<TLuaFunction> pFunction(style.GetFunction(key));
  if (pFunction) Set(pFunction.get());
  else Set(style.GetString(key, ""));
}

void TWindowCommand::Set(const TLuaFunction* pFunction) {
  m_pFunction.reset(pFunction ? new TLuaFunction(static_cast<const TLuaObjectWrapper&>(*pFunction)) : nullptr);
  m_sText.clear();
}

void TWindowCommand::Set(const str& luaText) {
  m_pFunction.reset();
  m_sText = luaText;
}

bool TWindowCommand::IsSet() const { return m_pFunction || !m_sText.empty(); }

bool TWindowCommand::Run(TWindow* pContext, std::initializer_list<double> args) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (m_pFunction) {
    lua_State* L = m_pFunction->GetState();
    // Asks for one slot beyond the arguments, so a single slider value needs room for two.
    if (!L || !lua_checkstack(L, static_cast<int>(args.size()) + 1)) return false;
    for (double arg : args) lua_pushnumber(L, arg);
    int nArgs = static_cast<int>(args.size());
    // The manager holds back deleting closed windows until the outermost dispatch ends, so a
    // function may close its own widget's layer while it runs.
    return pManager ? pManager->CallLuaFunction(pContext, *m_pFunction, nArgs) : m_pFunction->Call(nArgs);
  }
  if (!m_sText.empty() && pManager) return pManager->DoLuaString(pContext, m_sText);
  return true;
}
