/*
 * Turns the pending information messages into a block of Lua text for the save and reads the same
 * block back from a Lua table. One table of queues drives both directions, so each queue's name
 * and member are paired in a single place. The message on display goes first, under its own key
 * with its type, then the queues. Writer and reader share key names by hand: a key changed in
 * AppendEntryLines must change in ReadEntry too.
 */
#include "game/script/MGSavedInformationBlock.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObject.h"
#include "game/ui/MGInformationWindow.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The keys a saved message of each kind carries beyond the five they all have.
enum Extra : unsigned { kNone = 0, kCallbackNo = 1, kView = 2 };

struct QueueBlock {
  const char* sName;
  // A pointer to member, so that saved.*pQueue picks the queue out of whichever object is being
  // written or filled.
  MGSavedInformation::Queue MGSavedInformation::*pQueue;
  unsigned uExtra;
};

// In the order they are written and read back.
const QueueBlock kQueues[] = {
    {"ChoiceInformationWindows", &MGSavedInformation::m_Choice, kCallbackNo},
    {"TutoInformationWindows", &MGSavedInformation::m_Tuto, kNone},
    {"ButtonInformationWindows", &MGSavedInformation::m_Button, kView},
    {"NormalInformationWindows", &MGSavedInformation::m_Normal, kNone},
};

// The kinds whose keys differ: a choice's "no" callback, a button message's view.
unsigned ExtraOfType(int iType) {
  return iType == static_cast<int>(MGInformationWindowType::CHOICE)   ? kCallbackNo
         : iType == static_cast<int>(MGInformationWindowType::BUTTON) ? kView
                                                                       : kNone;
}

void AppendEntryLines(str& out, const MGSavedInformation::Entry& entry, unsigned uExtra) {
  HX2DAppendSaveLine(out, "text", entry.m_sText);
  HX2DAppendSaveLine(out, "image", entry.m_sImage);
  HX2DAppendSaveLine(out, "callback", entry.m_sCallback);
  HX2DAppendSaveLine(out, "quest_name", entry.m_sQuestName);
  HX2DAppendSaveLine(out, "quest_faerie_gained", entry.m_iFaerieGain);
  if (uExtra & kCallbackNo) HX2DAppendSaveLine(out, "callback_no", entry.m_sCallbackNo);
  if (uExtra & kView) {
    HX2DAppendSaveLine(out, "viewX", entry.m_fViewX);
    HX2DAppendSaveLine(out, "viewY", entry.m_fViewY);
  }
}

// A saved number that is no number (or none that fits) reads as 0 rather than reaching the panel.
double FiniteNumber(const TLuaTable& table, const char* sKey) {
  const double d = table.GetNumber(sKey, 0);
  // The bound lies just under the largest float (about 3.4e38), so the casts to float in ReadEntry
  // stay in range: 1e39 gives 0, while 1e30 passes.
  return std::isfinite(d) && std::fabs(d) <= 3.0e38 ? d : 0.0;
}

MGSavedInformation::Entry ReadEntry(const TLuaTable& table) {
  MGSavedInformation::Entry entry;
  entry.m_sText = table.GetString("text", "");
  entry.m_sImage = table.GetString("image", "");
  entry.m_sCallback = table.GetString("callback", "");
  entry.m_sQuestName = table.GetString("quest_name", "");
  entry.m_iFaerieGain = lw::ClampToInt(FiniteNumber(table, "quest_faerie_gained"));
  // The last three keys are looked up for every kind; where the writer left them out, the defaults
  // (empty text, 0) stand.
  entry.m_sCallbackNo = table.GetString("callback_no", "");
  entry.m_fViewX = static_cast<float>(FiniteNumber(table, "viewX"));
  entry.m_fViewY = static_cast<float>(FiniteNumber(table, "viewY"));
  return entry;
}

} // namespace

void MGAppendSavedInformationBlock(str& out, const MGSavedInformation& saved) {
  // In Lua a name followed by a table constructor is a call, so running the save hands this table
  // to InformationWindows.
  out.append("\nInformationWindows\n{\n");
  if (saved.m_bHasCurrent) {
    out.append("CurrentInformationWindow = \n{\n");
    HX2DAppendSaveLine(out, "type", saved.m_iCurrentType);
    AppendEntryLines(out, saved.m_Current, ExtraOfType(saved.m_iCurrentType));
    out.append("},\n");
  }
  for (const QueueBlock& block : kQueues) {
    const MGSavedInformation::Queue& queue = saved.*block.pQueue;
    // An absent queue leaves no key, but a present one with no entries still writes an empty
    // table, so m_bPresent survives the round trip.
    if (!queue.m_bPresent) continue;
    out.append(block.sName).append(" = \n{\n");
    for (const MGSavedInformation::Entry& entry : queue.m_vEntries) {
      out.append("{\n");
      AppendEntryLines(out, entry, block.uExtra);
      out.append("},\n");
    }
    out.append("},\n");
  }
  out.append("}\n");
}

// Fills saved in place and appends to its queues, so after a failure it can hold part of the
// messages.
ErrorCodeID MGReadSavedInformation(const TLuaTable& table, MGSavedInformation& saved) {
  if (std::unique_ptr<TLuaTable> pCurrent{table.GetTable("CurrentInformationWindow")}) {
    // A missing type becomes -1, which the check below rejects before saved is touched.
    const int iWindowType = lw::ClampToInt(pCurrent->GetNumber("type", -1));
    HX2D_CHECK(iWindowType != -1, ERROR_WRONG_LUA_VALUE);
    saved.m_bHasCurrent = true;
    saved.m_iCurrentType = iWindowType;
    saved.m_Current = ReadEntry(*pCurrent);
  }
  for (const QueueBlock& block : kQueues) {
    std::unique_ptr<TLuaTable> pQueue{table.GetTable(block.sName)};
    if (!pQueue) continue;
    MGSavedInformation::Queue& queue = saved.*block.pQueue;
    queue.m_bPresent = true;
    TLuaObjectWrapper* pIter = nullptr;
    while (TLuaObjectWrapper* pRaw = pQueue->GetNext(&pIter)) {
      std::unique_ptr<TLuaObjectWrapper> value{pRaw};
      // Both early exits from this loop delete the iterator by hand; the entry itself is freed by
      // its unique_ptr.
      if (!value->IsTable()) {
        delete pIter;
        HX2DReport(ERROR_UNEXPECTED_TYPE, "value->IsTable()", __LINE__, __FILE__);
        return 1;
      }
      if (queue.m_vEntries.size() >= MGSavedInformation::kMaxMessages) {
        // A forged save: each message replayed is compared with the whole queue, so the rest is not read.
        delete pIter;
        HX2D_WARNING("a saved message queue is longer than the panel keeps: the rest is not read");
        // Leaves only this queue: the ones after it are still read and the result is still 0.
        break;
      }
      queue.m_vEntries.push_back(ReadEntry(TLuaTable(*value)));
    }
  }
  return 0;
}
