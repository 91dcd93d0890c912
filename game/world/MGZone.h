#ifndef GAME_WORLD_MGZONE_H
#define GAME_WORLD_MGZONE_H

#include <vector>

#include "engine/core/HX2DObject.h"

// What a zone reads of a quest element whose work takes place in it. The quest elements implement it; the zone
// finds them among the registered objects of the quest-element class, so a level without quest elements simply
// has none to read.
class MGFog;

class MGIZoneQuestElement {
 public:
  virtual ~MGIZoneQuestElement() = default;
  // The name of the zone the element works in.
  virtual str GetZone() const = 0;
  // The work left in percent: 100 before the work starts, 0 once it is done.
  virtual float GetProgressPercent() = 0;
};

// The enemy spirit that haunts a zone, as the zone sees it. The spirit links itself to its zone (SetSpirit) when
// its brain is created, and must unlink itself (SetSpirit (null)) if it goes by any other means than banishment.
class MGIZoneSpirit {
 public:
  virtual ~MGIZoneSpirit() = default;
  // Everything the spirit undoes before it goes: its sounds, its aura, the villager it attacks set free with the
  // villagers that one protects, the emoticons of the fight. 1 after a reported failure: the spirit then stays.
  virtual ErrorCodeID PrepareBanishment() = 0;
  // Its id in the registry, which deletes it.
  virtual ObjectID GetSpiritID() const = 0;
};

// The corners of a zone, as its level script gives them.
struct MGZoneData {
  int m_iPosition1X = 0;
  int m_iPosition1Y = 0;
  int m_iPosition2X = 0;
  int m_iPosition2Y = 0;
};

class MGZoneDesc : public HX2DObjectDesc, public MGZoneData {};

// A named region of the level, tying together the fogs that hide it, the quest elements whose work takes place in
// it and the spirit that haunts it. As the elements' work advances, the zone thins its fogs at random until their
// mean alpha comes down to the mean work left; when its last fog is gone it banishes its spirit. It has no picture,
// and its save is its name alone.
class MGZone : public HX2DObject, protected MGZoneData {
 public:
  // Reads "name" (required: ERROR_MISSING_PARAMETER), the four corners "position1x", "position1y", "position2x",
  // "position2y"; the id is the zone class's next free one.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGZoneDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // Finds the zone's fogs (those visible now) and its quest elements, once the level is loaded.
  ErrorCodeID PostCreate() override;
  // Thins the fogs toward the work left; banishes the spirit once no fog is left. 1 when the banishment failed
  // (reported).
  ErrorCodeID Update(float fDt) override;

  int GetPosition1X() const { return m_iPosition1X; }
  int GetPosition1Y() const { return m_iPosition1Y; }
  int GetPosition2X() const { return m_iPosition2X; }
  int GetPosition2Y() const { return m_iPosition2Y; }

  MGIZoneSpirit* GetSpirit() const { return m_pSpirit; }
  void SetSpirit(MGIZoneSpirit* pSpirit) { m_pSpirit = pSpirit; }
  // The fogs the zone still thins, in the order it found them.
  const std::vector<ObjectID>& GetFogIDs() const { return m_vFogs; }
  size_t GetQuestElementCount() const { return m_vQuestElements.size(); }

 protected:
  // Kept by id, not by pointer: a fog or an element that a script deletes meanwhile is simply no longer found.
  std::vector<ObjectID> m_vFogs;
  std::vector<ObjectID> m_vQuestElements;
  MGIZoneSpirit* m_pSpirit = nullptr;

 private:
  // Each frame's fogs and elements, found again every frame; kept here so that their memory is reused.
  std::vector<MGFog*> m_vFrameFogs;
  std::vector<MGIZoneQuestElement*> m_vFrameElements;
};

#endif // GAME_WORLD_MGZONE_H
