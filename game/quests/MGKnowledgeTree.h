#ifndef GAME_QUESTS_MGKNOWLEDGETREE_H
#define GAME_QUESTS_MGKNOWLEDGETREE_H

#include <list>
#include <map>

#include "engine/core/HX2DObject.h"

class MGKnowledgeTreeNode;
class TLuaTable;

// What a "KnowledgeTree" table gives of its own: its competence ("type").
struct MGKnowledgeTreeData {
  int m_eCompetence = 0;
};

// The tree's table, with the nodes its nested "KnowledgeNode" tables built, cheapest first.
class MGKnowledgeTreeDesc : public HX2DObjectDesc, public MGKnowledgeTreeData {
 public:
  std::list<MGKnowledgeTreeNode*> m_lNodes;

  // Puts the node before the first listed node of a greater price: the list stays in ascending price, and nodes of
  // equal price keep the order in which they were added.
  void InsertNodeByPrice(MGKnowledgeTreeNode* pNode);
};

// The village's knowledge in one competence: its nodes in the order they are bought (ascending price). There is
// one tree per competence, found through the class's registry; the level of a competence is the number of its
// reached nodes. Trees are not saved: the level scripts build them again and the nodes' saved flags are applied.
class MGKnowledgeTree : public HX2DObject, protected MGKnowledgeTreeData {
 public:
  // Reads "type" (default 0). Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGKnowledgeTreeDesc* pDesc);
  MGKnowledgeTree() = default;
  // Leaves the registry when it is the tree registered for its competence.
  ~MGKnowledgeTree() override;

  // Takes the nodes and the competence; then enters the tree into the registry. A second tree for a competence
  // that has one is ERROR_INIT_FAILED (19) and stays out of the registry.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;

  int GetCompetence() const { return m_eCompetence; }
  // The nodes still registered, cheapest first. Not owned: the nodes are registered objects of their own.
  std::list<MGKnowledgeTreeNode*> GetNodes() const;
  // The first node not reached yet; null when every node is.
  MGKnowledgeTreeNode* GetNextNode() const;

  // The number of reached nodes of the competence's tree; 0 when the competence has no tree.
  static int GetLevel(int eCompetence);
  // The competence's tree, null when it has none.
  static MGKnowledgeTree* GetTree(int eCompetence);
  // The tree holding a node of that name, null when none does.
  static MGKnowledgeTree* GetTreeOfNode(const str& sNodeName);
  // Empties the registry (a new game starts with none; the trees themselves belong to the object registry).
  static void ClearRegistry();

  // The tree of each competence, entered by Create.
  static std::map<int, MGKnowledgeTree*> sm_KnowledgeTrees;

 protected:
  // Kept by id: a node a script deletes is simply no longer found, never reached through a stale pointer.
  std::list<ObjectID> m_lNodes;
};

#endif // GAME_QUESTS_MGKNOWLEDGETREE_H
