#include "sdk/gfx/TTexture.h"

#include "sdk/gfx/AssetCache.h"
#include "sdk/gfx/AssetLog.h"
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
  static const char* const kExtensions[] = {".png", ".jpg", ".bmp"};
  for (const char* ext : kExtensions) {
    if (TFile::Exists(path + ext)) return path + ext;
  }
  return "";
}

std::shared_ptr<TTexture> TTexture::Get(const str& path, int iFlags) {
  str file = ResolvePath(path);
  if (file.empty()) {
    lw::LogAssetProblem("Picture not found: \"" + path + "\"");
    return nullptr;
  }
  if (auto existing = Cache().Find(file)) return existing;
  str bytes;
  if (!TFile::ReadAll(file, bytes)) {
    lw::LogAssetProblem("Picture could not be read: \"" + file + "\"");
    return nullptr;
  }
  lw::TImageData image;
  str error;
  if (!lw::TImageData::Decode(bytes, image, &error)) {
    lw::LogAssetProblem("Picture could not be decoded: \"" + file + "\" (" + error + ")");
    return nullptr;
  }
  auto texture = std::make_shared<TTexture>(std::move(image), file);
  Cache().Put(file, texture);
  return texture;
}

std::shared_ptr<TTexture> TTexture::FromImage(lw::TImageData image, const str& sName) {
  return std::make_shared<TTexture>(std::move(image), sName);
}

TTexture::TTexture(lw::TImageData image, const str& sName) : m_Image(std::move(image)), m_sName(sName) {}

TTexture::~TTexture() { ReleaseHandle(); }

void TTexture::ReleaseHandle() const {
  if (m_hHandle == 0) return;
  // Only the device that made the copy may free it, and only while it still exists.
  if (lw::IRenderDevice* pDevice = lw::IRenderDevice::FindLive(m_uDeviceSerial)) pDevice->DestroyTexture(m_hHandle);
  m_hHandle = 0;
}

lw::TexHandle TTexture::GetHandle(lw::IRenderDevice* pDevice) const {
  if (!pDevice || m_Image.IsEmpty()) return 0;
  if (m_hHandle != 0 && m_uDeviceSerial == pDevice->GetSerial()) return m_hHandle;
  ReleaseHandle();
  m_hHandle = pDevice->CreateTexture(m_Image, m_sName);
  m_uDeviceSerial = pDevice->GetSerial();
  return m_hHandle;
}

void TTexture::SetImage(lw::TImageData image) {
  ReleaseHandle();
  m_Image = std::move(image);
}
