#ifndef GAME_UI_MGSHOPWINDOW_H
#define GAME_UI_MGSHOPWINDOW_H

#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

// The shop (layout type "ShopWindow"): the shop scene on a black screen in place of the world, the sound effects
// silenced while it is up (the mute found at opening comes back at closing). The pointer's moves and clicks go to
// the shop objects in id order, the first that answers taking them. The game and the panels keep running under it.
class MGShopWindow : public TWindow {
  MG_WINDOW_CLASS(MGShopWindow, TWindow)

 public:
  MGShopWindow();
  ~MGShopWindow() override;

  // The open shop; null when none is.
  static MGShopWindow* GetInstance() { return s_pInstance; }

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseDown(const TPoint& point) override;

 private:
  bool m_bSfxWasMuted = false;

  static MGShopWindow* s_pInstance;
};

#endif // GAME_UI_MGSHOPWINDOW_H
