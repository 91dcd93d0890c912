/*
 * Places characters around a workable world object and connects it to the quests. LoadFromLua
 * turns a level table into a description, Create copies that into the object, and Update keeps the
 * picture in step with the stock percent that the concrete kind reports. Standing places live in
 * two lists with use counts: the choosing methods raise a count, and a release lowers it by
 * matching coordinates exactly, so a holder has to be released while it still stands on the point
 * it was given. Drops, clicks and hovering look up quest elements whose interaction is this
 * object's name.
 */
#include "game/core/MGGameScript.h"
#include "game/world/MGSource.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DImage.h"
#include "game/ai/actions/MGImpossibleAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

// Read from the level's description only: the level script builds the source again before a save applies its
// state.
const HX2DField<MGSourceData> kWorkPlaceFields[] = {
    {"HUD_name", &MGSourceData::m_sHUDName, "", HX2DFieldFlags::LOAD_ONLY},
    {"type", &MGSourceData::m_iType, 0, HX2DFieldFlags::LOAD_ONLY},
};

// LoadFromLua reads this table for both kinds of source, and the one above just for a work place.
// A table without "drop_as_action" reads true, so drop places double as work places unless the
// level says otherwise.
const HX2DField<MGSourceData> kSourceFields[] = {
    {"label", &MGSourceData::m_sLabel, "", HX2DFieldFlags::LOAD_ONLY},
    {"content", &MGSourceData::m_sContent, "", HX2DFieldFlags::LOAD_ONLY},
    {"use_drop_position", &MGSourceData::m_bUseDropPosition, false, HX2DFieldFlags::LOAD_ONLY},
    {"drop_as_action", &MGSourceData::m_bDropAsAction, true, HX2DFieldFlags::LOAD_ONLY},
};

// The two reference point rows name an axis of one shared vector where the other rows give a
// default. LoadFromLua therefore sets that vector itself before it reads them.
const HX2DField<HX2DMultiRenderableObjectDesc> kSourcePictureFields[] = {
    {"layer", &HX2DMultiRenderableObjectDesc::m_iLayer, 1, HX2DFieldFlags::LOAD_ONLY},
    {"ref_point_y", &HX2DMultiRenderableObjectDesc::m_vRefPoint, HX2DAxis::Y, HX2DFieldFlags::LOAD_ONLY},
    {"ref_point_x", &HX2DMultiRenderableObjectDesc::m_vRefPoint, HX2DAxis::X, HX2DFieldFlags::LOAD_ONLY},
    {"use_ref_point_x", &HX2DMultiRenderableObjectDesc::m_bUseRefPointX, false, HX2DFieldFlags::LOAD_ONLY},
    {"use_ref_point_y", &HX2DMultiRenderableObjectDesc::m_bUseRefPointY, false, HX2DFieldFlags::LOAD_ONLY},
};

// Save, GetSourceSaveLines and LoadStateFromLua share this table, which keeps written and read
// keys identical. "actived" is the spelling stored in saves: with another key here, the value in
// an existing save would no longer be found.
const HX2DField<MGSourceState> kSourceStateFields[] = {
    {"boosted", &MGSourceState::m_bBoosted, false},
    {"actived", &MGSourceState::m_bActivated, true},
    {"first_clickable", &MGSourceState::m_bFirstClickable, false},
};

// Within reach of a position: a squared distance below this.
constexpr float kReachSquared = 10.f;
// Saved positions come back through "%f": a position matches its saved text within this.
constexpr float kSavedPointTolerance = 1e-3f;

// Each axis is compared on its own: 100.0004 matches 100, while 100.002 does not.
bool IsSavedPoint(const TVec2& a, const TVec2& b) {
  return std::fabs(a.x - b.x) <= kSavedPointTolerance && std::fabs(a.y - b.y) <= kSavedPointTolerance;
}

