#ifndef GAME_UI_MGOPTIONS_H
#define GAME_UI_MGOPTIONS_H

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"

class MGFillSlider;

// The options (layout type "Options"), from the main menu or during a game: the sound and music volumes (the fill
// sliders "sfxlevelslider" and "musiclevelslider"), the mute and tutorial switches ("mutebox", "tutobox") and the
// display ("fullscreen", "windowed", "fourthird", "sixteennineth", their "...label" windows and "displaymode").
// The switches flip the settings at once through the settings' own globals; the window keeps what everything was
// at its opening, for CancelOptions. The display buttons follow the display at every frame. It puts the game in
// the options state while it is open and sits in the middle of the screen (lower from the menu, whose screen is
// taller than the window's area).
//
// Lua globals while it is open: SaveOptions(), CancelOptions(), PlayVolumeSound(kind).
class MGOptions : public TWindow {
  MG_WINDOW_CLASS(MGOptions, TWindow)

 public:
  // What the display offers, by mode (0 = 4:3, 1 = 16:9), and what it is now.
  struct Display {
    bool bFullscreen = false;
    bool bWide = false;
    bool bFullscreenModes[2] = {false, false};
    bool bWindowedModes[2] = {false, false};
  };
  // How far below the middle the window sits when opened from the menu.
  static constexpr int kMenuOffset = 168;

  MGOptions();
  ~MGOptions() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;

  // The display buttons shown, hidden and switched on for the display d.
  void RefreshDisplayButtons(const Display& d);
  // The display as the settings and the platform see it now.
  static Display CurrentDisplay();

  // Lua.
  void SaveOptions();
  void CancelOptions();
  void PlayVolumeSound(str sKind);

 private:
  void RestoreFullscreen();
  void RestoreDisplayMode();

  bool m_bFullscreenAtOpening = false;
  bool m_bNarrowAtOpening = false;
  bool m_bMutedAtOpening = false;
  bool m_bTutoAtOpening = false;
  float m_fSoundAtOpening = 0.75f;
  float m_fMusicAtOpening = 0.75f;
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGOPTIONS_H
