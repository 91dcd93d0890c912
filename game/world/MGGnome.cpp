/*
 * Sets what distinguishes a gnome from other villagers: tastes, kind indices, portrait and where a
 * carried object is drawn. The shared creation work is left to CreateKind.
 */
#include "game/world/MGGnome.h"

MGGnome::MGGnome() {
  m_eLikedCompetence = Competence::KNOWLEDGE;
  m_eDislikedCompetence = Competence::MUSIC;
  m_iKindIndex = 1;
  m_iPartnerKindIndex = 3;
}

ErrorCodeID MGGnome::Create(const HX2DObjectDesc* pDesc) {
  static const KindInfo kKind = {kTypeName, "backgrounds/hud/portrait_gnome.png", false};
  return CreateKind(pDesc, kKind);
}

str MGGnome::GetTypeName() const { return kTypeName; }

// The direction is a set of bits, so back and face are tested before the plain sides: BACK with
// LEFT gives (-30, -45), LEFT alone (-25, -25). Without any direction bit the offset is TVec2's
// default.
TVec2 MGGnome::GetTakenObjectOffset(Animation::AnimationID eAnim) const {
  if (eAnim & Animation::BACK) {
    if (eAnim & Animation::LEFT) return TVec2(-30.f, -45.f);
    if (eAnim & Animation::RIGHT) return TVec2(30.f, -45.f);
    return TVec2(0.f, -50.f);
  }
  if (eAnim & Animation::FACE) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -20.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -20.f);
    return TVec2(0.f, -15.f);
  }
  if (eAnim & Animation::LEFT) return TVec2(-25.f, -25.f);
  if (eAnim & Animation::RIGHT) return TVec2(25.f, -25.f);
  return TVec2();
}
