#include "sdk/storage/TFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

#include "sdk/storage/Paths.h"

namespace fs = std::filesystem;

namespace {

const size_t kWriteBufferBytes = 64 * 1024;

long s_lWriteLimit = -1;
long s_lWrittenSinceLimit = 0;
str s_sWriteLimitNative;  // empty: the limit applies to every file
str s_sCommitFaultNative;
TFile::CommitFault s_eCommitFault = TFile::kNoCommitFault;

TFile::CommitFault CommitFaultOf(const str& native) {
  return !s_sCommitFaultNative.empty() && native == s_sCommitFaultNative ? s_eCommitFault : TFile::kNoCommitFault;
}

bool IsRegularFile(const str& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A target that exists but is not a regular file (a folder) can be neither replaced nor appended to.
bool CanWriteTarget(const str& native) {
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode);
}

// Every replacement gets a name of its own, "<name>.<pid>.<n>.bramblewick-tmp", in the target's folder (a rename only
// replaces atomically within one file system): two writers of the same file, in this program or in another copy of
// it, never write into each other's temporary file. The suffix is the game's own: the start-up clean-up removes
// only such files, never another program's ".tmp" in a user folder that is a shared one (--user-dir ~).
const char kTempSuffix[] = ".bramblewick-tmp";
// A start writes the error log's first lines on a thread of its own while the program's thread writes the settings.
std::atomic<unsigned long> s_uTempCounter{0};

str NewTempName(const str& native) {
  return native + lw::Format(".%ld.%lu", static_cast<long>(::getpid()), ++s_uTempCounter) + kTempSuffix;
}

// "<anything>.<digits>.<digits>.bramblewick-tmp": what NewTempName makes.
bool IsTempName(const str& name) {
  const size_t suffixLen = sizeof(kTempSuffix) - 1;
  if (name.size() <= suffixLen || name.compare(name.size() - suffixLen, suffixLen, kTempSuffix) != 0) return false;
  size_t end = name.size() - suffixLen;
  for (int part = 0; part < 2; ++part) {
    size_t digits = 0;
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') {
      --end;
      ++digits;
    }
    if (digits == 0 || end == 0 || name[end - 1] != '.') return false;
    --end;
  }
  return end > 0;
}

// Creates the file for this writer only: an existing file of that name (left by a process that had our pid) is
// taken over only after it is gone, so nobody else's bytes end up in ours.
FILE* CreateTemp(const str& temp) {
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* pFile = ::fdopen(fd, "wb");
  if (!pFile) ::close(fd);
  return pFile;
}

// A "user:" path may only reach a regular file inside the user folder. A symbolic link there, as the file or as
// a folder on the way, could lead reads (a script compiled and run) or writes anywhere on the machine, so none is
// followed. Folders not made yet are fine (a write makes them); the file itself must exist when bMustExist.
bool IsPlainUserPath(const str& path, bool bMustExist) {
  str rel;
  if (!lw::NormalizePath(path, rel)) return false;
  str native = lw::GetUserRoot();
  size_t pos = 0;
  for (;;) {
    size_t end = rel.find('/', pos);
    bool bLast = end == str::npos;
    native += "/" + rel.substr(pos, bLast ? str::npos : end - pos);
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) return !bMustExist && errno == ENOENT;
    if (bLast) return S_ISREG(st.st_mode);
    if (!S_ISDIR(st.st_mode)) return false;
    pos = end + 1;
  }
}

