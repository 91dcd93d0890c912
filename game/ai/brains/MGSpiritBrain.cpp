// The spirit's mind: its zone and the villagers in it, the decision of what to do next and the wander through its
// zone. The moral drain, the scare and the away time are in MGSpiritDrain.cpp.
#include "game/ai/brains/MGSpiritBrain.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/path/HX2DLine.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGFight.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGZone.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

typedef MGSpiritSettings S;

// The keys of "spirit_settings" the brain reads (the spirit reads its flight's keys itself).
const HX2DField<MGSpiritSettings> kSettingsFields[] = {
    {"distance_straight_line_low", &S::m_iDistanceStraightLineLow, 0},
    {"distance_straight_line_high", &S::m_iDistanceStraightLineHigh, 0},
    {"nb_straight_line_before_turn_low", &S::m_iNbStraightLineBeforeTurnLow, 0},
    {"nb_straight_line_before_turn_high", &S::m_iNbStraightLineBeforeTurnHigh, 0},
    {"attack_min_distance", &S::m_fAttackMinDistance, 0.f},
    {"attack_max_distance", &S::m_fAttackMaxDistance, 0.f},
    {"moral_decrease_max_speed", &S::m_fMoralDecreaseMaxSpeed, 0.f},
    {"moral_decrease_courbure_factor", &S::m_fMoralDecreaseCourbureFactor, 0.f},
    {"moral_decrease_time_to_time_factor", &S::m_fMoralDecreaseTimeToTimeFactor, 1.f},
};

// The zone scan runs at most this often (ms).
const float kScanPeriod = 200.f;
const float kPi = 3.14159265358979f;

int RandRange(int lo, int hi) { return g_pRandom ? g_pRandom->RandRange(lo, hi) : lo; }

// The unit vector along v; a zero vector stays zero.
TVec2 Direction(TVec2 v) {
  v.Normalize();
  return v;
}

float MusicRadius(const MGCharacter* pCharacter) {
  return pCharacter->GetMusicianInfluencesRadius(pCharacter->GetCompetenceLevel(Competence::MUSIC));
}

TVec2 Snapped(const TVec2& v) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  return pGraph ? pGraph->GetClosestPositionInThePath(v) : v;
}

// Where a walk from vFrom toward vTarget can go: vTarget when a path reaches it, else as far as a straight line
// toward it gets before the first wall (vFrom when none does). A point that no path reaches would leave the spirit's
// walk without a path, the spirit frozen where it stands.
TVec2 Reachable(const TVec2& vFrom, const TVec2& vTarget) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  if (!pGraph) return vTarget;
  std::list<TVec2> lPath;
  const bool bReached = pGraph->IsAtteignable(vFrom, vTarget, lPath);
  pGraph->GiveBackWaypoints(lPath);
  return bReached ? vTarget : pGraph->GetLastReachablePosition(vFrom, vTarget);
}

// The weakest villager of the list, the first of equal ones; null for none.
template <class List>
MGCharacter* Weakest(const List& lCharacters) {
  MGCharacter* pWeakest = nullptr;
  for (MGCharacter* pCharacter : lCharacters)
    if (!pWeakest || pCharacter->GetMoral() < pWeakest->GetMoral()) pWeakest = pCharacter;
  return pWeakest;
}

bool MayThinkOrWait(const MGCharacter* pCharacter) {
  MGCharacterBrain* pBrain = pCharacter->GetBrain();
  return pBrain && (pBrain->CanThink() || pBrain->IsStandby());
}

} // namespace

bool MGSpiritBrain::ByID::operator()(const MGCharacter* a, const MGCharacter* b) const {
  return a->GetID() < b->GetID();
}

MGSpiritBrain::MGSpiritBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

MGSpiritBrain::~MGSpiritBrain() {
  delete m_pTipTimer;
  // No villager keeps fighting a brain that goes.
  MGCharacter::ForgetSpiritBrain(this);
}

