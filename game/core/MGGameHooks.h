#ifndef GAME_CORE_MGGAMEHOOKS_H
#define GAME_CORE_MGGAMEHOOKS_H

// How the lower layers of the game reach what sits above them or plugs into them later. Each hook is a small
// interface: the part that implements it (an interface window, the game window, the tutorial, the running game
// itself) installs it when it comes into being and takes it back when it goes. Until then the hook is null and the
// caller skips the call: a query answers "nothing there" (no HUD has no height, no tutorial shows no step), and
// nothing pretends that work was done. Every hook is asked for where it is used, through its Get(), and checked:
//
//   if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback("TUTO_dog", ""));

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/HX2DDialogCommand.h"
#include "engine/core/HX2DErrorCodes.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSavedInformation.h"
#include "sdk/core/Types.h"

class HX2DFile;
class HX2DRenderableObject;
template <class T>
class HX2DQuadTree;
class TSprite;

// The linear tutorial and its steps.
class MGITutorial {
 public:
  virtual ~MGITutorial() = default;
  virtual ErrorCodeID Update(float fDt) = 0;
  // Asks for the step sName (the tutorial decides whether it runs); sObject names the object it is about, or "".
  virtual ErrorCodeID DisplayTutorialCallback(const str& sName, const str& sObject) = 0;
  // Whether the step sName is done (a tutorial that keeps no such record answers false).
  virtual bool TutorialCallbackIsDone(const str& sName) = 0;
  // The running game's tutorial; null without a game or before the tutorial plugs in.
  static MGITutorial* Get();
};

// The scheduler of random events.
class MGIEventManager {
 public:
  virtual ~MGIEventManager() = default;
  virtual ErrorCodeID Update(float fDt) = 0;
  // The time spent away, fDt milliseconds of it: the events' running durations and cooldowns go on (their end
  // callbacks run as they end); the scheduler offers nothing while the player is away.
  virtual ErrorCodeID Simulate(float fDt) = 0;
  // Picks an event among those that may start now; unless bSilent its dialog is queued. Counted in the window.
  virtual ErrorCodeID TriggerEvent(bool bSilent) = 0;
  // Writes its key lines into the save file (the writer frames the block).
  virtual ErrorCodeID Save(HX2DFile* pFile) = 0;
  // The name of the event picked last (the away report names the one picked on the return); "" when none was.
  virtual str GetLastTriggeredEventName() const = 0;
  // Starts that event (the away report does as it closes).
  virtual ErrorCodeID StartLastTriggeredEvent() = 0;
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
  virtual void HighlightText(const str& sWindow, float fDuration) = 0;
  virtual ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) = 0;
  // The text telling what dropping the carried villager here would do ("" clears it).
  virtual void SetActionDescription(const str& sText) = 0;
  // An interface effect centred on the HUD's child sWindow, or halfway from it towards the child sSecondWindow
  // ("" for none); a child the HUD lacks is ERROR_NULL_POINTER.
  virtual ErrorCodeID PlayInterfaceFXOnWindow(const str& sWindow, const str& sFXScript, const str& sSecondWindow) = 0;
  // The running game's HUD; null without a game or while the HUD is not open.
  static MGIBottomHUD* Get();
};

// The faery window: the guide that flies over the screen.
class MGIFaeryWindow {
 public:
  virtual ~MGIFaeryWindow() = default;
  virtual void Update(float fDt) = 0;
  // Its window name: what the script alias "id_fee" stands for.
  virtual str GetName() const = 0;
  // Writes its key lines into the save file (the writer frames the block).
  virtual ErrorCodeID Save(HX2DFile* pFile) = 0;
};

// The writer of the save game and its backups.
class MGISaveWriter {
 public:
  virtual ~MGISaveWriter() = default;
  // Writes the save file and the scoring file of the current profile, both or neither: 0 when written (or when
  // nothing is to be written: the linear tutorial), 1 after a reported failure, the old files left as they were.
  virtual ErrorCodeID Save() = 0;
  // The autosave's save: as Save, and the numbered copies move one number up with the save it replaces as the
  // first, only once the new save is written whole; a failed save leaves every copy as it was.
  virtual ErrorCodeID SaveRotatingBackups() = 0;
  // Moves the numbered copies of the save file one number up and copies the save file to the first.
  virtual ErrorCodeID BackupSaveFiles() = 0;
};

// The task list window, as the save writer reaches it: the window installs itself on the game while it is open;
// null when the game's layout has none (the save then writes no task block).
class MGITaskList {
 public:
  virtual ~MGITaskList() = default;
  // Appends the "Tasklist" block to the open save file; ERROR_FILE_WRITE (reported) when a write falls short.
  virtual ErrorCodeID SaveTaskList(HX2DFile* pFile) = 0;

