/*
 * Reads id and text pairs from an XML file into a hash map and answers lookups from it, filling in
 * numbered placeholders as the text is copied out.
 */
#include "sdk/storage/TStringTable.h"

#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"

const char* const TStringTable::kMissing = "#####";

bool TStringTable::LoadStringTable(const str& file) {
  str path = file;
  if (!TFile::Exists(path)) path = "assets/" + file;
  TXmlNode doc;
  if (!TXmlNode::ParseFile(path, doc)) return false;
  TXmlNode root = doc.GetChild("strings");
  if (!root.IsValid()) return false;

  // Built on the side and swapped in after the last check, so a failed load leaves both the old
  // texts and the old language in place.
  std::unordered_map<str, str> strings;
  for (const TXmlNode& s : root.GetChildren()) {
    if (s.GetName() != "s" || !s.HasAttribute("id")) continue;
    // A repeated id keeps its first text, so an entry pasted twice by mistake cannot silently change a label.
    strings.emplace(s.GetAttribute("id"), s.GetInnerText());
  }
  m_mStrings.swap(strings);
  m_sLanguage = root.GetAttribute("lang");
  return true;
}

str TStringTable::GetString(const str& key, const str& a1, const str& a2, const str& a3, const str& a4,
                            const str& a5) const {
  auto it = m_mStrings.find(key);
  if (it == m_mStrings.end()) return kMissing;
  const str& text = it->second;
  const str* args[5] = {&a1, &a2, &a3, &a4, &a5};
  str out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // One digit is read, so "%12" gives a1 followed by "2". A '%' at the end of the text, or
    // before anything but 1 to 5, is copied as it stands.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '5') {
      out += *args[text[i + 1] - '1'];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool TStringTable::HasString(const str& key) const { return m_mStrings.count(key) != 0; }

void TStringTable::Clear() {
  m_mStrings.clear();
  m_sLanguage.clear();
}