// Left squared to spare a square root, so callers compare it with kReachSquared. An offset of (3,
// 0) gives 9 and is within reach; (3, 1) gives exactly 10 and is not.
float SquaredDistance(const TVec2& a, const TVec2& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// A tuning number of the level's scripts; a missing one, or one that is not a finite number, reads 0.
float GlobalNumber(const char* sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName, 0.0) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

// Whether anyone holds the entry, under this list or under the other list naming the same point (a drop position that
// is also an action position is one place on the ground, whichever way a villager came to stand on it).
bool IsTaken(const SourcePosition& position, const SourcePositionList* pSamePlaces) {
  if (position.m_iUseCount != 0) return true;
  // Null when the two lists are unrelated; the entry's own count then settles the matter.
  if (!pSamePlaces) return false;
  for (const SourcePosition& other : *pSamePlaces) {
    if (other.m_iUseCount != 0 && IsSavedPoint(other.m_vPosition, position.m_vPosition)) return true;
  }
  return false;
}

// A free entry drawn uniformly when there is one, else any entry; its use count rises. Null for an empty list.
SourcePosition* ChoosePosition(SourcePositionList& lPositions, const SourcePositionList* pSamePlaces) {
  if (lPositions.empty()) return nullptr;
  // The first pass counts the free entries, so that a single draw can give each of them the same
  // chance in the second pass.
  int iFree = 0;
  for (const SourcePosition& position : lPositions) {
    if (!IsTaken(position, pSamePlaces)) ++iFree;
  }
  // With four entries and one taken, iFree is 3 and k is drawn from 0 to 2. With all four taken,
  // the draw covers all four and a place gets shared.
  const bool bAmongFree = iFree > 0;
  const int iCount = bAmongFree ? iFree : static_cast<int>(lPositions.size());
  // Without a generator k is 0, which picks the first candidate.
  int k = g_pRandom ? g_pRandom->RandRange(0, iCount - 1) : 0;
  for (SourcePosition& position : lPositions) {
    // Taken entries are passed over without lowering k, because k numbers the candidates and not
    // the list entries.
    if (bAmongFree && IsTaken(position, pSamePlaces)) continue;
    if (k-- == 0) {
      // The place is reserved as it is handed out, so the caller owes a release. The returned
      // pointer stays valid while the entry exists, since a std::list does not move its elements.
      ++position.m_iUseCount;
      return &position;
    }
  }
  return nullptr;
}

// "{ x, y, count }, " for each position in use.
void AppendUsedPositionsLine(str& out, const char* sKey, const SourcePositionList& lPositions) {
  // The number beside each literal is its length in characters and has to change with the text. A
  // list with nobody on it still writes its key with an empty table, and the comma after the last
  // entry is legal in Lua.
  out.append(sKey).append(" = { ", 5);
  for (const SourcePosition& position : lPositions) {
    if (position.m_iUseCount == 0) continue;
    out.append("{ ", 2);
    HX2DAppendSaveValue(out, position.m_vPosition.x);
    out.append(", ", 2);
    HX2DAppendSaveValue(out, position.m_vPosition.y);
    out.append(", ", 2);
    HX2DAppendSaveValue(out, position.m_iUseCount);
    out.append(" }, ", 4);
  }
  out.append(" },\n", 4);
}

// One use less of the position standing exactly at vPoint (never below 0); none there, nothing changes.
void ReleasePosition(SourcePositionList& lPositions, const TVec2& vPoint) {
  for (SourcePosition& position : lPositions) {
    // Exact comparison works because a character sent here received a copy of these same floats. A
    // character that has moved even slightly releases nothing.
    if (position.m_vPosition.x != vPoint.x || position.m_vPosition.y != vPoint.y) continue;
    // The guard matters because RemoveUser tries both lists, although the character may have been
    // counted in just one of them.
    if (position.m_iUseCount > 0) --position.m_iUseCount;
    return;
  }
}

} // namespace

