/*
 * Turns an XML frame file into frames, each pairing a picture with a source rectangle and an
 * origin. Get looks in the cache, then at what a picture loader has already read, then on disk.
 * ReadText fills a plain Text without asking for a picture; Make then takes the pictures and
 * settles the defaults that depend on their sizes. Only a success of Get enters the cache, so a
 * path that failed is tried again at the next call.
 */
#include "sdk/gfx/TAnimatedTexture.h"

#include <algorithm>
#include "sdk/assets/AssetCache.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"

namespace {

lw::AssetCache<TAnimatedTexture>& Cache() {
  static lw::AssetCache<TAnimatedTexture> s_Cache;
  return s_Cache;
}

// Keeps a missing attribute apart from a given 0: w="0" makes an empty rectangle, no w at all the
// picture's full width.
TAnimatedTexture::Text::Number Attr(const TXmlNode& node, const char* name) {
  TAnimatedTexture::Text::Number number;
  number.m_bGiven = node.HasAttribute(name);
  if (number.m_bGiven) number.m_fValue = lw::StrToFloat(node.GetAttribute(name));
  return number;
}

float Or(const TAnimatedTexture::Text::Number& number, float def) { return number.m_bGiven ? number.m_fValue : def; }

} // namespace

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& path, const str&, const str&) {
  if (auto existing = Cache().Find(path)) return existing;
  std::shared_ptr<TAnimatedTexture> texture;
  // A file a living loader has read already, the pictures still to take here; any other one read now.
  if (const TPictureLoader::FrameFile* pRead = TPictureLoader::FindFrameFile(path)) {
    // Text not parsed yet goes through FromText, which also logs why it is refused.
    texture = pRead->m_bParsed ? Make(pRead->m_Read, path) : FromText(pRead->m_sText, path);
  } else {
    str text;
    if (!TFile::ReadAll(path, text)) {
      lw::LogAssetProblem("Animation frame file not found: \"" + path + "\"");
      return nullptr;
    }
    texture = FromText(text, path);
  }
  if (texture) Cache().Put(path, texture);
  return texture;
}

std::vector<std::shared_ptr<TAnimatedTexture>> TAnimatedTexture::GetShared() { return Cache().GetHeld(); }

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::FromText(const str& text, const str& path) {
  Text read;
  str sProblem;
  if (!ReadText(text, path, read, sProblem)) {
    lw::LogAssetProblem(sProblem);
    return nullptr;
  }
  return Make(read, path);
}

bool TAnimatedTexture::ReadText(const str& text, const str& path, Text& out, str& sProblem) {
  TXmlNode doc;
  str error;
  if (!TXmlNode::ParseString(text, doc, &error)) {
    sProblem = "Animation frame file \"" + path + "\" is not valid XML: " + error;
    return false;
  }
  TXmlNode root = doc.GetChild("animation");
  if (!root.IsValid()) {
    sProblem = "Animation frame file \"" + path + "\" has no <animation> element";
    return false;
  }
  out.m_sScript = root.GetAttribute("script", "anim/anim_loop.lua");
  out.m_sSheet = root.GetAttribute("sheet");
  // A Text used before must not keep its old frames. The failures above return before out is
  // touched.
  out.m_vFrames.clear();
  for (const TXmlNode& node : root.GetChildren()) {
    // Elements of other names are skipped and take no frame number.
    if (node.GetName() != "frame") continue;
    Text::FrameText frame;
    frame.m_sImage = node.GetAttribute("image");
    frame.m_X = Attr(node, "x");
    frame.m_Y = Attr(node, "y");
    frame.m_W = Attr(node, "w");
    frame.m_H = Attr(node, "h");
    frame.m_OX = Attr(node, "ox");
    frame.m_OY = Attr(node, "oy");
    out.m_vFrames.push_back(std::move(frame));
  }
  return true;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Make(const Text& text, const str& path) {
  auto result = std::make_shared<TAnimatedTexture>();
  result->m_sName = path;
  result->m_sScript = text.m_sScript;
  std::shared_ptr<TTexture> sheet;
  for (const Text::FrameText& read : text.m_vFrames) {
    Frame frame;
    if (!read.m_sImage.empty()) {
      frame.m_pTexture = TTexture::Get(read.m_sImage);
    } else {
      // Asked for at the first frame without an image of its own, so a file whose frames all name
      // pictures never loads its sheet.
      if (!sheet && !text.m_sSheet.empty()) sheet = TTexture::Get(text.m_sSheet);
      frame.m_pTexture = sheet;
    }
    // One frame without a picture drops the whole animation, as leaving it out would shift the
    // numbers of the frames after it.
    if (!frame.m_pTexture) {
      lw::LogAssetProblem("Animation frame file \"" + path + "\": frame " + std::to_string(result->m_vFrames.size()) +
                          " has no picture");
      return nullptr;
    }
    float tw = static_cast<float>(frame.m_pTexture->GetWidth()), th = static_cast<float>(frame.m_pTexture->GetHeight());
    frame.m_Source = lw::TRectF(Or(read.m_X, 0.f), Or(read.m_Y, 0.f), Or(read.m_W, tw), Or(read.m_H, th));
    // A rectangle reaching outside its picture would read texels that do not exist.
    frame.m_Source.x = std::clamp(frame.m_Source.x, 0.f, tw);
    frame.m_Source.y = std::clamp(frame.m_Source.y, 0.f, th);
    // Limited by what remains right of the clamped x: in a picture 256 wide, x 200 and w 128 give
    // 56. Clamping x first also keeps the upper bound from going below 0, which std::clamp does
    // not allow.
    frame.m_Source.w = std::clamp(frame.m_Source.w, 0.f, tw - frame.m_Source.x);
    frame.m_Source.h = std::clamp(frame.m_Source.h, 0.f, th - frame.m_Source.y);
    // The default centre comes from the clamped rectangle (56 wide gives 28); a given origin is
    // taken as it is, even outside the frame.
    frame.m_vOrigin = TVec2(Or(read.m_OX, frame.m_Source.w * 0.5f), Or(read.m_OY, frame.m_Source.h * 0.5f));
    result->m_vFrames.push_back(frame);
  }
  if (result->m_vFrames.empty()) {
    lw::LogAssetProblem("Animation frame file \"" + path + "\" holds no frame");
    return nullptr;
  }
  return result;
}

const TAnimatedTexture::Frame& TAnimatedTexture::GetFrame(int i) const {
  // With 4 frames, -1 gives frame 0 and 9 gives frame 3.
  int last = static_cast<int>(m_vFrames.size()) - 1;
  return m_vFrames[static_cast<size_t>(std::clamp(i, 0, std::max(last, 0)))];
}

int TAnimatedTexture::GetWidth(int iFrame) const { return static_cast<int>(GetFrame(iFrame).m_Source.w); }
int TAnimatedTexture::GetHeight(int iFrame) const { return static_cast<int>(GetFrame(iFrame).m_Source.h); }
