/*
 * Reads a window's style fields from two Lua tables, the opener's overlay and the layout's own.
 * Each getter asks Source which table holds the key and reads from that one alone: an overlay
 * value of the wrong type gives the caller's default, not the layout's value. GetFunction and Has
 * build on GetValue, whose new wrapper they delete before returning.
 */
#include "sdk/ui/TWindowStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "sdk/script/TLuaTable.h"

namespace lw {

// Six digits leave alpha at 1: "#ff8000" gives 1, 128/255 (about 0.5), 0 and 1. out is written
// only once all digits have been read, so a bad text leaves it as it was.
bool ParseHexColor(const str& text, TColor& out) {
  str s = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
  if (s.size() != 6 && s.size() != 8) return false;
  float channels[4] = {1.f, 1.f, 1.f, 1.f};
  for (size_t i = 0; i < s.size(); i += 2) {
    int value = 0;
    for (size_t j = i; j < i + 2; ++j) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[j])));
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    channels[i / 2] = static_cast<float>(value) / 255.f;
  }
  out = TColor(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// NaN is tested first because it compares false with both bounds, so std::clamp would pass it
// through.
float ClampAlpha(float f) { return std::isnan(f) ? 1.f : std::clamp(f, 0.f, 1.f); }

} // namespace lw

namespace {

std::unique_ptr<TLuaTable> CopyRef(const TLuaTable* p) {
  return p ? std::make_unique<TLuaTable>(static_cast<const TLuaObjectWrapper&>(*p)) : nullptr;
}

} // namespace

TWindowStyle::TWindowStyle() = default;

TWindowStyle::TWindowStyle(const TLuaTable* pTable, const TLuaTable* pOverlay)
    : m_pTable(CopyRef(pTable)), m_pOverlay(CopyRef(pOverlay)) {}

// Defined where TLuaTable is complete: the header only declares it, and unique_ptr needs the full
// type to delete it.
TWindowStyle::~TWindowStyle() = default;

// Presence decides, not truth: visible = false in the overlay wins over a layout that says true.
const TLuaTable* TWindowStyle::Source(const str& key) const {
  if (m_pOverlay) {
    std::unique_ptr<TLuaObjectWrapper> value(m_pOverlay->GetField(key));
    if (value) return m_pOverlay.get();
  }
  return m_pTable.get();
}

str TWindowStyle::GetString(const str& key, const str& def) const {
  const TLuaTable* p = Source(key);
  return p ? p->GetString(key, def) : def;
}

double TWindowStyle::GetNumber(const str& key, double def) const {
  const TLuaTable* p = Source(key);
  return p ? p->GetNumber(key, def) : def;
}

int TWindowStyle::GetInt(const str& key, int def) const {
  const TLuaTable* p = Source(key);
  return p ? lw::ClampToInt(p->GetNumber(key, def)) : def;
}

bool TWindowStyle::GetBool(const str& key, bool def) const {
  const TLuaTable* p = Source(key);
  return p ? p->GetBoolean(key, def) : def;
}

TColor TWindowStyle::GetColor(const str& key, const TColor& def) const {
  const TLuaTable* p = Source(key);
  if (!p) return def;
  std::unique_ptr<TLuaObjectWrapper> value(p->GetField(key));
  if (!value) return def;
  if (value->IsString()) {
    TColor c;
    return lw::ParseHexColor(value->AsString(), c) ? c : def;
  }
  if (!value->IsTable()) return def;
  TLuaTable t(*value);
  // Three channels at least: a shorter table is a data mistake, not black.
  if (t.GetSize() < 3) return def;
  // Out-of-range channels are clamped and non-numbers take the fallback: {2, 0.5, -1} gives 1,
  // 0.5, 0 with alpha 1.
  auto channel = [&](int i, float fallback) {
    double v = t.GetNumber(i, fallback);
    return static_cast<float>(v < 0 ? 0 : v > 1 ? 1 : v);
  };
  return TColor(channel(1, 0), channel(2, 0), channel(3, 0), channel(4, 1));
}

TLuaTable* TWindowStyle::GetTable(const str& key) const {
  const TLuaTable* p = Source(key);
  return p ? p->GetTable(key) : nullptr;
}

TLuaFunction* TWindowStyle::GetFunction(const str& key) const {
  std::unique_ptr<TLuaObjectWrapper> value(GetValue(key));
  if (!value || !value->IsFunction()) return nullptr;
  return new TLuaFunction(*value);
}

TLuaObjectWrapper* TWindowStyle::GetValue(const str& key) const {
  const TLuaTable* p = Source(key);
  return p ? p->GetField(key) : nullptr;
}

bool TWindowStyle::Has(const str& key) const {
  std::unique_ptr<TLuaObjectWrapper> value(GetValue(key));
  return value != nullptr;
}
