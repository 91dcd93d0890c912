#ifndef SDK_GFX_TTEXTURE_H
#define SDK_GFX_TTEXTURE_H

#include <memory>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/TImageData.h"

// A picture ready to draw. Pictures from files are shared: every Get of the same file gives the same texture for
// as long as someone holds it. The pixels stay in memory for alpha-precise hit tests; the device copy is made
// the first time the texture is drawn on a device.
class TTexture {
 public:
  // A picture file of the data folder (or "user:"). The extension may be left out: ".png", ".jpg" and ".bmp" are
  // tried in that order. Null, with a log line, when there is no such picture or it cannot be decoded.
  static std::shared_ptr<TTexture> Get(const str& path, int iFlags = 0);
  // The file a picture path stands for ("" when none), by the rule above.
  static str ResolvePath(const str& path);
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
  const lw::TImageData& GetImage() const { return m_Image; }
  uint8_t GetAlphaAt(int x, int y) const { return m_Image.AlphaAt(x, y); }

  // The copy of this texture on that device, made on first use; 0 when the device refused it.
  lw::TexHandle GetHandle(lw::IRenderDevice* pDevice) const;
  // Replaces the pixels (text that changed, say); the device copy is made again on the next draw.
  void SetImage(lw::TImageData image);

 private:
  void ReleaseHandle() const;

  lw::TImageData m_Image;
  str m_sName;
  mutable lw::TexHandle m_hHandle = 0;
  mutable uint64_t m_uDeviceSerial = 0;
};

using TTextureRef = std::shared_ptr<TTexture>;

#endif // SDK_GFX_TTEXTURE_H