// Each entry is fetched twice: first as a generic value to test its type, then as a table to read
// its numbers. Both objects belong to the caller, hence the unique_ptr around each. Lua lists
// count from 1, so the loop runs up to and including the size.
ErrorCodeID MGReadPointList(const TLuaTable* pList, std::vector<TVec2>& vOut) {
  HX2D_CHECK(pList != NULL, ERROR_NULL_POINTER);
  const int iSize = pList->GetSize();
  for (int i = 1; i <= iSize; ++i) {
    std::unique_ptr<TLuaObjectWrapper> value(pList->GetField(i));
    // A missing entry gets an empty wrapper, so the type test below has an object to ask.
    if (!value) value = std::make_unique<TLuaObjectWrapper>();
    HX2D_CHECK(value->IsTable(), ERROR_WRONG_LUA_VALUE);
    std::unique_ptr<TLuaTable> pPoint(pList->GetTable(i));
    HX2D_CHECK(pPoint != NULL, ERROR_WRONG_LUA_VALUE);
    const double dX = pPoint->GetNumber(1, 0.0);
    const double dY = pPoint->GetNumber(2, 0.0);
    // A point off every float would become a NaN or an infinity in a position.
    HX2D_CHECK(std::isfinite(static_cast<float>(dX)) && std::isfinite(static_cast<float>(dY)), ERROR_WRONG_LUA_VALUE);
    vOut.push_back(TVec2(static_cast<float>(dX), static_cast<float>(dY)));
  }
  return 0;
}

namespace {

// Points read before a bad entry are still added, with a use count of 0, and the error is passed
// on for the caller to act on.
ErrorCodeID ReadSourcePositions(const TLuaTable* pList, SourcePositionList& lOut) {
  std::vector<TVec2> vPoints;
  const ErrorCodeID result = MGReadPointList(pList, vPoints);
  for (const TVec2& vPoint : vPoints) lOut.push_back({vPoint, 0});
  return result;
}

} // namespace

MGSource::MGSource() = default;

ErrorCodeID MGSource::LoadFromLua(TLuaTable* pTable, MGSourceDesc* pDesc, bool bWorkPlace) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  if (bWorkPlace) HX2DLoadFields(pTable, *pDesc, kWorkPlaceFields);
  // Starting value for an axis the level leaves out. Create looks at the "use" flags rather than
  // at this value to decide whether an axis counts.
  pDesc->m_vRefPoint = TVec2(-1.f, -1.f);
  HX2DLoadFields(pTable, static_cast<HX2DMultiRenderableObjectDesc&>(*pDesc), kSourcePictureFields);
  HX2DLoadFields(pTable, *pDesc, kSourceFields);
  // Emptied first because the readers below append: loading into the same description twice would
  // otherwise double the places.
  pDesc->m_lDropPositions.clear();
  pDesc->m_lActionPositions.clear();
  if (pDesc->m_bUseDropPosition) {
    std::unique_ptr<TLuaTable> pDropPositionTable(pTable->GetTable("drop_position"));
    HX2D_CHECK(pDropPositionTable != NULL, ERROR_MISSING_PARAMETER);
    HX2D_CALL(ReadSourcePositions( pDropPositionTable.get(), pDesc->m_lDropPositions ));
  }
  // Optional, unlike the drop positions: without it the list stays empty here, and Create may
  // still fill it from the drop positions.
  std::unique_ptr<TLuaTable> pActionPositionTable(pTable->GetTable("action_position"));
  if (pActionPositionTable) HX2D_CALL(ReadSourcePositions( pActionPositionTable.get(), pDesc->m_lActionPositions ));
  return 0;
}

MGSource::~MGSource() = default;

