/*
 * Moves a map item through a repeating cycle on one main timer, which measures the delay while the
 * item is hidden and the lifetime while it is shown. LoadFromLua fills a description, Create
 * copies it and starts the timer, then Update calls TryToAppear when a delay ends, StartFade when
 * a lifetime ends and Disappear when a fade ends. Two more timers cover the fade and the wait
 * after the dog lets go; whether each pointer is null is part of the state. A character's drop
 * sets m_bTaken, which suspends the cycle while it stays set.
 */
#include "game/core/MGGameScript.h"
#include "game/world/MGCollectionObject.h"

#include <algorithm>

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGImpossibleAction.h"
#include "game/ai/brains/MGLabradorBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

// HasSparkle compares a running effect's script name with this same string, so starting, finding
// and stopping the sparkle must all use it.
const char* const kSparkle = "fx/fx_boutique_5.lua";

// In the order they are read. The times are required: -1 marks them missing.
const HX2DField<MGCollectionObjectData> kCollectionObjectFields[] = {
    {"image", &MGCollectionObjectData::m_sTextureFileName, "", HX2DFieldFlags::LOAD_ONLY},
    {"frame_number", &MGCollectionObjectData::m_iFrame, -1, HX2DFieldFlags::LOAD_ONLY},
    {"delaymin", &MGCollectionObjectData::m_iDelaiMin, -1, HX2DFieldFlags::LOAD_ONLY},
    {"delaymax", &MGCollectionObjectData::m_iDelaiMax, -1, HX2DFieldFlags::LOAD_ONLY},
    {"timemin", &MGCollectionObjectData::m_iTempsMin, -1, HX2DFieldFlags::LOAD_ONLY},
    {"timemax", &MGCollectionObjectData::m_iTempsMax, -1, HX2DFieldFlags::LOAD_ONLY},
};

// Read in a second pass, after the required values and the spawn positions. Each of these has a
// usable default, so a missing key is not an error by itself.
const HX2DField<MGCollectionObjectData> kCollectionObjectFlagFields[] = {
    {"type", &MGCollectionObjectData::m_iType, 0, HX2DFieldFlags::LOAD_ONLY},
    {"position_aleatoire", &MGCollectionObjectData::m_bRandomPosition, true, HX2DFieldFlags::LOAD_ONLY},
    {"transporte", &MGCollectionObjectData::m_bTaken, false, HX2DFieldFlags::LOAD_ONLY},
    {"respawn", &MGCollectionObjectData::m_bRespawn, true, HX2DFieldFlags::LOAD_ONLY},
    {"interaction", &MGCollectionObjectData::m_sInteraction, "", HX2DFieldFlags::LOAD_ONLY},
    {"object_to_display_after_deposit", &MGCollectionObjectData::m_sObjectToDisplayAfterDeposit, "",
     HX2DFieldFlags::LOAD_ONLY},
    {"times_taken", &MGCollectionObjectData::m_iTimesTaken, 1, HX2DFieldFlags::LOAD_ONLY},
    {"labradorized", &MGCollectionObjectData::m_bLabradorized, false, HX2DFieldFlags::LOAD_ONLY},
};

// A tuning number of the level's scripts; a missing one, or one that is not a finite number, reads 0.
float GlobalNumber(const char* sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName, 0.0) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

// Without a generator the lower bound is returned, so delays and lifetimes take their minimum and
// a position draw takes the first entry.
int RandRange(int iMin, int iMax) { return g_pRandom ? g_pRandom->RandRange(iMin, iMax) : iMin; }

float Distance(const TVec2& a, const TVec2& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Every collectible of the running game, in id order.
std::vector<HX2DObject*> Collectibles() {
  std::vector<HX2DObject*> vObjects;
  HX2DObjectManager::GetObjectList(Class::MG_COLLECTION_OBJECT, vObjects);
  return vObjects;
}

} // namespace

