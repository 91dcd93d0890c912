#include "sdk/gfx/TTexture.h"

#include "sdk/assets/AssetCache.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/storage/TFile.h"

namespace {

lw::AssetCache<TTexture>& Cache() {
  static lw::AssetCache<TTexture> s_Cache;
  return s_Cache;
}

} // namespace

str TTexture::ResolvePath(const str& path) {
  if (path.empty()) return "";
  if (TFile::Exists(path)) return path;
  static const char* const kExtensions[] = {".png", ".jpg", ".bmp", ".rgba"};
  for (const char* ext : kExtensions) {
    if (TFile::Exists(path + ext)) return path + ext;
  }
  return "";
}

std::shared_ptr<TTexture> TTexture::FindShared(const str& file) { return Cache().Find(file); }

std::vector<std::shared_ptr<TTexture>> TTexture::GetShared() { return Cache().GetHeld(); }

std::shared_ptr<TTexture> TTexture::Get(const str& path, int iFlags) {
  // A picture held somewhere under the very name asked for needs no look at the disk: effects and animations ask
  // for theirs at every start.
  if (!path.empty()) {
    if (auto existing = Cache().Find(path)) return existing;
  }
  str file = ResolvePath(path);
  if (file.empty()) {
    lw::LogAssetProblem("Picture not found: \"" + path + "\"");
    return nullptr;
  }
  if (auto existing = Cache().Find(file)) return existing;
  bool bLoading = false;
  std::shared_ptr<TTexture> pLoaded = TPictureLoader::TakeFile(file, bLoading);
  if (bLoading) return pLoaded;
  lw::TImageData image;
  if (!LoadImage(file, image, KeepsColours())) return nullptr;
  return FromDecodedFile(file, std::move(image));
}

bool TTexture::KeepsColours() {
  lw::IRenderDevice* pDevice = TRenderer::GetInstance()->GetDevice();
  return !pDevice || pDevice->ReadsPixels();
}

std::shared_ptr<TTexture> TTexture::FromDecodedFile(const str& file, lw::TImageData image, bool bOpaqueCopied) {
  if (auto existing = Cache().Find(file)) return existing;
  lw::IRenderDevice* pDevice = TRenderer::GetInstance()->GetDevice();
  auto texture = std::make_shared<TTexture>(std::move(image), file);
  texture->m_bFromFile = true;
  Cache().Put(file, texture);
  if (bOpaqueCopied && texture->m_Image.m_bOpaque && pDevice) texture->GetHandle(pDevice);
  return texture;
}

bool TTexture::LoadImage(const str& file, lw::TImageData& image, bool bColours) {
  str bytes;
  if (!TFile::ReadAll(file, bytes)) {
    lw::LogAssetProblem("Picture could not be read: \"" + file + "\"");
    return false;
  }
  str error;
  if (!lw::TImageData::Decode(std::move(bytes), image, &error, bColours)) {
    lw::LogAssetProblem("Picture could not be decoded: \"" + file + "\" (" + error + ")");
    return false;
  }
  return true;
}

std::shared_ptr<TTexture> TTexture::FromImage(lw::TImageData image, const str& sName) {
  return std::make_shared<TTexture>(std::move(image), sName);
}

TTexture::TTexture(lw::TImageData image, const str& sName) : m_Image(std::move(image)), m_sName(sName) {}

TTexture::~TTexture() { ReleaseHandle(); }

void TTexture::ReleaseHandle() const {
  if (m_hHandle == 0) return;
  // Only the device that made the copy may free it, and only while it still exists; a run still waiting to be
  // drawn may name it (and its handle may go to the next texture made), so the runs go first.
  if (lw::IRenderDevice* pDevice = lw::IRenderDevice::FindLive(m_uDeviceSerial)) {
    TRenderer::FlushAll();
    pDevice->DestroyTexture(m_hHandle);
  }
  m_hHandle = 0;
  m_bPartCopied = false;
}