ErrorCodeID MGSource::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGSourceDesc, pSourceDesc, pDesc);
  HX2D_CALL(HX2DMultiRenderableObject::Create( pDesc ));
  MGIGame* pGame = MGIGame::Get();
  HX2DRenderableObject::QuadTree* pQuadTree = pGame ? pGame->GetQuadTree() : nullptr;
  // The world's quadtree and the background are checked before any sprite is attached, so a source
  // that has nowhere to live fails early.
  HX2D_CHECK(pQuadTree != NULL, ERROR_NULL_POINTER);
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL && pBackground->GetRootSprite() != NULL, ERROR_NULL_POINTER);
  for (auto& entry : m_lImages) {
    HX2DImage* pImage = static_cast<HX2DImage*>(entry.second);
    std::shared_ptr<TSprite> pSprite = pImage->GetSprite();
    pBackground->GetRootSprite()->AddChild(pSprite);
    pSprite->SetLayer(pSourceDesc->m_iLayer);
    // A database frame is placed by its database: only a plain texture takes an anchor of its own.
    if (pImage->GetFrame() == -1 && (pSourceDesc->m_bUseRefPointX || pSourceDesc->m_bUseRefPointY)) {
      TVec2 vRefPoint = pSourceDesc->m_vRefPoint;
      // An axis without a reference point of its own falls back to the middle of the picture: a
      // width of 64 gives x = 32. The two axes are decided separately.
      if (!pSourceDesc->m_bUseRefPointX) vRefPoint.x = pImage->GetWidth() * 0.5f;
      if (!pSourceDesc->m_bUseRefPointY) vRefPoint.y = pImage->GetHeight() * 0.5f;
      pSprite->GetSpec().SetRefPoint(vRefPoint);
    }
  }
  // Gives the source a picture before the first Update; the list may be empty, and front() needs
  // an element.
  if (!m_lImages.empty()) SelectImage(m_lImages.front().first);
  // Copies the whole data part at once, both position lists included. It has to come before the
  // loops below, which work on the copies.
  static_cast<MGSourceData&>(*this) = *pSourceDesc;
  // Nobody stands at a newly built source, whatever counts the description carried. A loaded save
  // puts its own counts back afterwards through the two SetUseCount methods.
  for (SourcePosition& position : m_lDropPositions) position.m_iUseCount = 0;
  for (SourcePosition& position : m_lActionPositions) position.m_iUseCount = 0;
  // The copies follow the level's own action positions and have counts of their own. IsTaken links
  // each copy to its drop position by comparing the points.
  if (m_bDropAsAction) {
    for (const SourcePosition& position : m_lDropPositions) m_lActionPositions.push_back({position.m_vPosition, 0});
  }
  // Registration waits until pictures and positions are in place, so the steps above can fail
  // without leaving a half-built source in the object manager.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  pQuadTree->Reinsert(this);
  return 0;
}

ErrorCodeID MGSource::Update(float fDt) {
  HX2D_CALL(HX2DRenderableObject::Update( fDt ));
  const float fPercent = GetStockPercent();
  // The walk relies on the keys running from high to low. With keys 100, 50 and 0 and a stock of
  // 60 percent, 100 is skipped and 50 is shown.
  auto itFindDisplay = m_lImages.begin();
  while (itFindDisplay != m_lImages.end() && itFindDisplay->first > fPercent) ++itFindDisplay;
  // A set of pictures needs a key of 0 to cover an empty stock: with a lowest key of 10, a stock
  // of 5 percent ends here.
  HX2D_CHECK(itFindDisplay != m_lImages.end(), ERROR_UPDATE_FAILED);
  // The picture is switched when its key changes or when none is selected yet, not at each step.
  if (itFindDisplay->first != m_fCurrentKey || m_pImageInterface == nullptr) SelectImage(itFindDisplay->first);
  return 0;
}

// Gives as text the same state lines that Save writes to the file; the positions in use are not
// among them.
str MGSource::GetSourceSaveLines() const {
  str sLines;
  for (const HX2DField<MGSourceState>& field : kSourceStateFields) sLines += field.SaveLine(*this);
  return sLines;
}

ErrorCodeID MGSource::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DMultiRenderableObject::Save( pFile ));
  HX2D_CALL(HX2DSaveFields( pFile, *this, kSourceStateFields ));
  str& sLines = HX2DSaveLinesFor(pFile);
  // Both lines are gathered in the file's line buffer and written together. Places without a user
  // are left out, so a count absent from the save means 0.
  AppendUsedPositionsLine(sLines, "used_action_position", m_lActionPositions);
  AppendUsedPositionsLine(sLines, "used_drop_position", m_lDropPositions);
  HX2D_CALL(HX2DWriteSaveLine( pFile, sLines ));
  return 0;
}

