#ifndef GAME_CORE_MGGAMEHOOKS_H
#define GAME_CORE_MGGAMEHOOKS_H

// What the game object asks of the parts of the program that sit above it (the interface windows, the save writer)
// or that plug into it (the tutorial, the event scheduler). Each is a small interface that the part implements and
// hands to MGGame when it comes into being (a window when it opens, and takes back when it closes). Until then the
// game's pointer is null and the call is skipped: a query answers "nothing there" (no HUD has no height, no
// tutorial shows no step), and nothing pretends that work was done.

#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class TSprite;

// The linear tutorial and its steps.
class MGITutorial {
 public:
  virtual ~MGITutorial() = default;
  virtual ErrorCodeID Update(float fDt) = 0;
  // Asks for the step sName (the tutorial decides whether it runs); sObject names the object it is about, or "".
  virtual ErrorCodeID DisplayTutorialCallback(const str& sName, const str& sObject) = 0;
  // --- know: whether the step sName is done (a tutorial that keeps no such record answers false) ---
  virtual bool TutorialCallbackIsDone(const str& sName) { return false; }
};

// The scheduler of random events.
class MGIEventManager {
 public:
  virtual ~MGIEventManager() = default;
  virtual ErrorCodeID Update(float fDt) = 0;
};

// The bottom HUD window.
class MGIBottomHUD {
 public:
  virtual ~MGIBottomHUD() = default;
  // One tick of the window's own animation, outside the window manager's (the end of loading forces one).
  virtual void ForceTick() = 0;
  // Advances the interface effects of the HUD by fDt game milliseconds.
  virtual void UpdateInterfaceFX(float fDt) = 0;
  // Its height on screen in pixels (its bottom minus its top).
  virtual int GetHeight() = 0;
  virtual ErrorCodeID HighlightButton(const str& sButton, bool bOn) = 0;
  // Makes the HUD's text window sWindow blink for fDuration seconds; a HUD without such texts has nothing to blink.
  virtual void HighlightText(const str& sWindow, float fDuration) {}
  virtual ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) = 0;
  // --- pointer input ---
  // The text telling what dropping the carried villager here would do ("" clears it).
  virtual void SetActionDescription(const str& sText) {}
};

// The faery window: the guide that flies over the screen.
class MGIFaeryWindow {
 public:
  virtual ~MGIFaeryWindow() = default;
  virtual void Update(float fDt) = 0;
  // Its window name: what the script alias "id_fee" stands for.
  virtual str GetName() const = 0;
};

// The writer of the save game and its backups.
class MGISaveWriter {
 public:
  virtual ~MGISaveWriter() = default;
  virtual ErrorCodeID Save() = 0;
  virtual ErrorCodeID BackupSaveFiles() = 0;
};

// --- pointer input ---
// The information window and the timed text bubble: the drop test shows the tutorial's hint on a wrong drop, and
// carrying a villager hides the bubble.
class MGIInformationWindow {
 public:
  virtual ~MGIInformationWindow() = default;
  virtual void DisplayInformation(const str& sText, const str& sImage, const str& sTitle, int iValue,
                                  const str& sCallback, bool bQueue) = 0;
  virtual void HidePseudoTooltip() = 0;
};

// What the sound book (game/core/MGSoundBook.h) asks of the world whose sounds it records. The game hands it over
// when it opens the book; without it the book takes names as they are, fades nothing and draws effects under no
// sprite.
class MGISoundWorld {
 public:
  virtual ~MGISoundWorld() = default;
  // The current name behind a script alias ("id_labrador"...), or the name itself.
  virtual str ResolveObjectName(const str& sName) = 0;
  // The centre of the view, from which positional sounds fade; false when there is no view.
  virtual bool GetViewPoint(TVec2& vPoint) = 0;
  // The sprite the effects are drawn under; null when there is none.
  virtual std::shared_ptr<TSprite> GetEffectParent() = 0;
};

class MGGame;

// The game's Lua globals live in game/script, above the game object: the program installs the two binding tables
// at start-up, and the game runs them while it prepares a level (all its globals) and before the save file or the
// new-game script runs (the constructors rebound to their save-state appliers). Null: nothing is bound.
struct MGScriptBindings {
  ErrorCodeID (*pfnBindLuaFunctions)(MGGame* pGame) = nullptr;
  ErrorCodeID (*pfnBindSaveLoaders)(MGGame* pGame) = nullptr;
};
MGScriptBindings& GetScriptBindings();

#endif // GAME_CORE_MGGAMEHOOKS_H