bool MGSpiritBrain::ReadSettings(MGSpiritSettings& settings) {
  TScript* pScript = GameScript();
  std::unique_ptr<TLuaTable> pSettings(pScript ? pScript->GetGlobalTable("spirit_settings") : nullptr);
  if (!pSettings) return false;
  HX2DLoadFields(pSettings.get(), settings, kSettingsFields);
  const float fMin = settings.m_fAttackMinDistance;
  const float fMax = settings.m_fAttackMaxDistance;
  // The drain's curve divides by (max - k min) and (min - k min): with these it never divides by zero or turns
  // negative.
  settings.m_bDrainValid = fMin > 0.f && fMin < fMax && settings.m_fMoralDecreaseCourbureFactor < 1.f;
  if (!settings.m_bDrainValid) {
    HX2D_WARNING("spirit_settings needs 0 < attack_min_distance < attack_max_distance and "
                 "moral_decrease_courbure_factor < 1: the spirits drain no moral");
  }
  return true;
}

ErrorCodeID MGSpiritBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGSpiritBrainDesc, pBrainDesc, pDesc);
  // Without its settings the spirit could neither wander nor drain: no spirit at all.
  const bool bSettings = ReadSettings(m_Settings);
  HX2D_CHECK(bSettings, ERROR_MISSING_PARAMETER);
  HX2D_CALL(MGBrain::Create( pDesc ));
  // The spirit keeps no intention once it is done (UpdateIntentions releases every finished one): the actions of
  // its table say so as those it makes itself do, and its save writes them alike, so that a saved spirit runs back
  // into the same text.
  for (MGAction* pAction : m_lIntentions) pAction->SetKeepWhenDone(false);
  m_sZone = pBrainDesc->m_sZone;
  m_lCharactersInZone = pBrainDesc->m_lCharactersInZone;
  m_lPlayingMusicCharacters = pBrainDesc->m_lPlayingMusicCharacters;
  m_sAttackedCharacter = pBrainDesc->m_sAttackedCharacter;
  m_sAttackingMusician = pBrainDesc->m_sAttackingMusician;
  // The constructor's -1 means "not given"; a negative power would turn the drain into a gain.
  const float fPower = pBrainDesc->m_fPowerFactor;
  m_fPowerFactor = std::isfinite(fPower) && fPower >= 0.f ? fPower : 1.f;
  m_iDirection = RandRange(0, 7) * 45;
  m_iNbStraightLineBeforeTurn =
      RandRange(m_Settings.m_iNbStraightLineBeforeTurnLow, m_Settings.m_iNbStraightLineBeforeTurnHigh);
  // A spirit placed in play has its zone at once; the names wait for PostCreate.
  if (MGZone* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::FindObject(Class::MG_ZONE, m_sZone))) LinkZone(pZone);
  return 0;
}

void MGSpiritBrain::LinkZone(MGZone* pZone) {
  m_pZone = pZone;
  m_ZoneID = pZone->GetID();
  const int x1 = pZone->GetPosition1X();
  const int y1 = pZone->GetPosition1Y();
  const int x2 = pZone->GetPosition2X();
  const int y2 = pZone->GetPosition2Y();
  const int t = static_cast<int>(static_cast<float>(x2 - x1) * 0.1f);
  const int u = static_cast<int>(static_cast<float>(y2 - y1) * 0.1f);
  m_iLeft = x1 + t;
  m_iTop = y1 + u;
  m_iRight = x2 - t;
  m_iBottom = y2 - u;
  if (MGIZoneSpirit* pSpirit = dynamic_cast<MGIZoneSpirit*>(m_pOwner)) pZone->SetSpirit(pSpirit);
}