// Use counts are not restored here: they go through SetActionPositionUseCount and
// SetDropPositionUseCount.
void MGSource::LoadStateFromLua(const TLuaTable* pTable) { HX2DLoadFields(pTable, *this, kSourceStateFields); }

bool MGSource::IsAvailable() { return !IsEmpty(); }

bool MGSource::GetActionPosition(TVec2& vOut) {
  // The drop list is consulted just when its places were copied into this one. Otherwise the two
  // lists describe separate places and a use in one says nothing about the other.
  if (SourcePosition* pChosen = ChoosePosition(m_lActionPositions, m_bDropAsAction ? &m_lDropPositions : nullptr))
    vOut = pChosen->m_vPosition;
  return m_bUseDropPosition;
}

bool MGSource::GetDropPosition(TVec2& vOut, HX2DRenderableObject*) {
  // Mirror of GetActionPosition with the lists swapped. The object being dropped has no influence
  // on the choice.
  if (SourcePosition* pChosen = ChoosePosition(m_lDropPositions, m_bDropAsAction ? &m_lActionPositions : nullptr))
    vOut = pChosen->m_vPosition;
  return m_bUseDropPosition;
}

void MGSource::AddUser(HX2DObject* pCharacter) {
  // Only records who works here. Use counts are not touched, so the place has to be taken
  // separately.
  if (pCharacter) m_mUsers.insert(std::make_pair(pCharacter->GetID(), pCharacter));
}

void MGSource::RemoveUser(HX2DObject* pCharacter) {
  if (!pCharacter) return;
  auto itUser = m_mUsers.find(pCharacter->GetID());
  // The pointer is compared as well as the ID: another object under the same ID must not evict the
  // real user or free its place.
  if (itUser == m_mUsers.end() || itUser->second != pCharacter) return;
  // A user without a position has no place to free, but it is still forgotten below.
  if (HX2DRenderableObject* pRenderable = dynamic_cast<HX2DRenderableObject*>(pCharacter)) {
    ReleasePosition(m_lActionPositions, pRenderable->GetPosition());
    // A worker who stayed where she was let go kept that drop place while she worked here.
    ReleasePosition(m_lDropPositions, pRenderable->GetPosition());
  }
  m_mUsers.erase(itUser);
}

bool MGSource::IsUser(const HX2DObject* pCharacter) const {
  if (!pCharacter) return false;
  auto itUser = m_mUsers.find(pCharacter->GetID());
  // As in RemoveUser, an equal ID is not enough.
  return itUser != m_mUsers.end() && itUser->second == pCharacter;
}

bool MGSource::IsInteractionPosition(const TVec2& vPoint) const {
  if (!m_bDropAsAction) {
    for (const SourcePosition& position : m_lDropPositions) {
      if (SquaredDistance(vPoint, position.m_vPosition) < kReachSquared) return true;
    }
  }
  for (const SourcePosition& position : m_lActionPositions) {
    if (SquaredDistance(vPoint, position.m_vPosition) < kReachSquared) return true;
  }
  return false;
}

// Takes the first match in list order, not the nearest, and does not ask whether the place is
// already used, so a count can rise above 1.
bool MGSource::UseDropPosition(const TVec2& vPoint) {
  for (SourcePosition& position : m_lDropPositions) {
    if (SquaredDistance(vPoint, position.m_vPosition) >= kReachSquared) continue;
    ++position.m_iUseCount;
    return true;
  }
  return false;
}

void MGSource::ReleaseDropPosition(const TVec2& vPoint) { ReleasePosition(m_lDropPositions, vPoint); }

void MGSource::ReleaseActionPosition(const TVec2& vPoint) { ReleasePosition(m_lActionPositions, vPoint); }

