#ifndef SDK_STORAGE_PATHS_H
#define SDK_STORAGE_PATHS_H

#include <cstdint>
#include <vector>

#include "sdk/core/Types.h"

// Where game paths live on disk. A path that begins "user:" names the player's writable folder (saves, prefs, logs);
// every other path is relative to the read-only data, which may be several folders laid one over the other (the
// hand-written data and what the build made from art/): a path names the file of the first folder that has it, and
// a folder lists what it holds in any of them. Paths come from scripts, prefs and save files, so they are treated
// as outside input: absolute paths and ".." segments are refused.
namespace lw {

// The data folders, the first one on top. An empty list is the working folder.
void SetDataRoots(const std::vector<str>& dirs);
const std::vector<str>& GetDataRoots();
// One data folder alone.
void SetDataRoot(const str& dir);
// The top data folder. Until a root is set: $LW_DATA_DIR (a list, see SplitPathList) when set, else "data"
// (relative to the working folder).
const str& GetDataRoot();
// Splits a list of folders written as in $PATH ("top:below"); empty entries are dropped.
std::vector<str> SplitPathList(const str& list);

void SetUserRoot(const str& dir);
// Until SetUserRoot is called: $LW_USER_DIR when set, else DefaultUserRoot().
const str& GetUserRoot();

// $XDG_DATA_HOME/Orvane/Bramblewick, else $HOME/.local/share/Orvane/Bramblewick.
str DefaultUserRoot();

// Creates the user folder (and its parents) when missing; true when it exists afterwards.
bool EnsureUserRoot();

// Maps a game path to a native one. '\' is taken as '/', empty and "." segments are dropped. Refused (false, outNative
// untouched): an empty path, an absolute path, a ".." segment, a drive or scheme other than "user:". A data path
// goes to the first data folder where something of that name exists, else to the top one.
bool ResolvePath(const str& path, str& outNative, bool* pIsUser = nullptr);
// The same, giving the path in every data folder, top first (a "user:" path has just the one).
bool ResolvePathInEveryRoot(const str& path, std::vector<str>& outNatives, bool* pIsUser = nullptr);

// Counts the changes of the data folders and the user folder: a native path found before is still the one
// ResolvePath gives while this has not changed (unless a file of that name has since appeared in a higher data
// folder).
uint64_t GetRootsVersion();

// The same rules, giving the cleaned relative part ("a/b.txt") instead of a native path.
bool NormalizePath(const str& path, str& outRelative, bool* pIsUser = nullptr);

} // namespace lw

#endif // SDK_STORAGE_PATHS_H
