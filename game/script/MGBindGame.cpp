// The game's table of Lua globals: what MGGame::PrepareGame registers (every global of a game, by subject) and what
// MGGame::Init rebinds before the save file or the new-game script runs. The game's own members are bound here; each
// other subject has its binding file (the tuning's factors, switches and names: MGBindTuning.cpp), listed below in
// its place.
#include "game/script/MGBindGame.h"

#include <lua5.1/lua.hpp>

#include "engine/core/HX2DError.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/play/MGScriptBindings.h"
#include "game/script/MGBindActions.h"
#include "game/script/MGBindCharacters.h"
#include "game/script/MGBindCreatures.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindEvents.h"
#include "game/script/MGBindGameInfos.h"
#include "game/script/MGBindInterface.h"
#include "game/script/MGBindKnowledge.h"
#include "game/script/MGBindMap.h"
#include "game/script/MGBindObjects.h"
#include "game/script/MGBindQuests.h"
#include "game/script/MGBindShop.h"
#include "game/script/MGBindSound.h"
#include "game/script/MGBindSources.h"
#include "game/script/MGBindSpirits.h"
#include "game/script/MGBindTutorial.h"
#include "game/script/MGBindTuning.h"
#include "game/script/MGBindWork.h"
#include "game/script/MGLuaGlobals.h"
#include "game/script/MGSaveWriter.h"
#include "game/script/MGScriptRegistry.h"
#include "game/world/MGFoodStocks.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// The sound book is the whole run's, but its groups are muted for the game that runs.
void MuteSoundType(MGGame*, int iSoundType, bool bMute) { MGSoundBook::Get().MuteSoundType(iSoundType, bMute); }

// Members of the game object, on the instance of the moment.
const MGLuaGlobal<> kGameMemberGlobals[] = {
    // Interface switches (the tuning's are MGBindTuning.cpp's), the tip the tip dialog shows next.
    {"DisableMapNavigation", MGLuaInstanceMethod<&MGGame::DisableMapNavigation>},
    {"IsMapNavigationEnabled", MGLuaInstanceMethod<&MGGame::IsMapNavigationEnabled>},
    {"SetCursorAnimation", MGLuaInstanceMethod<&MGGame::SetCursorAnimation>},
    {"MuteSoundType", MGLuaInstanceMethod<&MuteSoundType>},
    {"SetTipToShow", MGLuaInstanceMethod<&MGGame::SetTipToShow>},

    // Game flags.
    {"IsGameFinished", MGLuaInstanceMethod<&MGGame::IsGameFinished>},
    {"SetGameFinished", MGLuaInstanceMethod<&MGGame::SetGameFinished>},
    {"IsGameInLinearTuto", MGLuaInstanceMethod<&MGGame::IsGameInLinearTuto>},
    {"SetInLinearTutorial", MGLuaInstanceMethod<&MGGame::SetInLinearTutorial>},

    // Resources, characters and events. Before the villagers: GetFoodReserveValue, IsFoodStockFull, GainFeerie,
    // GainFood (faerie and food); after GetPopulation: GetBanquetNeededFood, GetBanquetNewStock,
    // EventTriggerAfterLoading (banquet and the event after loading).
    {"GetFoodReserveValue", MGLuaInstanceMethod<&MGFoodStocks::GetFoodReserveValue>},
    {"IsFoodStockFull", MGLuaInstanceMethod<&MGFoodStocks::IsFoodStockFull>},
    {"GainFood", MGLuaInstanceMethod<&MGFoodStocks::GainFood>},
    {"GainCharacterMoral", MGLuaInstanceMethod<&MGGame::GainCharacterMoral>},
    {"GainOneCharacterMoral", MGLuaInstanceMethod<&MGGame::GainOneCharacterMoral>},
    {"GainOneCharacterHunger", MGLuaInstanceMethod<&MGGame::GainOneCharacterHunger>},
    {"SetCharacterMoral", MGLuaInstanceMethod<&MGGame::SetCharacterMoral>},
    {"GetTimerProgress", MGLuaInstanceMethod<&MGGame::GetTimerProgress>},
    {"GetPopulation", MGLuaInstanceMethod<&MGGame::GetPopulation>},
    // Faerie and the banquet (GainFeerie registers here with its group, the names differ; it is the scripts' spelling
    // of GainFaerie).
    {"GainFeerie", MGLuaInstanceMethod<&MGGame::GainFaerie>},
    {"GetBanquetNeededFood", MGLuaInstanceMethod<&MGFoodStocks::GetBanquetNeededFood>},
    {"GetBanquetNewStock", MGLuaInstanceMethod<&MGFoodStocks::GetBanquetNewStock>},
    {"EventTriggerAfterLoading", MGLuaInstanceMethod<&MGGame::EventTriggerAfterLoading>},

    // Selection, view and knowledge tree. TryKnowledgeTreeNode, ReachKnowledgeTreeNode,
    // AreAllKnowledgeTreeNodeReached, GetKnowledgeTreeNodeText (knowledge tree) last.
    {"PauseGame", MGLuaInstanceMethod<&MGGame::PauseGame>},
    {"Select", MGLuaInstanceMethod<&MGGame::Select>},
    {"UnselectCurrent", MGLuaInstanceMethod<&MGGame::UnselectCurrent>},
    {"SelectObject", MGLuaInstanceMethod<&MGGame::Select>},
    {"ViewPoint", MGLuaInstanceMethod<&MGGame::ViewPoint>},
    {"ViewObject", MGLuaInstanceMethod<&MGGame::ViewObject>},
    {"SwitchCharacter", MGLuaInstanceMethod<&MGGame::SwitchCharacter>},
    {"PreviousCharacter", MGLuaInstanceMethod<&MGGame::PreviousCharacter>},
    {"NextCharacter", MGLuaInstanceMethod<&MGGame::NextCharacter>},
    // Knowledge-tree purchases.
    {"TryKnowledgeTreeNode", MGLuaInstanceMethod<&MGGame::TryKnowledgeTreeNode>},
    {"ReachKnowledgeTreeNode", MGLuaInstanceMethod<&MGGame::ReachKnowledgeTreeNode>},
    {"AreAllKnowledgeTreeNodeReached", MGLuaInstanceMethod<&MGGame::AreAllKnowledgeTreeNodeReached>},
    // What the tome shows of a node before it is bought, from the same decision.
    {"GetKnowledgeTreeNodeText", MGLuaInstanceMethod<&MGGame::GetKnowledgeTreeNodeText>},
};