// Leaves the action list alone: a drop place copied there stays taken for IsTaken while its copy
// has a count.
void MGSource::ResetDropPositions() {
  for (SourcePosition& position : m_lDropPositions) position.m_iUseCount = 0;
}

void MGSource::SetActionPositionUseCount(int iCount, const TVec2& vPoint) {
  for (SourcePosition& position : m_lActionPositions) {
    // Matches with the tolerance, because the point has been through the save's text and may
    // differ from the level's value in its last digits. An unknown point changes nothing.
    if (!IsSavedPoint(position.m_vPosition, vPoint)) continue;
    position.m_iUseCount = iCount < 0 ? 0 : iCount;
    return;
  }
}

void MGSource::SetDropPositionUseCount(int iCount, const TVec2& vPoint) {
  for (SourcePosition& position : m_lDropPositions) {
    if (!IsSavedPoint(position.m_vPosition, vPoint)) continue;
    // A negative count from a save becomes 0; IsTaken treats any other value than 0 as taken.
    position.m_iUseCount = iCount < 0 ? 0 : iCount;
    return;
  }
}

// Reserves nothing, unlike GetDropPosition: the use count stays as it was, and a taken place can
// be drawn.
TVec2 MGSource::GetRandomDropPosition() {
  if (m_lDropPositions.empty()) return m_vPosition;
  const int iCount = static_cast<int>(m_lDropPositions.size());
  int k = g_pRandom ? g_pRandom->RandRange(0, iCount - 1) : 0;
  auto it = m_lDropPositions.begin();
  while (k-- > 0) ++it;
  return it->m_vPosition;
}

str MGSource::GetLabel() const { return m_sLabel.empty() ? str() : MGLabels::Get(m_sLabel, ""); }

// A source named "bush" without content of its own gives "bush_desc".
str MGSource::GetContent() const { return m_sContent.empty() ? m_sName + "_desc" : m_sContent; }

float MGSource::ComputeWorkAmount(const float& fDt, const float& fRate) const {
  const MGTuning* pTuning = MGTuning::Get();
  float fFactor = 0.f;
  if (pTuning) {
    fFactor = m_iType == 1 ? pTuning->m_fGatherFactor * pTuning->m_fGatherFactorEvent * pTuning->m_fGatherFactorCollec
                           : pTuning->m_fWorkFactor;
  }
  // The bonus is added to the factor, not multiplied: a factor of 1 and a bonus of 0.5 give 1.5. A
  // missing script number adds 0.
  if (m_bBoosted) fFactor += GlobalNumber("G_boost_quest_duo");
  const float fAmount = fDt * 0.001f * fRate * fFactor;
  // A negative step or rate would fill the stock through work; a NaN would reach the stock and the save.
  return std::isfinite(fAmount) && fAmount > 0.f ? fAmount : 0.f;
}

ErrorCodeID MGSource::RefuseDrop(MGCharacter* pCharacter, const str& sLabel) {
  HX2D_CHECK(pCharacter != NULL && pCharacter->GetBrain() != NULL, ERROR_NULL_POINTER);
  MGImpossibleActionDesc Desc;
  Desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_IMPOSSIBLE_ACTION);
  Desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_IMPOSSIBLE_ACTION);
  Desc.m_sLabel = sLabel;
  // Held by a unique_ptr so that a failing Create deletes the action.
  std::unique_ptr<MGImpossibleAction> pImpossible = std::make_unique<MGImpossibleAction>();
  HX2D_CALL(pImpossible->Create( &Desc ));
  // Made here, so its brain deletes it once it is over.
  pImpossible->SetKeepWhenDone(false);
  // From release() on, the action belongs to the brain.
  HX2D_CALL(pCharacter->GetBrain()->SetIntention( pImpossible.release() ));
  HX2D_CALL(pCharacter->SetAnim( MGAnimatedObject::IMPOSSIBLE_ACTION ));
  return 0;
}

