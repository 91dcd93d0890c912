// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the animated-objects work lands.
#include "engine/render/HX2DAnimatedImage.h"
#include "game/world/MGAnimatedObject.h"

// SKELETON (animated-objects slice): MGAnimatedObject.cpp.
TAssetMap MGAnimatedObject::m_AnimAssetMap;
// Goes through the assignment so that the iterator is set up in one place.
AnimData::AnimData(const AnimData& other) { *this = other; }
AnimData& AnimData::operator=(const AnimData& other) {
  m_sAnimationNames = other.m_sAnimationNames;
  // Copying the other object's iterator would leave this one pointing into a list it does not own.
  // A copy therefore starts at its own first file, wherever the source had got to.
  m_itCurrentFile = m_sAnimationNames.begin();
  m_bInverted = other.m_bInverted;
  m_sScriptName = other.m_sScriptName;
  m_uiNbFrames = other.m_uiNbFrames;
  m_fDelay = other.m_fDelay;
  m_bAnimIsAlreadyLoadedAsDefaultAnim = other.m_bAnimIsAlreadyLoadedAsDefaultAnim;
  return *this;
}
void AnimData::ResetCurrentFile() { m_itCurrentFile = m_sAnimationNames.begin(); }
// With an empty list the iterator equals end(), and an empty string is returned instead of
// dereferencing it.
str AnimData::GetCurrentFile() const { return m_itCurrentFile == m_sAnimationNames.end() ? str() : *m_itCurrentFile; }
void AnimData::NextFile() {}
// UpdateTalk therefore restarts the talk animation at each last frame and does not reach NextFile.
bool AnimData::IsLastFile() const { return true; }
MGAnimatedObject::MGAnimatedObject() { m_pImageInterface = new HX2DAnimatedImage(); }
MGAnimatedObject::~MGAnimatedObject() = default;
ErrorCodeID MGAnimatedObject::Create(const HX2DObjectDesc* pDesc) { return HX2DRenderableObject::Create(pDesc); }
ErrorCodeID MGAnimatedObject::Update(float fDt) { return HX2DRenderableObject::Update(fDt); }
ErrorCodeID MGAnimatedObject::Save(HX2DFile* pFile) { return HX2DRenderableObject::Save(pFile); }
ErrorCodeID MGAnimatedObject::AddAnim(const str& sAnimName, Animation::AnimationID eAnim, float fSpecDelay,
                                      str sScriptName, bool bLoaded) {
  // The explicit list selects the other overload, so both forms store their entry the same way.
  return AddAnim(std::list<str>{sAnimName}, eAnim, fSpecDelay, sScriptName, bLoaded);
}
ErrorCodeID MGAnimatedObject::AddAnim(const std::list<str>& lAnimNames, Animation::AnimationID eAnim, float,
                                      str sScriptName, bool) {
  AnimData data;
  data.m_sAnimationNames = lAnimNames;
  data.m_sScriptName = sScriptName;
  // An animation already stored under this id is replaced. The assignment also points the stored
  // entry's iterator at its own list, which the local one never had set.
  m_mAnimMap[eAnim] = data;
  return 0;
}
// Only records the id, without looking it up in the map, so an id that was never added succeeds
// too.
ErrorCodeID MGAnimatedObject::SetAnim(Animation::AnimationID eNewAnimID, bool) {
  m_eCurrentAnim = eNewAnimID;
  return 0;
}
ErrorCodeID MGAnimatedObject::UpdateAnim() { return 0; }
ErrorCodeID MGAnimatedObject::LoadFromLua(TLuaTable*, MGAnimatedObjectDesc*) { return 0; }
unsigned int MGAnimatedObject::CountFrames(const std::list<str>&) { return 1; }
void MGAnimatedObject::RegisterSharedAssets(const AnimData&, Animation::AnimationID) {}
bool MGAnimatedObject::TestExtension(const std::list<str>&) { return true; }
HX2DAnimatedImage* MGAnimatedObject::GetAnimatedImage() const {
  // The cast is unchecked: it relies on the constructor having put an HX2DAnimatedImage in
  // m_pImageInterface.
  return static_cast<HX2DAnimatedImage*>(m_pImageInterface);
}

