#ifndef SDK_GFX_TPICTURELOADER_H
#define SDK_GFX_TPICTURELOADER_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TImageData.h"

class TTexture;

// Reads and decodes picture files on threads of its own, in the order given, while the program does other work: a
// loading that knows which large pictures it will need has them decoded beside its scripts, and keeps for its own
// thread only what must happen there, each picture's copy to the device, one picture at a time (Take).
//
// The threads touch nothing but the files and the pictures they decode: a failure is logged by Take, on the
// caller's thread. A loader let go before its pictures were taken stops at the picture each thread is on.
//
// While it lives, TTexture::Get takes its pictures from it too (TakeFile): a screen or a script that asks for one
// of them gets it decoded already, or decodes it there and then when no thread has begun it, instead of decoding
// it a second time. Loaders are made and let go on the program's own thread.
//
// A picture shared already when the loader is made (kept from the game before, say) is not decoded again: taking it
// gives the shared texture.
//
// Once its pictures are all begun, its threads read the animation frame files it was given: TAnimatedTexture::Get
// and the engine's frame count take a file's text from it (FindFrameFile) instead of reading and parsing it there.
// Only what read well is handed over; a file that failed is read again by whoever wants it, and fails there as it
// always did.
class TPictureLoader {
 public:
  // A frame file as the threads left it.
  struct FrameFile {
    str m_sText;
    // The text is a frame file (m_Read holds it); the frames' pictures are still to be taken.
    bool m_bParsed = false;
    TAnimatedTexture::Text m_Read;
  };

  // vFiles: data paths with their extension (what TTexture::ResolvePath gives). The pictures are decoded for the
  // current device (TTexture::KeepsColours). vFrameFiles: data paths of frame files (".xml" included).
  TPictureLoader(std::vector<str> vFiles, int iThreads, std::vector<str> vFrameFiles = {});
  ~TPictureLoader();
  TPictureLoader(const TPictureLoader&) = delete;
  TPictureLoader& operator=(const TPictureLoader&) = delete;

  size_t GetCount() const { return m_vPictures.size(); }
  // Whether taking the i-th picture would give it at once: its decoding is done, or it was taken already (by Get,
  // say). False while a thread is on it or no thread has begun it.
  bool IsReady(size_t i);
  const str& GetFile(size_t i) const { return m_vPictures[i].m_sFile; }
  // The texture of the i-th file, waiting for its decoding if it is not done: the very texture TTexture::Get gives
  // for that file from then on (the one already shared, when there is one), its copy on the current device made.
  // Null, with a log line, when the file cannot be read or decoded. Each picture is taken once.
  std::shared_ptr<TTexture> Take(size_t i);
  // Take, the device copy left to the caller (made a part at a time with TTexture::CopyPartToDevice, or by the draws
  // that show it), an opaque picture's too: it keeps its pixels until then. A picture Get took first is as Get
  // gave it.
  std::shared_ptr<TTexture> TakeBeforeCopy(size_t i);
  // The texture of a file (a data path with its extension) that a living loader has and that was not taken yet, its
  // device copy left as TakeBeforeCopy leaves it: a script of a loading that asks for a large opaque picture no
  // longer copies it whole in its own step (the loading makes it a part at a time, or its first draw does); bFound
  // false, and null, when none has it.
  static std::shared_ptr<TTexture> TakeFile(const str& sFile, bool& bFound);
  // The frame file (a data path, as given) of a living loader, read (here, when no thread has begun it); null when
  // no loader has it, a thread is still reading it or it could not be read: the caller then reads it itself. Valid
  // while the loader lives; a file may be looked up any number of times.
  static const FrameFile* FindFrameFile(const str& sFile);

 private:
  struct Picture {
    str m_sFile;
    lw::TImageData m_Image;
    str m_sError;
    bool m_bDone = false;
    bool m_bDecoded = false;
    // A thread, or the caller, has begun it.
    std::atomic<bool> m_bClaimed{false};
    // Handed over once already (the caller's thread only).
    bool m_bTaken = false;
    // The texture shared already for the file when the loader was made, held until it is taken.
    std::shared_ptr<TTexture> m_pShared;
  };

  struct FrameFileWork {
    str m_sFile;
    FrameFile m_File;
    bool m_bRead = false;
    bool m_bDone = false;
    std::atomic<bool> m_bClaimed{false};
  };

  void Work();
  // Take's picture; an opaque one goes to the current device as it does from Get when bOpaqueCopied.
  std::shared_ptr<TTexture> TakeDecoded(size_t i, bool bOpaqueCopied);
  // Reads and decodes the picture, on whichever thread claimed it, and marks it done.
  void Decode(Picture& picture);
  // Reads and parses the frame file, on whichever thread claimed it, and marks it done.
  void Read(FrameFileWork& file);

  std::vector<Picture> m_vPictures;
  std::vector<FrameFileWork> m_vFrameFiles;
  std::unordered_map<str, size_t> m_mFrameFileIndex;
  std::atomic<size_t> m_uNextFrameFile{0};
  bool m_bColours = true;
  std::atomic<size_t> m_uNext{0};
  std::atomic<bool> m_bStop{false};
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  std::vector<std::thread> m_vThreads;
};

#endif // SDK_GFX_TPICTURELOADER_H
