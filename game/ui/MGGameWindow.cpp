#include "game/ui/MGGameWindow.h"

#include <cmath>
#include <functional>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGLoadingBudget.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGShopObject.h"
#include "sdk/core/TAnimTask.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using lw::EndsWith;

const char* const kLoadingLayout = "scripts/loading.lua";
const char* const kMainScript = "package/main.lua";

// The largest pictures of a level, decoded on threads of their own from the start of the loading: the map's tiles,
// wanted by the first script of the package, then the villagers' and creatures' packed sheets, wanted by the
// level's objects. Each is taken, decoded, before what wants it runs; its device copy is left to the loading's waits
// on the decoding and to the first frames of play (TakePictures).
const char* const kMapPictureFolder = "backgrounds/tiles";
const char* const kMapPictureExtension = ".png";
const char* const kSheetFolder = "anim";
const char* const kSheetExtension = ".rgba";
// A sheet shipped as a PNG (the spirit's) takes as long to decode on the scripts' thread as its frame has.
const char* const kPictureSheetEnd = "_sheet.png";
// Between the two, the pictures the level design places (the shop's counter alone is a 1360 × 768 picture): its
// scripts take them from the loader as they ask for them (TTexture::Get), decoded already.
const char* const kLevelDesignPictureFolders[] = {"backgrounds/decor", "backgrounds/shop", "backgrounds/sources"};
// The small pictures the level's record takes as it makes its objects (the collectibles, the kinds' portraits, the
// animated decor, the effects' particles), and the dialogs' (a new game's first frame of play opens the faery's
// welcome).
const char* const kRecordPictureFolders[] = {"backgrounds/collectibles", "backgrounds/hud", "anim/decor",
                                             "fx/particles", "backgrounds/dialog", "buttons/dialog"};
// Three threads: with the device copies out of its way the loading waits on the decoding, and a third thread took
// a fifth off it here (a fourth gave little more on a loaded machine, the scripts' own thread keeping a core).
const int kPictureThreads = 3;

// The folders of the pictures the game screen's layout and its loading dialog open with: decoding them took most of
// the frame of the click on "New game". A few pictures of these folders no screen opens with (the tome's
// highlights, the faery's rarer moves); they are small, and go once the loading dialog is open.
const char* const kScreenPictureFolders[] = {"backgrounds",     "buttons/hud",       "interface/hud",
                                             "interface/panel", "interface/tasklist", "interface/tooltip",
                                             "interface/loading", "anim/interface",   "anim/pnj/faery"};
const char* const kScreenPictureExtension = ".png";
const int kScreenPictureThreads = 2;
// The frame files of the faery and of the highlights the game screen opens with.
const char* const kScreenFrameFileFolders[] = {"anim/interface", "anim/pnj/faery"};

// Every animation's frame files (beside the sheets): the level's objects read a few hundred as the record makes them
// (a villager's set, a pet's, a creature's), which made the record's step the longest of the loading. The loader's
// threads read them once its pictures are begun, long before the record wants them.
const char* const kFrameFileExtension = ".xml";

std::unique_ptr<TPictureLoader>& ScreenPicturesAhead() {
  static std::unique_ptr<TPictureLoader> s_pLoader;
  return s_pLoader;
}

// What the last game shared when it ended (MGGameWindow::ForgetLevelPictures).
struct LevelPictures {
  std::vector<std::shared_ptr<TTexture>> m_vTextures;
  std::vector<std::shared_ptr<TAnimatedTexture>> m_vAnimations;
};

LevelPictures& KeptLevelPictures() {
  static LevelPictures s_Kept;
  return s_Kept;
}

bool EndsWithLua(const str& sPath) { return EndsWith(sPath, ".lua"); }

// Adds the files of a folder (and of its subfolders, if asked) whose names end so.
void AddFilesEndingWith(const char* sFolder, const char* sEnd, bool bSubfolders, std::vector<str>& vOut) {
  for (str sPath; TFile::GetNextFile(sFolder, sPath, bSubfolders);) {
    if (EndsWith(sPath, sEnd)) vOut.push_back(sPath);
  }
}

} // namespace

#define MG_GAME_STEP(expr) Failed((expr), #expr, __LINE__)

MGGameWindow* MGGameWindow::s_pInstance = nullptr;
int MGGameWindow::s_iGameWorkDepth = 0;

