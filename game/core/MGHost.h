#ifndef GAME_CORE_MGHOST_H
#define GAME_CORE_MGHOST_H

#include "sdk/core/Types.h"

// What the settings, the display code and the animated cursor ask of the rest of the program: the game window
// and the windows around it, the sound mixer and the mouse pointer. They reach it only through this class, so they
// work (and are tested) before those parts exist, and a run without a game window simply has nothing to resize.
//
// The base class reaches the game window and its game through their hooks (game/core/MGGameHooks.h) when they are
// installed (and does nothing about them otherwise), pops modal windows through the window manager, sends volumes
// to the platform's sound manager (and remembers them), only remembers the mute flag, and gives cursor pictures to
// the platform's pointer. The windows it does not know yet (the information window) are left alone. Tests install
// a recording host with Set.
class MGHost {
 public:
  virtual ~MGHost() = default;

  // The host in use: the one given to Set, or a plain MGHost when none was given (or it was taken back).
  static MGHost* Get();
  // Not owned; pass null to go back to the plain host.
  static void Set(MGHost* pHost);

  // Game window.
  virtual bool HasGameWindow();
  // A game object exists and has finished loading: the close request then goes to the game's own script.
  virtual bool IsGamePlaying();
  // Stops the game window's work for the rest of the game (its error flag).
  virtual void SetGameWindowError();
  // Blocks (or frees) the player's input to the game, as the Lua global DisableInput does; nothing without a game
  // window.
  virtual void SetGameInputDisabled(bool bDisabled);
  virtual bool IsGameInputDisabled();
  // Closes the game window by emptying the window it is attached to.
  virtual void CloseGameWindow();
  // Resizes every window above the game window, from its parent up to the top, then the game window itself.
  virtual void ResizeGameWindows(int iWidth, int iHeight);
  virtual void ScrollBackgroundView(int iDx, int iDy);

  // Other windows.
  virtual void ResizeTopModalWindow(int iWidth, int iHeight) {}
  // Puts the information window's left edge at iScreenWidth / 2 - its width / 2, keeping its top; nothing when
  // it does not exist.
  virtual void CentreInformationWindow(int iScreenWidth) {}
  // Pops every modal window above the base one (a language change reopens the screen in the new language).
  virtual void PopAllModalWindows();

  // Sound: volumes 0..1 by sound group, the master volume, and the game's mute state.
  virtual void SetTypeVolume(int iGroup, float fVolume);
  virtual void SetMasterVolume(float fVolume);
  virtual void SetMuteState(bool bMuted) { m_bMuted = bMuted; }
  virtual bool IsGameMuted() { return m_bMuted; }

  // Mouse pointer: shows the picture sFile with its hot spot. False when the picture cannot be had.
  virtual bool SetCursorImage(const str& sFile, int iHotSpotX, int iHotSpotY);

  // What was last asked (-1 for a group never set).
  float GetTypeVolume(int iGroup) const;
  float GetMasterVolume() const { return m_fMasterVolume; }

 private:
  float m_fTypeVolumes[3] = {-1.f, -1.f, -1.f};  // groups 0, 1000 (effects), 1001 (music)
  float m_fMasterVolume = 1.f;
  bool m_bMuted = false;
};

#endif // GAME_CORE_MGHOST_H
