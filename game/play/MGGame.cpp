// The game object's life: construction with the managers of a game, preparation of a level, the start of play.
#include "game/play/MGGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DAnimationFrames.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGBestiaryRevision.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGRegistryHook.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/play/MGScriptBindings.h"
#include "game/play/MGTips.h"
#include "game/quests/MGEventManager.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGQuestElement.h"
#include "game/quests/MGTutorial.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGWorld.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/sound/TSoundManager.h"

namespace {

// The names of the bestiary pages, in the order of m_sBestiaryPages.
const char* const kBestiaryPageGlobals[] = {
    "bestiary_page_faery", "bestiary_page_spirit", "bestiary_page_feehermit", "bestiary_page_firefly",
    "bestiary_page_bee",   "bestiary_page_chimere", "bestiary_page_gnome",    "bestiary_page_muse",
    "bestiary_page_pixie", "bestiary_page_dryade",  "bestiary_page_sage",     "bestiary_page_farfadet",
};
static_assert(sizeof(kBestiaryPageGlobals) / sizeof(kBestiaryPageGlobals[0]) == 12, "one name per bestiary page");

// Every quadtree node keeps this much room around the world's furthest bound.
const int kQuadTreeBorder = 256;

// Objects a script built that no constructor around them claimed belong to nobody: they go, with a warning.
void DropUnclaimedObjects() {
  if (GetPendingObjects().empty()) return;
  ClearPendingObjects();
  LogWarningWithID(ERROR_INIT_FAILED, "the script built objects that no constructor claimed: they are deleted",
                   __LINE__, __FILE__);
}

// A configuration number that must not carry a NaN or an infinity into a timer; such a value reads as 0.
float FiniteOrZero(double d) { return std::isfinite(d) ? static_cast<float>(d) : 0.f; }

// However an object leaves the registry (deferred deletion, a zone banishing its spirit, a brain dropping an
// action), the game's pointers to it and its place in the deletion queue go with it.
void ForgetInGame(HX2DObject* pObject) {
  if (MGGame* pGame = MGGame::GetInstance()) pGame->ForgetObject(pObject);
}
typedef MGRegistryHook<&ForgetInGame> GameHook;

} // namespace

MGGame::MGGame() : m_pTuning(std::make_unique<MGTuning>()), m_pWorld(std::make_unique<MGWorld>()) {
  m_sName = "Game";
  // Every game has its event manager, its tutorial and its tips; the level gives them their events and steps.
  SetEventManager(new MGEventManager());
  SetTutorial(new MGTutorial());
  m_pGameTips = std::make_unique<MGTips>();
  SetTips(m_pGameTips.get());
  // The book's hook goes in front of the game's: an object leaving is first taken out of the book's records.
  GameHook::Install();
  MGSoundBook::Get().Open(this, m_pWorld.get());
  // The world may ask the game from now on.
  Install(this);
  // The shop scene lives with the game.
  MGShopBackground::CreateInstance();
}

MGGame::~MGGame() {
  // Whatever the objects do as they go, they find no game to ask.
  if (MGIGame::Get() == this) Install(nullptr);
  // The music first, while its completion callback still exists: a killed track calls no callback, so none
  // starts another.
  MGSoundBook::Get().ForgetOwner(this);
  // The parts that plug in may own timers and objects of the registry: they go while it still stands.
  SetEventManager(nullptr);
  SetTutorial(nullptr);
  SetTips(nullptr);
  m_pGameTips.reset();
  // The book is closed before the world it asks about goes: nothing of the world is asked while it is torn down.
  MGSoundBook::Get().Close();
  m_pWorld.reset();
  MGShopBackground::DestroyInstance();
  delete m_pQuadTree;
  m_pQuadTree = nullptr;
  GameHook::Remove();
}

MGFoodStocks& MGGame::GetFoodStocks() const { return m_pWorld->GetFoodStocks(); }

