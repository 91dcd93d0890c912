#include "sdk/gfx/TAnimatedTexture.h"

#include <algorithm>
#include "sdk/assets/AssetCache.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"

namespace {

lw::AssetCache<TAnimatedTexture>& Cache() {
  static lw::AssetCache<TAnimatedTexture> s_Cache;
  return s_Cache;
}

float Attr(const TXmlNode& node, const char* name, float def) {
  return node.HasAttribute(name) ? lw::StrToFloat(node.GetAttribute(name)) : def;
}

} // namespace

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& path, const str&, const str&) {
  if (auto existing = Cache().Find(path)) return existing;
  str text;
  if (!TFile::ReadAll(path, text)) {
    lw::LogAssetProblem("Animation frame file not found: \"" + path + "\"");
    return nullptr;
  }
  auto texture = FromText(text, path);
  if (texture) Cache().Put(path, texture);
  return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::FromText(const str& text, const str& path) {
  TXmlNode doc;
  str error;
  if (!TXmlNode::ParseString(text, doc, &error)) {
    lw::LogAssetProblem("Animation frame file \"" + path + "\" is not valid XML: " + error);
    return nullptr;
  }
  TXmlNode root = doc.GetChild("animation");
  if (!root.IsValid()) {
    lw::LogAssetProblem("Animation frame file \"" + path + "\" has no <animation> element");
    return nullptr;
  }
  auto result = std::make_shared<TAnimatedTexture>();
  result->m_sName = path;
  result->m_sScript = root.GetAttribute("script", "anim/anim_loop.lua");
  std::shared_ptr<TTexture> sheet;
  str sheetName = root.GetAttribute("sheet");
  for (const TXmlNode& node : root.GetChildren()) {
    if (node.GetName() != "frame") continue;
    Frame frame;
    str image = node.GetAttribute("image");
    if (!image.empty()) {
      frame.m_pTexture = TTexture::Get(image);
    } else {
      if (!sheet && !sheetName.empty()) sheet = TTexture::Get(sheetName);
      frame.m_pTexture = sheet;
    }
    if (!frame.m_pTexture) {
      lw::LogAssetProblem("Animation frame file \"" + path + "\": frame " + std::to_string(result->m_vFrames.size()) +
                          " has no picture");
      return nullptr;
    }
    float tw = static_cast<float>(frame.m_pTexture->GetWidth()), th = static_cast<float>(frame.m_pTexture->GetHeight());
    frame.m_Source = lw::TRectF(Attr(node, "x", 0.f), Attr(node, "y", 0.f), Attr(node, "w", tw), Attr(node, "h", th));
    // A rectangle reaching outside its picture would read texels that do not exist.
    frame.m_Source.x = std::clamp(frame.m_Source.x, 0.f, tw);
    frame.m_Source.y = std::clamp(frame.m_Source.y, 0.f, th);
    frame.m_Source.w = std::clamp(frame.m_Source.w, 0.f, tw - frame.m_Source.x);
    frame.m_Source.h = std::clamp(frame.m_Source.h, 0.f, th - frame.m_Source.y);
    frame.m_vOrigin = TVec2(Attr(node, "ox", frame.m_Source.w * 0.5f), Attr(node, "oy", frame.m_Source.h * 0.5f));
    result->m_vFrames.push_back(frame);
  }
  if (result->m_vFrames.empty()) {
    lw::LogAssetProblem("Animation frame file \"" + path + "\" holds no frame");
    return nullptr;
  }
  return result;
}

const TAnimatedTexture::Frame& TAnimatedTexture::GetFrame(int i) const {
  int last = static_cast<int>(m_vFrames.size()) - 1;
  return m_vFrames[static_cast<size_t>(std::clamp(i, 0, std::max(last, 0)))];
}

int TAnimatedTexture::GetWidth(int iFrame) const { return static_cast<int>(GetFrame(iFrame).m_Source.w); }
int TAnimatedTexture::GetHeight(int iFrame) const { return static_cast<int>(GetFrame(iFrame).m_Source.h); }
