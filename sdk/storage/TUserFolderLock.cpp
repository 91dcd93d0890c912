#include "sdk/storage/TUserFolderLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "sdk/storage/Paths.h"

const char* const TUserFolderLock::kFileName = "instance.lock";

namespace {

// The pid the holder wrote, or 0 when it has not written it yet (or the text is not a pid).
long ReadHolderPid(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof(buf) - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(buf, &end, 10);
  return end != buf && pid > 0 ? pid : 0;
}

} // namespace

TUserFolderLock::~TUserFolderLock() { Release(); }

TUserFolderLock::EResult TUserFolderLock::Acquire(str& sError) {
  Release();
  const str& folder = lw::GetUserRoot();
  if (!lw::EnsureUserRoot()) {
    sError = "the user folder \"" + folder + "\" cannot be created";
    return kUnavailable;
  }
  const str path = folder + "/" + kFileName;
  // Not truncated on open: the pid in it belongs to whoever holds the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    sError = "the lock file \"" + path + "\" cannot be opened: " + std::strerror(errno);
    return kUnavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      long pid = ReadHolderPid(fd);
      sError = "another copy of the game is already running on the user folder \"" + folder + "\"" +
               (pid > 0 ? lw::Format(" (process %ld)", pid) : str()) + "; close it first, or give this copy " +
               "another folder with --user-dir";
      ::close(fd);
      return kInUse;
    }
    sError = "the user folder \"" + folder + "\" cannot be locked: " + std::strerror(err);
    ::close(fd);
    return kUnavailable;
  }
  m_iFd = fd;
  const str pid = lw::Format("%ld\n", static_cast<long>(::getpid()));
  // Only a help for the next copy's message: the lock holds whether or not this lands.
  bool bWritten = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
  static_cast<void>(bWritten);
  return kLocked;
}

void TUserFolderLock::Release() {
  if (m_iFd < 0) return;
  // A pid left behind would name a process that no longer has the folder.
  bool bCleared = ::ftruncate(m_iFd, 0) == 0;
  static_cast<void>(bCleared);
  // Closing the only descriptor of the open file drops the flock.
  ::close(m_iFd);
  m_iFd = -1;
}
