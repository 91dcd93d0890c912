#ifndef GAME_WORLD_MGFOG_H
#define GAME_WORLD_MGFOG_H

#include "game/world/MGStaticObject.h"

// What a fog reads beyond a static object's keys.
struct MGFogData {
  // The zone that thins the fog as its quests advance.
  str m_sZone;
};

// How every fog of the level drifts: the level's global table "fog_settings". Missing keys read as 0.
struct MGFogSettings {
  // Half the drift's extent in x and y around the place the level put the fog.
  int m_iOffsetX = 0;
  int m_iOffsetY = 0;
  // Random spread of each target, as a share of the offsets.
  float m_fDeltaOffset = 0.f;
  // Pixels per millisecond.
  float m_fSpeed = 0.f;
};

class MGFogDesc : public MGStaticObjectDesc, public MGFogData {};

// A cloud hiding a part of the map that is still to be freed. It drifts slowly between random targets around the
// place the level put it, changing its vertical side at every target and its horizontal side at every second one,
// and its zone (MGZone) thins it as the zone's quests advance. A save keeps its position and visibility; loading
// one builds the fog from the level script again and starts a new drift around the same place.
class MGFog : public MGStaticObject, protected MGFogData, protected MGFogSettings {
 public:
  // Reads the name and id (defaults: the fog class's next free ones), the position and "visible", the static
  // object's keys and "zone", which is required (ERROR_MISSING_PARAMETER).
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFogDesc* pDesc);
  // Also needs the table "fog_settings" (ERROR_MISSING_PARAMETER without it: the fog is not built).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // One step of the drift toward the target; a step that would pass it picks the next target instead.
  ErrorCodeID Update(float fDt) override;

  // Reads "fog_settings" from the game's script.
  ErrorCodeID LoadAnimSettings();
  // A new drift around the fog's base place, from a random corner.
  void StartDrift();

  const str& GetZone() const { return m_sZone; }
  const TVec2& GetTarget() const { return m_vTarget; }
  const TVec2& GetDirection() const { return m_vDirection; }
  const TVec2& GetBase() const { return m_vBase; }

 protected:
  // A target on the side (iSignX, iSignY) of the base, spread at random, and the direction toward it.
  void ComputeTarget(int iSignX, int iSignY);

  float m_fWidth = 0.f;
  float m_fHeight = 0.f;
  TVec2 m_vBase;
  TVec2 m_vTarget;
  bool m_bFlipX = false;
  int m_iSignX = 1;
  // A unit vector, or zero while the target is where the fog stands (the fog then stays put).
  TVec2 m_vDirection;
};

#endif // GAME_WORLD_MGFOG_H