ErrorCodeID MGSpiritBrain::PostCreate() {
  auto* const find = &HX2DObjectManager::FindObject;
  MGZone* pZone = dynamic_cast<MGZone*>(find(Class::MG_ZONE, m_sZone));
  HX2D_CHECK(pZone != NULL, ERROR_INIT_FAILED);
  LinkZone(pZone);
  for (const str& sName : m_lCharactersInZone) {
    MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(find(Class::MG_CHARACTER, sName));
    HX2D_CHECK(pCharacter != NULL, ERROR_INIT_FAILED);
    HX2D_CHECK(m_CharacterSet.insert( pCharacter ).second, ERROR_INIT_FAILED);
  }
  m_lCharactersInZone.clear();
  for (const str& sName : m_lPlayingMusicCharacters) {
    MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(find(Class::MG_CHARACTER, sName));
    HX2D_CHECK(pCharacter != NULL, ERROR_INIT_FAILED);
    HX2D_CHECK(m_sPlayingMusicCharacters.insert( pCharacter ).second, ERROR_INIT_FAILED);
  }
  m_lPlayingMusicCharacters.clear();
  if (!m_sAttackedCharacter.empty()) {
    MGCharacter* pAttackedCharacter = dynamic_cast<MGCharacter*>(find(Class::MG_CHARACTER, m_sAttackedCharacter));
    HX2D_CHECK(pAttackedCharacter != NULL, ERROR_INIT_FAILED);
    m_pAttackedCharacter = pAttackedCharacter;
    m_sAttackedCharacter.clear();
  }
  if (!m_sAttackingMusician.empty()) {
    MGCharacter* pAttackingMusician = dynamic_cast<MGCharacter*>(find(Class::MG_CHARACTER, m_sAttackingMusician));
    HX2D_CHECK(pAttackingMusician != NULL, ERROR_INIT_FAILED);
    m_pAttackingMusician = pAttackingMusician;
    m_sAttackingMusician.clear();
  }
  return 0;
}

ErrorCodeID MGSpiritBrain::Update(float fDt) {
  MGCharacter* pAttackedBefore = m_pAttackedCharacter;
  if (ScanZone(fDt)) {
    HX2D_CALL(ResetIntentions( true ));
  } else {
    HX2D_CALL(MGBrain::Update( fDt ));
  }

  if (m_pTipTimer) {
    HX2D_REPORT(m_pTipTimer->Update(fDt));
    if (m_pTipTimer->GetTimeLeft() == 0.f) {
      if (MGITips* pTips = MGITips::Get()) pTips->StartSpiritTip();
    }
  }
  if (m_pAttackedCharacter && m_pAttackedCharacter != pAttackedBefore && !m_pTipTimer) {
    const MGTuning* pTuning = MGTuning::Get();
    const float fWait = pTuning ? pTuning->m_fSpiritWaitBeforeTip : 0.f;
    // The brain's own timer, never registered: it needs no name or id, so it is not built from a description.
    m_pTipTimer = new HX2DTimer();
    m_pTipTimer->Restart(std::isfinite(fWait) ? fWait : 0.f, "");
  }
  if (!m_pAttackedCharacter) {
    delete m_pTipTimer;
    m_pTipTimer = nullptr;
  }
  return 0;
}

bool MGSpiritBrain::ScanZone(float fDt) {
  m_fScanClock += fDt;
  if (m_fScanClock < kScanPeriod) return false;
  m_fScanClock = 0.f;
  if (!m_pZone) return false;

  const TRect zone(m_pZone->GetPosition1X(), m_pZone->GetPosition1Y(), m_pZone->GetPosition2X(),
                   m_pZone->GetPosition2Y());
  // Kept between scans so that a scan that finds nothing new allocates nothing.
  HX2DObjectManager::GetObjectList(Class::MG_CHARACTER, m_vScanObjects);
  m_vScanFound.clear();
  for (HX2DObject* pObject : m_vScanObjects) {
    MGCharacter* pCharacter = HX2DCast<MGCharacter>(pObject);
    if (!pCharacter || pCharacter->m_bDragging) continue;
    const TVec2& vPosition = pCharacter->GetPosition();
    if (!std::isfinite(vPosition.x) || !std::isfinite(vPosition.y)) continue;
    if (!zone.Contains(TPoint(static_cast<int>(vPosition.x), static_cast<int>(vPosition.y)))) continue;
    MGCharacterBrain* pBrain = pCharacter->GetBrain();
    if (!pBrain || pBrain->HasActionOfType(static_cast<int>(ActionType::FLEE))) continue;
    if (!MayThinkOrWait(pCharacter)) continue;
    m_vScanFound.push_back(pCharacter);
  }

  // Fighting a musician, the spirit holds its ground whatever comes and goes.
  if (HasActionOfType(static_cast<int>(ActionType::FIGHT)) && m_pAttackingMusician) return false;

  // The musicians count wherever they stand: compared without them, one outside the zone would look like a change
  // at every scan and reset the spirit's plans every time.
  for (MGCharacter* pMusician : m_sPlayingMusicCharacters)
    if (std::find(m_vScanFound.begin(), m_vScanFound.end(), pMusician) == m_vScanFound.end())
      m_vScanFound.push_back(pMusician);
  std::sort(m_vScanFound.begin(), m_vScanFound.end(), ByID());
  const bool bChanged = !std::equal(m_vScanFound.begin(), m_vScanFound.end(), m_CharacterSet.begin(),
                                    m_CharacterSet.end());
  if (bChanged) m_CharacterSet = CharacterSet(m_vScanFound.begin(), m_vScanFound.end());
  return bChanged;
}