ErrorCodeID RegisterGameMemberGlobals(lua_State* L) { return MGRegisterGlobals(L, kGameMemberGlobals); }

// The game's static functions that are not sounds, on the running game all the same: they read its sources.
float GetFilledPercent(MGGame*, str sName) { return MGGame::GetFilledPercent(sName); }

const MGLuaGlobal<> kGameStaticGlobals[] = {
    {"GetFilledPercent", MGLuaInstanceMethod<&GetFilledPercent>},
};

ErrorCodeID RegisterGameStaticGlobals(lua_State* L) { return MGRegisterGlobals(L, kGameStaticGlobals); }

// The save game, written through the writer the game was given: 0 written (or nothing to write), 1 failed.
int Save(MGGame* pGame) {
  MGISaveWriter* pWriter = pGame->GetSaveWriter();
  HX2D_CHECK(pWriter != NULL, ERROR_NULL_POINTER);
  return static_cast<int>(pWriter->Save());
}

const MGLuaGlobal<> kSaveGlobals[] = {
    {"Save", MGLuaInstanceMethod<&Save>},
};

ErrorCodeID RegisterSaveGlobals(lua_State* L) { return MGRegisterGlobals(L, kSaveGlobals); }

struct Subject {
  const char* pSubject;
  MGRegisterFunction pfnRegister;
};

