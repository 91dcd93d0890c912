#ifndef GAME_CORE_MGSAVEDINFORMATION_H
#define GAME_CORE_MGSAVEDINFORMATION_H

#include <cstddef>
#include <vector>

#include "sdk/core/Types.h"

// The information panel as the save game keeps it: the message fully shown when the game was saved, if it was to
// be kept, and the kept messages still waiting, kind by kind. Report messages (the away report) are never kept:
// they tell of one return to the village. The record is what the panel gives the save writer and what the save's
// "InformationWindows" block gives back; a game whose screen has no panel holds it until one opens.
struct MGSavedInformation {
  // A queue of the panel holds a handful of messages: each new one is compared with every one held, so a queue is
  // capped, live (a runaway script) and saved (a forged save) alike.
  static constexpr size_t kMaxMessages = 256;

  // One message, with every key a saved message may carry; each kind reads the ones it has.
  struct Entry {
    str m_sText;
    str m_sImage;
    str m_sCallback;
    str m_sQuestName;
    int m_iFaerieGain = 0;
    str m_sCallbackNo;
    float m_fViewX = 0.f;
    float m_fViewY = 0.f;
  };
  // A queue's block is written whenever the queue held anything, even when none of it was to be kept.
  struct Queue {
    bool m_bPresent = false;
    std::vector<Entry> m_vEntries;
  };

  bool m_bHasCurrent = false;
  // The current message's kind, as the panel numbers its kinds (MGInformationWindowType).
  int m_iCurrentType = -1;
  Entry m_Current;
  Queue m_Choice;
  Queue m_Tuto;
  Queue m_Button;
  Queue m_Normal;
};

#endif // GAME_CORE_MGSAVEDINFORMATION_H