lw::TexHandle TTexture::GetHandle(lw::IRenderDevice* pDevice) const {
  if (!pDevice || m_Image.IsEmpty()) return 0;
  if (IsOnDevice(pDevice)) return m_hHandle;
  while (!CopyPartToDevice(pDevice)) {
  }
  return m_hHandle;
}

lw::TexHandle TTexture::GetHandle(lw::IRenderDevice* pDevice, const lw::TRectF& source) const {
  if (!pDevice || m_Image.IsEmpty()) return 0;
  if (IsOnDevice(pDevice)) return m_hHandle;
  if (!BeginCopy(pDevice)) return 0;
  const lw::TexHandle hBegun = m_hHandle;
  EndCopy(pDevice->CopyTextureFor(m_hHandle, m_Image, source, m_sName), hBegun);
  return m_hHandle;
}

bool TTexture::CopyPartToDevice(lw::IRenderDevice* pDevice) const {
  if (!pDevice || m_Image.IsEmpty() || IsOnDevice(pDevice)) return true;
  if (!BeginCopy(pDevice)) return true;
  const lw::TexHandle hBegun = m_hHandle;
  EndCopy(pDevice->CopyTexturePart(m_hHandle, m_Image, m_sName), hBegun);
  return !m_bPartCopied;
}

bool TTexture::CopyPartFor(lw::IRenderDevice* pDevice, const lw::TRectF& source) const {
  if (!pDevice || m_Image.IsEmpty() || IsOnDevice(pDevice)) return true;
  // A picture drawn from before it is whole has its parts made as they are drawn from: a quad's are few.
  if (!pDevice->DrawsOnlyWhole(m_Image)) {
    GetHandle(pDevice, source);
    return true;
  }
  return CopyPartToDevice(pDevice);
}

bool TTexture::BeginCopy(lw::IRenderDevice* pDevice) const {
  if (m_hHandle != 0 && m_uDeviceSerial == pDevice->GetSerial()) return true;
  if (m_uRefusedSerial == pDevice->GetSerial()) return false;
  ReleaseHandle();
  if (!m_Image.HasColours() && pDevice->ReadsPixels() && !RestorePixels()) return false;
  m_uDeviceSerial = pDevice->GetSerial();
  return true;
}

void TTexture::EndCopy(bool bWhole, lw::TexHandle hBegun) const {
  if (m_hHandle == 0) {
    // Refused, and what the device had made of the copy is freed. A run still waiting to be drawn may name that
    // handle, which the next texture made may take: the runs go now, while it draws nothing.
    if (hBegun != 0) TRenderer::FlushAll();
    m_bPartCopied = false;
    m_uRefusedSerial = m_uDeviceSerial;
    lw::LogAssetProblem("Picture could not be copied to the device: \"" + m_sName + "\"");
    return;
  }
  m_bPartCopied = !bWhole;
  if (bWhole && m_bFromFile && m_Image.m_bOpaque) m_Image.ReleasePixels();
}

bool TTexture::RestorePixels() const {
  if (!m_bFromFile) return false;
  // Tried once: a picture whose file went or changed keeps what it has, rather than logging at every draw.
  m_bFromFile = false;
  lw::TImageData image;
  if (!LoadImage(m_sName, image, true)) return false;
  // Sprites have laid themselves out on the size in use.
  if (image.m_iWidth != m_Image.m_iWidth || image.m_iHeight != m_Image.m_iHeight) {
    lw::LogAssetProblem("Picture changed size since it was loaded: \"" + m_sName + "\"");
    return false;
  }
  m_Image = std::move(image);
  m_bFromFile = true;
  return true;
}

const lw::TImageData& TTexture::GetImage() const {
  if (!m_Image.HasColours() && !m_Image.IsEmpty()) RestorePixels();
  return m_Image;
}

void TTexture::SetImage(lw::TImageData image) {
  ReleaseHandle();
  m_uRefusedSerial = 0;
  const bool bResized = image.m_iWidth != m_Image.m_iWidth || image.m_iHeight != m_Image.m_iHeight;
  m_Image = std::move(image);
  m_bFromFile = false;
  if (bResized) TSprite::OnPictureResized();
}
