#ifndef GAME_WORLD_MGSOURCE_H
#define GAME_WORLD_MGSOURCE_H

#include <list>
#include <map>
#include <vector>

#include "engine/render/HX2DIDropInteraction.h"
#include "engine/render/HX2DMultiRenderableObject.h"

class HX2DFile;
class MGCharacter;
class TLuaTable;

// One place around a source where a character stands, with the number of characters sent there and not yet
// released.
struct SourcePosition {
  TVec2 m_vPosition;
  int m_iUseCount = 0;
};

typedef std::list<SourcePosition> SourcePositionList;

// The points of a Lua list of {x, y} tables (items 1 and 2, 0 when missing), in list order, appended to vOut. An entry
// that is not a table is ERROR_WRONG_LUA_VALUE ("value->IsTable()"), and so is a coordinate that is not a finite
// number: vOut then holds the points read before it.
ErrorCodeID MGReadPointList(const TLuaTable* pList, std::vector<TVec2>& vOut);

// What a source reads beyond its pictures (the constructors InteractiveZone and DepositZone fill it).
struct MGSourceData {
  bool m_bUseDropPosition = false;
  SourcePositionList m_lDropPositions;
  SourcePositionList m_lActionPositions;
  // 1: a gathering source (food); any other value: a work place.
  int m_iType = 0;
  // A string-table key; "" for none.
  str m_sLabel;
  str m_sContent;
  // The drop positions are also places to work from.
  bool m_bDropAsAction = true;
  str m_sHUDName;
};

class MGSourceDesc : public HX2DMultiRenderableObjectDesc, public MGSourceData {};

// What play changes and a save keeps (the "Source" record reads it back).
struct MGSourceState {
  // A quest element put a duo to work here: every work step gets the duo bonus.
  bool m_bBoosted = false;
  // Drops are taken only while set; a completed quest clears it on the sources its work used.
  bool m_bActivated = true;
  // A first click may open the quest aimed here in the tome.
  bool m_bFirstClickable = false;
};