MGCollectionObject::MGCollectionObject() {
  // The image must exist before Create, which sets the texture on it before calling the base
  // class.
  m_pImageInterface = new HX2DImage();
  // Both durations are read once per item, so a later change of the script globals does not reach
  // items already built.
  m_fFadeTime = HX2DTimer::RunnableSeconds(GlobalNumber("G_collection_object_fade_time"));
  m_fWaitBeforeFadeTime = HX2DTimer::RunnableSeconds(GlobalNumber("G_collection_object_wait_before_fade_time"));
}

MGCollectionObject::~MGCollectionObject() {
  delete m_pTimer;
  delete m_pFadeTimer;
  delete m_pWaitBeforeFadeTimer;
  delete m_pImageInterface;
  m_pImageInterface = nullptr;
}

// The cast holds because the constructor puts an HX2DImage in m_pImageInterface.
HX2DImage* MGCollectionObject::GetCollectionImage() const { return static_cast<HX2DImage*>(m_pImageInterface); }

ErrorCodeID MGCollectionObject::LoadFromLua(TLuaTable* pTable, MGCollectionObjectDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kCollectionObjectFields);
  HX2D_CHECK(pDesc->m_sTextureFileName != "", ERROR_MISSING_PARAMETER);
  // -1 doubles as the missing marker, so a table that writes -1 itself is rejected too.
  HX2D_CHECK(pDesc->m_iDelaiMin != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pDesc->m_iDelaiMax != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pDesc->m_iTempsMin != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pDesc->m_iTempsMax != -1, ERROR_MISSING_PARAMETER);
  pDesc->m_vSpawnPositions.clear();
  // The table handle is owned here and freed on every return. Without "spawn_positions" the list
  // stays empty, which the last check accepts when the random position is off.
  std::unique_ptr<TLuaTable> pSpawnPositions(pTable->GetTable("spawn_positions"));
  if (pSpawnPositions) HX2D_CALL(MGReadPointList( pSpawnPositions.get(), pDesc->m_vSpawnPositions ));
  HX2DLoadFields(pTable, *pDesc, kCollectionObjectFlagFields);
  // An item that appears at a random spawn position needs one to draw from.
  HX2D_CHECK(!pDesc->m_bRandomPosition || !pDesc->m_vSpawnPositions.empty(), ERROR_MISSING_PARAMETER);
  return 0;
}

HX2DTimer* MGCollectionObject::NewTimer(float fLength, float fTimeLeft, bool bPaused) {
  // Held by a unique_ptr until Create has succeeded, so a failure frees the timer. After release()
  // the caller owns it.
  std::unique_ptr<HX2DTimer> pTimer = std::make_unique<HX2DTimer>();
  HX2DTimerDesc TimerDesc;
  HX2DTimer::NameDesc(&TimerDesc);
  TimerDesc.m_fLength = HX2DTimer::RunnableSeconds(fLength);
  TimerDesc.m_fTimeLeft = HX2DTimer::RunnableSeconds(fTimeLeft);
  TimerDesc.m_bPaused = bPaused;
  HX2D_CALL_OR(pTimer->Create( &TimerDesc ), nullptr);
  return pTimer.release();
}

ErrorCodeID MGCollectionObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGCollectionObjectDesc, pCollectionDesc, pDesc);
  HX2D_CALL(GetCollectionImage()->SetTexture( pCollectionDesc->m_sTextureFileName, pCollectionDesc->m_iFrame ));
  HX2D_CALL(HX2DRenderableObject::Create( pDesc ));
  MGIGame* pGame = MGIGame::Get();
  HX2DRenderableObject::QuadTree* pQuadTree = pGame ? pGame->GetQuadTree() : nullptr;
  HX2D_CHECK(pQuadTree != NULL, ERROR_NULL_POINTER);
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL && pBackground->GetRootSprite() != NULL, ERROR_NULL_POINTER);
  GetCollectionImage()->GetSprite()->SetLayer(Layer::CHARACTERS);
  pQuadTree->Reinsert(this);
  pBackground->GetRootSprite()->AddChild(GetCollectionImage()->GetSprite());
  // Copies just the collectible part of the description; the base Create has already handled the
  // rest. It has to come before the next line, which reads the flags and the spawn positions from
  // the members.
  static_cast<MGCollectionObjectData&>(*this) = *pCollectionDesc;
  if (m_bRandomPosition && !m_bTaken) SetPosition(GetRandomSpawnPosition(), true);
  // Every item starts hidden, whatever its description says: it shows itself after its first wait.
  SetVisible(false);
  // An item that already has its main timer keeps it, along with the time left on it.
  if (m_pTimer) return 0;
  const float fDelay = static_cast<float>(RandRange(m_iDelaiMin, m_iDelaiMax));
  // A carried item gets a paused timer. Once it is no longer taken, Update sees the pause and
  // sends the item through Disappear.
  m_pTimer = NewTimer(fDelay, fDelay, m_bTaken);
  return m_pTimer ? 0 : 1;
}

