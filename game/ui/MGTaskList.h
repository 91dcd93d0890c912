#ifndef GAME_UI_MGTASKLIST_H
#define GAME_UI_MGTASKLIST_H

#include <memory>
#include <vector>

#include "game/core/MGGameHooks.h"
#include "game/ui/MGCountdown.h"
#include "game/ui/MGTask.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TImage.h"

class HX2DFile;
class TLuaTable;
class TText;

// The player's current objective (layout type "TaskListWindow"): scripts push tasks and pop them when they are
// done; the panel shows the first task, slides away when the first task changes or the list empties, and slides
// back in with the new first task. The last task popped stays on as the previous task, and both go into the save
// game ("Tasklist" block). The slides run in every state of the game, menus and map included; the list is not drawn
// over the map, the tome or the shop.
class MGTaskList : public TImage, public MGITaskList {
  MG_WINDOW_CLASS(MGTaskList, TImage)

 public:
  enum EState { kHidden = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3 };

  MGTaskList();
  ~MGTaskList() override;

  // The open task list; null when none is.
  static MGTaskList* GetInstance() { return s_pInstance; }

  void PostChildrenInit(TWindowStyle& style) override;
  // Nothing, its text included, while a window covers the game's screen (the list keeps sliding under it).
  void Draw() override;
  bool OnTaskAnimate() override;
  // One tick of fDtMs milliseconds (OnTaskAnimate measures it on the platform's clock).
  void Tick(float fDtMs);

  // The objectives a player can follow are few; a list past this many is a runaway script or a forged save, whose
  // every push would otherwise cost a scan and a sort of the whole list.
  static constexpr size_t kMaxTasks = 256;

  // Each push is ignored when a task of that id is listed, or when the list is full (reported once). PushTask
  // keeps the list sorted by priority, lowest first and equal priorities in the order pushed; the other two put the
  // task at an end with priority 0.
  void PushTask(const str& sText, const str& sId, float fPriority);
  void PushBackTask(const str& sText, const str& sId);
  void PushFrontTask(const str& sText, const str& sId);
  // The popped task becomes the previous task (the one before it is forgotten); nothing when there is none.
  void PopFrontTask();
  void PopElementTask(const str& sId);

  // The save block: the listed tasks in order, then the previous task.
  ErrorCodeID SaveTaskList(HX2DFile* pFile) override;
  str GetSaveBlock() const;
  void AppendSaveBlock(str& out) const;
  // Reads a saved block back: the previous task, then each task pushed again (so sorted again). An entry of
  // "Tasks" that is not a table stops the reading (ERROR_UNEXPECTED_TYPE); 0 done, 1 failed.
  int ReadTaskList(TLuaTable* pTable);

  const std::vector<std::unique_ptr<MGTask>>& GetTasks() const { return m_vTasks; }
  const MGTask* GetPreviousTask() const { return m_pPreviousTask.get(); }
  const MGTask* GetShownTask() const { return m_pShownTask; }
  int GetState() const { return m_iState; }

 private:
  bool IsListed(const str& sId) const;
  // Whether a task of that id may be pushed: not listed yet, and room left.
  bool MayPush(const str& sId);
  void Pop(std::vector<std::unique_ptr<MGTask>>::iterator it);
  void PlaceAt(int iY);
  // The game's task-list hook is this window while it is open.
  void InstallOnGame();

  std::vector<std::unique_ptr<MGTask>> m_vTasks;
  // The task whose text is on the panel: compared by identity, and forgotten when that task is deleted so that a
  // new task taking its memory is not mistaken for it.
  const MGTask* m_pShownTask = nullptr;
  int m_iState = kHidden;
  MGCountdown m_Slide;
  MGTickClock m_Clock;
  float m_fTransitionTime = 0.f;
  int m_iY = 0;
  int m_iYDisplayed = 0;
  std::unique_ptr<MGTask> m_pPreviousTask;
  TText* m_pText = nullptr;
  bool m_bFullReported = false;

  static MGTaskList* s_pInstance;
};

#endif // GAME_UI_MGTASKLIST_H