// The game's globals, subject by subject, in this order (a later subject may replace a name an earlier one set).
// A subject that comes with a later part of the game takes its place at its comment.
// A subject whose globals span several groups registers them all at its first group's place (the names differ, so
// only the order within a group could matter).
const Subject kGameSubjects[] = {
    // 1. Constructors and save records, each (table) -> handle, in this order: Tile, TextureDatabase (the map,
    //    with its FleePositions, CheckTiles and MoveCamera):
    {"map", MGRegisterMapGlobals},
    {"quest constructors", MGRegisterQuestConstructors},
    //    Check (requirements), KnowledgeTree, KnowledgeNode (knowledge; each at its place in the list above):
    {"knowledge", MGRegisterKnowledgeGlobals},
    //    Quest, Quest_Element, Check (quests); Image, Position (decor); InteractiveZone, DepositZone, KnowledgeTree,
    //    KnowledgeNode (quests); AnimatedObject, StaticObject, FadingObject, TreePopulation, Fog, Zone (decor, with
    //    SetFading):
    {"decor", MGRegisterDecorGlobals},
    //    InteractiveZone, DepositZone (sources) and CollectionObject (collectibles):
    {"sources", MGRegisterSourceGlobals},
    //    Event, EventManager (events); TutorialCallback, Tip (tutorial and tips):
    {"events", MGRegisterEventGlobals},
    {"tutorial and tips", MGRegisterTutorialConstructors},
    //    ShopObject (shop, with SetCleanable):
    {"shop", MGRegisterShopGlobals},
    //    Move, Gather, Deposite, DepositObject, Fix, Dance, Eat, Discuss, Inspect, Musique,
    //    NotPathMove, Anim, SocialAnim, Sweep, Sow, Clean, Flee, Fight, Attack (actions):
    {"actions", MGRegisterActionGlobals},
    {"work actions", MGRegisterWorkGlobals},
    //    Character (villagers):
    {"villagers", MGRegisterCharacterGlobals},
    //    Source, Stock (sources):
    {"source records", MGRegisterSourceRecordGlobals},
    //    then the game's record:
    {"game record", MGRegisterGameInfosGlobals},
    //    then Labrador, Faery, HermitFaery, Bee, Luciole, Muse, Sage, Spirit (creatures, with their functions of
    //    group 2)
    {"creatures", MGRegisterCreatureGlobals},
    //    (spirits: Spirit, with DisableAIForAllSpirits of the creature and AI functions); SoundInstance:
    {"spirits", MGRegisterSpiritGlobals},
    {"sound records", MGRegisterSoundConstructors},
    // 2. Program functions. Objects and names:
    {"objects", MGRegisterObjectGlobals},
    //    SetFirstClickable, IsFirstClickable (sources), SetTakenObject, DisplayDroppedObject,
    //    ShowCollectionObjectOnScreen (collectibles); timers and sources (CreateTimer ... StockDiminution):
    {"source functions", MGRegisterSourceFunctionGlobals},
    //    then quests, tome and bestiary:
    {"quests", MGRegisterQuestGlobals},
    //    creatures and AI (with the creatures above); interface highlights; Save.
    {"save", RegisterSaveGlobals},
    // 3. The game's static functions: sounds and effects (PlaySound ... PlayInterfaceFX), then GetFilledPercent.
    {"sounds and effects", MGRegisterSoundGlobals},
    {"game functions", RegisterGameStaticGlobals},
    // 4. The tuning's setters and getters, then the game object's own members:
    {"tuning", MGRegisterTuningGlobals},
    {"game members", RegisterGameMemberGlobals},
    // 5. The background: MoveCamera (with the map).
    // 6. The tutorial: DisplayTutorialCallback, then CompleteAllLinearTutorialCallbacks, TutorialCallbackIsDone,
    //    TutorialCallbackSetDone.
    {"tutorial", MGRegisterTutorialGlobals},
    // 7. The windows a game opens: the information panel, the task list, the pseudo tooltip, the faery window, the
    //    banquet window; the game window binds its own (DisableInput) while it is open.
    {"interface windows", MGRegisterInterfaceGlobals},
};

// A rebinding before the save runs: with bNilFirst the ordinary constructor is removed first, so that a failed
// rebinding leaves no constructor that would build a second object from a save block.
struct SaveLoader {
  MGLuaGlobal<> global;
  bool bNilFirst;
};

