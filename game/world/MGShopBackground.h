#ifndef GAME_WORLD_MGSHOPBACKGROUND_H
#define GAME_WORLD_MGSHOPBACKGROUND_H

#include <list>
#include <map>
#include <memory>

#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"

class MGShopObject;
class TSprite;

// The shop scene: the full-screen room the shop window shows, filled with the shop objects as the player completes
// quests. It lives as long as the game (which makes it and updates it every frame) and holds the objects by layer
// without owning them; their pictures hang below its sprite, which stands at the screen's centre when it is drawn.
//
// The fill percentage is C / (Q - 5) x 100 for Q registered quests of which C are completed: five quests do not
// count toward the shop. With five quests or fewer the shop stays empty (0), and it never passes 100.
class MGShopBackground : public HX2DRenderableObject, public HX2DSingleton<MGShopBackground> {
 public:
  MGShopBackground();
  ~MGShopBackground() override;

  // The fill of this frame. Always 0.
  ErrorCodeID Update(float fDt) override;
  // Every object's picture layer by layer, then their effects, at the screen's centre.
  void Draw(int iDepth, bool bParentSpec) override;

  static float FillPercentage(size_t uQuests, size_t uCompleted);

  void AddObject(int iLayer, MGShopObject* pObject);
  void RemoveObject(MGShopObject* pObject);
  // The objects in id order (the pointer's walk).
  std::list<MGShopObject*> GetObjectsById() const;

  float GetFillPercentage() const { return m_fFillPercentage; }
  float GetPreviousFillPercentage() const { return m_fPreviousFillPercentage; }
  // For the tests and the pictures: a fill set by hand, kept by Update until a negative one gives the quests' back.
  void SetFillPercentage(float fFill) {
    m_fFixedFill = fFill;
    if (fFill >= 0.f) m_fFillPercentage = fFill;
  }
  std::shared_ptr<TSprite> GetShopSprite() const { return m_pShopSprite; }

 private:
  std::map<int, std::list<MGShopObject*>> m_mShopObjects;
  std::shared_ptr<TSprite> m_pShopSprite;
  float m_fFillPercentage = 0.f;
  float m_fPreviousFillPercentage = 0.f;
  float m_fFixedFill = -1.f;
};

#endif // GAME_WORLD_MGSHOPBACKGROUND_H
