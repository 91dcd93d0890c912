// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the animated-objects work lands.
// SKELETON (characters slice): MGCharacter.cpp.
#include <algorithm>

#include "game/world/MGCharacter.h"
void MGCharacter::SetMoral(float fMoral) { m_fMoral = std::min(100.f, std::max(0.f, fMoral)); }
void MGCharacter::SetHunger(float fHunger) { m_fHunger = std::max(0.f, fHunger); }
ErrorCodeID MGCharacter::IncreaseCompetence(int, float) { return 0; }
float MGCharacter::GetWorkEfficiency(int, bool) { return 1.f; }
float MGCharacter::GetXpRatio() { return 1.f; }

// SKELETON (emoticons slice): MGEmoticone.cpp.
#include "game/world/MGEmoticone.h"
TAssetMap MGEmoticone::m_EmoticoneTextureMap;
MGEmoticone::MGEmoticone() = default;
MGEmoticone::~MGEmoticone() = default;
ErrorCodeID MGEmoticone::Create(const TVec2& vOffset) {
  m_vOffset = vOffset;
  return 0;
}
ErrorCodeID MGEmoticone::ChangeImage(const EmoticonInfo& info) {
  m_CurrentEmoticon = info;
  return 0;
}
void MGEmoticone::ShowAt(const TVec2&) {}
void MGEmoticone::SetMessage(bool, str sMessage) { m_sMessage = sMessage; }
void MGEmoticone::AttachToScene() {}
void MGEmoticone::DetachFromScene() {}
void MGEmoticone::Stop() { m_CurrentEmoticon = EmoticonInfo(); }
ErrorCodeID MGEmoticone::Update(const float&, TVec2) { return 0; }