void MGGameWindow::DecodeScreenPicturesAhead() {
  // A menu opened again from the credits or the language choice finds the decoding begun for it still there: its
  // pictures are the same files, so it is kept rather than thrown away and begun again.
  if (ScreenPicturesAhead()) return;
  std::vector<str> vFiles, vFrameFiles;
  for (const char* sFolder : kScreenPictureFolders) AddFilesEndingWith(sFolder, kScreenPictureExtension, false, vFiles);
  for (const char* sFolder : kScreenFrameFileFolders) AddFilesEndingWith(sFolder, kFrameFileExtension, true, vFrameFiles);
  if (vFiles.empty() && vFrameFiles.empty()) return;
  ScreenPicturesAhead() =
      std::make_unique<TPictureLoader>(std::move(vFiles), kScreenPictureThreads, std::move(vFrameFiles));
}

void MGGameWindow::ForgetScreenPicturesAhead() { ScreenPicturesAhead().reset(); }

void MGGameWindow::ForgetLevelPictures() {
  LevelPictures& kept = KeptLevelPictures();
  kept.m_vAnimations.clear();
  kept.m_vTextures.clear();
}

void MGGameWindow::DestroyGameKeepingPictures() {
  LevelPictures& kept = KeptLevelPictures();
  kept.m_vTextures = TTexture::GetShared();
  kept.m_vAnimations = TAnimatedTexture::GetShared();
  MGGame::DestroyInstance();
}

MGGameWindow::MGGameWindow() {
  // A script of the running game may open a new game screen (SwapToModal from a callback of the frame or of a
  // loading script): the running game is then on the stack and must outlive the call. The new window takes the
  // game over on its first tick instead.
  if (s_iGameWorkDepth == 0) {
    TakeOverTheGame();
  } else {
    m_bAwaitingGame = true;
  }
}

void MGGameWindow::TakeOverTheGame() {
  // A game window closed a moment ago may still wait for its deletion. There is one game at a time (its
  // singletons would clash with the new one's): its game goes now, and the old window no longer holds one.
  m_bAwaitingGame = false;
  if (s_pInstance && s_pInstance != this) s_pInstance->m_pGame = nullptr;
  if (MGGame::GetInstance()) DestroyGameKeepingPictures();
  SetInstance(this);
  m_uErrorsBeforeGame = HX2DReportedErrorCount();
  m_pGame = MGGame::CreateInstance();
  if (m_pGame) {
    m_pGame->SetQuestInterface(&m_Interface);
    m_pGame->SetInformationWindow(&m_Interface);
  }
}

void MGGameWindow::SetInstance(MGGameWindow* pWindow) {
  s_pInstance = pWindow;
  MGIGameWindow::Install(pWindow);
}

MGGameWindow::~MGGameWindow() {
  if (s_pInstance == this) SetInstance(nullptr);
  m_Globals.Clear();
  // Closed while it was loading (the game's screen swapped away from under it): its loading dialog goes with it,
  // rather than staying over whatever comes next.
  if (m_iLoadingStep > kPlaying) {
    TModalWindow* pDialog = FindLoadingDialog();
    if (pDialog) TWindowManager::GetInstance()->PopModal(pDialog);
  }
  if (m_pGame && MGGame::GetInstance() == m_pGame) DestroyGameKeepingPictures();
  m_pGame = nullptr;
}

TSlider* MGGameWindow::CastLoadingBar(TWindow* pWindow) {
  return (pWindow && pWindow->IsKindOf(TSlider::ClassId())) ? static_cast<TSlider*>(pWindow) : nullptr;
}

TModalWindow* MGGameWindow::FindLoadingDialog() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TWindow* pRoot = pManager ? pManager->GetRootWindow() : nullptr;
  if (!pRoot) return nullptr;
  // Looked up by its layout among the open layers, not taken from the top: a dialog opened meanwhile (the quit
  // confirmation) may cover it.
  const std::vector<TWindow*>& vLayers = pRoot->GetChildren();
  for (auto it = vLayers.rbegin(); it != vLayers.rend(); ++it) {
    if (!(*it)->IsKindOf(TModalWindow::ClassId())) continue;
    TModalWindow* pLayer = static_cast<TModalWindow*>(*it);
    if (pLayer->GetLayoutPath() == kLoadingLayout) return pLayer;
  }
  return nullptr;
}

void MGGameWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  TWindowManager* pManager = TWindowManager::GetInstance();
  int iWidth = MGSettings::GetScreenWidth();
  int iHeight = MGSettings::GetScreenHeight();
  if (iWidth <= 0 || iHeight <= 0) {
    iWidth = pManager->GetScreenWidth();
    iHeight = pManager->GetScreenHeight();
  }
  ResizeToScreen(iWidth, iHeight);
  StartWindowAnimation(kTickMs, true, true, false);
  pManager->SetFocus(this);
  if (TModalWindow* pLayer = FindParentModal()) {
    pLayer->SetDefaultFocus(this);
    // The platform runs the game's tick from now on, whatever dialog covers the game.
    TAnimTask* pTask = pLayer->OrphanTask(this);
    TPlatform* pPlatform = TPlatform::GetInstance();
    if (pTask && pPlatform) pPlatform->AdoptTask(pTask);
  }
  m_Globals.BindMethod("ErrorCatched", this, &MGGameWindow::ErrorCatched);
  m_Globals.BindMethod("DisableInput", this, &MGGameWindow::DisableInput);
  m_Globals.BindMethod("OpenHUDLayout", this, &MGGameWindow::OpenHUDLayout);
}

bool MGGameWindow::OpenHUDLayout(const str& sPath) {
  if (!TFile::Exists(sPath)) {
    const str sWhat = "the bottom HUD's layout \"" + sPath + "\" does not exist";
    Failed(ERROR_FILE_MISSING, sWhat.c_str(), __LINE__);
    return false;
  }
  if (TWindowManager::GetInstance()->DoModal(sPath)) return true;
  const str sWhat = "the bottom HUD's layout \"" + sPath + "\" did not open (its fault is the warning above)";
  Failed(ERROR_INIT_FAILED, sWhat.c_str(), __LINE__);
  return false;
}

void MGGameWindow::ResizeToScreen(int iWidth, int iHeight) {
  // The layers and the root already cover the screen: the window manager sizes them.
  for (TWindow* pAbove = GetParent(); pAbove && !pAbove->IsModal(); pAbove = pAbove->GetParent()) {
    pAbove->SetWindowSize(iWidth, iHeight);
  }
  SetWindowSize(iWidth, iHeight);
}

void MGGameWindow::CloseGameScreen() {
  if (TWindow* pParent = GetParent()) pParent->DestroyAllChildren();
}

void MGGameWindow::ScrollView(int iDx, int iDy) {
  if (MGBackground* pBackground = MGBackground::GetInstance()) {
    pBackground->ScrollView(TVec2(static_cast<float>(iDx), static_cast<float>(iDy)));
  }
}

void MGGameWindow::Draw() {
  if (!m_pGame) return;
  // The world is listed for its first frame of play, whose device copies the loading makes a frame's share at a
  // time: drawn under the loading dialog, it would make them all in one frame. That holds from the moment the game
  // plays, which may be at the end of a frame whose steps ran out of time before the list was made.
  if (m_iLoadingStep == kStageFirstFrame) return;
  GameState eState = m_pGame->GetGameState();
  // The shop and the map draw their own scenes over the whole screen.
  if (eState != GameState::SHOP && eState != GameState::MAP) m_pGame->Draw();
}

bool MGGameWindow::Failed(ErrorCodeID r, const char* sExpression, int iLine) {
  if (HX2DReport(r, sExpression, iLine, __FILE__) == 0) return false;
  m_bError = true;
  return true;
}

// ---- Loading ----------------------------------------------------------------------------------------------------

