#ifndef SDK_STORAGE_TSTRINGTABLE_H
#define SDK_STORAGE_TSTRINGTABLE_H

#include <unordered_map>

#include "sdk/core/Types.h"

// The texts of one language, by key. File format: docs/string-table.md.
class TStringTable {
public:
  // The game's mark for a text that is not in the table.
  static const char* const kMissing; // "#####"

  // Looks the file up as given, then under "assets/". Replaces the whole table on success; a missing or malformed
  // file returns false and keeps the table as it was.
  bool LoadStringTable(const str& file);
  // The text of key with "%1".."%5" replaced by a1..a5 (the arguments are inserted as they are, never re-read);
  // kMissing when the key is not in the table.
  str GetString(const str& key, const str& a1 = "", const str& a2 = "", const str& a3 = "", const str& a4 = "",
                const str& a5 = "") const;
  bool HasString(const str& key) const;
  void Clear();
  // The "lang" attribute of the loaded file ("" when none was loaded).
  const str& GetLanguage() const { return m_sLanguage; }

private:
  std::unordered_map<str, str> m_mStrings;
  str m_sLanguage;
};

#endif // SDK_STORAGE_TSTRINGTABLE_H
