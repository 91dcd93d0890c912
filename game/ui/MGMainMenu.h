#ifndef GAME_UI_MGMAINMENU_H
#define GAME_UI_MGMAINMENU_H

#include <memory>

#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/sound/TSound.h"

class HX2DFx;
class TSprite;

// Starts the next menu music whenever one ends, for as long as a menu is open.
class MGMenuMusicEraser : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound> pSound) override;
};

// The main menu screen (layout type "MainMenu"): a three-depth picture of the village cut in left and right
// halves, whose middle depth drifts sideways in an endless loop, fireflies over it, and music drawn at random from
// "number_of_possible_musics" pieces, one after another. Its buttons live in the layout and call the game-start
// globals (Start, Continue, Restart; game/script/MGBindMainMenu.cpp) before they open the game screen. Which of
// them show hangs on the profiles (ApplyMenuLayout). The first menu opened starts the animated cursor; every menu
// opened after a game puts the default pointer back.
//
// Lua global while it is open: SelectNextTribe(previous).
class MGMainMenu : public TWindow {
  MG_WINDOW_CLASS(MGMainMenu, TWindow)

 public:
  // The eight pictures, in the order they are loaded.
  enum ESprite {
    kBackgroundLeft, kBackgroundRight,
    kScrollingLeft, kScrollingLeftCopy, kScrollingRight, kScrollingRightCopy,
    kForegroundLeft, kForegroundRight,
    kSprites
  };
  // The drifting depth repeats every kParallaxPeriod pixels; the offset stays within half of it each way.
  static constexpr float kParallaxHalfPeriod = 1360.f;
  static constexpr float kParallaxPeriod = 2720.f;

  // Where the drifting pictures stand: the offset in whole pixels and what is left of a pixel.
  struct Parallax {
    float fOffset = 0.f;
    float fAccumulator = 0.f;
    // fSpeed pixels a second for fDtMs milliseconds.
    void Advance(float fSpeed, float fDtMs);
    // How far the second copy is moved: one copy always covers what the other leaves.
    float CopyOffset() const { return fOffset >= 0.f ? fOffset - kParallaxHalfPeriod : fOffset + kParallaxHalfPeriod; }
  };

  MGMainMenu();
  ~MGMainMenu() override;

  static MGMainMenu* GetInstance() { return s_pInstance; }

  // Whether the frame being drawn or presented shows the whole menu: the menu and every window of its layout drawn
  // in it, each with its pictures and texts (none is left for a later frame). The first present of such a frame is
  // when the player sees the menu, the end of the start-up (what bench/StartUpInWindow.h times); what the start
  // leaves for after it begins at the next frame.
  static bool ShowsWholeMenu();

  // How the next game window starts: a new game (Start), the current profile's save (Continue), or a new game
  // with the restart callback (Restart). They set g_bContinue and g_bRestart and do nothing else.
  static void Start();
  static void Continue();
  static void Restart();

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  void PostDraw() override;
  bool OnTaskAnimate() override;
  bool OnKeyDown(int key, int modifiers) override { return true; }
  bool OnMouseMove(const TPoint& point) override { return true; }

  // Shows the buttons that fit the profiles: the first-start board when there is none; else the current tribe's
  // name, "play" and "highscores" when its save exists (greyed stand-ins otherwise, and "startover" reads "new
  // game"), and the arrows towards the tribes before and after it. The save's existence is read anew each time.
  void ApplyMenuLayout();
  // Lua: the previous (true) or next tribe becomes current, and the layout follows.
  void SelectNextTribe(bool bPrevious);
  // The next piece of music, drawn at random; silent (with a warning) when it is missing.
  void PlayNextMusic();

  const Parallax& GetParallax() const { return m_Parallax; }
  const std::shared_ptr<TSprite>& GetSprite(ESprite e) const { return m_apSprites[e]; }
  const std::shared_ptr<TSoundInstance>& GetMusic() const { return m_pMusic; }
  bool HasFireflies() const { return m_pFireflies != nullptr; }

 private:
  void ResizeToScreen(int iWidth, int iHeight);
  void PlaceSprites(int iWidth, int iHeight);

  float m_fScrollingSpeed = 0.f;
  Parallax m_Parallax;
  MGTickClock m_Clock;
  std::shared_ptr<TSprite> m_apSprites[kSprites];
  std::shared_ptr<TSprite> m_pRoot;
  std::shared_ptr<HX2DFx> m_pFireflies;
  // The game screen's decoding has begun, once the menu had been shown whole.
  bool m_bAheadBegun = false;
  TAssetMap m_Assets;
  std::shared_ptr<TSoundInstance> m_pMusic;
  MGMenuMusicEraser m_MusicEraser;
  MGWindowGlobals m_Globals;

  static MGMainMenu* s_pInstance;
  // The frame (the platform's count) in which the menu was last drawn whole; -1 before its first.
  static int s_iWholeFrame;
};

#endif // GAME_UI_MGMAINMENU_H
