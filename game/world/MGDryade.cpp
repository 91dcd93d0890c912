/*
 * Sets up one villager kind over MGCharacter: the constructor fixes its tastes and kind numbers,
 * and Create passes its folder name and portrait to CreateKind.
 */
#include "game/world/MGDryade.h"

MGDryade::MGDryade() {
  m_eLikedCompetence = Competence::NATURE;
  m_eDislikedCompetence = Competence::EXPLORATION;
  m_iKindIndex = 3;
  m_iPartnerKindIndex = 1;
}

ErrorCodeID MGDryade::Create(const HX2DObjectDesc* pDesc) {
  static const KindInfo kKind = {kTypeName, "backgrounds/hud/portrait_dryade.png", true};
  return CreateKind(pDesc, kKind);
}

str MGDryade::GetTypeName() const { return kTypeName; }

// BACK and FACE are tested before the bare sides, so BACK with LEFT gives (-20, -60), not the
// (-30, -45) of LEFT alone.
TVec2 MGDryade::GetTakenObjectOffset(Animation::AnimationID eAnim) const {
  if (eAnim & Animation::BACK) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -60.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -60.f);
    return TVec2(0.f, -70.f);
  }
  if (eAnim & Animation::FACE) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -35.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -35.f);
    return TVec2(0.f, -30.f);
  }
  if (eAnim & Animation::LEFT) return TVec2(-30.f, -45.f);
  if (eAnim & Animation::RIGHT) return TVec2(30.f, -45.f);
  return TVec2();
}
