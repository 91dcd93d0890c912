#ifndef GAME_QUESTS_MGTUTORIAL_H
#define GAME_QUESTS_MGTUTORIAL_H

#include <utility>
#include <vector>

#include "game/core/MGGameHooks.h"
#include "sdk/core/Types.h"

class MGTutorialCallback;

// The tutorial of a game: raises its steps (MGTutorialCallback, built by the level's "TutorialCallback" tables) by
// name. A step raised while a tutorial dialog is open, or while others wait, joins the queue (once per name) and
// the queue lets one step go each frame outside the loading; a step whose turn comes while it still may not show
// is dropped. The game owns it; the queue is not saved.
class MGTutorial : public MGITutorial {
 public:
  // Releases the first queued step (not while loading).
  ErrorCodeID Update(float fDt) override;
  // Nothing while loading; a step already done is left; else it shows at once when nothing is open or waiting,
  // and otherwise waits in the queue (with the tutorial off, a step that is not linear is marked done instead).
  // A name of no step is ERROR_NULL_POINTER and 1, except in a level that defines no step at all: it has no
  // tutorial, and the call does nothing.
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str& sObject) override;
  // Whether the step is done; false, silently, for a name of no step.
  bool TutorialCallbackIsDone(const str& sName) override;

  // The step of that name; null, silently, when there is none.
  static MGTutorialCallback* FindStep(const str& sName);
  // Marks every linear step done, and only those.
  static void CompleteAllLinearSteps();

  // The steps waiting, with the object each is about, first to go first.
  const std::vector<std::pair<str, str>>& GetQueue() const { return m_vQueue; }

 private:
  std::vector<std::pair<str, str>> m_vQueue;
};

#endif // GAME_QUESTS_MGTUTORIAL_H
