/*
 * Sets up one kind of villager: its tastes, its indices, its portrait and the offset of a taken
 * object for each facing.
 */
#include "game/world/MGPixies.h"

MGPixies::MGPixies() {
  m_eLikedCompetence = Competence::MUSIC;
  m_eDislikedCompetence = Competence::KNOWLEDGE;
  m_iKindIndex = 2;
  m_iPartnerKindIndex = 0;
}

ErrorCodeID MGPixies::Create(const HX2DObjectDesc* pDesc) {
  static const KindInfo kKind = {kTypeName, "backgrounds/hud/portrait_pixies.png", false};
  return CreateKind(pDesc, kKind);
}

str MGPixies::GetTypeName() const { return kTypeName; }

TVec2 MGPixies::GetTakenObjectOffset(Animation::AnimationID eAnim) const {
  // BACK and FACE are tested before the plain sides, since a diagonal carries two bits: BACK with
  // LEFT gives (-20, -60), whereas testing LEFT first would give (-25, -40).
  if (eAnim & Animation::BACK) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -60.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -60.f);
    return TVec2(0.f, -70.f);
  }
  if (eAnim & Animation::FACE) {
    if (eAnim & Animation::LEFT) return TVec2(-20.f, -20.f);
    if (eAnim & Animation::RIGHT) return TVec2(20.f, -20.f);
    return TVec2(0.f, -20.f);
  }
  if (eAnim & Animation::LEFT) return TVec2(-25.f, -40.f);
  if (eAnim & Animation::RIGHT) return TVec2(25.f, -40.f);
  return TVec2();
}
