// A villager with others: the talk with an idle partner, the fear of a spirit, the social moment the player starts
// and the music played against a spirit.
#include "game/ai/brains/MGCharacterBrain.h"

#include <cmath>
#include <list>
#include <vector>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/path/HX2DZone.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/ai/brains/MGCharacterBrainCommon.h"
#include "game/ai/graph/MGGraph.h"
#include "game/world/MGCharacter.h"

using namespace character_brain;

namespace {

// Left squared because callers only compare distances: an offset of (3, 4) gives 25, not 5, and no
// square root is needed.
float SquaredDistance(const TVec2& a, const TVec2& b) {
  const TVec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

// The direction of v, or no direction at all when v is too short to have one (two villagers on one spot):
// the point built from it then stays on its reference.
TVec2 SafeNormalize(const TVec2& v) {
  const float fLength = std::sqrt(v.x * v.x + v.y * v.y);
  // Written as a negated test so that a NaN length is refused too; isfinite catches an infinite
  // one. A vector of (3, 4) has length 5 and gives (0.6, 0.8).
  if (!(fLength > 1e-4f) || !std::isfinite(fLength)) return TVec2(0.f, 0.f);
  return TVec2(v.x / fLength, v.y / fLength);
}

// Without a graph the point comes back unchanged, so callers always get a usable position.
TVec2 ClosestWalkable(const TVec2& v) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  return pGraph ? pGraph->GetClosestPositionInThePath(v) : v;
}

// The villager's social animation and its label, by the villager's pet kind.
struct SocialKind {
  Animation::AnimationID eAnim;
  const char* sLabel;
};
// The order is part of the contract: Socialize reads row eKind - 1, so kind 1 is the nature row
// and kind 5 the master row. A new row also needs the range check there widened.
const SocialKind kSocialKinds[] = {
    {Animation::NATURE_SOCIAL, "nature_social"},
    {Animation::MUSIC_SOCIAL, "music_social"},
    {Animation::KNOWLEDGE_SOCIAL, "knowledge_social"},
    {Animation::EXPLORATION_SOCIAL, "exploration_social"},
    {Animation::MASTER_SOCIAL, "master_social"},
};

} // namespace

// Looks through the registered characters for one who is waiting and has no partner, and picks the
// one whose meeting point is nearest to this villager. When nobody qualifies it returns 0 and
// changes nothing.
ErrorCodeID MGCharacterBrain::FindDiscussionPartner() {
  const MGAnimatedObject* pOwner = m_pOwner;
  if (!pOwner) return 0;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return 0;
  const TVec2 vOwner = pOwner->GetPosition();
  MGCharacterBrain* pBest = nullptr;
  TVec2 vBestMeeting;
  float fBest = 0.f;
  for (const auto& entry : itClass->second) {
    MGCharacter* pOther = HX2DCast<MGCharacter>(entry.second);
    if (!pOther || pOther == pOwner) continue;
    MGCharacterBrain* pBrain = pOther->GetBrain();
    // A paused wait timer rules a villager out, and so does an existing partner, which keeps a
    // third villager from joining a pair.
    if (!pBrain || pBrain == this || pBrain->m_pWaitTimer->IsPaused() || pBrain->m_pPartnerBrain) continue;
    const TVec2 vOther = pOther->GetPosition();
    // The meeting point lies m_fDiscussDistance from the other villager, on the side facing this
    // one. With the other at (0, 0), this one at (100, 0) and a distance of 40, it is (40, 0)
    // before being moved to the nearest walkable point.
    const TVec2 vMeeting = ClosestWalkable(vOther + SafeNormalize(vOwner - vOther) * m_fDiscussDistance);
    const float fDistance = SquaredDistance(vMeeting, vOwner);
    // The first candidate is taken whatever its distance; after that only a strictly nearer one
    // replaces it, so a tie keeps the earlier entry.
    if (!pBest || fDistance < fBest) {
      pBest = pBrain;
      vBestMeeting = vMeeting;
      fBest = fDistance;
    }
  }
  if (!pBest) return 0;
  // Both brains are linked before the talk starts, so ReleasePartner can undo the pair from either
  // side.
  m_pPartnerBrain = pBest;
  pBest->m_pPartnerBrain = this;
  HX2D_CALL(StartDiscussion( vBestMeeting ));
  return 0;
}

