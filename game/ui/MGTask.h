#ifndef GAME_UI_MGTASK_H
#define GAME_UI_MGTASK_H

#include "sdk/core/Types.h"

// One objective of the task list: the string-table key of its text, the id scripts pop it by and the priority it
// is sorted by (lowest first).
class MGTask {
 public:
  MGTask(const str& sText, const str& sId, float fPriority) : m_sText(sText), m_sId(sId), m_fPriority(fPriority) {}
  virtual ~MGTask() = default;

  const str& GetText() const { return m_sText; }
  const str& GetId() const { return m_sId; }
  float GetPriority() const { return m_fPriority; }

 private:
  str m_sText;
  str m_sId;
  float m_fPriority = 0.f;
};

#endif // GAME_UI_MGTASK_H
