#ifndef ENGINE_FX_HX2DFXMANAGER_H
#define ENGINE_FX_HX2DFXMANAGER_H

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/fx/HX2DFx.h"

// The world's running effects: advanced once a frame with the frame time, dropped when done, drawn layer by
// layer. Made by the game object and deleted with it; not a registered object.
class HX2DFxManager : public HX2DSingleton<HX2DFxManager>, public HX2DObject {
 public:
  HX2DFxManager();
  // Takes every effect out of the scene and ends the effects' animation task.
  ~HX2DFxManager() override;

  // A new world effect (see HX2DFx::Create), hung under pParent when given, scaled by the manager's factor.
  // A finished effect of the same script that nothing else holds any more starts again in place of a new one.
  std::shared_ptr<HX2DFx> AddFx(int iLayer, const str& sScript, int x, int y, std::shared_ptr<TSprite> pParent);
  // Advances every running effect; the finished ones leave the list and their parent sprite.
  ErrorCodeID Update(float fDt) override;
  // Draws the effects of one sprite layer, except those that follow an object out of view.
  void Draw(int iLayer);
  // Stops an effect now; ERROR_ELEMENT_MISSING when the manager does not run it (it still leaves its parent sprite).
  ErrorCodeID Release(std::shared_ptr<HX2DFx> pFx);
  void SetFactor(const float& fFactor);
  float GetFactor() const { return m_fFactor; }
  const std::list<std::shared_ptr<HX2DFx>>& GetEffects() const { return m_lFx; }
  // The effects started so far.
  uint64_t GetStartedCount() const { return m_uStarted; }
  // The finished effects kept to start again that nothing but the manager holds.
  size_t CountKeptUnheld() const;

  // (-x, -y, 1) for the view point (x, y); set by the game every frame before Update.
  TVec3 m_vCamera{0.f, 0.f, 1.f};

 private:
  static void Detach(const std::shared_ptr<HX2DFx>& pFx);
  // Takes the effect out of the list (already out of its parent sprite); kept to start again when it can.
  // Returns the entry after it.
  std::list<std::shared_ptr<HX2DFx>>::iterator Drop(std::list<std::shared_ptr<HX2DFx>>::iterator it);
  // A new or restarted effect, last of the list, hung under pParent and scaled by the manager's factor.
  const std::shared_ptr<HX2DFx>& Started(const std::shared_ptr<HX2DFx>& pFx, const std::shared_ptr<TSprite>& pParent);

  std::list<std::shared_ptr<HX2DFx>> m_lFx;
  // Finished effects that can start again (HX2DFx::CanRestart), the latest last: villagers start the same few
  // effects all the time, and each new one would take a dozen blocks from the heap.
  std::list<std::shared_ptr<HX2DFx>> m_lFinishedFx;
  // The pictures of every effect started, held for the manager's life (the game's): the picture cache keeps a
  // picture only while someone holds it, and effects are short.
  std::vector<std::shared_ptr<TTexture>> m_vKeptTextures;
  float m_fFactor = 1.f;
  uint64_t m_uStarted = 0;
};

#endif // ENGINE_FX_HX2DFXMANAGER_H