// The meeting point goes into the talk action itself; no separate walk is queued here.
ErrorCodeID MGCharacterBrain::StartDiscussion(const TVec2& vMeetingPoint) {
  MGDiscuss* pDiscuss = CreateDiscuss("discussing", m_fDiscussLength, m_fLaughPercentage, vMeetingPoint);
  HX2D_CHECK(pDiscuss != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pDiscuss);
  HX2D_CALL(InitializeIntentions( true ));
  return 0;
}

ErrorCodeID MGCharacterBrain::ReleasePartner() {
  MGCharacterBrain* pPartner = m_pPartnerBrain;
  if (!pPartner) return 0;
  // Cleared before the partner's intentions are reset: if that reset leads back here, the call
  // finds no partner and returns at once.
  m_pPartnerBrain = nullptr;
  // A partner that no longer points back at this brain keeps its own link and intentions.
  if (pPartner->m_pPartnerBrain == this) {
    pPartner->m_pPartnerBrain = nullptr;
    HX2D_CALL(pPartner->ResetIntentions( false ));
  }
  return 0;
}

// Queues a frightened animation and then, if a free position exists, a flight to it. Both are in
// the list before InitializeIntentions is called.
ErrorCodeID MGCharacterBrain::SetScared() {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  DropCarriedObject(pCharacter);
  const TVec2 vPosition = pCharacter->GetPosition();
  // The nearest spirit; with none, the villager is frightened facing the player.
  Animation::AnimationID eFacing = Animation::FACE;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_SPIRIT_BRAIN);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    bool bFound = false;
    TVec2 vSpirit;
    float fBest = 0.f;
    for (const auto& entry : itClass->second) {
      const MGBrain* pBrain = dynamic_cast<const MGBrain*>(entry.second);
      // Spirits are registered by their brains, so the position comes from the owner, and a brain
      // without one is skipped.
      if (!pBrain || !pBrain->GetOwner()) continue;
      const TVec2 vThere = pBrain->GetOwner()->GetPosition();
      const float fDistance = SquaredDistance(vThere, vPosition);
      // fBest starts at 0, which no distance can beat, so bFound is what lets the first spirit in.
      if (!bFound || fDistance < fBest) {
        bFound = true;
        vSpirit = vThere;
        fBest = fDistance;
      }
    }
    // A frightened villager looks at the spirit.
    if (bFound) eFacing = Animation::FacingToOffset(vSpirit - vPosition, Animation::LEFT);
  }
  MGAnimDesc AnimDesc;
  MGAnim* pAnim = BuildAnim<MGAnim>(AnimDesc, Animation::SCARED | eFacing, "scared");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pAnim);
  // With nowhere free to run to, the villager is frightened where it stands.
  const std::vector<TVec2> vPositions = FreeFleePositions(vPosition);
  if (!vPositions.empty()) {
    MGFlee* pFlee = CreateFlee("", vPositions[DrawIndex(vPositions.size())]);
    HX2D_CHECK(pFlee != NULL, ERROR_REPORTED);
    QueueIntention(m_lIntentions.end(), pFlee);
  }
  HX2D_CALL(InitializeIntentions( false ));
  return 0;
}

