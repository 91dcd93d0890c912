#ifndef SDK_STORAGE_TFILE_H
#define SDK_STORAGE_TFILE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"

// A file of the game's data folder (read only) or of the player's folder ("user:" paths, read and write).
// A "user:" path only ever reaches a regular file inside the player's folder: symbolic links there (the file or a
// folder on the way) are not followed, and the path is refused.
// Nothing here throws; failures come back as false or short counts.
//
// A write (kWrite, kWriteText) goes to a temporary file of its own beside the target ("<name>.<pid>.<n>.bramblewick-tmp") and
// only replaces the real file when Close finds that every write went through, so a crash or a full disk in the
// middle of a save leaves the previous file whole. The file and then its folder are synced before Close reports
// success, so a confirmed save survives a power loss.
// kAppend writes straight into the file (the error log must keep what it already holds).
class TFile {
public:
  enum { kRead = 0, kWrite = 2, kWriteText = 3, kAppend = 4 };

  TFile();
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Closes any file already open first. Write modes only accept "user:" paths.
  bool Open(const str& path, int mode);
  // Bytes read, 0 at the end, on error or when the file is not open for reading.
  long Read(void* buf, long n);
  // Bytes written; fewer than n means the write failed, and a kWrite/kWriteText file will then not be committed.
  long Write(const void* buf, long n);
  // Current size in bytes of the open file (what was written so far for a write); 0 when nothing is open.
  long Size();
  // For a write: puts what was written so far on the disk (the replacement is not yet in place), so that a caller
  // can make other changes that must only happen once the new contents are safe. False when a write failed or the
  // disk refused; the file will then not be committed. Close does not sync again what is already synced.
  bool Sync();
  // For a write: commits the temp file over the target, or drops it when a write failed. False when nothing was
  // open or the new contents could not be put in place, or when the folder could not be synced after they were
  // (IsReplaced then tells the two apart).
  bool Close();
  bool IsValid() const { return m_pFile != nullptr; }
  // After the last Close of a write: the new contents took the target's name (even if the folder sync that
  // followed failed).
  bool IsReplaced() const { return m_bReplaced; }

  // A regular file at that path, in the data folder or the user folder.
  static bool Exists(const str& path);
  // Removes a "user:" file; false for data paths, folders and missing files.
  static bool DeleteFile(const str& path);
  // Gives a "user:" file another "user:" name at once, replacing a file of that name; false for data paths,
  // folders and missing files. The file's bytes stay where they were: nothing is copied or synced again.
  static bool RenameFile(const str& from, const str& to);
  // Gives a "user:" file a second "user:" name at once: both names stand for the same bytes, nothing is copied. False
  // when the new name is taken, for data paths, folders, missing files, and on a disk that has no such names (the
  // caller then copies). A write never changes a file in place (it replaces the name), so the two names part at
  // the next write of either.
  static bool LinkFile(const str& from, const str& to);
  // Makes the names given in a "user:" folder (renamed, linked, removed) last through a power loss; the path is a
  // file of that folder. False only when the disk refused.
  static bool SyncFolderOf(const str& path);
  // Walks the regular files of a folder one call at a time. An empty cursor starts the walk; each call replaces it
  // with the next file as "folder/name.ext" (sub-folders as "folder/sub/name.ext"). False when no file is left.
  // The folder is listed when a walk starts (empty cursor, or a cursor this walk did not hand out); files added
  // during the walk are not seen. A cursor whose file has vanished continues with the file that followed it.
  static bool GetNextFile(const str& folder, str& cursor, bool recursive);
  // The files GetNextFile walks, in the same order: names compared byte by byte, each sub-folder's files where the
  // sub-folder's name falls (depth first). Symbolic links are not followed. A data folder's listing holds what the
  // folder has in every data root, each name once.
  static std::vector<str> ListFiles(const str& folder, bool recursive);
  // Whole file into out; false (out untouched) when it cannot be read.
  static bool ReadAll(const str& path, str& out);

  // What a read saw of a file, for a caller that keeps what it made of the text (compiled code) and asks before
  // every use whether the file is still the same, without reading it again.
  struct Version {
    str m_sNative;              // the file read
    std::vector<str> m_vAbove;  // the same name in the data folders above it, where nothing was then
    uint64_t m_uDevice = 0, m_uInode = 0, m_uSize = 0;
    int64_t m_iModifiedNs = 0, m_iChangedNs = 0;
    uint64_t m_uRootsVersion = 0;
    // The file had not changed for a while when it was read. Only then does the same stamp later mean the same
    // contents: file times tick coarsely (two seconds on some disks), and a change within the tick of the read
    // leaves them as they were.
    bool m_bSettled = false;
  };
  // ReadAll, also telling what was read.
  static bool ReadAll(const str& path, str& out, Version& outVersion);
  // True when reading the path now would read the same file with the same contents: the folders are the same,
  // nothing of that name has appeared above it, the file is there with the stamp it had and had settled then.
  // Allocates nothing.
  static bool IsCurrent(const Version& version);
  // A file counts as settled when it was left alone for 3 s before it was read; tests may have every file settled
  // at once.
  static void SetAllSettledForTests(bool bAllSettled);

  // Removes the temporary files that writers killed halfway left anywhere in the user folder (the game's own names
  // only: nothing another program wrote there); the number removed.
  // Only for a program that knows no other writer uses the folder (it holds the folder's lock).
  static int RemoveStaleTempFiles();

  // Simulates a full disk: once that many bytes have been written in total from now on, writes come up short.
  // -1 turns it off. With onlyPath, only writes to that file are limited (the error log keeps working).
  static void SetWriteLimitForTests(long bytes, const str& onlyPath = "");
  // Simulates a disk that refuses the last step of a write's Close on that file: the rename over the target
  // (nothing replaced), or the folder's sync right after it (replaced, not confirmed). kNoCommitFault (or an empty
  // path) turns it off.
  enum CommitFault { kNoCommitFault, kRenameFails, kFolderSyncFails };
  static void SetCommitFaultForTests(const str& path, CommitFault fault);

private:
  bool ReadRest(str& out);

  FILE* m_pFile;
  int m_iMode;
  bool m_bWriteFailed;
  bool m_bSynced;
  bool m_bReplaced;
  str m_sNative;
  str m_sTemp;
  // The stream's buffer while writing: stdio sizes a buffer it allocates itself by the disk's block, whatever
  // size it is asked for. Kept from one write to the next; it outlives the stream it serves.
  std::unique_ptr<char[]> m_pWriteBuffer;
};

#endif // SDK_STORAGE_TFILE_H
