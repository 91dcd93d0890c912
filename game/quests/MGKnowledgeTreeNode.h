#ifndef GAME_QUESTS_MGKNOWLEDGETREENODE_H
#define GAME_QUESTS_MGKNOWLEDGETREENODE_H

#include "engine/core/HX2DObject.h"

class HX2DFile;
class TLuaTable;

// What a "KnowledgeNode" table gives, and the one flag a save keeps.
struct MGKnowledgeTreeNodeData {
  str m_sLuaCallback;             // run once when the node is reached
  str m_sLuaLevelModifications;   // applies the node's effect on the game
  bool m_bReached = false;
  int m_iPrice = 0;               // in faerie
};

class MGKnowledgeTreeNodeDesc : public HX2DObjectDesc, public MGKnowledgeTreeNodeData {};

// One step of a competence's knowledge tree, bought with faerie in the tree's order (see MGGame's knowledge-tree
// purchases). Reaching it runs its two Lua functions once; a save keeps only whether it was reached, and loading
// that back runs nothing again.
class MGKnowledgeTreeNode : public HX2DObject, protected MGKnowledgeTreeNodeData {
 public:
  // Reads "callback_reached", "modifications_function" and "price". Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGKnowledgeTreeNodeDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The name and id lines, then "reached = true,\n" or "reached = false,\n".
  ErrorCodeID Save(HX2DFile* pFile) override;

  // Runs the reach callback then the level modifications, and only then marks the node reached. 1 after a
  // reported failure, the node then stays unreached; a callback that ran before the modifications failed is not
  // run again by the next attempt, which runs only what is left.
  ErrorCodeID OnReach();
  // Runs the level-modification function when there is one. 1 after a reported failure.
  ErrorCodeID ApplyLevelModifications();

  bool IsReached() const { return m_bReached; }
  // Not reached yet and strictly cheaper than the faerie given.
  bool IsAffordable(double dFaerie) const { return !m_bReached && m_iPrice < dFaerie; }
  int GetPrice() const { return m_iPrice; }
  const str& GetLuaCallback() const { return m_sLuaCallback; }
  const str& GetLuaLevelModifications() const { return m_sLuaLevelModifications; }
  // A saved game's state: the "reached" and "callback_done" keys of the node's save block (false when missing);
  // nothing runs.
  ErrorCodeID ApplySavedState(const TLuaTable* pTable);
  // The reach state given from outside: a reach left half done is forgotten.
  void SetReached(bool bReached) {
    m_bReached = bReached;
    m_bCallbackDone = false;
  }

 private:
  bool m_bCallbackDone = false;  // the reach callback of an attempt whose modifications failed has run
};

#endif // GAME_QUESTS_MGKNOWLEDGETREENODE_H
