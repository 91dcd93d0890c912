// Stand-ins of the requirement checks, the knowledge trees and the game's knowledge purchases, so that the other
// parts link while these are being written. Each goes to its own file as it is written.
#include "game/core/MGGame.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"

// Reports success without reading the table or filling the description, so a 0 from here does not
// mean that the check holds anything.
ErrorCodeID MGCheck::LoadFromLua(TLuaTable*, MGCheck*) { return 0; }
int MGCheck::CompetenceOf(const str&) { return 0; }
bool MGCheck::IsCompetenceCheck() const { return false; }
// The character is not looked at, so a null one gets the same no.
bool MGCheck::IsMet(const MGCharacter*) const { return false; }

ErrorCodeID MGKnowledgeTreeNode::LoadFromLua(TLuaTable*, MGKnowledgeTreeNodeDesc*) { return 0; }
// The base class does all the work and its error code goes back unchanged.
ErrorCodeID MGKnowledgeTreeNode::Create(const HX2DObjectDesc* pDesc) { return HX2DObject::Create(pDesc); }
ErrorCodeID MGKnowledgeTreeNode::Description(HX2DObjectDesc* pDesc) { return HX2DObject::Description(pDesc); }
ErrorCodeID MGKnowledgeTreeNode::Save(HX2DFile* pFile) { return HX2DObject::Save(pFile); }
ErrorCodeID MGKnowledgeTreeNode::OnReach() { return 0; }
ErrorCodeID MGKnowledgeTreeNode::ApplyLevelModifications() { return 0; }

// One map for the whole program. Nothing below fills, reads or empties it.
std::map<int, MGKnowledgeTree*> MGKnowledgeTree::sm_KnowledgeTrees;
// The node is neither kept nor deleted, so it stays with the caller.
void MGKnowledgeTreeDesc::InsertNodeByPrice(MGKnowledgeTreeNode*) {}
MGKnowledgeTree::~MGKnowledgeTree() = default;
ErrorCodeID MGKnowledgeTree::Create(const HX2DObjectDesc* pDesc) { return HX2DObject::Create(pDesc); }
int MGKnowledgeTree::GetLevel(int) { return 0; }
// Null for every number, whatever the map holds, so a caller must test the result before using it.
MGKnowledgeTree* MGKnowledgeTree::GetTree(int) { return nullptr; }
void MGKnowledgeTree::ClearRegistry() {}

void MGGame::GainFeerie(double) {}
bool MGGame::CanBuyKnowledgeNode() const { return false; }
int MGGame::TryKnowledgeTreeNode(str, int) { return 2; }
bool MGGame::ReachKnowledgeTreeNode(str, int) { return false; }
bool MGGame::AreAllKnowledgeTreeNodeReached() const { return false; }
int MGGame::GetBanquetNeededFood() const { return 0; }
// Zero, like the needed food above: a caller must not divide by either.
float MGGame::GetBanquetNewStock() const { return 0.f; }
void MGGame::ChangeFaerie(double) {}
