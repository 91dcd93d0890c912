// Requirements and knowledge: the Check entries that quests and quest elements claim, the knowledge trees with
// their nodes, and the save record that gives a node back its reached flag.
#include "game/script/MGBindKnowledge.h"

#include <memory>
#include <new>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

// These belong to a running game: once it has closed, the globals stay defined but only warn.
bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("A knowledge global was called with no game running; it does nothing");
  return false;
}

template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  return IsGameRunning() ? MGFinishConstructor(pfnBuild(pTable)) : 0;
}

// A requirement of the quest or quest element whose table encloses it; nothing in it can be wrong.
ErrorCodeID BuildCheck(TLuaTable* pTable) {
  MGCheck* pCheck = new (std::nothrow) MGCheck();
  HX2D_CHECK(pCheck != NULL, ERROR_NULL_POINTER);
  MGCheck::LoadFromLua(pTable, pCheck);
  PushPendingObject(pCheck);
  return 0;
}

// A node, registered at once and left on the pending list for the tree whose table encloses it.
ErrorCodeID BuildKnowledgeNode(TLuaTable* pTable) {
  std::unique_ptr<MGKnowledgeTreeNode> pNode(new (std::nothrow) MGKnowledgeTreeNode());
  HX2D_CHECK(pNode != nullptr, ERROR_NULL_POINTER);
  MGKnowledgeTreeNodeDesc desc;
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, &desc, HX2DObjectManager::GetAvailableName( Class::MG_KNOWLEDGE_NODE ), HX2DObjectManager::GetAvailableID( Class::MG_KNOWLEDGE_NODE ) ));
  HX2D_CALL(MGKnowledgeTreeNode::LoadFromLua( pTable, &desc ));
  HX2D_CALL(pNode->Create( &desc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pNode.get() ));
  PushPendingObject(pNode.release());
  return 0;
}

// The tree takes the nodes its table nested, cheapest first; nodes of one price keep the order of claiming.
ErrorCodeID BuildKnowledgeTree(TLuaTable* pTable) {
  std::unique_ptr<MGKnowledgeTree> pTree(new (std::nothrow) MGKnowledgeTree());
  HX2D_CHECK(pTree != nullptr, ERROR_NULL_POINTER);
  MGKnowledgeTreeDesc desc;
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, &desc, HX2DObjectManager::GetAvailableName( Class::MG_KNOWLEDGE_TREE ), HX2DObjectManager::GetAvailableID( Class::MG_KNOWLEDGE_TREE ) ));
  HX2D_CALL(MGKnowledgeTree::LoadFromLua( pTable, &desc ));
  ClaimPendingObjects([&desc](HX2DBase* pEntry) {
    MGKnowledgeTreeNode* pNode = dynamic_cast<MGKnowledgeTreeNode*>(pEntry);
    if (pNode == nullptr) return false;
    desc.InsertNodeByPrice(pNode);
    return true;
  });
  HX2D_CALL(pTree->Create( &desc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pTree.get() ));
  pTree.release();
  return 0;
}

// The names of the competence's nodes, cheapest first, for the tome's tree page to lay out; empty without a tree.
TLuaTable* GetKnowledgeTreeNodes(int eCompetence) {
  TScript* pScript = GameScript();
  TLuaTable* pNames = pScript ? TLuaTable::Create(pScript->GetState()) : nullptr;
  if (pNames == nullptr) return nullptr;
  if (const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence)) {
    int i = 1;
    for (const MGKnowledgeTreeNode* pNode : pTree->GetNodes()) pNames->Assign(i++, pNode->GetName());
  }
  return pNames;
}

const MGLuaGlobal<> kGlobals[] = {
    {"Check", MGLuaFunction<&Construct<&BuildCheck>>},
    {"KnowledgeTree", MGLuaFunction<&Construct<&BuildKnowledgeTree>>},
    {"KnowledgeNode", MGLuaFunction<&Construct<&BuildKnowledgeNode>>},
    {"GetKnowledgeTreeNodes", MGLuaFunction<&GetKnowledgeTreeNodes>},
};

} // namespace

ErrorCodeID MGRegisterKnowledgeGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGKnowledgeTreeNodeFromSave(MGGame*, TLuaTable* pTable) {
  MGKnowledgeTreeNode* pNode = dynamic_cast<MGKnowledgeTreeNode*>(
      MGFindSavedObjectOrSkip(pTable, Class::MG_KNOWLEDGE_NODE, "KnowledgeTreeNode"));
  if (pNode != NULL) pNode->ApplySavedState(pTable);
  return 0;
}
