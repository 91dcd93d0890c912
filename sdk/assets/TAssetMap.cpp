/*
 * Keeps shared pointers to loaded assets in one map per kind, so that a repeated request returns
 * the same object without going back to its loader. AddAsset sorts a name by its form and calls
 * the matching getter, whose result it can drop because the getter has already stored it. Both
 * sound getters end in the same maps by group.
 */
#include "sdk/assets/TAssetMap.h"

#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/sound/TSound.h"

namespace {

using lw::EndsWith;

bool IsAnimationName(const str& sName) { return EndsWith(sName, ".xml"); }

bool IsSoundName(const str& sName) {
  return sName.find('?') != str::npos || EndsWith(sName, ".ogg") || EndsWith(sName, ".wav");
}

// The held asset, loading it on first request; a failed load is not remembered, so it is tried again.
template <class T, class Load>
std::shared_ptr<T> Hold(std::map<str, std::shared_ptr<T>>& held, const str& sName, Load load) {
  auto it = held.find(sName);
  if (it != held.end() && it->second) return it->second;
  std::shared_ptr<T> asset = load(sName);
  if (asset) held[sName] = asset;
  return asset;
}

} // namespace

void TAssetMap::AddAsset(const str& sName, const std::shared_ptr<void>&, bool) {
  // Tested first, so a name holding a '?' counts as a sound even when it ends in ".xml".
  if (IsSoundName(sName))
    GetSound(sName);
  else if (IsAnimationName(sName))
    GetAnimatedTexture(sName);
  else
    GetTexture(sName);
}

std::shared_ptr<TTexture> TAssetMap::GetTexture(const str& sName) {
  return Hold(m_mTextures, sName, [](const str& n) { return TTexture::Get(n); });
}

std::shared_ptr<TAnimatedTexture> TAssetMap::GetAnimatedTexture(const str& sName) {
  if (!IsAnimationName(sName)) return nullptr;
  return Hold(m_mAnimations, sName, [](const str& n) { return TAnimatedTexture::Get(n); });
}

std::shared_ptr<TSound> TAssetMap::GetSound(const str& sName) {
  str sPath;
  int iGroup = 0;
  // A name that is no sound's is refused (and logged) by TSound itself.
  if (!TSound::SplitName(sName, sPath, iGroup)) return TSound::Get(sName);
  return GetSound(sPath, iGroup);
}

std::shared_ptr<TSound> TAssetMap::GetSound(const str& sPath, int iGroup) {
  // Asking for a new group leaves an empty map behind even if the load fails; GetSize adds up
  // entries, so it is not counted.
  auto& held = m_mSounds[iGroup];
  auto it = held.find(sPath);
  if (it != held.end() && it->second) return it->second;
  std::shared_ptr<TSound> sound = TSound::Get(sPath + "?group=" + std::to_string(iGroup));
  if (sound) held[sPath] = sound;
  return sound;
}

size_t TAssetMap::GetSize() const {
  size_t uSize = m_mTextures.size() + m_mAnimations.size();
  for (const auto& group : m_mSounds) uSize += group.second.size();
  return uSize;
}

// Drops this map's references only: an asset someone else still holds lives on.
void TAssetMap::Release() {
  m_mTextures.clear();
  m_mAnimations.clear();
  m_mSounds.clear();
}
