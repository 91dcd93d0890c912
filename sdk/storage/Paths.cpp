/*
 * Maps the game's relative paths to native ones: plain names lie under one or more data roots,
 * names starting with "user:" under a single user root. NormalizePath checks and cleans a path,
 * ResolvePathInEveryRoot joins the result to each root that applies, and ResolvePath picks the
 * first place that exists. The roots come from the environment on first use; the setters replace
 * them and raise a version number, so a change can be noticed.
 */
#include "sdk/storage/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lw {

namespace {

const char kUserPrefix[] = "user:";
const size_t kUserPrefixLen = sizeof(kUserPrefix) - 1;

str EnvOr(const char* name, const str& fallback) {
  const char* v = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return (v && *v) ? str(v) : fallback;
}

// Roots are joined with a single '/', so a root given with a trailing slash is trimmed once here. An empty root is
// the working folder, never "/".
str TrimTrailingSlashes(const str& dir) {
  str out = dir.empty() ? str(".") : dir;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  // The trimming stops at one character: "data//" becomes "data", but "/" stays "/".
  return out;
}

std::vector<str> CleanRoots(const std::vector<str>& dirs) {
  std::vector<str> roots;
  for (const str& dir : dirs) roots.push_back(TrimTrailingSlashes(dir));
  // The list is never left empty, because GetDataRoot and ResolvePath take its front without a
  // check.
  if (roots.empty()) roots.push_back(".");
  return roots;
}

std::vector<str>& DataRootsRef() {
  static std::vector<str> s_vRoots = CleanRoots(SplitPathList(EnvOr("LW_DATA_DIR", "data")));
  return s_vRoots;
}

str& UserRootRef() {
  static str s_sRoot = EnvOr("LW_USER_DIR", DefaultUserRoot());
  return s_sRoot;
}

uint64_t g_uRootsVersion = 0;

} // namespace

void SetDataRoots(const std::vector<str>& dirs) {
  DataRootsRef() = CleanRoots(dirs);
  ++g_uRootsVersion;
}
uint64_t GetRootsVersion() { return g_uRootsVersion; }
const std::vector<str>& GetDataRoots() { return DataRootsRef(); }
void SetDataRoot(const str& dir) { SetDataRoots({dir}); }
const str& GetDataRoot() { return DataRootsRef().front(); }

std::vector<str> SplitPathList(const str& list) {
  std::vector<str> dirs;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(':', pos);
    if (end == str::npos) end = list.size();
    // Empty parts are dropped: "a::b:" gives "a" and "b".
    if (end > pos) dirs.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return dirs;
}

void SetUserRoot(const str& dir) {
  UserRootRef() = TrimTrailingSlashes(dir);
  ++g_uRootsVersion;
}
const str& GetUserRoot() { return UserRootRef(); }

str DefaultUserRoot() {
  const char kSub[] = "/Orvane/Bramblewick";
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return TrimTrailingSlashes(xdg) + kSub;
  str home = EnvOr("HOME", "");
  if (home.empty()) {
    // Without HOME the password database is asked; it may have no entry for the user, and then the
    // working folder serves.
    if (const passwd* pw = getpwuid(getuid())) {
      if (pw->pw_dir) home = pw->pw_dir;
    }
  }
  if (home.empty()) home = ".";
  return TrimTrailingSlashes(home) + "/.local/share" + kSub;
}

bool EnsureUserRoot() {
  std::error_code ec;
  const std::filesystem::path root(GetUserRoot());
  if (std::filesystem::is_directory(root, ec)) return true;
  std::filesystem::create_directories(root, ec);
  // Asked again because create_directories also returns false when the folder turned up in the
  // meantime.
  return std::filesystem::is_directory(root, ec);
}

// Cleans a path segment by segment: "user:a\b//./c" gives "a/b/c" and sets *pIsUser to true. A
// ".." segment is refused even where it would stay inside the root, as in "a/../b". The outputs
// are written only on success.
bool NormalizePath(const str& path, str& outRelative, bool* pIsUser) {
  bool bUser = path.compare(0, kUserPrefixLen, kUserPrefix) == 0;
  str rest = bUser ? path.substr(kUserPrefixLen) : path;
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  // An embedded NUL would cut the native path short of what was checked.
  if (rest.empty() || rest[0] == '/' || rest.find('\0') != str::npos) return false;

  str clean;
  size_t pos = 0;
  bool bFirst = true;
  while (pos <= rest.size()) {
    size_t end = rest.find('/', pos);
    if (end == str::npos) end = rest.size();
    str seg = rest.substr(pos, end - pos);
    pos = end + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") return false;
    // "c:/x" or "other:x" would name another volume or scheme; nothing in the game is written that way.
    if (bFirst && seg.find(':') != str::npos) return false;
    bFirst = false;
    if (!clean.empty()) clean += '/';
    clean += seg;
  }
  if (clean.empty()) return false;

  outRelative = clean;
  if (pIsUser) *pIsUser = bUser;
  return true;
}

bool ResolvePathInEveryRoot(const str& path, std::vector<str>& outNatives, bool* pIsUser) {
  str rel;
  bool bUser = false;
  if (!NormalizePath(path, rel, &bUser)) return false;
  outNatives.clear();
  if (bUser) {
    outNatives.push_back(GetUserRoot() + "/" + rel);
  } else {
    for (const str& root : GetDataRoots()) outNatives.push_back(root + "/" + rel);
  }
  if (pIsUser) *pIsUser = bUser;
  return true;
}

bool ResolvePath(const str& path, str& outNative, bool* pIsUser) {
  std::vector<str> natives;
  if (!ResolvePathInEveryRoot(path, natives, pIsUser)) return false;
  // When no root has the path, the first root's place is the answer, so true means the path is
  // well formed, not that anything is there.
  outNative = natives.front();
  struct stat st;
  for (const str& native : natives) {
    if (::stat(native.c_str(), &st) == 0) {
      outNative = native;
      break;
    }
  }
  return true;
}

} // namespace lw