ErrorCodeID MGCollectionObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DRenderableObject::Save( pFile ));
  str& sLines = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sLines, "timer_length", m_pTimer ? m_pTimer->GetLength() : 0.f);
  HX2DAppendSaveLine(sLines, "timer_time_left", m_pTimer ? m_pTimer->GetTimeLeft() : 0.f);
  HX2DAppendSaveLine(sLines, "taken", m_bTaken);
  HX2DAppendSaveLine(sLines, "times_taken", m_iTimesTaken);
  HX2DAppendSaveLine(sLines, "labradorized", m_bLabradorized);
  // The wait the dog's let-go started, only while it runs.
  if (m_pWaitBeforeFadeTimer) HX2DAppendSaveLine(sLines, "wait_time_left", m_pWaitBeforeFadeTimer->GetTimeLeft());
  HX2D_CALL(HX2DWriteSaveLine( pFile, sLines ));
  return 0;
}

bool MGCollectionObject::GetDropPosition(TVec2& vOut, HX2DRenderableObject*) {
  vOut = m_vPosition;
  return false;
}

ErrorCodeID MGCollectionObject::SetTimer(float fLength, float fTimeLeft) {
  // A full wait starts again on the item's own timer: an item appears and fades all game long.
  if (m_pTimer && fLength == fTimeLeft) {
    m_pTimer->Restart(HX2DTimer::RunnableSeconds(fLength), str());
    return 0;
  }
  // A partial wait, say 12 seconds left of 30, gets a new timer instead of a restart. Pointers
  // obtained earlier from GetTimer are then invalid. If NewTimer fails, m_pTimer is null and the
  // next Update reports it.
  delete m_pTimer;
  m_pTimer = NewTimer(fLength, fTimeLeft, false);
  return m_pTimer ? 0 : 1;
}

ErrorCodeID MGCollectionObject::SetWaitBeforeFadeTimer(float fTimeLeft) {
  delete m_pWaitBeforeFadeTimer;
  // With a whole wait of 10 seconds, a saved 25 is cut to 10 and a saved 4 stays 4.
  m_pWaitBeforeFadeTimer = NewTimer(m_fWaitBeforeFadeTime, std::min(fTimeLeft, m_fWaitBeforeFadeTime), false);
  return m_pWaitBeforeFadeTimer ? 0 : 1;
}

void MGCollectionObject::RestartWaitBeforeFadeTimer() {
  // Hidden or fading, there is nothing left to wait for. Already waiting, the item keeps its wait: the dog comes
  // back to the items it left every other walk, and a wait started again at each visit would never end (two
  // items on the map would then stay there for good, and no other could ever appear).
  if (!m_bVisible || m_pFadeTimer || m_pWaitBeforeFadeTimer) return;
  // Creating the timer does not make it count: Update advances it once the lifetime has ended. Let
  // go with 5 seconds of lifetime left and a wait of 10, the item starts fading about 15 seconds
  // later.
  m_pWaitBeforeFadeTimer = new HX2DTimer();
  m_pWaitBeforeFadeTimer->Restart(m_fWaitBeforeFadeTime, "");
}

