/*
 * Totals the closing frame tags found in a list of animation files. The public counter zeroes the
 * total, lets a helper add each file's count to it, and gives up at the first file that fails.
 * Counts carry over between calls through a file-level map, which is read and filled only while
 * the cache flag is on.
 */
#include "engine/render/HX2DAnimationFrames.h"

#include <map>
#include <vector>

#include "engine/core/HX2DError.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/storage/TFile.h"

namespace {

bool s_bCacheOn = false;
std::map<str, unsigned int> s_mFrameCounts;

ErrorCodeID CountFileFrames(const str& sName, unsigned int& uiNbFrames) {
  // The completed path is the cache key, so "walk" and "walk.xml" share one entry.
  str xmlPath = lw::EndsWith(sName, ".xml") ? sName : sName + ".xml";
  if (s_bCacheOn) {
    auto itCount = s_mFrameCounts.find(xmlPath);
    if (itCount != s_mFrameCounts.end()) {
      uiNbFrames += itCount->second;
      return 0;
    }
  }
  str sReadHere;
  const str* pText = &sReadHere;
  // Read already by a loader of the level's files; one that could not read it leaves it to be read, and reported,
  // here.
  if (const TPictureLoader::FrameFile* pRead = TPictureLoader::FindFrameFile(xmlPath)) {
    pText = &pRead->m_sText;
  } else {
    HX2D_CHECK(TFile::Exists( xmlPath ), ERROR_FILE_MISSING);
    TFile file;
    HX2D_CHECK(file.Open( xmlPath, TFile::kRead ), ERROR_FILE_PROTECTED);
    long size = file.Size();
    // A size of zero or less gives an empty buffer, hence no frames; a short read keeps only the
    // bytes received.
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 0));
    long got = size > 0 ? file.Read(buffer.data(), size) : 0;
    file.Close();
    sReadHere.assign(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
  }
  const str& text = *pText;
  unsigned int uiFileFrames = 0;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != str::npos; start = end + 1, end = text.find('\n', start)) {
    if (text.substr(start, end - start).find("</frame>") != str::npos) ++uiFileFrames;
  }
  if (s_bCacheOn) s_mFrameCounts[xmlPath] = uiFileFrames;
  uiNbFrames += uiFileFrames;
  return 0;
}

} // namespace

ErrorCodeID HX2DCountAnimationFrames(const std::list<str>& lAnimNames, unsigned int& uiNbFrames) {
  uiNbFrames = 0;
  for (const str& sName : lAnimNames) {
    if (CountFileFrames(sName, uiNbFrames) != 0) {
      uiNbFrames = 0;
      return 1;
    }
  }
  // An empty list ends here too, since its total stays 0.
  HX2D_CHECK(uiNbFrames > 0, ERROR_NO_ANIMATION_FRAMES);
  return 0;
}

void HX2DSetAnimationFrameCache(bool bOn) {
  s_bCacheOn = bOn;
  if (!bOn) s_mFrameCounts.clear();
}