void MGGame::SetTutorial(MGITutorial* pTutorial) {
  if (pTutorial != m_pTutorial) delete m_pTutorial;
  m_pTutorial = pTutorial;
}

void MGGame::SetEventManager(MGIEventManager* pEventManager) {
  if (pEventManager != m_pEventManager) delete m_pEventManager;
  m_pEventManager = pEventManager;
}

ErrorCodeID MGGame::PrepareGame() {
  TScript* pScript = GameScript();
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);

  if (GetScriptBindings().pfnBindLuaFunctions) HX2D_CALL(GetScriptBindings().pfnBindLuaFunctions( this ));

  for (const Class::Registration& registration : Class::kRegistrations) {
    HX2D_CALL(HX2DObjectManager::RegisterClass( registration.id, registration.name ));
  }

  // The animated objects' shared textures are kept with the asset map's option off.
  MGAnimatedObject::m_AnimAssetMap.SetOption(false);

  // The pets' animation sets, before any pet is made.
  HX2D_CALL(MGAnimal::CreateAnimMap());
  HX2D_CALL(LoadTextureDatabases());

  if (TPlatform* pPlatform = TPlatform::GetInstance()) {
    if (TSoundManager* pSoundManager = pPlatform->GetSoundManager()) {
      pSoundManager->Init();
      pSoundManager->AppActivate(true);
    }
  }

  HX2D_CHECK(MGSettings::GetInstance() != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(MGSettings::GetInstance()->InitConfig());

  MGGraph::GetInstance()->SetSecureDistance(FiniteOrZero(pScript->GetGlobalNumber("path_secure_distance")));
  // Whole minutes; less than one switches the autosave off (a negative interval would save every frame).
  const int iSaveInterval = lw::ClampToInt(pScript->GetGlobalNumber("save_interval"));
  if (iSaveInterval > 0) {
    m_fAutosaveInterval = static_cast<float>(iSaveInterval) * 60000.f;
  } else {
    m_bAutosaveEnabled = false;
  }
  m_fMoralSaveInterval = FiniteOrZero(pScript->GetGlobalNumber("moral_save_interval"));
  ReadBestiaryPages();
  return 0;
}

void MGGame::ReadBestiaryPages() {
  TScript* pScript = GameScript();
  for (size_t i = 0; i < sizeof(kBestiaryPageGlobals) / sizeof(kBestiaryPageGlobals[0]); ++i) {
    m_sBestiaryPages[i] = pScript ? pScript->GetGlobalString(kBestiaryPageGlobals[i]) : str();
  }
  MGBestiaryRevision::Note();
}

ErrorCodeID MGGame::LoadTextureDatabases() {
  TScript* pScript = GameScript();
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pScript->RunScript( "backgrounds/texture_databases.lua" ), ERROR_SCRIPT);
  return 0;
}

ErrorCodeID MGGame::LoadPackage(const str& sPackageName) {
  TScript* pScript = GameScript();
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);
  if (HX2D_REPORT_IF(pScript->RunScript( sPackageName ), ERROR_SCRIPT) != 0) {
    // What the broken script built before it stopped belongs to nobody: no later script may claim it.
    ClearPendingObjects();
    return 1;
  }
  DropUnclaimedObjects();
  return 0;
}