bool MGCollectionObject::HasSparkle() const {
  const MGSoundBook::FXInstanceMap& mEffects = MGSoundBook::Get().GetFXInstances();
  // Effects are recorded by owner pointer; the const_cast serves the lookup alone. Finished
  // effects do not count, so Update can start a new sparkle when the old one has run out.
  auto itOwner = mEffects.find(const_cast<MGCollectionObject*>(this));
  if (itOwner == mEffects.end()) return false;
  for (const auto& pFx : itOwner->second) {
    if (pFx && !pFx->IsDone() && pFx->GetScriptName() == kSparkle) return true;
  }
  return false;
}

ErrorCodeID MGCollectionObject::PlaySparkle() {
  // The item must be registered under its name before it can sparkle. The lookup has to yield this
  // very object, since HasSparkle and KillSparkle search by the this pointer.
  HX2DObject* pOwner = HX2DObjectManager::GetObjectByName(m_sName);
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(MGSoundBook::Get().AddFXInstance( pOwner, Layer::AIR, kSparkle, 0, 0 ));
  return 0;
}

ErrorCodeID MGCollectionObject::KillSparkle() {
  if (!HasSparkle()) return 0;
  HX2D_CALL(MGSoundBook::Get().EraseFXInstance( this, kSparkle ));
  return 0;
}

ErrorCodeID MGCollectionObject::Disappear(int iMin, int iMax) {
  SetVisible(false);
  // A wait belongs to one appearance: the next one starts without it.
  delete m_pWaitBeforeFadeTimer;
  m_pWaitBeforeFadeTimer = nullptr;
  HX2D_CALL(KillSparkle());
  // Passing the same value as length and time left makes SetTimer restart the main timer, which
  // from here on measures hidden time.
  const float fTimerLength = static_cast<float>(RandRange(iMin, iMax));
  HX2D_CALL(SetTimer( fTimerLength, fTimerLength ));
  return 0;
}

ErrorCodeID MGCollectionObject::StartFade() {
  // A second start during a fade is an error; it would overwrite the pointer to the running timer
  // and leak it.
  HX2D_CHECK(m_pFadeTimer == NULL, ERROR_NOT_NULL_POINTER);
  m_pFadeTimer = new HX2DTimer();
  m_pFadeTimer->Restart(m_fFadeTime, "");
  return 0;
}

TVec2 MGCollectionObject::GetRandomSpawnPosition() {
  if (m_vSpawnPositions.empty()) return m_vPosition;
  const MGTuning* pTuning = MGTuning::Get();
  const float fMinimumDistance = pTuning ? pTuning->m_fCollectionObjectsDistance : 0.f;
  const std::vector<HX2DObject*> vCollectibles = Collectibles();
  const int iLast = static_cast<int>(m_vSpawnPositions.size()) - 1;
  TVec2 vPosition = m_vPosition;
  // Draws until a spot is far enough from every visible collectible. The cap of 100 keeps a
  // crowded map from looping forever, at the price of the spacing.
  for (int iTry = 0; iTry < 100; ++iTry) {
    vPosition = m_vSpawnPositions[static_cast<size_t>(RandRange(0, iLast))];
    bool bFree = true;
    for (HX2DObject* pObject : vCollectibles) {
      const MGCollectionObject* pOther = dynamic_cast<const MGCollectionObject*>(pObject);
      if (!pOther || !pOther->IsVisible()) continue;
      // With a minimum of 200, a draw at (100, 100) and a visible item at (220, 190) are 150
      // apart, so the draw is rejected. A distance of exactly the minimum is accepted.
      if (Distance(vPosition, pOther->GetPosition()) < fMinimumDistance) {
        bFree = false;
        break;
      }
    }
    if (bFree) break;
  }
  return vPosition;
}

