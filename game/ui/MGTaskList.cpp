/*
 * Keeps the ordered list of objectives and shows its first one on a sliding banner. Pushes and
 * pops change only the list; Tick notices that the first task is no longer the one shown and moves
 * the banner through hidden, sliding in, shown and sliding out. The list owns its tasks, a popped
 * one passes to the previous-task slot, and the shown task is a bare pointer into either, which
 * has to be cleared before its task is deleted. Saving writes both the list and the previous task,
 * and reading goes back through PushTask.
 */
#include "game/ui/MGTaskList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObject.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGWindowState.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

MGTaskList* MGTaskList::s_pInstance = nullptr;

namespace {

// A priority that is not a number sorts as 0, as an absent one does.
float FinitePriority(double dPriority) { return std::isfinite(dPriority) ? static_cast<float>(dPriority) : 0.f; }

// One task of the save block; the strings are Lua literals, so any text (quotes, newlines, "]]") reads back as
// it was written.
void AppendTaskFields(str& out, const MGTask& task, const char* pSeparator) {
  out.append("text = ");
  HX2DAppendSaveValue(out, task.GetText());
  out.append(",").append(pSeparator).append("id = ");
  HX2DAppendSaveValue(out, task.GetId());
  out.append(",").append(pSeparator).append("priority = ");
  HX2DAppendSaveValue(out, task.GetPriority());
  out.append(",").append(pSeparator);
}

} // namespace

MGTaskList::MGTaskList() {
  s_pInstance = this;
  InstallOnGame();
}

MGTaskList::~MGTaskList() {
  if (s_pInstance == this) s_pInstance = nullptr;
  MGGame* pGame = MGGame::GetInstance();
  // The hook is taken back only if it still names this list, so that one installed later by
  // another list is kept.
  if (pGame && pGame->GetTaskList() == this) pGame->SetTaskList(nullptr);
}

void MGTaskList::InstallOnGame() {
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetTaskList() != this) pGame->SetTaskList(this);
}

void MGTaskList::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  m_iY = style.GetInt("y", 0);
  m_iYDisplayed = style.GetInt("y_displayed", 0);
  m_fTransitionTime = static_cast<float>(style.GetNumber("transition_time", 0));
  // An infinite or NaN time from the layout would carry into the slide's countdown, so it counts
  // as 0.
  if (!std::isfinite(m_fTransitionTime)) m_fTransitionTime = 0.f;
  m_pText = MG_REQUIRE_CHILD(TText, this, "task_text");
  StartWindowAnimation(33, true, true, false);
  m_Clock.Start();
}

void MGTaskList::Draw() {
  // The banner stands at the top of the game's screen, where the tome's page leaves the world in sight and the map
  // leaves the screen bare: it would be drawn there over them.
  MGGame* pGame = MGGame::GetInstance();
  const bool bCovered = pGame && MGCoversTheGameScreen(pGame->GetGameState());
  if (m_pText) m_pText->SetEnabled(!bCovered);
  if (!bCovered) TImage::Draw();
}

bool MGTaskList::OnTaskAnimate() {
  // A game made after the list (a game screen opened from a running game's callback) gets it on its first tick.
  InstallOnGame();
  Tick(m_Clock.Next());
  return true;
}

void MGTaskList::PlaceAt(int iY) {
  // Centred across the screen: a 300 wide banner on a 1024 wide screen stands at x = 512 - 150 =
  // 362.
  SetWindowPos(MGSettings::GetScreenWidth() / 2 - GetWindowWidth() / 2, iY);
}

// First moves or ends the running slide, then looks at the list. Since the state is tested after
// the slide has ended, a banner that has just become hidden can start sliding in with the next
// task in the same tick. A change of the first task during a slide is acted on only once that
// slide is over.
void MGTaskList::Tick(float fDtMs) {
  if (m_Slide.IsRunning()) {
    m_Slide.Advance(fDtMs);
    float f = m_Slide.GetFraction();
    if (!m_Slide.HasEnded()) {
      // The fraction is the part of the slide still to go, from 1 down to 0. With m_iY = -40,
      // m_iYDisplayed = 0 and f = 0.25, sliding in gives -10 and sliding out gives -30.
      if (m_iState == kSlidingIn) PlaceAt(static_cast<int>(m_iYDisplayed + (m_iY - m_iYDisplayed) * f));
      else if (m_iState == kSlidingOut) PlaceAt(static_cast<int>(m_iY - (m_iY - m_iYDisplayed) * f));
    } else if (m_iState == kSlidingIn) {
      m_Slide.Stop();
      m_iState = kShown;
      PlaceAt(m_iYDisplayed);
    } else if (m_iState == kSlidingOut) {
      m_Slide.Stop();
      m_iState = kHidden;
      PlaceAt(m_iY);
    }
  }
  if (m_iState == kHidden) {
    if (m_vTasks.empty()) return;
    m_iState = kSlidingIn;
    m_Slide.Start(m_fTransitionTime);
    m_pShownTask = m_vTasks.front().get();
    // The text changes only here, at the start of a slide-in.
    if (m_pText) m_pText->SetText(m_pShownTask->GetText().empty() ? str() : MGLabels::Get(m_pShownTask->GetText(), ""));
  } else if (m_iState == kShown) {
    // Compared by address, not by id: a task popped and pushed again under the same id is a new
    // one, and makes the banner slide out and in again.
    if (!m_vTasks.empty() && m_vTasks.front().get() == m_pShownTask) {
      PlaceAt(m_iYDisplayed);
    } else {
      m_iState = kSlidingOut;
      m_Slide.Start(m_fTransitionTime);
    }
  }
}