bool MGGameWindow::OnTaskAnimate() {
  if (m_bError) {
    if (m_bErrorCatched) ReturnToMainMenu();
    return true;
  }
  if (m_bAwaitingGame) TakeOverTheGame();
  if (!m_pGame) {
    MG_GAME_STEP(ERROR_NULL_POINTER);
    return true;
  }
  // Whatever the game runs below may run scripts that open another game screen.
  struct WorkScope {
    WorkScope() { ++s_iGameWorkDepth; }
    ~WorkScope() { --s_iGameWorkDepth; }
  } scope;
  if (m_iLoadingStep == kPlaying) {
    // The platform ticks the game under every layer: a question or an acknowledgement open over it holds it still.
    if (MGDialog::IsWorldHeld()) {
      m_pGame->HoldStill();
      return true;
    }
    TPlatform* pPlatform = TPlatform::GetInstance();
    const uint32_t uStart = pPlatform ? pPlatform->Timer() : 0;
    MG_GAME_STEP(m_pGame->Update());
    CopyHeldPictures(uStart);
    return true;
  }
  if (m_iLoadingStep < kPlaying || m_iLoadingStep > kStagePrepare) return false;
  // Under a wall clock the steps run back to back while the frame's share lasts, and the task comes every frame
  // until the level is in: the loading takes as long as its work, and the bar still moves each frame. Under a clock
  // that stands still while the program works, the budget has no limit: one step a tick, whole.
  TPlatform* pPlatform = TPlatform::GetInstance();
  const bool bPaced = pPlatform && pPlatform->IsClockReal();
  // The frame after the loading dialog opened began with its first drawing and showing, its pictures sent to the
  // device, which take as long as a frame's share of the loading.
  const uint32_t uShareMs = m_bDialogOpening ? 0 : kLoadingBudgetMs;
  m_bDialogOpening = false;
  MGLoadingBudget budget(bPaced ? pPlatform : nullptr, uShareMs);
  do {
    RunLoadingStep(budget);
  } while (m_iLoadingStep > kPlaying && !m_bError && budget.NextStep());
  if (TAnimTask* pTask = bPaced ? GetAnimationTask() : nullptr) {
    const uint32_t uDelay = m_iLoadingStep > kPlaying && !m_bError ? 1 : kTickMs;
    if (pTask->GetDelay() != uDelay) pTask->SetDelay(uDelay, true, false, false);
  }
  return true;
}

void MGGameWindow::RunLoadingStep(MGLoadingBudget& budget) {
  switch (m_iLoadingStep) {
    case kStagePrepare: RunPrepareStage(budget); break;
    case kStagePackage: RunPackageStage(budget); break;
    case kStageLevelDesign:
      RunFolderStage("package/leveldesign", "leveldesign_variable_defines", kStageQuests, "load_quest_design");
      break;
    case kStageQuests: RunFolderStage("package/quests", "quests_variable_defines", kStageInit, "load_init"); break;
    case kStageInit: RunInitStage(budget); break;
    case kStageSimulate: RunSimulateStage(); break;
    case kStageFirstFrame: RunFirstFrameStage(budget); break;
    default: break;
  }
}

void MGGameWindow::RunPrepareStage(MGLoadingBudget& budget) {
  TWindowManager::GetInstance()->DoModal(kLoadingLayout);
  // The screen and its loading dialog are open: the pictures they did not want go, and their threads stop before
  // the level's own pictures are begun.
  ForgetScreenPicturesAhead();
  SetLoadingStatus("prepare_game");
  SetLoadingBar(0.f);
  MG_GAME_STEP(m_pGame->PrepareGame());
  // Every script of the package and its sub-folders counts, and the end of the package stage once more.
  m_sPackageName.clear();
  while (TFile::GetNextFile("package", m_sPackageName, true)) {
    if (EndsWithLua(m_sPackageName)) ++m_iLoadingTotal;
  }
  m_sPackageName.clear();
  m_iLoadingTotal += 1;
  m_iInitPart = 0;
  m_uPreparedSounds = 0;
  m_bFirstFrameListed = false;
  // The same pictures are decoded ahead whatever the clock. Paced by the wall clock, the steps run while the frame's
  // share lasts and split their work to fit it; one step a tick (a clock that stands still while the program works),
  // each step does its whole work, so that runs repeat frame for frame.
  m_vPictures.clear();
  m_uCopiedPictures = 0;
  m_iTicksWithoutCopy = 0;
  m_pPictureLoader.reset();
  std::vector<str> vFiles;
  AddFilesEndingWith(kMapPictureFolder, kMapPictureExtension, false, vFiles);
  m_uMapPictures = vFiles.size();
  for (const char* sFolder : kLevelDesignPictureFolders) AddFilesEndingWith(sFolder, kMapPictureExtension, false, vFiles);
  for (const char* sFolder : kRecordPictureFolders) AddFilesEndingWith(sFolder, kMapPictureExtension, false, vFiles);
  // The sheets' folder holds the frame files too.
  std::vector<str> vFrameFiles;
  for (str sPath; TFile::GetNextFile(kSheetFolder, sPath, true);) {
    if (EndsWith(sPath, kSheetExtension) || EndsWith(sPath, kPictureSheetEnd)) vFiles.push_back(sPath);
    if (EndsWith(sPath, kFrameFileExtension)) vFrameFiles.push_back(sPath);
  }
  // Last, what the game keeps for its tome: decoded here, it is only taken when the game's start keeps it.
  for (str& sPath : MGGame::GetKeptPictureFiles()) vFiles.push_back(std::move(sPath));
  if (!vFiles.empty() || !vFrameFiles.empty()) {
    m_pPictureLoader = std::make_unique<TPictureLoader>(std::move(vFiles), kPictureThreads, std::move(vFrameFiles));
  }
  // The sounds the record starts are decoded on the audio device's thread beside the pictures: the start sounds,
  // and the villagers' voices, which a saved village starts again by the hundred. Unlike the start sounds, the voices
  // are not then prepared a step each: the record takes them as it plays them, and a run of one step a tick keeps
  // its steps.
  for (const str& sSound : MGGame::GetStartSoundFiles()) MGSoundBook::Get().DecodeSoundAhead(sSound, SoundGroup::SFX);
  for (const str& sSound : MGCharacter::GetVoiceFiles()) MGSoundBook::Get().DecodeSoundAhead(sSound, SoundGroup::SFX);
  m_iLoadingStep = kStagePackage;
  // The loading dialog is shown, and the loader's threads have a frame's time to begin the map's pictures, before
  // the first of them is wanted: taken at once, it was decoded here.
  budget.SpendShare();
  m_bDialogOpening = true;
}