ErrorCodeID MGSpiritBrain::UpdateIntentions(float fDt) {
  if (MGAction* pAction = GetCurrentIntention()) {
    // A Lua callback or the scare may have reset the queue: what it decided stands.
    bool bDone = false;
    if (RunIntention(pAction, fDt, bDone) != 0) return 1;
    if (!bDone) return 0;
    // The queue's own entry carries the action to its release (no entry made for it).
    std::list<MGAction*> lDone;
    auto itDone = std::find(m_lIntentions.begin(), m_lIntentions.end(), pAction);
    if (itDone != m_lIntentions.end()) lDone.splice(lDone.end(), m_lIntentions, itDone);
    else lDone.push_back(pAction);
    m_lIntentions.remove(pAction);
    HX2D_CALL(ReleaseIntentions( lDone ));
  }
  ReturnToWalkableArea();
  bool bFailed = false;
  MGAction* pNextAction = DecideNextIntention(bFailed);
  if (bFailed) return 1;
  if (!pNextAction) return 0;
  QueueIntention(m_lIntentions.end(), pNextAction);
  pNextAction->SetOwner(m_pOwner);
  // A walk that cannot start would hold the spirit where it stands for ever: it goes, and the next frame decides
  // anew.
  if (HX2D_REPORT(pNextAction->SetInProgress()) != 0) {
    // No fight is under way: the musician is not held by this spirit any more.
    if (dynamic_cast<MGFight*>(pNextAction)) LetMusicianGo();
    if (std::find(m_lIntentions.begin(), m_lIntentions.end(), pNextAction) != m_lIntentions.end()) {
      m_lIntentions.remove(pNextAction);
      std::list<MGAction*> lRefused(1, pNextAction);
      ReleaseIntentions(lRefused);
    }
    return 1;
  }
  return 0;
}

void MGSpiritBrain::ReturnToWalkableArea() {
  const MGGraph* pGraph = MGGraph::GetInstance();
  if (!pGraph || !m_pOwner) return;
  const TVec2 vPosition = m_pOwner->GetPosition();
  if (pGraph->IsPositionInThePath(vPosition)) return;
  // Placed off the walkable area (a script, a save), the spirit could plan no walk: it drifts back onto the
  // nearest walkable point, as every step of its flight is pulled onto the walkable area.
  const TVec2 vBack = pGraph->GetClosestPositionInThePath(vPosition);
  if (std::isfinite(vBack.x) && std::isfinite(vBack.y)) m_pOwner->SetPosition(vBack, true);
}

