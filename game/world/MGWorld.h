#ifndef GAME_WORLD_MGWORLD_H
#define GAME_WORLD_MGWORLD_H

#include <memory>

#include "game/core/MGGameHooks.h"

class HX2DObject;
class MGFoodStocks;

// The world of a running game, made by the game before anything of its level is built and deleted with it: the
// registry of world objects, the effects, the background, the walkable areas and the village's food. It is what the
// sound book asks of the world (MGISoundWorld). A test of the world makes one on its own, without a game.
class MGWorld : public MGISoundWorld {
 public:
  MGWorld();
  // Every object of the world is deleted, then the managers; the shared pictures go with them.
  ~MGWorld() override;
  MGWorld(const MGWorld&) = delete;
  MGWorld& operator=(const MGWorld&) = delete;

  MGFoodStocks& GetFoodStocks() const { return *m_pFoodStocks; }
  // An object leaving the registry is forgotten everywhere in the world: by the villagers who carry it or are
  // carried over it, and by the food stocks. Whoever owns the world calls it from the registry's hook.
  void ForgetObject(const HX2DObject* pObject);

  // MGISoundWorld: the script aliases, and the background's view and root sprite.
  str ResolveObjectName(const str& sName) override;
  bool GetViewPoint(TVec2& vPoint) override;
  std::shared_ptr<TSprite> GetEffectParent() override;

 private:
  MGFoodStocks* m_pFoodStocks = nullptr;
};

#endif // GAME_WORLD_MGWORLD_H
