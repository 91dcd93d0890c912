#ifndef SDK_UI_TWINDOWCOMMAND_H
#define SDK_UI_TWINDOWCOMMAND_H

#include <initializer_list>
#include <memory>

#include "sdk/core/Types.h"

class TLuaFunction;
class TWindow;
class TWindowStyle;

// A Lua command a widget runs for itself: a function from its style (the widget keeps its own reference) or a
// piece of Lua text. It runs with the widget as the window the Lua code runs for, so "CloseWindow()" in it
// closes the widget's layer; an error in it is reported and the interface goes on.
class TWindowCommand {
public:
  TWindowCommand();
  ~TWindowCommand();
  TWindowCommand(const TWindowCommand&) = delete;
  TWindowCommand& operator=(const TWindowCommand&) = delete;

  // Takes the style value under key: a function, or a text.
  void Load(const TWindowStyle& style, const str& key);
  void Set(const TLuaFunction* pFunction);
  void Set(const str& luaText);
  bool IsSet() const;
  // True when there is nothing to run or it ran without error. A function gets the numbers as its arguments
  // (a slider passes its value); a text has none.
  bool Run(TWindow* pContext, std::initializer_list<double> args = {});

private:
  std::unique_ptr<TLuaFunction> m_pFunction;
  str m_sText;
};

#endif // SDK_UI_TWINDOWCOMMAND_H