  // The running game's task list; null without a game or while the task list is not open.
  static MGITaskList* Get();
};

// The information window and the timed text bubble: the drop test shows the tutorial's hint on a wrong drop, and
// carrying a villager hides the bubble.
class MGIInformationWindow {
 public:
  virtual ~MGIInformationWindow() = default;
  // A normal message of the panel (the same operation as the quests'): bSave keeps it in the save game.
  virtual ErrorCodeID DisplayInformation(const str& sText, const str& sImage, const str& sTitle, int iValue,
                                         const str& sCallback, bool bSave) = 0;
  virtual void HidePseudoTooltip() = 0;
  // What the save game keeps of the panel (the message fully shown and the waiting ones, those to be kept, no
  // report); false when no panel is open, and saved is left alone.
  virtual bool SnapshotInformation(MGSavedInformation& saved) = 0;
  // Puts saved messages back through the panel's own display operations, every one kept in the save from then on;
  // false when no panel is open: nothing was shown, the caller keeps the record.
  virtual bool ReplayInformation(const MGSavedInformation& saved) = 0;
};

// What the quests show the player, through the windows that sit above them: the information panel's two kinds of
// message, the bottom HUD's interface effects and help text, the pseudo tooltip, the highlight of an interface
// button and a task of the task list. The interface windows install
// their implementation on the game (MGGame::SetQuestInterface); until then there is none, and the quests show
// nothing: they work the same with or without a screen.
class MGIQuestInterface {
 public:
  virtual ~MGIQuestInterface() = default;

  // A message of the information panel: the string-table key of its text, its picture, the quest or quest element
  // it is about, the faerie it brought (0: none), the Lua function its button runs ("" for none) and whether the
  // save game keeps it.
  virtual ErrorCodeID DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName,
                                         int iFaerieGain, const str& sCallback, bool bSave) = 0;
  // The same with a button that brings the view onto vViewPoint; sCallback ("" for none) runs when it is pressed.
  virtual ErrorCodeID DisplayButtonInformation(const str& sTextKey, const str& sImage, const TVec2& vViewPoint,
                                               const str& sElementName, int iFaerieGain, const str& sCallback) = 0;
  // An interface effect on the bottom HUD, offset in pixels from the HUD's centre.
  virtual ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) = 0;
  // The bottom HUD's help line, an already translated text.
  virtual void SetHelpText(const str& sText) = 0;
  // The pseudo tooltip at (iX, iY) on screen for fDuration seconds; bTranslate: sText is a string-table key.
  virtual void DisplayPseudoTooltip(const str& sText, int iX, int iY, float fDuration, bool bTranslate) = 0;
  // Hides the pseudo tooltip when it is showing sText (as shown, translated): a request that has lost its reason
  // takes its own bubble away and leaves anyone else's.
  virtual void HidePseudoTooltipShowing(const str& sText) = 0;
  // Makes the interface button sButton blink, once or until stopped.
  virtual ErrorCodeID HighlightButton(const str& sButton, bool bLoop) = 0;
  // A tutorial message of the information panel: sText is a key of the string table, shown in the player's language
  // whenever the message is shown (a text that is no key is shown as it is), with its picture; sCallback ("" for
  // none) runs when it is acknowledged; bSave keeps it in the save game.
  virtual ErrorCodeID DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback, bool bSave) = 0;
  // Adds a task to the player's task list unless one of the id sId is listed; the list keeps lower priorities first.
  virtual void PushTask(const str& sText, const str& sId, float fPriority) = 0;
  // Queues a dialog for the scripts' main loop ("gCommandQueue"): the layout script sDialogScript opened with
  // its fields, each a key and a text or a flag (quoted by the implementation, never pasted into code).
  virtual ErrorCodeID QueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) = 0;

  // The running game's interface; null without a game or before the windows installed theirs.
  static MGIQuestInterface* Get();
};

// The tips: short advice the game shows once something has happened for a while. They come with their own part of
// the program; until it installs itself no tip shows.
class MGITips {
 public:
  virtual ~MGITips() = default;
  // A spirit has frightened a villager for a while.
  virtual void StartSpiritTip() = 0;
  // A shop object that may be cleaned (or no longer): while some may, the shop's tip comes back now and then, and
  // the last one cleaned takes back a shop tip still waiting to show.
  virtual void SetShopObjectCleanable(const str& sObject, bool bCleanable) = 0;

  // The running game's tips; null without a game or before the tips plug in.
  static MGITips* Get();
};