// Replaces the queue with a walk to a spot beside the partner and a timed social animation facing
// them.
ErrorCodeID MGCharacterBrain::Socialize(int eKind, const str& sPartnerName, const TVec2& vPartnerPosition) {
  // Tested before the queue is reset, so a wrong kind leaves the villager's current intentions
  // alone.
  HX2D_CHECK(eKind >= 1 && eKind <= 5, ERROR_WRONG_VALUE);
  HX2D_CALL(ResetIntentions( true ));
  // Two draws choose one of four diagonals: 0.7 and 0.2 give (-1, 1), which normalizes to about
  // (-0.71, 0.71).
  const float dx = DrawFloat() > 0.5f ? -1.f : 1.f;
  const float dy = DrawFloat() > 0.5f ? -1.f : 1.f;
  const TVec2& T = vPartnerPosition;
  const TVec2 A = ClosestWalkable(T + SafeNormalize(TVec2(dx, dy)) * m_fDiscussDistance);
  // The waypoint of the zone that holds A; a point that no zone holds stands for itself.
  TVec2 C = A;
  HX2DZone* pZone = nullptr;
  const MGGraph* pGraph = MGGraph::GetInstance();
  if (pGraph && pGraph->IsPositionInThePath(A, &pZone) && pZone) C = MGGraph::ConvertToMapPosition(pZone->m_Waypoint);
  // The waypoint gives only the direction; the distance is measured again from the partner. With T
  // at (0, 0), C at (30, 40) and a distance of 10, the point is (6, 8) before it is moved to
  // walkable ground.
  const TVec2 M = ClosestWalkable(T + SafeNormalize(C - T) * m_fDiscussDistance);

  MGMove* pMove = CreateMove(true, "", M);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  pMove->SetKeepWhenDone(true);
  const SocialKind& kind = kSocialKinds[eKind - 1];
  // Taken from M, where the villager will stand after the walk, not from where it is now.
  const Animation::AnimationID eFacing = Animation::FacingToward(M, T);
  MGSocialAnimDesc AnimDesc;
  AnimDesc.m_sPartnerName = sPartnerName;
  AnimDesc.m_bUseTimer = true;
  AnimDesc.m_AnimTimer = new HX2DTimerDesc();
  HX2DTimer::NameDesc(AnimDesc.m_AnimTimer);
  AnimDesc.m_AnimTimer->m_fLength = m_fSocializeTime;
  AnimDesc.m_AnimTimer->m_fTimeLeft = m_fSocializeTime;
  MGSocialAnim* pAnim = BuildAnim<MGSocialAnim>(AnimDesc, kind.eAnim | eFacing, kind.sLabel);
  if (!pAnim) {
    // The walk is not in the queue yet, so nothing else would release it if the animation could
    // not be built.
    std::list<MGAction*> lRefused(1, pMove);
    ReleaseIntentions(lRefused);
    HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  }
  HX2D_CALL(SetIntentions( {pMove, pAnim} ));
  return 0;
}

// Clears the queue and plays a single music animation turned towards the spirit, with the
// experience amount read from a Lua global on each call.
ErrorCodeID MGCharacterBrain::AttackSpirit(const TVec2& vSpiritPosition) {
  HX2D_CALL(ResetIntentions( true ));
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  const TVec2 vPosition = m_pOwner->GetPosition();
  const Animation::AnimationID eFacing = Animation::FacingToward(vPosition, vSpiritPosition);
  MGAnimDesc AnimDesc;
  AnimDesc.m_eXpImproved = Competence::MUSIC;
  AnimDesc.m_eCompetenceUsed = Competence::MUSIC;
  AnimDesc.m_fXPGained = LuaNumberToFloat(GlobalNumber("musician_xp_on_spirit"));
  AnimDesc.m_sCallbackInProgress = "PlayMusicSound";
  AnimDesc.m_sCallbackRetrieveInProgressStatus = "F_play_music_begin";
  AnimDesc.m_sCallbackDone = "F_play_music_stop";
  // The same function serves for done and cancel, so the music is stopped whether the animation
  // finishes or is interrupted.
  AnimDesc.m_sCallbackCancel = "F_play_music_stop";
  MGAnim* pAnim = BuildAnim<MGAnim>(AnimDesc, Animation::MUSIC | eFacing, "attack_spirit");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  HX2D_CALL(SetIntentions( {pAnim} ));
  TriggerTutorial("TUTO_spirit_drop");
  // Set last, after the reset and the new queue, so a failure on the way does not mark the
  // villager as attacking.
  m_bAttackingSpirit = true;
  return 0;
}
