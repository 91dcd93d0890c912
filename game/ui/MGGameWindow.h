#ifndef GAME_UI_MGGAMEWINDOW_H
#define GAME_UI_MGGAMEWINDOW_H

#include <memory>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "game/core/MGGameHooks.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "game/ui/MGWindowInterface.h"
#include "sdk/gfx/TRenderer.h"

class MGGame;
class MGLoadingBudget;
class MGPointerInput;
class TModalWindow;
class TPictureLoader;
class TSlider;
class TText;
class TTexture;

// The window a game runs in (layout type "GameWindow"). It owns the game object for its whole life. Its animation
// first loads the level in stages, within each frame's budget (MGLoadingBudget: one stage step per tick, or under a
// wall clock as much as fits in kLoadingBudgetMs, every frame), behind the loading dialog ("scripts/loading.lua", a
// status text and a fill bar); from then on it runs one game update per tick. Its task belongs to the platform,
// so the game keeps ticking under menus and dialogs.
//
// After any failure of the game's work (a loading stage, a frame, a constructor or a bound function reporting
// through MGHost), the window does no game work any more; once the player has acknowledged the error box
// (ErrorCatched), it closes the dialogs and the game and goes back to the main menu.
//
// Lua globals while it is open: ErrorCatched(), DisableInput(bool) and OpenHUDLayout(path).
//
// While it holds its game, it is the game-window hook (MGIGameWindow) the settings, the display code and the game
// reach it through.
class MGGameWindow : public TWindow, public MGIGameWindow {
  MG_WINDOW_CLASS(MGGameWindow, TWindow)

 public:
  // The stages of the loading, counted down; kPlaying is reached once the level is loaded.
  enum : int {
    kStagePrepare = 7,
    kStagePackage = 6,
    kStageLevelDesign = 5,
    kStageQuests = 4,
    kStageInit = 3,
    kStageSimulate = 2,
    kStageFirstFrame = 1,
    kPlaying = 0,
  };

  // The bar while the game is prepared, then while the top-level package scripts run; from the level design on it
  // shows the share of scripts loaded.
  static constexpr float kPackageBarValue = 0.0092f;
  // The game's tick while it plays; while it loads under a wall clock, the loading's share of each frame. Each frame
  // of the loading costs its drawing and its showing (several milliseconds in a software-drawn window) whatever the
  // loading did in it, and a frame shorter than the platform's period waits out the rest: the loading's frames are
  // longer than the period, so that fewer of them carry the same work, the bar still moving some forty times a second.
  // The share leaves room in two frames of 16 ms for what a frame adds to it: the step or copy part under way when
  // the share ran out (7 ms at most) and the loading dialog's drawing (up to 9 ms on a software renderer).
  static constexpr uint32_t kTickMs = 33;
  static constexpr uint32_t kLoadingBudgetMs = 12;
  // While it plays, the share of a tick, its update included, within which the device copies the loading left are
  // made (CopyHeldPictures).
  static constexpr uint32_t kCopyBudgetMs = 4;
  // A machine whose every update takes that share still makes a part every so many ticks: the copies end, and the
  // pixels held for them go.
  static constexpr int kTicksWithoutCopyAtMost = 8;

  MGGameWindow();
  ~MGGameWindow() override;

  // The pictures the loading left whose device copies are not whole yet (CopyHeldPictures).
  size_t CountCopiesLeft() const;

  // The open game window, null when there is none.
  static MGGameWindow* GetInstance() { return s_pInstance; }
  // The window when it is a loading bar (any slider, the fill slider included); null otherwise.
  static TSlider* CastLoadingBar(TWindow* pWindow);
  // Begins decoding, on threads of their own, the pictures the game screen's layout (its bottom HUD, the faery, the
  // panels) and its loading dialog ask for when they open, so that a new game's first frame takes them decoded
  // (TTexture::Get) instead of decoding them itself; the faery's and the highlights' frame files are read with them.
  // Called while a main menu waits for the player, from its first frame shown on (the first menu, and each one opened
  // again after a game); a decoding already begun is kept. The pictures no screen took go when a game's loading begins, or with
  // ForgetScreenPicturesAhead.
  static void DecodeScreenPicturesAhead();
  static void ForgetScreenPicturesAhead();
  // The pictures and animations shared when a game ends are kept, decoded and on the device, until the next game
  // has drawn its first frame: a game of the same level (a new game after a Continue, or after the menu) takes
  // them as they are instead of reading, decoding and copying them again. This lets them go at once (the
  // program's end).
  static void ForgetLevelPictures();

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMessage(const TMessage& msg) override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnExtendedMouseEvent(const TPoint& point, int code) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;
  bool OnKeyDown(int key, int modifiers) override;
  bool OnKeyUp(int key, int modifiers) override;

  // Lua: the player has acknowledged the error box.
  void ErrorCatched() { m_bErrorCatched = true; }
  // Lua: stops (true) or restores the game's mouse and key input; the pointer is still followed.
  void DisableInput(bool bDisable) override;
  // Lua: opens the screen a button of the bottom HUD leads to. The player pressed a button that must open
  // something, so a layout that is missing or does not build is an error of the game, not a mere warning.
  bool OpenHUDLayout(const str& sPath);

  // Stops the game's work for the rest of this window's life.
  void SetError() override { m_bError = true; }
  bool HasError() const { return m_bError; }
  // An error was reported since this window's game began (in the menu before it, or in an earlier game, does not
  // count): the game may be half changed, and the save asked on the way out is refused.
  bool HasGameReportedError() const;
  bool IsErrorCatched() const { return m_bErrorCatched; }
  bool IsInputDisabled() const override { return m_bInputDisabled; }
  int GetLoadingStep() const { return m_iLoadingStep; }
  int GetLoadedCount() const { return m_iLoadedCount; }
  int GetLoadingTotal() const { return m_iLoadingTotal; }
  const TPoint& GetCurrentMousePoint() const override { return m_CurrentMousePoint; }