// fopen that refuses a symbolic link as the last part of the path (the folders are checked by IsPlainUserPath).
FILE* OpenNoFollow(const str& native, int flags, const char* sMode) {
  int fd = ::open(native.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  FILE* pFile = ::fdopen(fd, sMode);
  if (!pFile) ::close(fd);
  return pFile;
}

// After a rename the new name lives in the folder's entries: until the folder itself is synced, a power loss can
// bring the old file back although the save was reported done. False only when the disk refused the sync; a folder
// that cannot be opened for it, or a file system that does not sync folders, leaves nothing more to do.
bool SyncNativeFolderOf(const str& native) {
  fs::path parent = fs::path(native).parent_path();
  int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

// Calls fn(entry path, its own status, links not followed) for each entry of the folder; an entry that cannot be
// read is skipped, and a folder that cannot be read gives nothing.
template <class Fn>
void ForEachEntry(const fs::path& dir, Fn fn) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    fs::file_status st = it->symlink_status(ec);
    if (ec) {
      ec.clear();
      continue;
    }
    fn(it->path(), st);
  }
}

void RemoveTempsUnder(const fs::path& dir, int& removed) {
  ForEachEntry(dir, [&removed](const fs::path& path, fs::file_status st) {
    if (fs::is_directory(st)) {
      RemoveTempsUnder(path, removed);
    } else if (fs::is_regular_file(st) && IsTempName(path.filename().string())) {
      if (::unlink(path.c_str()) == 0) ++removed;
    }
  });
}

bool MakeParentFolders(const str& native) {
  if (!lw::EnsureUserRoot()) return false;
  std::error_code ec;
  fs::path parent = fs::path(native).parent_path();
  if (parent.empty() || fs::is_directory(parent, ec)) return true;
  fs::create_directories(parent, ec);
  return fs::is_directory(parent, ec);
}

// Depth-first, name-sorted order is exactly byte order with the separator ranked below every other byte:
// "b/x.lua" (inside folder "b") comes before "b.lua" just as "b" sorts before "b.lua".
bool WalkOrderLess(const str& a, const str& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char ca, char cb) {
    unsigned ka = ca == '/' ? 0u : static_cast<unsigned char>(ca) + 1u;
    unsigned kb = cb == '/' ? 0u : static_cast<unsigned char>(cb) + 1u;
    return ka < kb;
  });
}

void CollectFiles(const fs::path& dir, const str& prefix, bool recursive, std::vector<str>& out) {
  ForEachEntry(dir, [&](const fs::path& path, fs::file_status st) {
    str name = prefix + path.filename().string();
    if (fs::is_regular_file(st)) {
      out.push_back(name);
    } else if (recursive && fs::is_directory(st)) {
      CollectFiles(path, name + "/", recursive, out);
    }
  });
}

// The folder as the caller wrote it, without trailing separators, so results read "folder/name".
str FolderPrefix(const str& folder) {
  str prefix = folder;
  while (!prefix.empty() && (prefix.back() == '/' || prefix.back() == '\\')) prefix.pop_back();
  return prefix + "/";
}

} // namespace

TFile::TFile() : m_pFile(nullptr), m_iMode(kRead), m_bWriteFailed(false), m_bSynced(false), m_bReplaced(false) {}

TFile::~TFile() {
  // A replacement that was never closed was abandoned (its writer stopped at a failure): the old file stays.
  if (m_pFile && !m_sTemp.empty()) m_bWriteFailed = true;
  Close();
}

bool TFile::Open(const str& path, int mode) {
  if (m_pFile) Close();

  str native;
  bool bUser = false;
  if (!lw::ResolvePath(path, native, &bUser)) return false;
  if (bUser && !IsPlainUserPath(path, mode == kRead)) return false;

  FILE* pFile = nullptr;
  str temp;
  switch (mode) {
    case kRead:
      if (!IsRegularFile(native)) return false;
      pFile = bUser ? OpenNoFollow(native, O_RDONLY, "rb") : std::fopen(native.c_str(), "rb");
      break;
    case kWrite:
    case kWriteText:
      if (!bUser || !CanWriteTarget(native) || !MakeParentFolders(native)) return false;
      temp = NewTempName(native);
      pFile = CreateTemp(temp);
      break;
    case kAppend:
      if (!bUser || !CanWriteTarget(native) || !MakeParentFolders(native)) return false;
      pFile = OpenNoFollow(native, O_WRONLY | O_APPEND | O_CREAT, "ab");
      break;
    default:
      return false;
  }
  if (!pFile) return false;
  // A save is hundreds of kilobytes written a line at a time: a larger buffer than stdio's own takes a few system
  // calls for it instead of one every four kilobytes.
  if (mode == kWrite || mode == kWriteText) {
    if (!m_pWriteBuffer) m_pWriteBuffer.reset(new char[kWriteBufferBytes]);
    std::setvbuf(pFile, m_pWriteBuffer.get(), _IOFBF, kWriteBufferBytes);
  }

  m_pFile = pFile;
  m_iMode = mode;
  m_bWriteFailed = false;
  m_bSynced = false;
  m_sNative = native;
  m_sTemp = temp;
  return true;
}

