// One node of a knowledge tree: what its table gives, what reaching it runs, and its save.
#include "game/quests/MGKnowledgeTreeNode.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// The node's table gives the three first; a save gives back only the flag.
const HX2DField<MGKnowledgeTreeNodeData> kNodeFields[] = {
    {"callback_reached", &MGKnowledgeTreeNodeData::m_sLuaCallback, "", HX2DFieldFlags::LOAD_ONLY},
    {"modifications_function", &MGKnowledgeTreeNodeData::m_sLuaLevelModifications, "", HX2DFieldFlags::LOAD_ONLY},
    {"reached", &MGKnowledgeTreeNodeData::m_bReached, false, HX2DFieldFlags::SAVE_ONLY},
    {"price", &MGKnowledgeTreeNodeData::m_iPrice, 0, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

ErrorCodeID MGKnowledgeTreeNode::LoadFromLua(TLuaTable* pTable, MGKnowledgeTreeNodeDesc* pDesc) {
  HX2D_CHECK(pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kNodeFields);
  return 0;
}

ErrorCodeID MGKnowledgeTreeNode::ApplySavedState(const TLuaTable* pTable) {
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *this, kNodeFields, {"reached"});
  // A reach whose callback ran but whose modifications failed stays half done: its callback does not run twice.
  m_bCallbackDone = pTable->GetBoolean("callback_done", false);
  return 0;
}

ErrorCodeID MGKnowledgeTreeNode::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGKnowledgeTreeNodeDesc, pNodeDesc, pDesc);
  static_cast<MGKnowledgeTreeNodeData&>(*this) = *pNodeDesc;
  return 0;
}

ErrorCodeID MGKnowledgeTreeNode::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Description( pDesc ));
  HX2D_OWN_DESC(MGKnowledgeTreeNodeDesc, pNodeDesc, pDesc);
  static_cast<MGKnowledgeTreeNodeData&>(*pNodeDesc) = *this;
  return 0;
}

ErrorCodeID MGKnowledgeTreeNode::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kNodeFields) != 0) return 1;
  // Only a half-done reach has the line, so that older saves and ordinary nodes read the same.
  return m_bCallbackDone ? HX2DWriteSaveLine(pFile, "callback_done", true) : 0;
}

ErrorCodeID MGKnowledgeTreeNode::OnReach() {
  // A purchase that failed in its modifications is tried again: its callback has already given what it gives.
  if (!m_bCallbackDone && !m_sLuaCallback.empty()) {
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sLuaCallback ));
  }
  m_bCallbackDone = true;
  HX2D_CALL(ApplyLevelModifications());
  // Only a node whose functions both ran counts as reached: a failed one can be bought again.
  m_bReached = true;
  return 0;
}

ErrorCodeID MGKnowledgeTreeNode::ApplyLevelModifications() {
  if (!m_sLuaLevelModifications.empty()) {
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sLuaLevelModifications ));
  }
  return 0;
}
