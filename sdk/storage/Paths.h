#ifndef SDK_STORAGE_PATHS_H
#define SDK_STORAGE_PATHS_H

#include "sdk/core/Types.h"

// Where game paths live on disk. A path that begins "user:" names the player's writable folder (saves, prefs, logs);
// every other path is relative to the read-only data folder. Paths come from scripts, prefs and save files, so they
// are treated as outside input: absolute paths and ".." segments are refused.
namespace lw {

void SetDataRoot(const str& dir);
// Until SetDataRoot is called: $LW_DATA_DIR when set, else "data" (relative to the working folder).
const str& GetDataRoot();

void SetUserRoot(const str& dir);
// Until SetUserRoot is called: $LW_USER_DIR when set, else DefaultUserRoot().
const str& GetUserRoot();

// $XDG_DATA_HOME/Orvane/Bramblewick, else $HOME/.local/share/Orvane/Bramblewick.
str DefaultUserRoot();

// Creates the user folder (and its parents) when missing; true when it exists afterwards.
bool EnsureUserRoot();

// Maps a game path to a native one. '\' is taken as '/', empty and "." segments are dropped. Refused (false, outNative
// untouched): an empty path, an absolute path, a ".." segment, a drive or scheme other than "user:".
bool ResolvePath(const str& path, str& outNative, bool* pIsUser = nullptr);

// The same rules, giving the cleaned relative part ("a/b.txt") instead of a native path.
bool NormalizePath(const str& path, str& outRelative, bool* pIsUser = nullptr);

} // namespace lw

#endif // SDK_STORAGE_PATHS_H