  // Gives every window above this one (its parent up to the top) and then this one the screen's size.
  void ResizeToScreen(int iWidth, int iHeight) override;
  // Empties the window this one is attached to, this one with it.
  void CloseGameScreen() override;
  // The world's view, when there is a world.
  void ScrollView(int iDx, int iDy) override;
  // Closes the dialogs above the game, and the game's own screen with it, and opens the main menu.
  void ReturnToMainMenu();
  // The open loading dialog, null when it is not (or no longer) open.
  static TModalWindow* FindLoadingDialog();

 private:
  // The step of the stage the loading is at, within the frame's budget.
  void RunLoadingStep(MGLoadingBudget& budget);
  // One step of each loading stage.
  void RunPrepareStage(MGLoadingBudget& budget);
  void RunPackageStage(MGLoadingBudget& budget);
  // The level design and quest folders: one file a step, the one named by sSkipGlobal left out.
  void RunFolderStage(const char* sFolder, const char* sSkipGlobal, int iNextStage, const char* sNextLabel);
  void RunInitStage(MGLoadingBudget& budget);
  void RunSimulateStage();
  void RunFirstFrameStage(MGLoadingBudget& budget);
  // Takes the next pictures from the loader and holds them, up to the first uUpTo, while the budget lasts; true when
  // what wants them must wait for a later frame (some are left, or the share is spent). While a picture is still
  // being decoded, the wait makes parts of the held pictures' device copies (CopyNextPart). The loading waits for no
  // copy: what is not copied by its end, the first frame of play makes as far as it shows it (the villagers' sheets
  // are mostly frames not shown at first, the map mostly out of view), and the ticks after it make the rest
  // (CopyHeldPictures).
  bool TakePictures(MGLoadingBudget& budget, size_t uUpTo);
  // Makes the next part of the first held picture whose device copy is not whole; false when every one is whole.
  bool CopyNextPart();
  // While the game plays, after the tick's update (begun at uTickStart on the platform's clock), makes the next
  // parts of the held pictures' copies, a part at a time, while the tick has taken less than kCopyBudgetMs (and one
  // part after kTicksWithoutCopyAtMost ticks without any); the pictures are let go once every copy is whole.
  void CopyHeldPictures(uint32_t uTickStart);
  // Decodes the next of the game's start sounds (MGGame::GetStartSoundFiles) for the audio device, if one is left.
  void PrepareNextSound();

  // The game's hand that hears the mouse and the keys: none after an error, nor before this window has taken the
  // game over.
  MGPointerInput* InputPointer() const;
  // Reports a failed game operation and stops the game's work; true when r was a failure.
  bool Failed(ErrorCodeID r, const char* sExpression, int iLine);
  // The loading dialog's status text and bar; each missing one is skipped, with one warning for the window.
  void SetLoadingStatus(const char* sLabel);
  void SetLoadingBar(float fValue);
  float LoadedFraction() const;

  // Destroys the game of the window before (if it still has one) and makes this window's own.
  void TakeOverTheGame();
  // Destroys the game, its pictures kept for the next one (ForgetLevelPictures).
  static void DestroyGameKeepingPictures();
  // The open game window (null: none), which is also the game-window hook.
  static void SetInstance(MGGameWindow* pWindow);

  static MGGameWindow* s_pInstance;
  // How deep the game windows are in work of their game (a tick: loading stages and frames): a new window made
  // meanwhile waits for its first tick to take the game over.
  static int s_iGameWorkDepth;

  MGGame* m_pGame = nullptr;
  // What the game shows through the interface windows, installed on the game this window holds.
  MGWindowInterface m_Interface;
  // Made while another window's game was at work: the game is taken over on the first tick.
  bool m_bAwaitingGame = false;
  MGWindowGlobals m_Globals;
  bool m_bError = false;
  bool m_bErrorCatched = false;
  // The run's error count when this window's game began (HasGameReportedError).
  unsigned m_uErrorsBeforeGame = 0;
  // The path of the script last loaded in the folder being walked; "" before a folder starts.
  str m_sPackageName;
  // The loader decoding the map's pictures (the first m_uMapPictures) and the packed sheets,
  // and the textures made from them so far, held until their device copies are whole (those of the first
  // m_uCopiedPictures are).
  std::unique_ptr<TPictureLoader> m_pPictureLoader;
  size_t m_uMapPictures = 0;
  std::vector<std::shared_ptr<TTexture>> m_vPictures;
  size_t m_uCopiedPictures = 0;
  int m_iTicksWithoutCopy = 0;
  int m_iLoadingStep = kStagePrepare;
  // The first frame of play's rendering list is made (PreUpdate): the steps after it make the device copies it
  // draws from, listed then, the first m_uFirstFrameCopied of them made.
  bool m_bFirstFrameListed = false;
  std::vector<TRenderer::Drawn> m_vFirstFrameCopies;
  size_t m_uFirstFrameCopied = 0;
  // The loading dialog has just opened: the next tick is the one its first drawing begins, which takes that frame's
  // share.
  bool m_bDialogOpening = false;
  // The next part of the game's Init the init stage runs.
  int m_iInitPart = 0;
  // How many of the game's start sounds are decoded.
  size_t m_uPreparedSounds = 0;
  int m_iLoadedCount = 0;
  int m_iLoadingTotal = 0;
  bool m_bInputDisabled = false;
  TPoint m_CurrentMousePoint;
  bool m_bStatusWarned = false;
  bool m_bBarWarned = false;
  bool m_bHUDWarned = false;
};

#endif // GAME_UI_MGGAMEWINDOW_H
