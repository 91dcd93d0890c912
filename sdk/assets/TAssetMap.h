#ifndef SDK_ASSETS_TASSETMAP_H
#define SDK_ASSETS_TASSETMAP_H

#include <map>
#include <memory>

#include "sdk/core/Types.h"

class TTexture;
class TAnimatedTexture;
class TSound;

// Holds assets by name so they stay loaded while the map lives (or until Release). The kind follows the name:
// a "?group=N" query (or ".ogg", ".wav") is a sound, ".xml" an animated texture, anything else a picture. Names not added before
// are loaded when first asked for.
class TAssetMap {
 public:
  TAssetMap() = default;
  ~TAssetMap() = default;
  TAssetMap(const TAssetMap&) = delete;
  TAssetMap& operator=(const TAssetMap&) = delete;

  // Loads the named asset now (a missing one is logged and tried again when asked for). The asset pointer and
  // the flag are accepted for the callers that pass them; the asset is always loaded by name.
  void AddAsset(const str& sName, const std::shared_ptr<void>& pAsset = nullptr, bool bFlag = false);
  std::shared_ptr<TTexture> GetTexture(const str& sName);
  // Null for a name that is not an animation (".xml"), so callers can fall back to GetTexture.
  std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const str& sName);
  std::shared_ptr<TSound> GetSound(const str& sName);
  // The sound of that path in that group (the asset "path?group=N"): found by its path alone, so that a sound
  // started again and again costs a lookup and no name made each time.
  std::shared_ptr<TSound> GetSound(const str& sPath, int iGroup);
  // Drops every asset the map holds.
  void Release();
  size_t GetSize() const;

  // An option kept for the callers that set it; our assets need no such switch.
  void SetOption(bool bOn) { m_bOption = bOn; }
  bool GetOption() const { return m_bOption; }

 private:
  std::map<str, std::shared_ptr<TTexture>> m_mTextures;
  std::map<str, std::shared_ptr<TAnimatedTexture>> m_mAnimations;
  // By group, then path.
  std::map<int, std::map<str, std::shared_ptr<TSound>, std::less<>>> m_mSounds;
  bool m_bOption = false;
};

#endif // SDK_ASSETS_TASSETMAP_H