// In this order, each with its subject: AnimatedObject, StaticObject, FadingObject, Fog (decor),
// ShopObject (shop), then the timers' record, then CollectionObject (collectibles), TreePopulation (decor), Event,
// EventManager (events), TutorialCallback, Tip (tutorial and tips), KnowledgeTreeNode (knowledge tree), Quest,
// Quest_Element (quests).
const SaveLoader kSaveLoaders[] = {
    {{"AnimatedObject", MGLuaInstanceMethod<&MGAnimatedObjectFromSave>}, true},
    {{"StaticObject", MGLuaInstanceMethod<&MGStaticObjectFromSave>}, true},
    {{"FadingObject", MGLuaInstanceMethod<&MGFadingObjectFromSave>}, true},
    {{"Fog", MGLuaInstanceMethod<&MGFogFromSave>}, true},
    {{"ShopObject", MGLuaInstanceMethod<&MGShopObjectFromSave>}, true},
    {{"Timer", MGLuaInstanceMethod<&MGTimerFromSave>}, false},
    // Collectibles:
    {{"CollectionObject", MGLuaInstanceMethod<&MGCollectionObjectFromSave>}, true},
    {{"TreePopulation", MGLuaInstanceMethod<&MGTreePopulationFromSave>}, true},
    {{"Event", MGLuaInstanceMethod<&MGEventFromSave>}, true},
    {{"EventManager", MGLuaInstanceMethod<&MGEventManagerFromSave>}, true},
    {{"TutorialCallback", MGLuaInstanceMethod<&MGTutorialCallbackFromSave>}, true},
    {{"Tip", MGLuaInstanceMethod<&MGTipFromSave>}, true},
    // A node's reached flag (the name is not defined before: the nil step is harmless).
    {{"KnowledgeTreeNode", MGLuaInstanceMethod<&MGKnowledgeTreeNodeFromSave>}, true},
    {{"Quest", MGLuaInstanceMethod<&MGQuestFromSave>}, true},
    {{"Quest_Element", MGLuaInstanceMethod<&MGQuestElementFromSave>}, true},
};

lua_State* GameScriptState() {
  TWindowManager* pWindowManager = TWindowManager::GetInstance();
  TScript* pScript = pWindowManager ? pWindowManager->GetScript() : nullptr;
  return pScript ? pScript->GetState() : nullptr;
}

} // namespace

ErrorCodeID MGRegisterGameGlobals(lua_State* L) {
  for (const Subject& subject : kGameSubjects) {
    HX2D_CALL(MGRunRegisterFunction( L, subject.pSubject, subject.pfnRegister ));
  }
  return 0;
}

ErrorCodeID MGRegisterGameSaveLoaders(lua_State* L) {
  HX2D_CHECK(L != NULL, ERROR_NULL_POINTER);
  for (const SaveLoader& loader : kSaveLoaders) {
    if (loader.bNilFirst && !LuaUnbind(L, loader.global.pName)) return MGReportUnboundGlobal(loader.global.pName);
    if (!loader.global.pfnBind(L, loader.global.pName, nullptr)) return MGReportUnboundGlobal(loader.global.pName);
  }
  return 0;
}

std::vector<const char*> MGGetSaveLoaderNames() {
  std::vector<const char*> vNames;
  for (const SaveLoader& loader : kSaveLoaders) vNames.push_back(loader.global.pName);
  return vNames;
}

void MGInstallGameBindings() {
  GetScriptBindings().pfnBindLuaFunctions = &MGBindGameLuaFunctions;
  GetScriptBindings().pfnBindSaveLoaders = &MGBindGameSaveLoaders;
  GetScriptBindings().pfnCountBestiaryPages = &MGCountBestiaryPages;
}

ErrorCodeID MGBindGameLuaFunctions(MGGame* pGame) {
  // The globals find the game when they are called: binding for another object than the running game would be
  // a mistake of the caller.
  HX2D_CHECK(pGame != NULL && pGame == MGGame::GetInstance(), ERROR_WRONG_VALUE);
  HX2D_CALL(MGRegisterGameGlobals( GameScriptState() ));
  // The program's one save writer, unless the game was given another.
  if (!pGame->GetSaveWriter()) pGame->SetSaveWriter(&MGSaveWriter::Get());
  return 0;
}

ErrorCodeID MGBindGameSaveLoaders(MGGame* pGame) {
  HX2D_CHECK(pGame != NULL && pGame == MGGame::GetInstance(), ERROR_WRONG_VALUE);
  HX2D_CALL(MGRegisterGameSaveLoaders( GameScriptState() ));
  return 0;
}
