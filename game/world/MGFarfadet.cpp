/*
 * Sets up one villager kind over MGCharacter: its constructor fills in tastes and kind numbers,
 * and Create leaves the building to CreateKind.
 */
#include "game/world/MGFarfadet.h"

MGFarfadet::MGFarfadet() {
  m_eLikedCompetence = Competence::EXPLORATION;
  m_eDislikedCompetence = Competence::NATURE;
  m_iKindIndex = 0;
  m_iPartnerKindIndex = 2;
}

ErrorCodeID MGFarfadet::Create(const HX2DObjectDesc* pDesc) {
  static const KindInfo kKind = {kTypeName, "backgrounds/hud/portrait_farfadet.png", false};
  return CreateKind(pDesc, kKind);
}

str MGFarfadet::GetTypeName() const { return kTypeName; }

// The front and back tests come first because a diagonal also carries a side bit: FACE with RIGHT
// gives (20, -20), while RIGHT alone gives (35, -35).
TVec2 MGFarfadet::GetTakenObjectOffset(Animation::AnimationID eAnim) const {
  if (eAnim & Animation::BACK) {
    if (eAnim & Animation::LEFT) return TVec2(-35.f, -60.f);
    if (eAnim & Animation::RIGHT) return TVec2(35.f, -60.f);
    return TVec2(0.f, -65.f);
  }
  if (eAnim & Animation::FACE) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -20.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -20.f);
    return TVec2(0.f, -20.f);
  }
  if (eAnim & Animation::LEFT) return TVec2(-35.f, -35.f);
  if (eAnim & Animation::RIGHT) return TVec2(35.f, -35.f);
  return TVec2();
}
