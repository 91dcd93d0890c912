#ifndef GAME_WORLD_MGFIREFLY_H
#define GAME_WORLD_MGFIREFLY_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/brains/MGFireflyBrain.h"
#include "game/world/MGAnimatedObject.h"

class TLuaTable;

// The firefly's loaded and saved fields: whom it follows (a name as the scripts gave it, "" for nobody) and
// whether its first click is still to come.
struct MGFireflyData {
  str m_sFollowedObject;
  bool m_bFirstClic = true;
};

class MGFireflyDesc : public MGAnimatedObjectDesc, public MGFireflyData {
 public:
  MGFireflyDesc();
  ~MGFireflyDesc() override;
  MGFireflyDesc(const MGFireflyDesc&) = delete;
  MGFireflyDesc& operator=(const MGFireflyDesc&) = delete;

  MGFireflyBrainDesc* m_BrainDesc = nullptr;
};

// The firefly ("Luciole"). It glows, trails the villager the scripts give it along that villager's own trail,
// and a click on it opens the quest element that waits for a click on it.
class MGFirefly : public MGAnimatedObject, public HX2DIPickable, protected MGFireflyData {
 public:
  // Builds the brain and reads "luciole_flying_speed".
  MGFirefly();
  ~MGFirefly() override;
  MGFirefly(const MGFirefly&) = delete;
  MGFirefly& operator=(const MGFirefly&) = delete;

  // The names, the renderable's and animated object's keys, "can_think", "followed_object", "first_clic".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFireflyDesc* pDesc);
  // Animations, the air layer, the brain, registration, then the villager to follow (when it is there) and the glow.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Follows the villager it names that came after it in a saved game (ERROR_NULL_POINTER when there is none).
  ErrorCodeID PostCreate() override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, the brain's, "followed_object" (when it follows someone), "first_clic".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // Selects it and opens the quest element waiting for a click on it.
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override;

  // Follows the villager of that name (after the scripts' aliases); "" for nobody. A name that is no villager is
  // ERROR_NULL_POINTER and changes nothing.
  ErrorCodeID Follow(const str& sName);
  const str& GetFollowedObjectName() const { return m_sFollowedObject; }
  bool IsFirstClic() const { return m_bFirstClic; }

  MGFireflyBrain* GetBrain() const { return m_pBrain; }

  // The first-click walk over the quests, for the firefly and the sage: the first element aimed at sTargetName
  // that has not begun, still waits for its first click, has its prerequisites and those of its quest completed,
  // its quest shown in the tome, gets its first click and is shown in the tome. Elements of a quest are tried
  // last first; quests in id order.
  static ErrorCodeID OpenFirstClicElement(const str& sTargetName);

 protected:
  MGFireflyBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGFIREFLY_H
