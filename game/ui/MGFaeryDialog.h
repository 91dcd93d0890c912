#ifndef GAME_UI_MGFAERYDIALOG_H
#define GAME_UI_MGFAERYDIALOG_H

#include <cstdint>
#include <memory>

#include "game/core/MGGameTypes.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGWindowGlobals.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/gfx/DrawMath.h"

class HX2DAnimatedImage;
class HX2DFx;
class TButton;

// The dialogs in which the faery guide speaks: the event, tip and tutorial dialogs. What they share lives here once:
// the waiting faery ("anim/pnj/faery/fairywaitface.xml", 27 frames of 67 ms) at (550, 50) of the dialog with its
// sparkle ("fx/victoire.lua"), a click on her pressing the dialog's answer button, and the fade of the layer's
// background picture and the dialog's children, 500 ms of game time from 1 to 0 (and, for a dialog that fades in,
// from 0 to 1 first). Lua "FadeOut" starts the fade-out; once the alpha is 0 the dialog closes ("CloseWindow()")
// and then runs what it runs after closing (OnClosed). Time is measured on the platform's timer and scaled by the
// game's speed.
class MGFaeryDialog : public MGDialog {
  MG_WINDOW_CLASS(MGFaeryDialog, MGDialog)

 public:
  // What each dialog says about itself: the layer's picture that fades ("event_background"...), the button a click
  // on the faery presses, the buttons that take the click mask when the fade-out starts.
  struct Kind {
    const char* sBackground;
    const char* sFaeryButton;
    const char* sMaskedButtons[3];
    // Fades in from 0 before it waits (the tutorial dialog), rather than opening at full alpha.
    bool bFadesIn;
  };

  MGFaeryDialog();
  ~MGFaeryDialog() override;

  // Where the faery and her sparkle stand in the dialog, and how long a fade takes in game milliseconds.
  static constexpr float kFaeryX = 550.f;
  static constexpr float kFaeryY = 50.f;
  static constexpr float kFadeTime = 500.f;

  // Over the dialog's children: the faery stands on the board's branch.
  void PostDraw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;

  // Lua "FadeOut": the fade-out starts and the buttons take the click mask (no second click goes through).
  void FadeOut();

  bool IsFading() const { return m_bFading; }
  float GetFadeAlpha() const { return m_fFadeAlpha; }
  HX2DAnimatedImage* GetFaeryImage() const { return m_pFaeryImage.get(); }
  bool HasSparkle() const { return m_pSparkle != nullptr; }

 protected:
  // Builds the faery (playing at fSpeed) and her sparkle, binds "FadeOut" and starts the clock. Called by the
  // subclass's Init after MGDialog::Init.
  void InitFaery(const Kind& kind, float fSpeed);
  // The faery's speed in the event and tip dialogs: the game's, 0 while the game is paused or a tutorial dialog
  // is open.
  static float StillWhenPausedSpeed();
  // The game's speed (1 without settings): the tutorial dialog's faery, and what a dialog's time is multiplied by.
  static float TimeSpeed();
  // The event and tip dialogs put the game in their own state while they are open (the previous state kept);
  // the game is back in PLAYING once the dialog has gone.
  void EnterOwnState(GameState eState);
  // Under a dialog of a layer above, the fade and the sparkle go on.
  void AdvanceWhileCovered() override;
  // The dialog has closed itself at the end of its fade-out; false stops this tick as a failure.
  virtual bool OnClosed() { return true; }
  // Asks the window manager to close the dialog's layer (at the end of the current handler).
  void Close();
  // Sets the alpha of the layer's background and of every child of the dialog.
  void ApplyAlpha(float fAlpha);

  MGWindowGlobals m_Globals;
  TAssetMap m_AssetMap;

 private:
  // A new sparkle at the faery, when none runs.
  void Sparkle();
  // The time since the last tick, at the game's speed: the sparkle and the fade move on; false when the callback
  // run at the end of the fade-out failed.
  bool AdvanceOwnTime();
  // The window the drawing and the hit test place the faery in: the dialog's corner on screen.
  TDrawSpec FaerySpec() const;

  const Kind* m_pKind = nullptr;
  std::unique_ptr<HX2DAnimatedImage> m_pFaeryImage;
  std::shared_ptr<HX2DFx> m_pSparkle;
  uint32_t m_uLastTime = 0;
  bool m_bFading = false;
  float m_fFadeAlpha = 1.f;
  bool m_bClosed = false;
  bool m_bOwnState = false;
  GameState m_eOwnState = GameState::PLAYING;
};

#endif // GAME_UI_MGFAERYDIALOG_H