ErrorCodeID MGGame::InitBackground() {
  TScript* pScript = GameScript();
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);

  // Each part is truncated on its own; the sum is kept in range, whatever the script's margins are.
  auto halfSide = [](float fMin, float fMax, double dMargin) {
    const int64_t iReach =
        lw::ClampToInt(static_cast<double>(std::max(std::fabs(fMin), std::fabs(fMax))) + kQuadTreeBorder);
    return lw::ClampToInt(static_cast<double>(iReach + lw::ClampToInt(dMargin)));
  };
  const int iHalfWidth = halfSide(pBackground->GetMinX(), pBackground->GetMaxX(),
                                  pScript->GetGlobalNumber("quadtree_secure_distance_width"));
  const int iHalfHeight = halfSide(pBackground->GetMinY(), pBackground->GetMaxY(),
                                   pScript->GetGlobalNumber("quadtree_secure_distance_height"));
  const int iDepth = lw::ClampToInt(pScript->GetGlobalNumber("quadtree_level_of_details"));

  // A second call starts a new tree; the objects of the old one forget it as it goes.
  delete m_pQuadTree;
  m_pQuadTree = new HX2DRenderableObject::QuadTree(iDepth, TPoint(-iHalfWidth, -iHalfHeight),
                                                   TPoint(iHalfWidth, iHalfHeight));

  HX2DObjectManager::IDMap mTiles = HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE);
  HX2D_CHECK(mTiles.size() > 0, ERROR_INIT_FAILED);
  for (const auto& tile : mTiles) {
    auto* pTile = dynamic_cast<HX2DRenderableObject*>(tile.second);
    HX2D_CHECK(pTile != NULL, ERROR_WRONG_TYPE);
    m_pQuadTree->Insert(pTile);
  }
  return 0;
}

ErrorCodeID MGGame::Init() {
  // Each part reports its own failure, as Init did before it had parts: the stack is not logged twice.
  for (int iPart = 0; iPart < kInitParts; ++iPart) {
    if (RunInitPart(iPart) != 0) return 1;
  }
  return 0;
}

ErrorCodeID MGGame::RunInitPart(int iPart) {
  bool bPartDone = true;
  return RunInitPart(iPart, nullptr, bPartDone);
}

ErrorCodeID MGGame::RunInitPart(int iPart, const std::function<bool()>& fnHasTimeLeft, bool& bPartDone) {
  bPartDone = true;
  switch (iPart) {
    case kInitLoad: {
      // A save going on from an earlier frame has its appliers bound already.
      if (!m_pSaveRun && GetScriptBindings().pfnBindSaveLoaders) {
        HX2D_CALL(GetScriptBindings().pfnBindSaveLoaders( this ));
      }
      // A failed load may have built objects no constructor claimed (a block stopped half way): they go with the
      // failure, or the next game's first constructor would claim the broken save's actions.
      if (HX2D_REPORT(Load( fnHasTimeLeft, bPartDone )) != 0) {
        ClearPendingObjects();
        return 1;
      }
      if (!bPartDone) return 0;
      DropUnclaimedObjects();
      return 0;
    }
    case kInitLink:
      // An object that could not find what it links to would be played half made: the level stops here.
      HX2D_CALL(HX2DObjectManager::GetInstance()->PostCreate());
      m_bLevelLoaded = true;
      return 0;
    case kInitAttach: {
      MGBackground* pBackground = MGBackground::GetInstance();
      HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);
      HX2DImageInterface* pBackgroundImage = pBackground->GetImage();
      HX2D_CHECK(pBackgroundImage != NULL, ERROR_NULL_POINTER);
      std::shared_ptr<TSprite> pCameraSprite = pBackgroundImage->GetSprite();
      HX2D_CHECK(pCameraSprite != NULL, ERROR_NULL_POINTER);
      pCameraSprite->AddChild(pBackground->GetRootSprite());
      return 0;
    }
    case kInitKeepPictures:
      // A picture that cannot be had is logged and asked for again when a page wants it: the game goes on.
      for (const str& sFile : GetKeptPictureFiles()) m_KeptPictures.AddAsset(sFile);
      for (const str& sFile : GetKeptAnimationFiles()) m_KeptPictures.AddAsset(sFile);
      return 0;
    case kInitMusic:
      HX2D_CALL(MGSoundBook::Get().PlayMusic( "", false ));
      m_bReadyToSave = true;
      return 0;
    default:
      HX2D_CHECK(iPart >= 0 && iPart < kInitParts, ERROR_WRONG_VALUE);
      return 0;
  }
}

