#ifndef SDK_UI_TWINDOWSTYLE_H
#define SDK_UI_TWINDOWSTYLE_H

#include <memory>

#include "sdk/core/Types.h"

class TLuaTable;
class TLuaFunction;
class TLuaObjectWrapper;

// The style of a window: the window's own table in its layout script (docs/layout-scripts.md), read by the
// window classes in Init and PostChildrenInit. The top window of a layout may also carry the fields its opener
// passed (DisplayDialog{ "scripts/x.lua", error_desc = ... }); those take precedence over the layout's own.
// Every getter answers its default when the key is absent or holds a value of another type.
class TWindowStyle {
public:
  // An empty style: every getter answers its default.
  TWindowStyle();
  // Refers to the tables (the caller keeps its own); either may be null.
  explicit TWindowStyle(const TLuaTable* pTable, const TLuaTable* pOverlay = nullptr);
  ~TWindowStyle();
  TWindowStyle(const TWindowStyle&) = delete;
  TWindowStyle& operator=(const TWindowStyle&) = delete;

  // A string, or a number in its Lua text form.
  str GetString(const str& key, const str& def = "") const;
  // A number, or a string holding one.
  double GetNumber(const str& key, double def = 0) const;
  // GetNumber truncated toward zero (clamped to the int range).
  int GetInt(const str& key, int def = 0) const;
  // Only true and false count.
  bool GetBool(const str& key, bool def = false) const;
  // {r, g, b[, a]} with channels in 0..1 (alpha 1 when left out), or a "rrggbb" / "rrggbbaa" hex text.
  TColor GetColor(const str& key, const TColor& def = TColor()) const;
  // New objects owned by the caller; null when the value is not a table / not a function.
  TLuaTable* GetTable(const str& key) const;
  TLuaFunction* GetFunction(const str& key) const;
  // A new wrapper on any non-nil value, owned by the caller; null when absent.
  TLuaObjectWrapper* GetValue(const str& key) const;
  bool Has(const str& key) const;

  // The layout table (null for an empty style).
  const TLuaTable* GetLayoutTable() const { return m_pTable.get(); }

private:
  // The table that answers for key: the overlay when it has the key, else the layout table (may be null).
  const TLuaTable* Source(const str& key) const;

  std::unique_ptr<TLuaTable> m_pTable;
  std::unique_ptr<TLuaTable> m_pOverlay;
};

namespace lw {
// Reads "rrggbb" or "rrggbbaa" (an optional leading '#'); false when the text is not one.
bool ParseHexColor(const str& text, TColor& out);
// Alpha values from scripts and fades: NaN reads as opaque, the rest is clamped to 0..1.
float ClampAlpha(float f);
} // namespace lw

#endif // SDK_UI_TWINDOWSTYLE_H