// A fading item is not counted, so it frees its place under the maximum before it is gone.
// IsTypeVisible is stricter: there a fading item still blocks its type.
int MGCollectionObject::GetVisibleCount() {
  int iCount = 0;
  for (HX2DObject* pObject : Collectibles()) {
    const MGCollectionObject* pCollectible = dynamic_cast<const MGCollectionObject*>(pObject);
    if (pCollectible && pCollectible->IsCountedVisible()) ++iCount;
  }
  return iCount;
}

// The item itself is not skipped in the loop. The answer concerns other items because TryToAppear
// asks while this one is still hidden.
bool MGCollectionObject::IsTypeVisible() const {
  for (HX2DObject* pObject : Collectibles()) {
    const MGCollectionObject* pOther = dynamic_cast<const MGCollectionObject*>(pObject);
    if (pOther && pOther->m_iType == m_iType && pOther->IsVisible()) return true;
  }
  return false;
}

ErrorCodeID MGCollectionObject::TryToAppear() {
  // An item that may not come back stays away for good once delivered.
  if (!m_bRespawn && m_iTimesTaken > 1) return 0;
  const float fProbability =
      GlobalNumber(m_iTimesTaken > 1 ? "G_spawn_probability_taken" : "G_spawn_probability_not_taken");
  // A roll must be below the probability: 0.25 passes against 0.3, while 0.3 does not. Without a
  // generator the roll is 1, which fails for any probability up to 1.
  const float fRoll = g_pRandom ? g_pRandom->RandFloat() : 1.f;
  const MGTuning* pTuning = MGTuning::Get();
  const bool bEnabled = pTuning && pTuning->m_bCollectionEnabled;
  // Without tuning, collecting counts as switched off and the maximum is 0, so nothing appears.
  const int iMaximum = pTuning ? pTuning->m_iMaxCollectionObjects : 0;
  float fLength = 0.f;
  if (bEnabled && fRoll < fProbability && GetVisibleCount() < iMaximum && !IsTypeVisible()) {
    // The place is chosen while the item is still hidden, so its previous position does not count
    // as occupied and the player does not see it jump.
    if (m_bRandomPosition) SetPosition(GetRandomSpawnPosition(), true);
    SetVisible(true);
    HX2D_CALL(PlaySparkle());
    fLength = static_cast<float>(RandRange(m_iTempsMin, m_iTempsMax));
  } else {
    // A failed test is not retried at once: a whole new delay is drawn first.
    fLength = static_cast<float>(RandRange(m_iDelaiMin, m_iDelaiMax));
  }
  HX2D_CALL(SetTimer( fLength, fLength ));
  return 0;
}