MGAction* MGSpiritBrain::DecideNextIntention(bool& bFailed) {
  const TVec2 vSpirit = m_pOwner ? m_pOwner->GetPosition() : TVec2();

  m_vMusiciansInRange.clear();
  if (FindMusiciansInRange(&m_vMusiciansInRange)) {
    MGCharacter* pMusician = Weakest(m_vMusiciansInRange);
    m_pAttackingMusician = pMusician;
    pMusician->SetAttackedSpiritBrain(this);
    const TVec2 vPoint = Reachable(vSpirit, Snapped(pMusician->GetPosition() + Direction(vSpirit - pMusician->GetPosition()) *
                                                                          (MusicRadius(pMusician) * 1.01f)));
    MGFight* pFight = CreateFight(pMusician, "", vPoint);
    bFailed = pFight == nullptr;
    if (!pFight) LetMusicianGo();
    return pFight;
  }

  if (m_bCanThink) {
    m_vOthers.clear();
    for (MGCharacter* pCharacter : m_CharacterSet)
      if (m_sPlayingMusicCharacters.count(pCharacter) == 0) m_vOthers.push_back(pCharacter);
    if (MGCharacter* pVictim = Weakest(m_vOthers)) {
      if (MGCharacter* pProtector = pVictim->GetProtectingCharacter()) {
        m_pAttackingMusician = pProtector;
        pProtector->SetAttackedSpiritBrain(this);
        const TVec2 vToProtector = pProtector->GetPosition() - vSpirit;
        const TVec2 vPoint = Reachable(
            vSpirit, Snapped(vSpirit + Direction(vToProtector) * (vToProtector.Length() - MusicRadius(pProtector))));
        MGFight* pFight = CreateFight(pProtector, "", vPoint);
        bFailed = pFight == nullptr;
        if (!pFight) LetMusicianGo();
        return pFight;
      }
      if (!MayThinkOrWait(pVictim)) return nullptr;
      if (m_pAttackedCharacter && m_pAttackedCharacter != pVictim) m_pAttackedCharacter->GetEmoticon().Stop();
      m_pAttackedCharacter = pVictim;
      const float fMin = m_Settings.m_fAttackMinDistance;
      MGAttack* pAttack = CreateAttack(pVictim, fMin * fMin);
      bFailed = pAttack == nullptr;
      return pAttack;
    }
  }
  return MakeWanderLine(bFailed);
}

MGAction* MGSpiritBrain::MakeWanderLine(bool& bFailed) {
  const TVec2 vPosition = m_pOwner ? m_pOwner->GetPosition() : TVec2();
  if (!std::isfinite(vPosition.x) || !std::isfinite(vPosition.y)) return nullptr;
  const int x = static_cast<int>(vPosition.x);
  const int y = static_cast<int>(vPosition.y);
  const MGGraph* pGraph = MGGraph::GetInstance();
  const bool bInside = m_iLeft <= x && x < m_iRight && m_iTop <= y && y < m_iBottom;
  TVec2 vTarget = vPosition;
  bool bLine = bInside;
  if (!bInside) {
    // Outside: back toward the centre along the nearest of the eight directions.
    const TVec2 vCentre(static_cast<float>(m_iLeft + m_iRight) * 0.5f, static_cast<float>(m_iTop + m_iBottom) * 0.5f);
    const TVec2 v = vCentre - vPosition;
    const float fAngle = std::floor((std::atan2(v.y, v.x) + kPi / 8.f) / (kPi / 4.f)) * (kPi / 4.f);
    const TVec2 vEnd =
        ShortenForMusicians(vPosition, vPosition + TVec2(std::cos(fAngle), std::sin(fAngle)) * v.Length());
    vTarget = Reachable(vPosition, Snapped(vEnd));
    // Walled off from the way back, it would head for the same wall every frame: it wanders where it is instead,
    // until a line takes it where the way back is open.
    bLine = (vTarget - vPosition).LengthSquared() < 1.f;
  }
  if (bLine) {
    if (++m_iNbStraightLineDone == m_iNbStraightLineBeforeTurn) {
      m_bTurnFlag = !m_bTurnFlag;
      m_iNbStraightLineDone = 0;
      m_iNbStraightLineBeforeTurn =
          RandRange(m_Settings.m_iNbStraightLineBeforeTurnLow, m_Settings.m_iNbStraightLineBeforeTurnHigh);
    }
    // A line that a wall or the rectangle's edge ends where it starts would be walked in no time, and the turns
    // that follow may well point at the same wall again: the spirit keeps turning the same way until a line gets
    // somewhere (walled in on every side, it waits where it is).
    for (int iTurn = 0; iTurn < 8; ++iTurn) {
      m_iDirection = ((m_iDirection + (m_bTurnFlag ? -45 : 45)) % 360 + 360) % 360;
      float fDistance = static_cast<float>(
          RandRange(m_Settings.m_iDistanceStraightLineLow, m_Settings.m_iDistanceStraightLineHigh));
      if (bInside) fDistance = ShortenToRectangle(vPosition, fDistance);
      const float a = static_cast<float>(m_iDirection) * kPi / 180.f;
      const TVec2 vEnd = ShortenForMusicians(vPosition, vPosition + TVec2(std::cos(a), std::sin(a)) * fDistance);
      vTarget = pGraph ? pGraph->GetLastReachablePosition(vPosition, vEnd) : vEnd;
      if ((vTarget - vPosition).LengthSquared() >= 1.f) break;
    }
  }
  MGMove* pMove = CreateMove(false, "", vTarget);
  bFailed = pMove == nullptr;
  return pMove;
}