void MGGameWindow::RunPackageStage(MGLoadingBudget& budget) {
  SetLoadingStatus("init_background");
  SetLoadingBar(kPackageBarValue);
  // The map's pictures first: the map's script then makes its tiles from pictures already decoded.
  if (TakePictures(budget, m_uMapPictures)) return;
  if (TFile::GetNextFile("package", m_sPackageName, false)) {
    // The top-level scripts one a step; the main script runs once they are all in.
    if (m_sPackageName != kMainScript && EndsWithLua(m_sPackageName)) {
      MG_GAME_STEP(m_pGame->LoadPackage(m_sPackageName));
      ++m_iLoadedCount;
    }
    return;
  }
  m_iLoadingStep = kStageLevelDesign;
  m_sPackageName.clear();
  TScript* pScript = GameScript();
  // Without its main script the level has no world to build: the game stops here rather than going on to build a
  // world with no bounds.
  if (HX2D_REPORT_IF(pScript != NULL && pScript->RunScript( kMainScript ), ERROR_SCRIPT) != 0) {
    m_bError = true;
    return;
  }
  ++m_iLoadedCount;
  MG_GAME_STEP(m_pGame->InitBackground());
  SetLoadingStatus("load_level_design");
}

void MGGameWindow::RunFolderStage(const char* sFolder, const char* sSkipGlobal, int iNextStage,
                                  const char* sNextLabel) {
  SetLoadingBar(LoadedFraction());
  if (TFile::GetNextFile(sFolder, m_sPackageName, false)) {
    // The file that defines the folder's variables is run by the level's own scripts, not here.
    TScript* pScript = GameScript();
    str sSkipped = pScript ? pScript->GetGlobalString(sSkipGlobal, "") : str();
    if (m_sPackageName != sSkipped) {
      MG_GAME_STEP(m_pGame->LoadPackage(m_sPackageName));
      ++m_iLoadedCount;
    }
    return;
  }
  m_iLoadingStep = iNextStage;
  m_sPackageName.clear();
  if (iNextStage == kStageQuests) {
    // The level design has named the shop's button by now: an object made cleanable later blinks it.
    TScript* pScript = GameScript();
    MGShopObject::SetShopButtonName(pScript ? pScript->GetGlobalString("G_shop_button_name", "") : str());
  }
  SetLoadingStatus(sNextLabel);
}

