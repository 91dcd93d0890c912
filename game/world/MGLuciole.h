#ifndef GAME_WORLD_MGLUCIOLE_H
#define GAME_WORLD_MGLUCIOLE_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/brains/MGLucioleBrain.h"
#include "game/world/MGAnimatedObject.h"

class TLuaTable;

// The firefly's loaded and saved fields: whom it follows (a name as the scripts gave it, "" for nobody) and
// whether its first click is still to come.
struct MGLucioleData {
  str m_sFollowedObject;
  bool m_bFirstClic = true;
};

class MGLucioleDesc : public MGAnimatedObjectDesc, public MGLucioleData {
 public:
  MGLucioleDesc();
  ~MGLucioleDesc() override;
  MGLucioleDesc(const MGLucioleDesc&) = delete;
  MGLucioleDesc& operator=(const MGLucioleDesc&) = delete;

  MGLucioleBrainDesc* m_BrainDesc = nullptr;
};

// The firefly ("Luciole"). It glows, trails the villager the scripts give it along that villager's own trail,
// and a click on it opens the quest element that waits for a click on it.
class MGLuciole : public MGAnimatedObject, public HX2DIPickable, protected MGLucioleData {
 public:
  // Builds the brain and reads "luciole_flying_speed".
  MGLuciole();
  ~MGLuciole() override;
  MGLuciole(const MGLuciole&) = delete;
  MGLuciole& operator=(const MGLuciole&) = delete;

  // The names, the renderable's and animated object's keys, "can_think", "followed_object", "first_clic".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGLucioleDesc* pDesc);
  // Animations, the air layer, the brain, registration, then the villager to follow (when it is there) and the glow.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Follows the villager it names that came after it in a saved game (error 12 when there is none).
  ErrorCodeID PostCreate() override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, the brain's, "followed_object" (when it follows someone), "first_clic".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // Selects it and opens the quest element waiting for a click on it.
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override;

  // Follows the villager of that name (after the scripts' aliases); "" for nobody. A name that is no villager is
  // error 12 and changes nothing.
  ErrorCodeID Follow(const str& sName);
  const str& GetFollowedObjectName() const { return m_sFollowedObject; }
  bool IsFirstClic() const { return m_bFirstClic; }

  MGLucioleBrain* GetBrain() const { return m_pBrain; }

  // The first-click walk over the quests, for the firefly and the sage: the first element aimed at sTargetName
  // that has not begun, still waits for its first click, has its prerequisites and those of its quest completed,
  // its quest shown in the tome, gets its first click and is shown in the tome. Elements of a quest are tried
  // last first; quests in id order.
  static ErrorCodeID OpenFirstClicElement(const str& sTargetName);

 protected:
  MGLucioleBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGLUCIOLE_H
