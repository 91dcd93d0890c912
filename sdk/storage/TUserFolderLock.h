#ifndef SDK_STORAGE_TUSERFOLDERLOCK_H
#define SDK_STORAGE_TUSERFOLDERLOCK_H

#include "sdk/core/Types.h"

// Keeps the user folder to one running copy of the program. Two copies writing the same saves and preferences
// would each overwrite what the other just wrote, so the program takes this lock before it touches the folder and
// holds it until it ends. The lock is an flock on a small file in the folder: the system drops it when the
// process ends, however it ends, so a crash never leaves the folder locked. The file itself stays (deleting it
// would let a third copy lock a new file while the second still waits on the old one); it holds the pid of the
// copy that has it, for the message of the next one.
class TUserFolderLock {
public:
  enum EResult {
    kLocked,       // this copy has the folder
    kInUse,        // another copy has it
    kUnavailable,  // no lock can be had here (a read-only folder, a file system without locks)
  };

  // The lock file, in the user folder.
  static const char* const kFileName;

  TUserFolderLock() = default;
  ~TUserFolderLock();
  TUserFolderLock(const TUserFolderLock&) = delete;
  TUserFolderLock& operator=(const TUserFolderLock&) = delete;

  // Locks the current user folder (creating it when missing) without waiting. Anything but kLocked comes with a
  // sentence for the player in sError.
  EResult Acquire(str& sError);
  void Release();
  bool IsHeld() const { return m_iFd >= 0; }

private:
  int m_iFd = -1;
};

#endif // SDK_STORAGE_TUSERFOLDERLOCK_H
