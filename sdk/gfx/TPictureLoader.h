#ifndef SDK_GFX_TPICTURELOADER_H
#define SDK_GFX_TPICTURELOADER_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/core/Types.h"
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
class TPictureLoader {
 public:
  // vFiles: data paths with their extension (what TTexture::ResolvePath gives). The pictures are decoded for the
  // current device (TTexture::KeepsOpaquePixels).
  TPictureLoader(std::vector<str> vFiles, int iThreads);
  ~TPictureLoader();
  TPictureLoader(const TPictureLoader&) = delete;
  TPictureLoader& operator=(const TPictureLoader&) = delete;

  size_t GetCount() const { return m_vPictures.size(); }
  const str& GetFile(size_t i) const { return m_vPictures[i].m_sFile; }
  // The texture of the i-th file, waiting for its decoding if it is not done: the very texture TTexture::Get gives
  // for that file from then on (the one already shared, when there is one), its copy on the current device made.
  // Null, with a log line, when the file cannot be read or decoded. Each picture is taken once.
  std::shared_ptr<TTexture> Take(size_t i);
  // Take, the device copy left to the caller (made a part at a time with TTexture::CopyPartToDevice, or whole by
  // the first draw); an opaque picture goes to the device as it does from Get.
  std::shared_ptr<TTexture> TakeBeforeCopy(size_t i);
  // The texture of a file (a data path with its extension) that a living loader has and that was not taken yet,
  // by TakeBeforeCopy; bFound false, and null, when none has it.
  static std::shared_ptr<TTexture> TakeFile(const str& sFile, bool& bFound);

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
  };

  void Work();
  // Reads and decodes the picture, on whichever thread claimed it, and marks it done.
  void Decode(Picture& picture);

  std::vector<Picture> m_vPictures;
  bool m_bOpaquePixels = true;
  std::atomic<size_t> m_uNext{0};
  std::atomic<bool> m_bStop{false};
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  std::vector<std::thread> m_vThreads;
};

#endif // SDK_GFX_TPICTURELOADER_H