void MGGameWindow::RunInitStage(MGLoadingBudget& budget) {
  SetLoadingBar(LoadedFraction());
  // The sheets first: the record then makes its objects from pictures already decoded, in a step no longer than its
  // scripts.
  if (TakePictures(budget, m_pPictureLoader ? m_pPictureLoader->GetCount() : 0)) return;
  // Then the sounds the record's objects start as they are made, a sound a frame: decoded where they start, they held
  // the record's frame as long again.
  while (m_iInitPart == 0 && m_uPreparedSounds < MGGame::GetStartSoundFiles().size()) {
    if (!budget.MayBeginLong()) return;
    PrepareNextSound();
  }
  // Then the level's start, a part at a time (the record's script, the links, the world, the music), each ending its
  // frame sooner than the whole would. The record's scripts make the level's objects: the longest work of the
  // loading, begun as a frame's first. A player's save runs on while the frame's share lasts, and on in the frames
  // after, so that a large village keeps them short.
  bool bFailed = false;
  while (!bFailed && m_iInitPart < MGGame::kInitParts) {
    if (!(m_iInitPart == MGGame::kInitLoad ? budget.MayBeginLong() : budget.MayBegin())) return;
    bool bPartDone = true;
    bFailed = MG_GAME_STEP(m_pGame->RunInitPart(m_iInitPart, budget.TimeLeftTest(), bPartDone));
    if (!bPartDone) {
      budget.SpendShare();
      return;
    }
    ++m_iInitPart;
  }
  m_iLoadingStep = kStageSimulate;
  SetLoadingStatus("load_simulate");
}

void MGGameWindow::RunSimulateStage() {
  if (!m_pGame->IsInTutorial()) {
    TScript* pScript = GameScript();
    double dUse = pScript ? pScript->GetGlobalNumber("G_use_time_to_time", 0.0) : 0.0;
    // Only the whole part counts (0.5 is off); a value that is no number at all is off too.
    if (std::isfinite(dUse) && std::trunc(dUse) != 0.0) MG_GAME_STEP(m_pGame->Simulate());
  }
  m_pGame->SetPreviousGameState(m_pGame->GetGameState());
  m_pGame->SetGameState(GameState::PLAYING);
  m_iLoadingStep = kStageFirstFrame;
  SetLoadingBar(1.f);
}

void MGGameWindow::RunFirstFrameStage(MGLoadingBudget& budget) {
  if (!m_bFirstFrameListed) {
    m_bFirstFrameListed = true;
    MG_GAME_STEP(m_pGame->PreUpdate());
    if (MGIBottomHUD* pHUD = m_pGame->GetBottomHUD()) {
      pHUD->ForceTick();
    } else if (!m_bHUDWarned) {
      m_bHUDWarned = true;
      HX2D_WARNING("the level has no bottom HUD: its first tick is skipped");
    }
    // The device copies the first frame of play would make as far as it shows each picture (a villager's frame,
    // the tiles in view) are listed, and made after, a frame's share at a time from the next frame on: that frame
    // then only draws.
    TRenderer::ListScope scope;
    m_pGame->Draw();
    m_vFirstFrameCopies.swap(scope.GetDrawn());
    m_uFirstFrameCopied = 0;
    budget.SpendShare();
  }
  lw::IRenderDevice* pDevice = TRenderer::GetInstance()->GetDevice();
  while (m_uFirstFrameCopied < m_vFirstFrameCopies.size()) {
    if (!budget.MayBegin()) return;
    const TRenderer::Drawn& drawn = m_vFirstFrameCopies[m_uFirstFrameCopied];
    if (drawn.m_pTexture->CopyPartFor(pDevice, drawn.m_Source)) ++m_uFirstFrameCopied;
  }
  // The loading dialog stays up until the last step of the loading.
  if (!budget.MayBegin()) return;
  m_vFirstFrameCopies.clear();
  if (TModalWindow* pDialog = FindLoadingDialog()) TWindowManager::GetInstance()->PopModal(pDialog);
  // The pictures stay held until their copies are whole (CopyHeldPictures).
  m_pPictureLoader.reset();
  // The game holds what it shows: what the game before showed and this one does not goes.
  ForgetLevelPictures();
  m_iLoadingStep = kPlaying;
}

