#ifndef SDK_STORAGE_TPREFS_H
#define SDK_STORAGE_TPREFS_H

#include <cstdint>

#include "sdk/core/Types.h"

// The player's preferences: global entries (user -1) and one set of entries per profile (users 0..n-1).
// Every TPrefs in the process reads and writes the same store, which is read once from "user:prefs.xml" and written
// back whole through an atomic file write. File format:
//   <prefs><global><int k="soundlevel" v="750"/>...</global><user><str k="name" v="Moss"/>...</user>...</prefs>
class TPrefs {
public:
  // bLoad reads the file the first time any instance asks for it; false gives access to the store as it is for
  // reading. Any change or save reads the file first. A corrupt file is set aside (to the first free
  // "prefs.xml.bad", "prefs.xml.bad1", ...) and the store starts empty; a file that exists but cannot be read
  // leaves the store empty and Save refuses (false) for the rest of the run, so the file is not overwritten.
  explicit TPrefs(bool bLoad = true);

  // The default is returned for a missing key and for a user that does not exist. An int entry read as a string
  // gives its decimal text; a string entry read as an int gives its value when the whole text is a number.
  int GetInt(const str& key, int def, int user = -1);
  str GetStr(const str& key, const str& def, int user = -1);
  // user == GetNumUsers() adds a profile; any other user outside -1..n-1 is ignored. With bSave the store is written
  // out when anything is unsaved.
  void SetInt(const str& key, int v, int user = -1, bool bSave = true);
  void SetStr(const str& key, const str& v, int user = -1, bool bSave = true);
  int GetNumUsers();
  // Removes a profile; the later profiles move down one index. The store is saved. False for a user out of range.
  bool DeleteUser(int user);
  bool Save();

  // Grows with every change of the store (a load, a set, a deletion, a reset): two reads that agree saw the same
  // preferences, so a value read every frame can be kept until it changes.
  static uint64_t GetChangeCount();

  // Forgets the in-memory store so that the next TPrefs(true) reads the file again, as after a restart.
  static void ResetForTests();
};

#endif // SDK_STORAGE_TPREFS_H