long TFile::Read(void* buf, long n) {
  if (!m_pFile || m_iMode != kRead || !buf || n <= 0) return 0;
  return static_cast<long>(std::fread(buf, 1, static_cast<size_t>(n), m_pFile));
}

long TFile::Write(const void* buf, long n) {
  if (!m_pFile || m_iMode == kRead || n <= 0) return 0;
  if (!buf) {
    m_bWriteFailed = true;
    return 0;
  }
  long allowed = n;
  bool limited = s_lWriteLimit >= 0 && (s_sWriteLimitNative.empty() || s_sWriteLimitNative == m_sNative);
  if (limited) allowed = std::min(n, std::max(0L, s_lWriteLimit - s_lWrittenSinceLimit));
  long written = allowed > 0 ? static_cast<long>(std::fwrite(buf, 1, static_cast<size_t>(allowed), m_pFile)) : 0;
  if (limited) s_lWrittenSinceLimit += written;
  if (written < n) m_bWriteFailed = true;
  m_bSynced = false;
  return written;
}

long TFile::Size() {
  if (!m_pFile) return 0;
  if (m_iMode != kRead && std::fflush(m_pFile) != 0) m_bWriteFailed = true;
  struct stat st;
  if (::fstat(fileno(m_pFile), &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

bool TFile::Sync() {
  if (!m_pFile || m_iMode == kRead) return false;
  // A write abandoned after its sync (its owner stopped at a failure elsewhere) is not committed by the Close
  // that follows.
  if (m_bSynced) return !m_bWriteFailed;
  // Buffered bytes can still fail to reach the disk here (a full disk shows up at flush time).
  if (m_bWriteFailed || std::fflush(m_pFile) != 0 || ::fsync(fileno(m_pFile)) != 0) {
    m_bWriteFailed = true;
    return false;
  }
  m_bSynced = true;
  return true;
}

bool TFile::Close() {
  if (!m_pFile) return false;

  bool ok = true;
  if (m_iMode != kRead) {
    // A replaced save must be on disk before the rename makes it the only copy.
    ok = m_sTemp.empty() ? !m_bWriteFailed && std::fflush(m_pFile) == 0 : Sync();
  }
  FILE* pFile = m_pFile;
  m_pFile = nullptr;
  if (std::fclose(pFile) != 0) ok = false;

  m_bReplaced = false;
  if (!m_sTemp.empty()) {
    const CommitFault eFault = CommitFaultOf(m_sNative);
    if (ok) ok = eFault != kRenameFails && std::rename(m_sTemp.c_str(), m_sNative.c_str()) == 0;
    if (!ok) ::unlink(m_sTemp.c_str());
    m_bReplaced = ok;
    // The rename is only as durable as the folder entry that records it.
    if (ok) ok = eFault != kFolderSyncFails && SyncNativeFolderOf(m_sNative);
  }
  m_sTemp.clear();
  m_sNative.clear();
  m_bWriteFailed = false;
  m_bSynced = false;
  m_iMode = kRead;
  return ok;
}

bool TFile::Exists(const str& path) {
  str native;
  bool bUser = false;
  return lw::ResolvePath(path, native, &bUser) && IsRegularFile(native) && (!bUser || IsPlainUserPath(path, true));
}

bool TFile::DeleteFile(const str& path) {
  str native;
  bool bUser = false;
  if (!lw::ResolvePath(path, native, &bUser) || !bUser) return false;
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(native.c_str()) == 0;
}

bool TFile::RenameFile(const str& from, const str& to) {
  str nativeFrom, nativeTo;
  bool bUserFrom = false, bUserTo = false;
  if (!lw::ResolvePath(from, nativeFrom, &bUserFrom) || !bUserFrom) return false;
  if (!lw::ResolvePath(to, nativeTo, &bUserTo) || !bUserTo) return false;
  struct stat st;
  if (::lstat(nativeFrom.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::lstat(nativeTo.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  return std::rename(nativeFrom.c_str(), nativeTo.c_str()) == 0;
}

bool TFile::LinkFile(const str& from, const str& to) {
  str nativeFrom, nativeTo;
  bool bUserFrom = false, bUserTo = false;
  if (!lw::ResolvePath(from, nativeFrom, &bUserFrom) || !bUserFrom || !IsPlainUserPath(from, true)) return false;
  if (!lw::ResolvePath(to, nativeTo, &bUserTo) || !bUserTo || !IsPlainUserPath(to, false)) return false;
  return ::link(nativeFrom.c_str(), nativeTo.c_str()) == 0;
}

bool TFile::SyncFolderOf(const str& path) {
  str native;
  bool bUser = false;
  return lw::ResolvePath(path, native, &bUser) && bUser && SyncNativeFolderOf(native);
}

std::vector<str> TFile::ListFiles(const str& folder, bool recursive) {
  std::vector<str> files;
  std::vector<str> natives;
  if (!lw::ResolvePathInEveryRoot(folder, natives)) return files;
  // A name found in several data folders is listed once: it stands for the file of the top one.
  for (const str& native : natives) CollectFiles(fs::path(native), FolderPrefix(folder), recursive, files);
  std::sort(files.begin(), files.end(), WalkOrderLess);
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

bool TFile::GetNextFile(const str& folder, str& cursor, bool recursive) {
  // A walk lists its folder once, when it starts, and steps through that snapshot; listing again on every call
  // would make a walk quadratic in the number of files.
  static struct {
    str sFolder;
    bool bRecursive = false;
    std::vector<str> vFiles;
    size_t iNext = 0; // index of the entry after the last one handed out
  } s_walk;

  if (cursor.empty() || s_walk.sFolder != folder || s_walk.bRecursive != recursive || s_walk.iNext == 0 ||
      s_walk.vFiles[s_walk.iNext - 1] != cursor) {
    s_walk.sFolder = folder;
    s_walk.bRecursive = recursive;
    s_walk.vFiles = ListFiles(folder, recursive);
    s_walk.iNext = 0;
    if (!cursor.empty()) {
      const str prefix = FolderPrefix(folder);
      if (cursor.compare(0, prefix.size(), prefix) != 0) return false;
      s_walk.iNext = static_cast<size_t>(
          std::upper_bound(s_walk.vFiles.begin(), s_walk.vFiles.end(), cursor, WalkOrderLess) -
          s_walk.vFiles.begin());
    }
  }
  if (s_walk.iNext >= s_walk.vFiles.size()) return false;
  cursor = s_walk.vFiles[s_walk.iNext++];
  return true;
}

bool TFile::ReadRest(str& out) {
  str data;
  data.reserve(static_cast<size_t>(std::max(0L, Size())));
  char chunk[16384];
  for (;;) {
    long n = Read(chunk, sizeof(chunk));
    if (n <= 0) break;
    data.append(chunk, static_cast<size_t>(n));
  }
  if (std::ferror(m_pFile)) return false;
  out.swap(data);
  return true;
}

bool TFile::ReadAll(const str& path, str& out) {
  TFile file;
  return file.Open(path, kRead) && file.ReadRest(out);
}

namespace {

const int64_t kSecondNs = 1000000000;
const int64_t kSettleMarginNs = 3 * kSecondNs;
bool g_bAllSettled = false;

// Nanoseconds since the epoch, held at the largest value far in the future instead of overflowing.
int64_t Nanoseconds(const struct timespec& t) {
  const int64_t iMaxSeconds = std::numeric_limits<int64_t>::max() / kSecondNs - 1;
  if (t.tv_sec > iMaxSeconds) return iMaxSeconds * kSecondNs;
  if (t.tv_sec < -iMaxSeconds) return -iMaxSeconds * kSecondNs;
  return static_cast<int64_t>(t.tv_sec) * kSecondNs + t.tv_nsec;
}

bool SameStamp(const struct stat& st, const TFile::Version& v) {
  return static_cast<uint64_t>(st.st_dev) == v.m_uDevice && static_cast<uint64_t>(st.st_ino) == v.m_uInode &&
         static_cast<uint64_t>(st.st_size) == v.m_uSize && Nanoseconds(st.st_mtim) == v.m_iModifiedNs &&
         Nanoseconds(st.st_ctim) == v.m_iChangedNs;
}

} // namespace

bool TFile::ReadAll(const str& path, str& out, Version& outVersion) {
  TFile file;
  if (!file.Open(path, kRead)) return false;
  // The stamp of the very file that is read, taken before reading: a change made meanwhile shows at the next ask.
  struct stat st;
  if (::fstat(fileno(file.m_pFile), &st) != 0 || !file.ReadRest(out)) return false;
  Version v;
  v.m_sNative = file.m_sNative;
  std::vector<str> vEveryRoot;
  if (lw::ResolvePathInEveryRoot(path, vEveryRoot)) {
    for (str& sNative : vEveryRoot) {
      if (sNative == v.m_sNative) break;
      v.m_vAbove.push_back(std::move(sNative));
    }
  }
  v.m_uDevice = static_cast<uint64_t>(st.st_dev);
  v.m_uInode = static_cast<uint64_t>(st.st_ino);
  v.m_uSize = static_cast<uint64_t>(st.st_size);
  v.m_iModifiedNs = Nanoseconds(st.st_mtim);
  v.m_iChangedNs = Nanoseconds(st.st_ctim);
  v.m_uRootsVersion = lw::GetRootsVersion();
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) == 0) {
    v.m_bSettled = g_bAllSettled || std::max(v.m_iModifiedNs, v.m_iChangedNs) < Nanoseconds(now) - kSettleMarginNs;
  }
  outVersion = std::move(v);
  return true;
}

bool TFile::IsCurrent(const Version& version) {
  if (!version.m_bSettled || version.m_uRootsVersion != lw::GetRootsVersion()) return false;
  struct stat st;
  for (const str& sAbove : version.m_vAbove) {
    if (::stat(sAbove.c_str(), &st) == 0) return false;
  }
  return ::stat(version.m_sNative.c_str(), &st) == 0 && S_ISREG(st.st_mode) && SameStamp(st, version);
}

void TFile::SetAllSettledForTests(bool bAllSettled) { g_bAllSettled = bAllSettled; }

int TFile::RemoveStaleTempFiles() {
  int removed = 0;
  RemoveTempsUnder(fs::path(lw::GetUserRoot()), removed);
  return removed;
}

void TFile::SetCommitFaultForTests(const str& path, CommitFault fault) {
  s_sCommitFaultNative.clear();
  s_eCommitFault = fault;
  if (!path.empty() && fault != kNoCommitFault) lw::ResolvePath(path, s_sCommitFaultNative);
}

void TFile::SetWriteLimitForTests(long bytes, const str& onlyPath) {
  s_lWriteLimit = bytes < 0 ? -1 : bytes;
  s_lWrittenSinceLimit = 0;
  s_sWriteLimitNative.clear();
  if (!onlyPath.empty()) lw::ResolvePath(onlyPath, s_sWriteLimitNative);
}