bool MGGameWindow::TakePictures(MGLoadingBudget& budget, size_t uUpTo) {
  if (!m_pPictureLoader) return false;
  while (m_vPictures.size() < uUpTo) {
    // While the next picture is still being decoded, the wait goes to the copies of those taken already, a part at
    // a time, while the frame's share lasts; after it, the frame ends without the picture, which a later one takes.
    while (!m_pPictureLoader->IsReady(m_vPictures.size()) && budget.HasTimeLeft() && CopyNextPart()) {
    }
    if (!budget.HasTimeLeft() && !m_pPictureLoader->IsReady(m_vPictures.size())) return true;
    m_vPictures.push_back(m_pPictureLoader->TakeBeforeCopy(m_vPictures.size()));
    budget.Worked();
    // What wants them runs in a frame with time left.
    if (!budget.HasTimeLeft()) return true;
  }
  return false;
}

bool MGGameWindow::CopyNextPart() {
  lw::IRenderDevice* pDevice = TRenderer::GetInstance()->GetDevice();
  // The first m_uCopiedPictures are whole; a draw may have finished one further on.
  for (; m_uCopiedPictures < m_vPictures.size(); ++m_uCopiedPictures) {
    const std::shared_ptr<TTexture>& pPicture = m_vPictures[m_uCopiedPictures];
    if (!pPicture || pPicture->IsOnDevice(pDevice)) continue;
    if (pPicture->CopyPartToDevice(pDevice)) ++m_uCopiedPictures;
    return true;
  }
  return false;
}

size_t MGGameWindow::CountCopiesLeft() const {
  lw::IRenderDevice* pDevice = TRenderer::GetInstance()->GetDevice();
  size_t uLeft = 0;
  for (const std::shared_ptr<TTexture>& pPicture : m_vPictures) uLeft += pPicture && !pPicture->IsOnDevice(pDevice);
  return uLeft;
}

void MGGameWindow::CopyHeldPictures(uint32_t uTickStart) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  if (m_vPictures.empty() || !pPlatform) return;
  // A tick whose update took the share already (the first ticks of play do) makes none: the frame stays as long as
  // it was.
  bool bDue = ++m_iTicksWithoutCopy > kTicksWithoutCopyAtMost;
  while (bDue || pPlatform->Timer() - uTickStart < kCopyBudgetMs) {
    bDue = false;
    m_iTicksWithoutCopy = 0;
    if (CopyNextPart()) continue;
    m_vPictures.clear();
    m_uCopiedPictures = 0;
    return;
  }
}

void MGGameWindow::PrepareNextSound() {
  const std::vector<str> vSounds = MGGame::GetStartSoundFiles();
  if (m_uPreparedSounds < vSounds.size()) MGSoundBook::Get().PrepareSound(vSounds[m_uPreparedSounds++], SoundGroup::SFX);
}

float MGGameWindow::LoadedFraction() const {
  return m_iLoadingTotal > 0 ? static_cast<float>(m_iLoadedCount) / static_cast<float>(m_iLoadingTotal) : 0.f;
}

void MGGameWindow::SetLoadingStatus(const char* sLabel) {
  TText* pStatus = MGFindChild<TText>(FindLoadingDialog(), "loading_status");
  if (pStatus) {
    pStatus->SetText(MGLabels::Get(sLabel, ""));
  } else if (!m_bStatusWarned) {
    m_bStatusWarned = true;
    HX2D_WARNING("the loading dialog has no text \"loading_status\": the loading goes on without its status");
  }
}

void MGGameWindow::SetLoadingBar(float fValue) {
  TModalWindow* pDialog = FindLoadingDialog();
  TSlider* pBar = CastLoadingBar(pDialog ? pDialog->GetChildWindow("loading_bar", -1) : nullptr);
  if (pBar) {
    pBar->SetValue(fValue, false);
  } else if (!m_bBarWarned) {
    m_bBarWarned = true;
    HX2D_WARNING("the loading dialog has no slider \"loading_bar\": the loading goes on without its bar");
  }
}

// ---- Messages -----------------------------------------------------------------------------------------------