namespace {

// The tome's pages (the bestiary's pictures in a sub-folder) and their buttons: a page's background alone is a
// 1024 x 768 picture, and a page opened with its pictures still to decode took several frames' time.
const char* const kKeptPictureFolders[] = {"backgrounds/tome_sommaire", "buttons/tome"};
// The highlights' frame files and their sheets (the tome's tabs glow with them).
const char* const kKeptAnimationFolder = "anim/interface";

bool HasExtension(const str& sPath, const char* sExtension) {
  const size_t uLength = std::char_traits<char>::length(sExtension);
  return sPath.size() > uLength && sPath.compare(sPath.size() - uLength, uLength, sExtension) == 0;
}

} // namespace

std::vector<str> MGGame::GetKeptPictureFiles() {
  std::vector<str> vFiles;
  for (const char* sFolder : kKeptPictureFolders) {
    for (str sPath; TFile::GetNextFile(sFolder, sPath, true);) {
      if (HasExtension(sPath, ".png")) vFiles.push_back(sPath);
    }
  }
  for (str sPath; TFile::GetNextFile(kKeptAnimationFolder, sPath, false);) {
    if (HasExtension(sPath, ".png")) vFiles.push_back(sPath);
  }
  return vFiles;
}

std::vector<str> MGGame::GetKeptAnimationFiles() {
  std::vector<str> vFiles;
  for (str sPath; TFile::GetNextFile(kKeptAnimationFolder, sPath, false);) {
    if (HasExtension(sPath, ".xml")) vFiles.push_back(sPath);
  }
  return vFiles;
}

std::vector<str> MGGame::GetStartSoundFiles() { return {MGSpirit::GetLoopSound()}; }

ErrorCodeID MGGame::Load() {
  bool bDone = true;
  return Load(nullptr, bDone);
}

ErrorCodeID MGGame::Load(const std::function<bool()>& fnHasTimeLeft, bool& bDone) {
  bDone = true;
  if (m_pSaveRun) return ContinueSaveRun(fnHasTimeLeft, bDone);
  TScript* s = GameScript();
  HX2D_CHECK(s != NULL, ERROR_NULL_POINTER);
  MGSettings* pSettings = MGSettings::GetInstance();
  HX2D_CHECK(pSettings != NULL, ERROR_NULL_POINTER);

  m_iStartCharacterNumber = lw::ClampToInt(s->GetGlobalNumber("start_character_number"));
  const str sFileName = pSettings->GetSaveFileName();
  if (g_bContinue) {
    HX2D_CHECK(MGSettings::IsProfileSaveFileName( sFileName ), ERROR_INIT_FAILED);
    // The save is the player's file: only the program's save runner may run it, never the game's own RunScript.
    HX2D_CHECK(GetScriptBindings().pfnBeginSaveRun != NULL, ERROR_INIT_FAILED);
    HX2D_CALL(GetScriptBindings().pfnBeginSaveRun( this, sFileName, m_pSaveRun ));
    return ContinueSaveRun(fnHasTimeLeft, bDone);
  } else {
    // Starting over: the village saved before is not lost at the first save, it becomes the newest backup.
    m_bBackupBeforeFirstSave = TFile::Exists(sFileName);
    pSettings->SetTimeFactor(pSettings->GetDefaultSpeedIndex());
    HX2D_CHECK(s->RunScript( "config/init.cfg" ), ERROR_INIT_FAILED);
  }
  return 0;
}

ErrorCodeID MGGame::ContinueSaveRun(const std::function<bool()>& fnHasTimeLeft, bool& bDone) {
  HX2D_CHECK(m_pSaveRun != NULL, ERROR_NULL_POINTER);
  // A run that failed has ended: the next load begins anew.
  if (HX2D_REPORT(m_pSaveRun->Continue( fnHasTimeLeft, bDone )) != 0) {
    m_pSaveRun.reset();
    bDone = true;
    return 1;
  }
  if (bDone) m_pSaveRun.reset();
  return 0;
}