bool MGTaskList::IsListed(const str& sId) const {
  return std::any_of(m_vTasks.begin(), m_vTasks.end(),
                     [&](const std::unique_ptr<MGTask>& p) { return p->GetId() == sId; });
}

bool MGTaskList::MayPush(const str& sId) {
  if (m_vTasks.size() >= kMaxTasks) {
    if (!m_bFullReported) HX2D_WARNING("the task list is full: later tasks are not listed");
    m_bFullReported = true;
    return false;
  }
  return !IsListed(sId);
}

void MGTaskList::PushTask(const str& sText, const str& sId, float fPriority) {
  if (!MayPush(sId)) return;
  m_vTasks.push_back(std::make_unique<MGTask>(sText, sId, FinitePriority(fPriority)));
  // The whole list is sorted, tasks placed by the other two pushes included. A task put at the
  // back with priority 0 stays there only until the next PushTask: 5, 0 and a pushed 3 become 0,
  // 3, 5.
  std::stable_sort(m_vTasks.begin(), m_vTasks.end(),
                   [](const std::unique_ptr<MGTask>& a, const std::unique_ptr<MGTask>& b) {
                     return a->GetPriority() < b->GetPriority();
                   });
}

void MGTaskList::PushBackTask(const str& sText, const str& sId) {
  if (MayPush(sId)) m_vTasks.push_back(std::make_unique<MGTask>(sText, sId, 0.f));
}

void MGTaskList::PushFrontTask(const str& sText, const str& sId) {
  if (MayPush(sId)) m_vTasks.insert(m_vTasks.begin(), std::make_unique<MGTask>(sText, sId, 0.f));
}

void MGTaskList::Pop(std::vector<std::unique_ptr<MGTask>>::iterator it) {
  // The assignment below deletes the old previous task, which the banner may still be showing
  // after an earlier pop. The task being popped now lives on in that slot, so a shown pointer to
  // it stays valid.
  if (m_pShownTask == m_pPreviousTask.get()) m_pShownTask = nullptr;
  m_pPreviousTask = std::move(*it);
  m_vTasks.erase(it);
}

void MGTaskList::PopFrontTask() {
  if (!m_vTasks.empty()) Pop(m_vTasks.begin());
}

void MGTaskList::PopElementTask(const str& sId) {
  auto it = std::find_if(m_vTasks.begin(), m_vTasks.end(),
                         [&](const std::unique_ptr<MGTask>& p) { return p->GetId() == sId; });
  if (it != m_vTasks.end()) Pop(it);
}

void MGTaskList::AppendSaveBlock(str& out) const {
  out.append("\nTasklist\n{\n");
  // An empty list writes no "Tasks" table, which ReadTaskList accepts as a success.
  if (!m_vTasks.empty()) {
    out.append("Tasks = \n{\n");
    for (const std::unique_ptr<MGTask>& pTask : m_vTasks) {
      out.append("{ ");
      AppendTaskFields(out, *pTask, "");
      out.append(" },\n");
    }
    out.append("},\n");
  }
  if (m_pPreviousTask) {
    out.append("PreviousTask = \n{\n");
    AppendTaskFields(out, *m_pPreviousTask, "\n");
    out.append("},\n");
  }
  out.append("}\n");
}

str MGTaskList::GetSaveBlock() const {
  str sBlock;
  AppendSaveBlock(sBlock);
  return sBlock;
}

ErrorCodeID MGTaskList::SaveTaskList(HX2DFile* pFile) {
  HX2D_CHECK(pFile != nullptr, ERROR_NULL_POINTER);
  str& sSave = HX2DSaveLinesFor(pFile);
  AppendSaveBlock(sSave);
  return HX2DWriteSaveLine(pFile, sSave);
}

// The list is not emptied first: saved tasks join those already there, and an id already listed is
// skipped. Entries read before a failure stay in the list.
int MGTaskList::ReadTaskList(TLuaTable* pTable) {
  if (!pTable) return 0;
  if (std::unique_ptr<TLuaTable> pPrevious{pTable->GetTable("PreviousTask")}) {
    // As in Pop, the old previous task is about to be deleted and must not remain the shown one.
    if (m_pShownTask == m_pPreviousTask.get()) m_pShownTask = nullptr;
    m_pPreviousTask = std::make_unique<MGTask>(pPrevious->GetString("text", ""), pPrevious->GetString("id", ""),
                                               FinitePriority(pPrevious->GetNumber("priority", 0)));
  }
  std::unique_ptr<TLuaTable> pTasks{pTable->GetTable("Tasks")};
  if (!pTasks) return 0;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pRaw = pTasks->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> value{pRaw};
    if (!value->IsTable()) {
      // The loop is left before GetNext has reached the end, so the iterator is released here.
      delete pIter;
      HX2DReport(ERROR_UNEXPECTED_TYPE, "value->IsTable()", __LINE__, __FILE__);
      return 1;
    }
    if (m_vTasks.size() >= kMaxTasks) {
      // A forged save: the rest is not read at all (each entry would cost a scan and a sort).
      delete pIter;
      HX2D_WARNING("the saved task list is longer than a task list holds: the rest is not read");
      return 0;
    }
    TLuaTable task(*value);
    PushTask(task.GetString("text", ""), task.GetString("id", ""), FinitePriority(task.GetNumber("priority", 0)));
  }
  return 0;
}
