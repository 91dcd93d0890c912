#include "sdk/storage/TPrefs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"

namespace {

const char kPrefsPath[] = "user:prefs.xml";
const char kBadPrefsPath[] = "user:prefs.xml.bad";

struct Entry {
  bool bInt = false;
  str sValue; // ints are kept as their decimal text, which is also how they are written out
};
using Section = std::map<str, Entry>;

struct Store {
  bool bLoaded = false;
  bool bDirty = false;
  // The file is there but could not be read (not the same as corrupt): saving would replace the player's profiles
  // with whatever this run holds, so saves are refused until a restart reads it.
  bool bUnreadable = false;
  bool bRefusalLogged = false;
  Section global;
  std::vector<Section> users;
};

Store& TheStore() {
  static Store s_store;
  return s_store;
}

// Grows with every change of the store (TPrefs::GetChangeCount).
uint64_t g_uChanges = 0;

bool ParseWholeInt(const str& text, int& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// An entry this code cannot read is skipped rather than costing the player every profile in the file.
void ReadSection(const TXmlNode& node, Section& out) {
  for (const TXmlNode& e : node.GetChildren()) {
    const str kind = e.GetName();
    if ((kind != "int" && kind != "str") || !e.HasAttribute("k")) continue;
    Entry entry;
    entry.bInt = kind == "int";
    entry.sValue = e.GetAttribute("v");
    int unused = 0;
    if (entry.bInt && !ParseWholeInt(entry.sValue, unused)) continue;
    out[e.GetAttribute("k")] = entry;
  }
}

// False when the text is not XML with a single <prefs> root; the caller then sets the file aside.
bool ParsePrefs(const str& text, Store& out) {
  TXmlNode doc;
  if (!TXmlNode::ParseString(text, doc)) return false;
  TXmlNode root = doc.GetChild("prefs");
  if (!root.IsValid() || doc.GetChildren().size() != 1) return false;
  bool bGlobalSeen = false;
  for (const TXmlNode& section : root.GetChildren()) {
    const str name = section.GetName();
    if (name == "global" && !bGlobalSeen) {
      bGlobalSeen = true;
      ReadSection(section, out.global);
    } else if (name == "user") {
      out.users.emplace_back();
      ReadSection(section, out.users.back());
    }
  }
  return true;
}

// Moves a corrupt file to the first free "prefs.xml.bad", "prefs.xml.bad1", ... so an older one is never lost.
void SetCorruptFileAside() {
  str from;
  if (!lw::ResolvePath(kPrefsPath, from)) return;
  for (int i = 0; i < 1000; ++i) {
    str bad = i == 0 ? str(kBadPrefsPath) : kBadPrefsPath + std::to_string(i);
    if (TFile::Exists(bad)) continue;
    str to;
    if (lw::ResolvePath(bad, to)) std::rename(from.c_str(), to.c_str());
    return;
  }
}

void LoadStore(Store& store) {
  ++g_uChanges;
  store = Store();
  store.bLoaded = true;
  if (!TFile::Exists(kPrefsPath)) return;
  str text;
  if (!TFile::ReadAll(kPrefsPath, text)) {
    store.bUnreadable = true;
    return;
  }
  Store loaded;
  loaded.bLoaded = true;
  if (ParsePrefs(text, loaded)) {
    store = std::move(loaded);
    return;
  }
  // Keep the corrupt file for inspection, out of the way of the next save. If it cannot be moved, the next save
  // replaces it, which is still better than refusing to start.
  SetCorruptFileAside();
}

Store& LoadedStore(bool bLoad) {
  Store& store = TheStore();
  if (bLoad && !store.bLoaded) LoadStore(store);
  return store;
}

Section* FindSection(int user) {
  Store& store = TheStore();
  if (user == -1) return &store.global;
  if (user >= 0 && user < static_cast<int>(store.users.size())) return &store.users[static_cast<size_t>(user)];
  return nullptr;
}

const Entry* FindEntry(const str& key, int user) {
  const Section* pSection = FindSection(user);
  if (!pSection) return nullptr;
  auto it = pSection->find(key);
  return it == pSection->end() ? nullptr : &it->second;
}

void WriteSection(pugi::xml_node parent, const Section& section) {
  for (const auto& kv : section) {
    pugi::xml_node e = parent.append_child(kv.second.bInt ? "int" : "str");
    e.append_attribute("k") = kv.first.c_str();
    e.append_attribute("v") = kv.second.sValue.c_str();
  }
}

} // namespace

TPrefs::TPrefs(bool bLoad) { LoadedStore(bLoad); }

int TPrefs::GetInt(const str& key, int def, int user) {
  const Entry* pEntry = FindEntry(key, user);
  int v = def;
  if (pEntry && ParseWholeInt(pEntry->sValue, v)) return v;
  return def;
}

str TPrefs::GetStr(const str& key, const str& def, int user) {
  const Entry* pEntry = FindEntry(key, user);
  return pEntry ? pEntry->sValue : def;
}

namespace {

void SetEntry(const str& key, bool bInt, const str& value, int user, bool bSave, TPrefs& prefs) {
  // A change always lands on what the file holds, so that saving it cannot wipe the profiles never read.
  Store& store = LoadedStore(true);
  ++g_uChanges;
  if (user == static_cast<int>(store.users.size())) {
    store.users.emplace_back();
    store.bDirty = true;
  }
  Section* pSection = FindSection(user);
  if (!pSection) return;
  auto it = pSection->find(key);
  if (it == pSection->end() || it->second.bInt != bInt || it->second.sValue != value) store.bDirty = true;
  Entry& e = (*pSection)[key];
  e.bInt = bInt;
  e.sValue = value;
  if (bSave && store.bDirty) prefs.Save();
}

} // namespace

void TPrefs::SetInt(const str& key, int v, int user, bool bSave) {
  SetEntry(key, true, std::to_string(v), user, bSave, *this);
}

void TPrefs::SetStr(const str& key, const str& v, int user, bool bSave) {
  SetEntry(key, false, v, user, bSave, *this);
}

int TPrefs::GetNumUsers() { return static_cast<int>(TheStore().users.size()); }

bool TPrefs::DeleteUser(int user) {
  Store& store = LoadedStore(true);
  if (user < 0 || user >= static_cast<int>(store.users.size())) return false;
  store.users.erase(store.users.begin() + user);
  ++g_uChanges;
  store.bDirty = true;
  Save();
  return true;
}

bool TPrefs::Save() {
  Store& store = LoadedStore(true);
  if (store.bUnreadable) {
    if (!store.bRefusalLogged) {
      store.bRefusalLogged = true;
      std::fprintf(stderr, "prefs: \"%s\" could not be read; preferences are not saved this run so as not to "
                           "overwrite it\n", kPrefsPath);
    }
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("prefs");
  WriteSection(root.append_child("global"), store.global);
  for (const Section& user : store.users) WriteSection(root.append_child("user"), user);
  std::ostringstream os;
  doc.save(os, "  ", pugi::format_default, pugi::encoding_utf8);
  const str text = os.str();

  TFile file;
  if (!file.Open(kPrefsPath, TFile::kWrite)) return false;
  bool ok = file.Write(text.data(), static_cast<long>(text.size())) == static_cast<long>(text.size());
  ok = file.Close() && ok;
  if (ok) store.bDirty = false;
  return ok;
}

void TPrefs::ResetForTests() {
  TheStore() = Store();
  ++g_uChanges;
}

uint64_t TPrefs::GetChangeCount() { return g_uChanges; }