// A world object characters work on: a bush to gather from, a place to fix, sow, sweep or play music at, or a food
// stock. It shows the picture whose key (a minimum stock percent) is the highest not above its stock percent. A
// character dropped on it asks the quests for a job here; hovering it shows the cursor of the quest element aimed
// at it; a first click may open that quest in the tome. Registered under Class::MG_SOURCE; saved as a "Source"
// block.
class MGSource : public HX2DMultiRenderableObject,
                 public HX2DIDropInteraction,
                 public HX2DIPickable,
                 protected MGSourceData,
                 protected MGSourceState {
 public:
  MGSource();
  ~MGSource() override;

  // The keys both source constructors read beside the name, the position and the stock: "layer", the reference point,
  // "label", "content", "use_drop_position", "drop_as_action", "drop_position" (read only with "use_drop_position", and
  // then required: ERROR_MISSING_PARAMETER) and "action_position" (an entry that is not a table:
  // ERROR_WRONG_LUA_VALUE); with bWorkPlace (InteractiveZone) also "HUD_name" and "type".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGSourceDesc* pDesc, bool bWorkPlace);

  // Images under the background's root sprite on the description's layer, the first (highest) one selected,
  // the positions copied (the drop positions also become action positions when "drop_as_action"), then the
  // source registers itself and enters the world's quadtree.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Shows the picture of the current stock percent; ERROR_UPDATE_FAILED when no picture has a key at or below it.
  ErrorCodeID Update(float fDt) override;
  // The renderable lines, then "boosted", "actived", "first_clickable", "used_action_position",
  // "used_drop_position".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // Hit test against the current picture; on a hit the pointer takes the cursor of the quest element aimed here.
  bool OnMouseOver(const TPoint& point) override;

  // HX2DIPickable: the first click may open the quest aimed here in the tome. Always 0.
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override;
  // HX2DIDropInteraction: a character dropped here takes the job of the first quest element it can start here.
  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override;
  // A free drop position (any one when all are used), its use count raised; with "drop_as_action" a drop position
  // whose action position is taken is not free either (and the other way round for GetActionPosition): it is one
  // place on the ground. Returns whether the source uses its drop positions, not whether one was found; vOut is
  // untouched when there is none.
  bool GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) override;

  // The same choice over the action positions; same result rule.
  virtual bool GetActionPosition(TVec2& vOut);
  virtual bool IsEmpty() = 0;
  // 0..100; 0 when the maximum is not positive.
  virtual float GetStockPercent() = 0;
  // One work step of fDt milliseconds at fRate: the amount taken (never more than the stock, never negative).
  virtual float DiminishStock(const float& fDt, const float& fRate) = 0;
  virtual void SetCurrentStock(const float& fValue) = 0;
  virtual bool IsAvailable();

  // Characters working here (not owned). A second AddUser of the same id keeps the first entry; RemoveUser of a
  // character that is not a user does nothing.
  void AddUser(HX2DObject* pCharacter);
  // Frees the action position and the drop position the character stands on (exactly) and forgets the character.
  void RemoveUser(HX2DObject* pCharacter);
  bool IsUser(const HX2DObject* pCharacter) const;
  const std::map<ObjectID, HX2DObject*>& GetUsers() const { return m_mUsers; }

  // Whether the point is within reach (squared distance below 10) of an action position or of a drop position
  // (the drop positions are skipped when they are action positions already).
  bool IsInteractionPosition(const TVec2& vPoint) const;
  // The first drop position within reach of the point gains a use; false when there is none.
  bool UseDropPosition(const TVec2& vPoint);
  // The first drop position exactly at the point loses a use (never below 0).
  void ReleaseDropPosition(const TVec2& vPoint);
  // The first action position exactly at the point loses a use (never below 0).
  void ReleaseActionPosition(const TVec2& vPoint);
  void ResetDropPositions();
  // A loaded save's use counts, for the first position exactly at the point.
  void SetActionPositionUseCount(int iCount, const TVec2& vPoint);
  void SetDropPositionUseCount(int iCount, const TVec2& vPoint);
  // A drop position drawn uniformly; the source's own position when it has none.
  TVec2 GetRandomDropPosition();
  bool HasDropPositions() const { return !m_lDropPositions.empty(); }
  const SourcePositionList& GetDropPositions() const { return m_lDropPositions; }
  const SourcePositionList& GetActionPositions() const { return m_lActionPositions; }
  // A saved source that was deactivated has no drop positions any more.
  void ClearDropPositions() { m_lDropPositions.clear(); }
  // The "Source" record: "boosted", "actived", "first_clickable" (absent keys: false, true, false).
  void LoadStateFromLua(const TLuaTable* pTable);

  // The label's text in the string table, "" without a label.
  str GetLabel() const;
  // The label itself: the string-table key.
  const str& GetLabelKey() const { return m_sLabel; }
  // "content", or the source's name followed by "_desc".
  str GetContent() const;

  int GetType() const { return m_iType; }
  bool UsesDropPosition() const { return m_bUseDropPosition; }
  bool IsDropAsAction() const { return m_bDropAsAction; }
  const str& GetHUDName() const { return m_sHUDName; }
  bool IsBoosted() const { return m_bBoosted; }
  void SetBoosted(bool bBoosted) { m_bBoosted = bBoosted; }
  bool IsActivated() const { return m_bActivated; }
  void SetActivated(bool bActivated) { m_bActivated = bActivated; }
  bool IsFirstClickable() const { return m_bFirstClickable; }
  void SetFirstClickable(bool bFirstClickable) { m_bFirstClickable = bFirstClickable; }

  // The villager dropped on something it cannot work with plays its refusal: an impossible action (with the
  // label as its HUD text, when there is one) and its refusal animation.
  static ErrorCodeID RefuseDrop(MGCharacter* pCharacter, const str& sLabel);

  // The amount of one work step before the stock limits it: fDt ms at fRate, scaled by the game's gather factors
  // (a gathering source) or its work factor, plus the duo bonus when boosted. Never negative or NaN.
  float ComputeWorkAmount(const float& fDt, const float& fRate) const;

 protected:
  // The save lines every kind writes after the renderable's, without the base lines.
  str GetSourceSaveLines() const;

  std::map<ObjectID, HX2DObject*> m_mUsers;
};

#endif // GAME_WORLD_MGSOURCE_H