ErrorCodeID MGSource::OnPick(const TVec2& vWorldPoint) {
  HX2D_CALL(HX2DIPickable::OnPick( vWorldPoint ));
  if (!m_bFirstClickable) return 0;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(entry.second);
    if (!pQuest) continue;
    for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
      // An element qualifies when it names this source, has not begun, waits for a first click and
      // has its prerequisites met. Its quest must also have its own prerequisites met and be
      // displayed in the tome.
      if (!pElement || pElement->GetInteraction() != m_sName) continue;
      if (pElement->HasBegun() || !pElement->IsFirstClic() || !pElement->ArePrerequisitesCompleted()) continue;
      if (!pQuest->ArePrerequisitesCompleted() || !pQuest->IsDisplayedInTome()) continue;
      HX2D_CALL(pElement->OnFirstClic());
      pElement->DisplayInTome(true);
      // One click opens one element at most, and neither loop goes on once the element's handler
      // has run.
      return 0;
    }
  }
  return 0;
}

bool MGSource::OnMouseOver(const TPoint& point) {
  if (!m_pImageInterface || !HitTest(point, GetParentDrawSpec())) return false;
  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  // Without a cursor object the hover still counts as a hit.
  if (!pCursor) return true;
  // Asked at every frame the pointer rests here: the list keeps its memory from one frame to the next. Nothing
  // below runs a script, so no other hover can refill it meanwhile.
  static std::vector<HX2DObject*> s_vQuests;
  HX2DObjectManager::GetObjectList(Class::MG_QUEST, s_vQuests);
  for (HX2DObject* pObject : s_vQuests) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(pObject);
    if (!pQuest || pQuest->IsCompleted()) continue;
    for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
      if (!pElement || pElement->GetInteraction() != m_sName) continue;
      // The first element aimed here decides, even when it has no cursor of its own.
      const str sCursor = pElement->GetCursor();
      // Set just when it differs from the animation already playing, since this runs again while
      // the pointer rests here. A failure is reported and the hover still counts.
      if (!sCursor.empty() && sCursor != pCursor->GetAnimationName()) HX2D_REPORT(pCursor->SetAnimation(sCursor));
      return true;
    }
  }
  // No running quest aims here, so a cursor left by another object is put back to the default.
  if (pCursor->GetAnimationName() != "default") HX2D_REPORT(pCursor->SetAnimation("default"));
  return true;
}

ErrorCodeID MGSource::OnDropInteraction(HX2DRenderableObject* pObject) {
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pObject);
  // A deactivated source, or an object that is not a character, ignores the drop without an error.
  if (!m_bActivated || !pCharacter) return 0;
  pCharacter->ClearOverInteractiveZone();
  pCharacter->GetEmoticon().Stop();
  // Choosing and acting are separate: the choice gathers the quests asked, the element, the
  // emoticon and the refusal text, and the steps below carry them out in order.
  const MGQuestElement::JobChoice choice = MGQuestElement::ChooseJobFor(pCharacter, this);
  MGTuning* pTuning = MGTuning::Get();
  for (MGQuest* pQuest : choice.m_vQuestsAsked) {
    pQuest->SetTested(true);
    const std::vector<str>& vPages = pQuest->GetBestiaryPages();
    // Each quest asked that has pages overwrites the page, so the last one in the list wins.
    if (pTuning && !vPages.empty()) pTuning->m_sBestiaryPage = vPages.front();
  }
  if (choice.m_bStarts) HX2D_CALL(MGQuestElement::StartJob( choice, pCharacter ));
  // Nothing left to do here for this villager: it is left alone.
  if (choice.m_bAllDone) return 0;
  if (!choice.m_sEmoticon.empty())
    HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( choice.m_sEmoticon, -1 ), true, "" ));
  // A villager is refused when requirements are missing or when no element wants it. The HUD text
  // is passed just in the first case, where there are requirements to name.
  if (choice.m_bImpossible || !choice.m_pElement)
    HX2D_CALL(RefuseDrop( pCharacter, choice.m_bImpossible ? choice.m_sRequirementsText : str() ));
  return 0;
}
