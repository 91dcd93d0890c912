// The knowledge tree of a competence and the registry that finds it.
#include "game/quests/MGKnowledgeTree.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/quests/MGKnowledgeTreeNode.h"

// Holds at most one tree for each competence. The pointers are not owned: Create enters a tree and
// its destructor takes it out.
std::map<int, MGKnowledgeTree*> MGKnowledgeTree::sm_KnowledgeTrees;

namespace {

// Trees are not saved: the level scripts build them again.
const HX2DField<MGKnowledgeTreeData> kTreeFields[] = {
    {"type", &MGKnowledgeTreeData::m_eCompetence, 0, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

ErrorCodeID MGKnowledgeTree::LoadFromLua(TLuaTable* pTable, MGKnowledgeTreeDesc* pDesc) {
  HX2D_CHECK(pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kTreeFields);
  return 0;
}

// Keeps the list in ascending price. A node goes after those of equal price, so equals stay in
// order of insertion: a 20 added to 10, 20, 30 lands just before the 30.
void MGKnowledgeTreeDesc::InsertNodeByPrice(MGKnowledgeTreeNode* pNode) {
  if (pNode == nullptr) return;
  auto itEachNode = m_lNodes.begin();
  while (itEachNode != m_lNodes.end() && (*itEachNode)->GetPrice() <= pNode->GetPrice()) ++itEachNode;
  m_lNodes.insert(itEachNode, pNode);
}

MGKnowledgeTree::~MGKnowledgeTree() {
  // A tree refused as its competence's second leaves the first one registered.
  auto itTree = sm_KnowledgeTrees.find(m_eCompetence);
  if (itTree != sm_KnowledgeTrees.end() && itTree->second == this) sm_KnowledgeTrees.erase(itTree);
}

ErrorCodeID MGKnowledgeTree::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGKnowledgeTreeDesc, pTreeDesc, pDesc);
  static_cast<MGKnowledgeTreeData&>(*this) = *pTreeDesc;
  m_lNodes.clear();
  for (const MGKnowledgeTreeNode* pNode : pTreeDesc->m_lNodes) {
    // Ids are kept instead of pointers, so a node deleted later is simply not found by GetNodes.
    if (pNode != nullptr) m_lNodes.push_back(pNode->GetID());
  }
  // m_eCompetence is already set when a second tree is refused here, which is why the destructor
  // compares the pointer before erasing.
  HX2D_CHECK(sm_KnowledgeTrees.find( m_eCompetence ) == sm_KnowledgeTrees.end(), ERROR_INIT_FAILED);
  sm_KnowledgeTrees[m_eCompetence] = this;
  return 0;
}

std::list<MGKnowledgeTreeNode*> MGKnowledgeTree::GetNodes() const {
  std::list<MGKnowledgeTreeNode*> lNodes;
  for (ObjectID nodeID : m_lNodes) {
    if (auto* pNode = dynamic_cast<MGKnowledgeTreeNode*>(HX2DObjectManager::GetObjectByID(nodeID))) {
      lNodes.push_back(pNode);
    }
  }
  return lNodes;
}

// The first unreached node in list order, which is the cheapest one if the list was filled by
// InsertNodeByPrice. Null when every node is reached.
MGKnowledgeTreeNode* MGKnowledgeTree::GetNextNode() const {
  for (MGKnowledgeTreeNode* pNode : GetNodes())
    if (!pNode->IsReached()) return pNode;
  return nullptr;
}

// Counts reached nodes wherever they stand: with the first and third of four reached, the level is
// 2. A competence without a tree has level 0.
int MGKnowledgeTree::GetLevel(int eCompetence) {
  const MGKnowledgeTree* pTree = GetTree(eCompetence);
  if (pTree == nullptr) return 0;
  int iLevel = 0;
  for (const MGKnowledgeTreeNode* pNode : pTree->GetNodes())
    if (pNode->IsReached()) ++iLevel;
  return iLevel;
}

MGKnowledgeTree* MGKnowledgeTree::GetTree(int eCompetence) {
  auto itTree = sm_KnowledgeTrees.find(eCompetence);
  return itTree != sm_KnowledgeTrees.end() ? itTree->second : nullptr;
}

MGKnowledgeTree* MGKnowledgeTree::GetTreeOfNode(const str& sNodeName) {
  // Asked as the pointer moves over the tome: the ids are walked, no list of nodes is made.
  for (const auto& entry : sm_KnowledgeTrees) {
    for (ObjectID nodeID : entry.second->m_lNodes) {
      const HX2DObject* pNode = HX2DObjectManager::GetObjectByID(nodeID);
      if (pNode && pNode->GetName() == sNodeName) return entry.second;
    }
  }
  return nullptr;
}

// Empties the map without deleting the trees; their destructors then find no entry and erase
// nothing.
void MGKnowledgeTree::ClearRegistry() { sm_KnowledgeTrees.clear(); }
