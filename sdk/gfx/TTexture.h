#ifndef SDK_GFX_TTEXTURE_H
#define SDK_GFX_TTEXTURE_H

#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/TImageData.h"

// A picture ready to draw. Pictures from files are shared: every Get of the same file gives the same texture for
// as long as someone holds it. The device copy is made the first time the texture is drawn on a device (of a
// picture the device keeps in parts, each part the first time it is drawn from), and the pixels stay in memory for
// alpha-precise hit tests (on a device that never reads pixels, their alpha alone). An opaque picture from a file is
// the exception: it needs no
// pixels for hit tests (every point of its rectangle hits), so it goes to the current device as it loads and
// keeps nothing but that copy (on a device that never reads pixels, not even that); its file gives the pixels
// back if another device or a caller wants them.
class TTexture {
 public:
  // A picture file of the data folder (or "user:"). The extension may be left out: ".png", ".jpg", ".bmp" and
  // ".rgba" (the animation sheets, lw::ClearRunImage) are tried in that order. Null, with a log line, when there is no such picture or it cannot be decoded.
  static std::shared_ptr<TTexture> Get(const str& path, int iFlags = 0);
  // The file a picture path stands for ("" when none), by the rule above.
  static str ResolvePath(const str& path);
  // The texture Get shares for a file (a data path with its extension) at this moment; null when nobody holds one.
  static std::shared_ptr<TTexture> FindShared(const str& file);
  // Every texture Get shares at this moment.
  static std::vector<std::shared_ptr<TTexture>> GetShared();
  // A picture file decoded elsewhere (TPictureLoader), decoded as KeepsColours says: the shared texture Get
  // gives for that file from then on, as if Get had decoded it; the texture already shared for it when there is one.
  // With bOpaqueCopied false, an opaque picture is not sent to the device at once: it keeps its pixels until its
  // copy is whole.
  static std::shared_ptr<TTexture> FromDecodedFile(const str& file, lw::TImageData image, bool bOpaqueCopied = true);
  // Whether a picture decoded from a file for the current device keeps its colours, or only what hit tests read (see
  // TImageData::Decode): only a device that reads pixels wants them.
  static bool KeepsColours();
  // A texture made by the program (rendered text, say); never shared through Get.
  static std::shared_ptr<TTexture> FromImage(lw::TImageData image, const str& sName);

  explicit TTexture(lw::TImageData image, const str& sName);
  virtual ~TTexture();
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  int GetWidth() const { return m_Image.m_iWidth; }
  int GetHeight() const { return m_Image.m_iHeight; }
  // The size the pixels take in memory (our devices keep pictures at their own size).
  TPoint GetInternalSize() const { return TPoint(m_Image.m_iWidth, m_Image.m_iHeight); }
  const str& GetName() const { return m_sName; }
  // The pixels; for a picture from a file that let them go or kept its alpha alone, its file is decoded again (and
  // the picture has no pixels if that fails).
  const lw::TImageData& GetImage() const;
  uint8_t GetAlphaAt(int x, int y) const { return m_Image.AlphaAt(x, y); }
  // Whether the pixels (or, on a device that never reads them, what hit tests read) are in memory at this moment.
  bool HasPixels() const { return m_Image.HasPixels(); }

  // The copy of this texture on that device, made on first use (finished, when it was begun a part at a time); 0
  // when the device refused it.
  lw::TexHandle GetHandle(lw::IRenderDevice* pDevice) const;
  // The same copy, made only as far as a quad of that source rectangle draws from it
  // (IRenderDevice::CopyTextureFor): a large picture's parts go to the device as they are first drawn.
  lw::TexHandle GetHandle(lw::IRenderDevice* pDevice, const lw::TRectF& source) const;
  // Makes a part of that copy (IRenderDevice::CopyTexturePart), for a loading that spreads a large picture's copy
  // over several frames; true once the copy is whole (or refused).
  bool CopyPartToDevice(lw::IRenderDevice* pDevice) const;
  // Makes a part of what a quad of that source rectangle draws from (GetHandle with that source makes it all), for
  // a loading that makes its first frame's copies beforehand a part at a time; true once that quad needs no more.
  bool CopyPartFor(lw::IRenderDevice* pDevice, const lw::TRectF& source) const;
  // Whether the copy on that device is whole.
  bool IsOnDevice(lw::IRenderDevice* pDevice) const {
    return pDevice && m_hHandle != 0 && m_uDeviceSerial == pDevice->GetSerial() && !m_bPartCopied;
  }
  // Replaces the pixels (text that changed, say); the device copy is made again on the next draw.
  void SetImage(lw::TImageData image);

 private:
  // Reads and decodes a picture file; false, with a log line, when it cannot. See TImageData::Decode for
  // bColours.
  static bool LoadImage(const str& file, lw::TImageData& image, bool bColours);
  void ReleaseHandle() const;
  // Before a part of the device copy is made: a copy on another device goes, and the pixels come back from the
  // file if they went; false when there is nothing to copy from.
  bool BeginCopy(lw::IRenderDevice* pDevice) const;
  // After it: whether the copy is whole now (or refused), hBegun the copy's handle before the part; a whole copy of an
  // opaque picture from a file lets the pixels go.
  void EndCopy(bool bWhole, lw::TexHandle hBegun) const;
  // Decodes the file again for a picture that let its pixels go; false when there is no file to do it with.
  bool RestorePixels() const;

  mutable lw::TImageData m_Image;
  str m_sName;
  // The pixels can be had again from the file named m_sName, so they need not all be kept.
  mutable bool m_bFromFile = false;
  mutable lw::TexHandle m_hHandle = 0;
  // The device copy was begun and is not whole yet.
  mutable bool m_bPartCopied = false;
  mutable uint64_t m_uDeviceSerial = 0;
  // The device that refused a copy of these pixels (out of memory, say): it is not asked again at every draw.
  mutable uint64_t m_uRefusedSerial = 0;
};

using TTextureRef = std::shared_ptr<TTexture>;

#endif // SDK_GFX_TTEXTURE_H