float MGSpiritBrain::ShortenToRectangle(const TVec2& vPosition, float fDistance) const {
  const float x = static_cast<float>(static_cast<int>(vPosition.x));
  const float y = static_cast<float>(static_cast<int>(vPosition.y));
  const float H = static_cast<float>(m_Settings.m_iDistanceStraightLineHigh);
  const float s = std::sqrt(2.f) / 2.f;
  const float fRight = static_cast<float>(m_iRight) - x;
  const float fBottom = static_cast<float>(m_iBottom) - y;
  const float fLeft = x - static_cast<float>(m_iLeft);
  const float fTop = y - static_cast<float>(m_iTop);
  float d = fDistance;
  if (m_iDirection % 90 == 0) {
    const float r = m_iDirection == 0 ? fRight : m_iDirection == 90 ? fBottom : m_iDirection == 180 ? fLeft : fTop;
    if (r < d + H * s) d = std::max(0.f, r - H * s) * 0.99f;
    return d;
  }
  float a = 0.f;
  float b = 0.f;
  switch (m_iDirection) {
    case 45: a = fRight; b = fBottom; break;
    case 135: a = fBottom; b = fLeft; break;
    case 225: a = fLeft; b = fTop; break;
    default: a = fTop; b = fRight; break;  // 315
  }
  if (m_bTurnFlag) std::swap(a, b);
  if (a < d * s) d = (a / s) * 0.99f;
  if (b < d * s + H * (s + 1.f)) d = std::max(0.f, (b - H * (s + 1.f)) / s) * 0.99f;
  return d;
}

TVec2 MGSpiritBrain::ShortenForMusicians(const TVec2& vPosition, const TVec2& vEnd) const {
  float fParameter = 1.f;
  for (MGCharacter* pMusician : m_sPlayingMusicCharacters) {
    float fDiscriminant = 0.f;
    float t1 = 0.f;
    float t2 = 0.f;
    if (!LineCircleIntersection(MusicRadius(pMusician), vPosition, vEnd, pMusician->GetPosition(), fDiscriminant, t1,
                                t2)) {
      continue;
    }
    if (t1 > 0.f && t1 < 1.f && t1 < fParameter) fParameter = t1;
  }
  return vPosition + (vEnd - vPosition) * (fParameter * 0.99f);
}

ErrorCodeID MGSpiritBrain::ResetIntentions(bool bCancel) {
  MGAction* pCurrent = GetCurrentIntention();
  // Cancelled, the attack or fight hides the gauge it showed; a reset after a scare leaves the fear shown.
  if (pCurrent && bCancel) HX2D_CALL(pCurrent->Cancel());
  HX2D_CALL(MGBrain::ResetIntentions( bCancel ));
  m_pAttackedCharacter = nullptr;
  m_pAttackingMusician = nullptr;
  return 0;
}

