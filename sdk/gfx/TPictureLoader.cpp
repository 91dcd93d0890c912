#include "sdk/gfx/TPictureLoader.h"

#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"

#include <algorithm>

namespace {

std::vector<TPictureLoader*>& LiveLoaders() {
  static std::vector<TPictureLoader*> s_vLoaders;
  return s_vLoaders;
}

} // namespace

TPictureLoader::TPictureLoader(std::vector<str> vFiles, int iThreads, std::vector<str> vFrameFiles)
    : m_vPictures(vFiles.size()), m_vFrameFiles(vFrameFiles.size()) {
  for (size_t i = 0; i < vFiles.size(); ++i) {
    Picture& picture = m_vPictures[i];
    picture.m_sFile = std::move(vFiles[i]);
    picture.m_pShared = TTexture::FindShared(picture.m_sFile);
    // No thread runs yet: the picture is done before any could claim it.
    if (picture.m_pShared) picture.m_bClaimed = picture.m_bDone = true;
  }
  for (size_t i = 0; i < vFrameFiles.size(); ++i) {
    m_mFrameFileIndex.emplace(vFrameFiles[i], i);
    m_vFrameFiles[i].m_sFile = std::move(vFrameFiles[i]);
  }
  m_bColours = TTexture::KeepsColours();
  LiveLoaders().push_back(this);
  const size_t uThreads =
      std::min(static_cast<size_t>(std::max(iThreads, 1)), std::max(m_vPictures.size(), m_vFrameFiles.size()));
  lw::TImageData::PrepareForThreads();
  for (size_t i = 0; i < uThreads; ++i) m_vThreads.emplace_back(&TPictureLoader::Work, this);
}

TPictureLoader::~TPictureLoader() {
  m_bStop = true;
  for (std::thread& thread : m_vThreads) thread.join();
  std::vector<TPictureLoader*>& vLoaders = LiveLoaders();
  vLoaders.erase(std::remove(vLoaders.begin(), vLoaders.end(), this), vLoaders.end());
}

void TPictureLoader::Work() {
  for (size_t i = m_uNext++; i < m_vPictures.size() && !m_bStop; i = m_uNext++) {
    Picture& picture = m_vPictures[i];
    if (!picture.m_bClaimed.exchange(true)) Decode(picture);
  }
  for (size_t i = m_uNextFrameFile++; i < m_vFrameFiles.size() && !m_bStop; i = m_uNextFrameFile++) {
    FrameFileWork& file = m_vFrameFiles[i];
    if (!file.m_bClaimed.exchange(true)) Read(file);
  }
  // Freed before the thread ends, or every loading would leave it behind.
  lw::TImageData::ReleaseThreadData();
}

void TPictureLoader::Decode(Picture& picture) {
  // Only the claiming thread touches the picture until it is marked done.
  str sBytes;
  if (!TFile::ReadAll(picture.m_sFile, sBytes)) {
    picture.m_sError = "Picture could not be read: \"" + picture.m_sFile + "\"";
  } else if (!lw::TImageData::Decode(std::move(sBytes), picture.m_Image, &picture.m_sError, m_bColours)) {
    picture.m_sError = "Picture could not be decoded: \"" + picture.m_sFile + "\" (" + picture.m_sError + ")";
  } else {
    picture.m_bDecoded = true;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  picture.m_bDone = true;
  m_Done.notify_all();
}

void TPictureLoader::Read(FrameFileWork& file) {
  // Only the claiming thread touches the file until it is marked done. What failed is not kept: the one who wants
  // the file reads it again and reports the failure as it would have.
  if (TFile::ReadAll(file.m_sFile, file.m_File.m_sText)) {
    file.m_bRead = true;
    str sProblem;
    file.m_File.m_bParsed = TAnimatedTexture::ReadText(file.m_File.m_sText, file.m_sFile, file.m_File.m_Read, sProblem);
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  file.m_bDone = true;
  m_Done.notify_all();
}

const TPictureLoader::FrameFile* TPictureLoader::FindFrameFile(const str& sFile) {
  for (TPictureLoader* pLoader : LiveLoaders()) {
    auto it = pLoader->m_mFrameFileIndex.find(sFile);
    if (it == pLoader->m_mFrameFileIndex.end()) continue;
    FrameFileWork& file = pLoader->m_vFrameFiles[it->second];
    if (!file.m_bClaimed.exchange(true)) pLoader->Read(file);
    // A file is a moment's reading: one a thread is still on is read again by the caller rather than waited for.
    std::lock_guard<std::mutex> lock(pLoader->m_Mutex);
    return file.m_bDone && file.m_bRead ? &file.m_File : nullptr;
  }
  return nullptr;
}

std::shared_ptr<TTexture> TPictureLoader::TakeFile(const str& sFile, bool& bFound) {
  for (TPictureLoader* pLoader : LiveLoaders()) {
    for (size_t i = 0; i < pLoader->m_vPictures.size(); ++i) {
      const Picture& picture = pLoader->m_vPictures[i];
      if (picture.m_bTaken || picture.m_sFile != sFile) continue;
      bFound = true;
      return pLoader->TakeDecoded(i, false);
    }
  }
  bFound = false;
  return nullptr;
}

bool TPictureLoader::IsReady(size_t i) {
  if (i >= m_vPictures.size()) return true;
  if (m_vPictures[i].m_bTaken) return true;
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_vPictures[i].m_bDone;
}

std::shared_ptr<TTexture> TPictureLoader::Take(size_t i) {
  std::shared_ptr<TTexture> pTexture = TakeBeforeCopy(i);
  TRenderer* pRenderer = TRenderer::GetInstance();
  if (pTexture && pRenderer) pTexture->GetHandle(pRenderer->GetDevice());
  return pTexture;
}

std::shared_ptr<TTexture> TPictureLoader::TakeBeforeCopy(size_t i) { return TakeDecoded(i, false); }

std::shared_ptr<TTexture> TPictureLoader::TakeDecoded(size_t i, bool bOpaqueCopied) {
  if (i >= m_vPictures.size()) return nullptr;
  Picture& picture = m_vPictures[i];
  // Taken by Get before its turn came: the texture it shares.
  if (picture.m_bTaken) return TTexture::Get(picture.m_sFile);
  picture.m_bTaken = true;
  if (picture.m_pShared) return std::move(picture.m_pShared);
  // Wanted before any thread came to it: decoded here rather than waited for.
  if (!picture.m_bClaimed.exchange(true)) Decode(picture);
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&picture] { return picture.m_bDone; });
  }
  if (!picture.m_bDecoded) {
    if (!picture.m_sError.empty()) lw::LogAssetProblem(picture.m_sError);
    picture.m_sError.clear();
    return nullptr;
  }
  picture.m_bDecoded = false;
  return TTexture::FromDecodedFile(picture.m_sFile, std::move(picture.m_Image), bOpaqueCopied);
}