// The window the game runs in, as the settings, the display code and the game itself reach it (MGHost, the
// pointer). The game window installs itself while it holds its game; null: there is no game window, and nothing
// is done about one.
class MGIGameWindow {
 public:
  virtual ~MGIGameWindow() = default;
  // Stops the window's game work for the rest of the game (its error flag).
  virtual void SetError() = 0;
  // Blocks (or frees) the player's input to the game.
  virtual void DisableInput(bool bDisable) = 0;
  virtual bool IsInputDisabled() const = 0;
  // Closes the game's screen: the window it is attached to is emptied.
  virtual void CloseGameScreen() = 0;
  // Gives every window above the game window, and then the game window, the screen's size.
  virtual void ResizeToScreen(int iWidth, int iHeight) = 0;
  // Moves the world's view by (iDx, iDy) screen pixels.
  virtual void ScrollView(int iDx, int iDy) = 0;
  // The mouse point the window stored at the previous move (during a move: the one before it).
  virtual const TPoint& GetCurrentMousePoint() const = 0;

  static MGIGameWindow* Get() { return s_pWindow; }
  // Not owned; null takes it back.
  static void Install(MGIGameWindow* pWindow) { s_pWindow = pWindow; }

 private:
  static MGIGameWindow* s_pWindow;
};

// What the world, its creatures and the quests ask of the running game itself: its state, its flags, the world's
// index, the selection, and the faerie and statistics they change. The game installs itself for its life (null
// when no game runs); tuning, sounds and food have their own services, and this stays this small.
class MGIGame {
 public:
  virtual ~MGIGame() = default;

  // The game's state and its flags.
  virtual GameState GetGameState() const = 0;
  // A tutorial dialog is open: the world's time stands still.
  virtual bool IsTutoDialogShown() const = 0;
  // A tutorial message is on the information panel: the tutorial's next steps wait until it is hidden.
  virtual bool IsTutoInformationShown() const = 0;
  // The level's linear tutorial runs: the random events wait.
  virtual bool IsGameInLinearTuto() const = 0;
  // Centres the view on the world object of that name (an alias is resolved); false when there is none.
  virtual bool ViewObject(str sName, bool bUnselect) = 0;
  // The loaded level is linked: what is built from then on is built in play, and finds what it names at once.
  virtual bool IsLevelLoaded() const = 0;
  // The number of villagers the level starts with: only those beyond it clear tree plots.
  virtual int GetStartCharacterNumber() const = 0;
  // The world's index of renderable objects; null before the background set it up.
  virtual HX2DQuadTree<HX2DRenderableObject>* GetQuadTree() const = 0;
  virtual HX2DRenderableObject* GetSelectedSprite() const = 0;

  // Faerie and statistics.
  virtual double GetFaerie() const = 0;
  // Faerie earned or spent by the program: the balance stays within 0..99999 and the cumulated total never falls
  // below 0; an amount that is not a finite number is refused with a warning.
  virtual void AddFaerie(const float& fAmount) = 0;
  // Food deposited by a villager (positive amounts only).
  virtual void AddCumulatedFood(double dAmount) = 0;
  // A delivered object: true the first time its name is recorded, which makes it new for the tome as well.
  virtual bool AddCollectedObject(const str& sName) = 0;
  virtual bool IsChimeraFound() const = 0;
  virtual void SetChimeraFound(bool b) = 0;
  // The tome's news flag of its quest section, and the quest its page opens on.
  virtual void SetTomeNewQuest(bool b) = 0;
  virtual void SetSelectedQuestTol(str sQuest) = 0;

  // The hooks the game holds (each null until installed).
  virtual MGITutorial* GetTutorial() const = 0;
  virtual MGIBottomHUD* GetBottomHUD() const = 0;
  virtual MGIFaeryWindow* GetFaeryWindow() const = 0;
  virtual MGIQuestInterface* GetQuestInterface() const = 0;
  virtual MGITips* GetTips() const = 0;
  virtual MGITaskList* GetTaskList() const = 0;

  // The running game; null when none runs.
  static MGIGame* Get() { return s_pGame; }

 protected:
  // The game installs itself once made and takes itself back as it starts to go.
  static void Install(MGIGame* pGame) { s_pGame = pGame; }

 private:
  static MGIGame* s_pGame;
};

inline MGITutorial* MGITutorial::Get() { return MGIGame::Get() ? MGIGame::Get()->GetTutorial() : nullptr; }
inline MGIBottomHUD* MGIBottomHUD::Get() { return MGIGame::Get() ? MGIGame::Get()->GetBottomHUD() : nullptr; }
inline MGIQuestInterface* MGIQuestInterface::Get() {
  return MGIGame::Get() ? MGIGame::Get()->GetQuestInterface() : nullptr;
}
inline MGITips* MGITips::Get() { return MGIGame::Get() ? MGIGame::Get()->GetTips() : nullptr; }
inline MGITaskList* MGITaskList::Get() { return MGIGame::Get() ? MGIGame::Get()->GetTaskList() : nullptr; }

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

#endif // GAME_CORE_MGGAMEHOOKS_H