void MGSpiritBrain::LetMusicianGo() {
  if (m_pAttackingMusician && m_pAttackingMusician->GetAttackedSpiritBrain() == this)
    m_pAttackingMusician->SetAttackedSpiritBrain(nullptr);
  m_pAttackingMusician = nullptr;
}

bool MGSpiritBrain::FindMusiciansInRange(std::vector<MGCharacter*>* pOut) const {
  if (!m_pOwner) return false;
  const TVec2& vSpirit = m_pOwner->GetPosition();
  bool bFound = false;
  for (MGCharacter* pMusician : m_sPlayingMusicCharacters) {
    const float fRadius = MusicRadius(pMusician);
    if ((pMusician->GetPosition() - vSpirit).LengthSquared() < fRadius * fRadius) {
      bFound = true;
      if (pOut) pOut->push_back(pMusician);
    }
  }
  return bFound;
}

ErrorCodeID MGSpiritBrain::PlayGoAwaySound() {
  if (!m_pOwner) return 0;
  HX2D_CALL(MGSoundBook::Get().PlaySound( "sounds/pnj/spirit/spirit_go_away.ogg", false, SoundGroup::SFX,
                                          m_pOwner->GetName() ));
  return 0;
}

void MGSpiritBrain::ForgetCharacter(MGCharacter* pCharacter) {
  m_CharacterSet.erase(pCharacter);
  m_sPlayingMusicCharacters.erase(pCharacter);
  if (m_pAttackedCharacter == pCharacter) m_pAttackedCharacter = nullptr;
  if (m_pAttackingMusician == pCharacter) m_pAttackingMusician = nullptr;
  // An attack or a fight on the villager is over with it: out of the queue at once, so that no save names a
  // villager that is no more, and released once no update of the brain is under way (this may run inside one).
  // The next update decides anew.
  auto forget = [pCharacter](MGAction* pAction) {
    bool bTargeted = false;
    if (MGAttack* pAttack = dynamic_cast<MGAttack*>(pAction)) {
      bTargeted = pAttack->GetTarget() == pCharacter;
      pAttack->ForgetTarget(pCharacter);
    }
    if (MGFight* pFight = dynamic_cast<MGFight*>(pAction)) {
      bTargeted = bTargeted || pFight->GetAttackedCharacter() == pCharacter;
      pFight->ForgetTarget(pCharacter);
    }
    return bTargeted;
  };
  std::list<MGAction*> lOver;
  for (auto it = m_lIntentions.begin(); it != m_lIntentions.end();) {
    if (forget(*it)) {
      lOver.push_back(*it);
      it = m_lIntentions.erase(it);
    } else {
      ++it;
    }
  }
  for (MGAction* pAction : m_lRetiredIntentions) forget(pAction);
  if (!lOver.empty()) {
    ++m_uQueueGeneration;
    m_lRetiredIntentions.splice(m_lRetiredIntentions.end(), lOver);
  }
}

ErrorCodeID MGSpiritBrain::Save(HX2DFile* pFile) {
  HX2D_CALL(MGBrain::Save( pFile ));
  str& sSave = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sSave, "zone", m_sZone);
  HX2DAppendSaveLine(sSave, "power_factor", m_fPowerFactor);
  sSave.append("characters_in_zone = {\n");
  for (MGCharacter* pCharacter : m_CharacterSet) {
    HX2DAppendSaveValue(sSave, pCharacter->GetName());
    sSave.append(",\n", 2);
  }
  sSave.append("},\nplaying_music_characters = {\n");
  for (MGCharacter* pCharacter : m_sPlayingMusicCharacters) {
    HX2DAppendSaveValue(sSave, pCharacter->GetName());
    sSave.append(",\n", 2);
  }
  sSave.append("},\n", 3);
  if (m_pAttackedCharacter) HX2DAppendSaveLine(sSave, "attacked_character", m_pAttackedCharacter->GetName());
  if (m_pAttackingMusician) HX2DAppendSaveLine(sSave, "attacking_musician", m_pAttackingMusician->GetName());
  return HX2DWriteSaveLine(pFile, sSave);
}
