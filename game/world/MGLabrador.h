#ifndef GAME_WORLD_MGLABRADOR_H
#define GAME_WORLD_MGLABRADOR_H

#include "game/ai/brains/MGLabradorBrain.h"
#include "game/world/MGAnimatedObject.h"

class TLuaTable;

// The dog's description owns its brain's: what it heads for, "can_think" and the actions nested in its table.
class MGLabradorDesc : public MGAnimatedObjectDesc {
 public:
  MGLabradorDesc();
  ~MGLabradorDesc() override;
  MGLabradorDesc(const MGLabradorDesc&) = delete;
  MGLabradorDesc& operator=(const MGLabradorDesc&) = delete;

  MGLabradorBrainDesc* m_BrainDesc = nullptr;
};

// The village dog ("Labrador"). It walks the walkable area where its brain sends it; the pointer passing over it
// caresses it. It cannot be picked or dragged. Once created it is the game's dog, which the alias "id_labrador",
// the pointer handling and the collectibles reach.
class MGLabrador : public MGAnimatedObject {
 public:
  // Builds the brain and reads "labrador_walk_speed".
  MGLabrador();
  // Unregisters (and so deletes) its brain.
  ~MGLabrador() override;
  MGLabrador(const MGLabrador&) = delete;
  MGLabrador& operator=(const MGLabrador&) = delete;

  // The names, the renderable's and animated object's keys, "collection_object", "going_quest", "can_think".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGLabradorDesc* pDesc);
  // Animations, the villagers' layer, the brain, registration; then it is the game's dog. A failure leaves
  // nothing registered.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, then the brain's.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // The pointer is on the dog: the hand cursor and a caress; true ends the pointer's hover handling.
  bool OnMouseOver(const TPoint& point) override;

  // A sound and the tutorial step for the dog, then 1.5 s of CARESSED; a caress under way lasts 1.5 s more.
  ErrorCodeID Caress();

  MGLabradorBrain* GetBrain() const { return m_pBrain; }

 protected:
  MGLabradorBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGLABRADOR_H