bool MGGameWindow::OnMessage(const TMessage& msg) {
  if (msg.type != TMessage::kUser) return false;
  if (msg.text == "save") {
    // After an error of this game the village may be half changed: what is on disk stays as it was.
    if (HasGameReportedError()) return false;
    MGISaveWriter* pWriter = m_pGame ? m_pGame->GetSaveWriter() : nullptr;
    if (!pWriter) return false;
    return HX2D_REPORT(pWriter->Save()) == 0;
  }
  if (msg.text == "quit") {
    ReturnToMainMenu();
    return true;
  }
  if (msg.text == "continueverify") {
    // Asked again while the question is on screen (the window's close button pressed twice): it stays one.
    TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
    if (pTop && pTop->GetLayoutPath() == "scripts/continueverify.lua") return true;
    if (TScript* pScript = GameScript()) pScript->DoLuaString("DoModal( \"scripts/continueverify.lua\");", -1, 0);
    return true;
  }
  return false;
}

bool MGGameWindow::HasGameReportedError() const { return HX2DReportedErrorCount() != m_uErrorsBeforeGame; }

void MGGameWindow::ReturnToMainMenu() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TModalWindow* pOwnLayer = FindParentModal();
  // The dialogs above the game close first, so that the menu takes the game's own place instead of a dialog's
  // (which would leave the game running under the menu).
  if (pOwnLayer && pOwnLayer->GetParent() == pManager->GetRootWindow()) {
    for (TModalWindow* pTop = pManager->GetTopModalWindow(); pTop && pTop != pOwnLayer &&
                                                             !pManager->IsBaseModalWindow(pTop);
         pTop = pManager->GetTopModalWindow()) {
      if (!pManager->PopModal(pTop)) break;
    }
  }
  if (TScript* pScript = pManager->GetScript()) pScript->DoLuaString("SwapToModal( \"scripts/mainmenu.lua\");", -1, 0);
}

// ---- Input --------------------------------------------------------------------------------------------------
// The window keeps its own part (the listener, the pointer's position, the Escape key) and hands the rest to the
// game, unless the scripts disabled the input. A game stopped by an error hears nothing more.

void MGGameWindow::DisableInput(bool bDisable) {
  m_bInputDisabled = bDisable;
  // A press the game will never see released must not keep the map dragging.
  if (m_pGame) m_pGame->GetPointerInput().SetMouseButtonDown(false);
}

MGPointerInput* MGGameWindow::InputPointer() const {
  return m_bError || m_bAwaitingGame || !m_pGame ? nullptr : &m_pGame->GetPointerInput();
}

bool MGGameWindow::OnMouseDown(const TPoint& point) {
  // Listening keeps a drag going when the pointer leaves the window.
  TWindowManager::GetInstance()->AddMouseListener(this);
  if (m_bInputDisabled) return true;
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnMouseDown(point) : false;
}

bool MGGameWindow::OnMouseUp(const TPoint& point) {
  TWindowManager::GetInstance()->RemoveMouseListener(this);
  if (m_bInputDisabled) return true;
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnMouseUp(point) : false;
}

bool MGGameWindow::OnMouseMove(const TPoint& point) {
  // The game measures the move from the point stored here, so the point is stored only after the game's turn.
  if (!m_bInputDisabled) {
    if (MGPointerInput* pPointer = InputPointer()) pPointer->OnMouseMove(point);
  }
  m_CurrentMousePoint = point;
  return true;
}

bool MGGameWindow::OnExtendedMouseEvent(const TPoint& point, int code) {
  if (m_bInputDisabled) return true;
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnExtendedMouseEvent(point, code) : false;
}

bool MGGameWindow::OnMouseLeave() {
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnMouseLeave() : false;
}

bool MGGameWindow::OnKeyDown(int key, int) {
  const bool bEscape = static_cast<signed char>(key) == static_cast<signed char>(TEvent::kEscape);
  if (bEscape) {
    TScript* pScript = GameScript();
    if (m_pGame && m_pGame->GetGameState() != GameState::LOADING) {
      // The level's script asks the player what to do.
      if (MG_GAME_STEP(HX2DLuaCaller::Call(pScript, "F_quit_ig"))) return true;
    } else if (pScript) {
      pScript->DoLuaString("DoModal( \"scripts/quitverify.lua\");", -1, 0);
    }
  }
  if (m_bInputDisabled || bEscape) return true;
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnKeyDown(static_cast<char>(key)) : false;
}

bool MGGameWindow::OnKeyUp(int key, int) {
  if (m_bInputDisabled) return true;
  MGPointerInput* pPointer = InputPointer();
  return pPointer ? pPointer->OnKeyUp(static_cast<char>(key)) : false;
}
