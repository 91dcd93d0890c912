#include "game/world/MGWorld.h"

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DAnimationFrames.h"
#include "game/ai/graph/MGGraph.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "sdk/gfx/TSprite.h"

MGWorld::MGWorld() {
  // The animation files stay as they are while a game runs: each is counted once.
  HX2DSetAnimationFrameCache(true);
  HX2DObjectManager::CreateInstance();
  HX2DFxManager::CreateInstance();
  MGBackground::CreateInstance();
  // The shop scene's background comes with the shop.
  MGGraph::CreateInstance();
  m_pFoodStocks = MGFoodStocks::CreateInstance();
  // The banquet's element names and the tutorial's percent are this game's to read from its scripts.
  MGQuestElement::ResetSharedValues();
}

MGWorld::~MGWorld() {
  // The animated objects' shared textures go with the game that loaded them.
  MGAnimatedObject::m_AnimAssetMap.Release();
  MGBackground::DestroyInstance();
  HX2DObjectManager::DeleteAll();
  MGAnimal::ClearAnimMap();
  HX2DSetAnimationFrameCache(false);
  MGGraph::DestroyInstance();
  MGFoodStocks::DestroyInstance();
  m_pFoodStocks = nullptr;
  HX2DFxManager::DestroyInstance();
  // The level's flee positions are the next level's to give again.
  MGCharacter::sm_vLeftFleePositions.clear();
  MGCharacter::sm_vRightFleePositions.clear();
  // The knowledge trees left with the registry; the next game registers its own.
  MGKnowledgeTree::ClearRegistry();
  HX2DObjectManager::DestroyInstance();
  // The emoticons' pictures are the game's: the next game loads its own.
  MGEmoticon::m_EmoticonTextureMap.Release();
}

void MGWorld::ForgetObject(const HX2DObject* pObject) {
  if (dynamic_cast<const HX2DRenderableObject*>(pObject)) {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
      if (auto* pCharacter = dynamic_cast<MGCharacter*>(entry.second)) pCharacter->ForgetObject(pObject);
    }
  }
  m_pFoodStocks->ForgetObject(pObject);
}

str MGWorld::ResolveObjectName(const str& sName) { return ::ResolveObjectName(sName); }

bool MGWorld::GetViewPoint(TVec2& vPoint) {
  if (!MGBackground::IsCreated()) return false;
  vPoint = MGBackground::GetInstance()->GetViewPoint();
  return true;
}

std::shared_ptr<TSprite> MGWorld::GetEffectParent() {
  return MGBackground::IsCreated() ? MGBackground::GetInstance()->GetRootSprite() : nullptr;
}