ErrorCodeID MGCollectionObject::Update(float fDt) {
  HX2D_CALL(HX2DRenderableObject::Update( fDt ));
  HX2D_CHECK(m_pTimer != NULL, ERROR_NULL_POINTER);
  const MGTuning* pTuning = MGTuning::Get();
  // Switching collections off hides a shown item at once, without a fade. The main timer is left
  // alone, and the spawn test keeps refusing as long as the switch is off.
  if (m_bVisible && !(pTuning && pTuning->m_bCollectionEnabled)) {
    SetVisible(false);
    delete m_pWaitBeforeFadeTimer;
    m_pWaitBeforeFadeTimer = nullptr;
    HX2D_CALL(KillSparkle());
  }
  // Checked before the fade and the lifetime, so a carried item neither fades nor expires.
  // Resetting the timer on each update keeps it from running out meanwhile.
  if (m_bTaken) {
    m_pTimer->Reset();
    return 0;
  }
  if (m_pFadeTimer) {
    HX2D_CALL(m_pFadeTimer->Update( fDt ));
    const float fLength = m_pFadeTimer->GetLength();
    // Opacity follows the share of time left: 0.5 seconds of a 2 second fade gives 0.25. A fade of
    // zero length goes straight to 0 instead of dividing by zero.
    GetCollectionImage()->SetAlpha(fLength > 0.f ? m_pFadeTimer->GetTimeLeft() / fLength : 0.f);
    if (!m_pFadeTimer->HasEnded()) return 0;
    // Full opacity is restored for the next appearance; Disappear hides the item within this same
    // update.
    GetCollectionImage()->SetAlpha(1.f);
    delete m_pFadeTimer;
    m_pFadeTimer = nullptr;
    // A fade starts after the main timer has ended, so a main timer still running here means the
    // two are out of step.
    HX2D_CHECK(m_pTimer->HasEnded(), ERROR_UPDATE_FAILED);
    // After a fade the hidden wait is drawn from the lifetime's range, not the delay's.
    HX2D_CALL(Disappear( m_iTempsMin, m_iTempsMax ));
    return 0;
  }
  // Paused: it was carried and has been let go (or delivered).
  if (m_pTimer->IsPaused()) HX2D_CALL(Disappear( m_iDelaiMin, m_iDelaiMax ));
  HX2D_CALL(m_pTimer->Update( fDt ));
  if (m_pTimer->HasEnded()) {
    // The same expiry has two meanings: for a hidden item the delay is over, for a shown one the
    // lifetime is.
    if (!m_bVisible) return TryToAppear();
    // The dog is fetching it: it stays until the dog lets go, the first time only (see
    // RestartWaitBeforeFadeTimer).
    if (m_bLabradorized && !m_pWaitBeforeFadeTimer) return 0;
    if (m_pWaitBeforeFadeTimer) {
      HX2D_CALL(m_pWaitBeforeFadeTimer->Update( fDt ));
      if (!m_pWaitBeforeFadeTimer->HasEnded()) return 0;
      delete m_pWaitBeforeFadeTimer;
      m_pWaitBeforeFadeTimer = nullptr;
    }
    return StartFade();
  }
  // Reached while the main timer still runs, so a sparkle that is missing or finished is started
  // again during the lifetime but not after it.
  if (m_bVisible && !HasSparkle()) HX2D_CALL(PlaySparkle());
  return 0;
}

ErrorCodeID MGCollectionObject::OnDropInteraction(HX2DRenderableObject* pObject) {
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pObject);
  // A drop by something that is not a character, or on an item already taken, hidden or fading, is
  // ignored without an error or a refusal.
  if (m_bTaken || !m_bVisible || m_pFadeTimer || !pCharacter) return 0;
  const MGQuestElement::JobChoice choice = MGQuestElement::ChooseJobFor(pCharacter, this);
  if (!choice.m_pElement) {
    HX2D_CALL(MGSource::RefuseDrop( pCharacter, "" ));
    return 0;
  }
  // A full element is a refusal the player sees, not an error.
  if (!choice.m_bStarts) {
    HX2D_CALL(MGSource::RefuseDrop( pCharacter, "too_many_characters" ));
    return 0;
  }
  // The job starts before the item is marked as taken, so an error here leaves it on the map with
  // its cycle running.
  HX2D_CALL(MGQuestElement::StartJob( choice, pCharacter ));
  m_bTaken = true;
  if (m_bLabradorized) HX2D_CALL(ForgetTheDog());
  pCharacter->SetTakenObject(this);
  HX2D_CALL(MGSoundBook::Get().PlaySound( "sounds/action/take_object.ogg", false, SoundGroup::SFX,
                                          pCharacter->GetName() ));
  if (MGITutorial* pTutorial = MGITutorial::Get())
    HX2D_CALL(pTutorial->DisplayTutorialCallback( "TUTO_tome_collection_take", "" ));
  return 0;
}

ErrorCodeID MGCollectionObject::ForgetTheDog() {
  // Let go by the dog, the item fades again like any other.
  m_bLabradorized = false;
  // The item's flag is already cleared at this point, so the item is free even when there is no
  // dog or the dog is after something else.
  MGLabrador* pLabrador = MGLabrador::Find();
  MGLabradorBrain* pBrain = pLabrador ? pLabrador->GetBrain() : nullptr;
  // No dog, or one that runs for something else: nothing to call off.
  if (!pBrain || pBrain->GetCollectionObject() != this) return 0;
  HX2D_CALL(pBrain->ForgetCollectionObject());
  return 0;
}
