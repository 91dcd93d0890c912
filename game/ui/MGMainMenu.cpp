#include "game/ui/MGMainMenu.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGLabels.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSettings.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGTooltip.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

// The style key and the drawing depth of each picture, in ESprite order.
struct SpriteKey {
  const char* sKey;
  int iDepth;
  bool bLeft;
  bool bScrolling;
};
const SpriteKey kSpriteKeys[MGMainMenu::kSprites] = {
    {"image_background_left", 0, true, false},  {"image_background_right", 0, false, false},
    {"image_scrolling_left", 1, true, true},    {"image_scrolling_left", 1, true, true},
    {"image_scrolling_right", 1, false, true},  {"image_scrolling_right", 1, false, true},
    {"image_foreground_left", 2, true, false},  {"image_foreground_right", 2, false, false},
};
// The order the root holds them in: the front first. The drawing goes by depth, back to front.
const MGMainMenu::ESprite kRootOrder[MGMainMenu::kSprites] = {
    MGMainMenu::kForegroundLeft,     MGMainMenu::kForegroundRight,  MGMainMenu::kScrollingLeft,
    MGMainMenu::kScrollingLeftCopy,  MGMainMenu::kScrollingRight,   MGMainMenu::kScrollingRightCopy,
    MGMainMenu::kBackgroundLeft,     MGMainMenu::kBackgroundRight,
};

const char kFireflies[] = "fx/lucioles.lua";
const char kMusicFormat[] = "sounds/music%d?group=%d";

// Sets one text on every text of the windows it visits (a button's label included), and always goes on.
class MGRenameMenuButtonSpider : public TWindowSpider {
 public:
  explicit MGRenameMenuButtonSpider(str sText) : m_sText(std::move(sText)) {}
  bool Process(TWindow* pWindow) override {
    if (pWindow->IsKindOf(TText::ClassId())) static_cast<TText*>(pWindow)->SetText(m_sText);
    return true;
  }

 private:
  str m_sText;
};

void Show(TWindow* pParent, const char* sName, bool bShown) {
  if (TWindow* pWindow = MG_REQUIRE_CHILD(TWindow, pParent, sName)) pWindow->SetEnabled(bShown);
}

// The window and every window above it take the screen's size.
void ResizeChain(TWindow* pWindow, int iWidth, int iHeight) {
  for (TWindow* p = pWindow; p; p = p->GetParent()) {
    if (p->GetParent()) p->SetWindowSize(iWidth, iHeight);
  }
}

} // namespace

MGMainMenu* MGMainMenu::s_pInstance = nullptr;
int MGMainMenu::s_iWholeFrame = -1;

void MGMenuMusicEraser::OnComplete(std::shared_ptr<TSoundInstance>, std::shared_ptr<TSound>) {
  if (MGMainMenu* pMenu = MGMainMenu::GetInstance()) pMenu->PlayNextMusic();
}

void MGMainMenu::Parallax::Advance(float fSpeed, float fDtMs) {
  const float fStep = fSpeed * fDtMs * 0.001f;
  if (!std::isfinite(fStep)) return;
  fAccumulator += fStep;
  // Whole pixels only, so the pictures never sit between two; what is left waits for the next frames.
  if (std::fabs(fAccumulator) >= 1.f) {
    const float fWhole = std::trunc(fAccumulator);
    fOffset += fWhole;
    fAccumulator -= fWhole;
  }
  if (fOffset > kParallaxHalfPeriod) {
    fOffset -= kParallaxPeriod;
  } else if (fOffset <= -kParallaxHalfPeriod) {
    fOffset += kParallaxPeriod;
  }
}

void MGMainMenu::Start() {
  g_bContinue = false;
  g_bRestart = false;
}

void MGMainMenu::Continue() {
  g_bContinue = true;
  g_bRestart = false;
}

void MGMainMenu::Restart() {
  g_bContinue = false;
  g_bRestart = true;
}

MGMainMenu::MGMainMenu() {
  s_pInstance = this;
  s_iWholeFrame = -1;
}

bool MGMainMenu::ShowsWholeMenu() {
  const TPlatform* pPlatform = TPlatform::GetInstance();
  return s_pInstance && pPlatform && s_iWholeFrame == pPlatform->GetFrameCount();
}

MGMainMenu::~MGMainMenu() {
  if (s_pInstance == this) s_pInstance = nullptr;
  if (m_pMusic) {
    m_pMusic->SetCompleteAction(nullptr);
    m_pMusic->Kill();
    m_pMusic.reset();
  }
  m_Assets.Release();
  if (m_pFireflies) m_pFireflies->SetVisible(false);
  m_pFireflies.reset();
  if (m_pRoot) m_pRoot->RemoveChildren();
}

void MGMainMenu::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  m_fScrollingSpeed = static_cast<float>(style.GetNumber("scrolling_speed", 0.));
  if (!std::isfinite(m_fScrollingSpeed)) m_fScrollingSpeed = 0.f;

  for (int i = 0; i < kSprites; ++i) {
    const str sImage = style.GetString(kSpriteKeys[i].sKey, "");
    HX2D_REPORT_IF(sImage != "", ERROR_MISSING_PARAMETER);
    m_apSprites[i] = TSprite::Create(kSpriteKeys[i].iDepth, sImage.empty() ? nullptr : TTexture::Get(sImage));
  }
  m_pRoot = TSprite::Create(0);
  for (ESprite e : kRootOrder) m_pRoot->AddChild(m_apSprites[e]);

  TWindowManager* pManager = TWindowManager::GetInstance();
  const int iWidth = pManager ? pManager->GetScreenWidth() : GetWindowWidth();
  const int iHeight = pManager ? pManager->GetScreenHeight() : GetWindowHeight();
  for (int i = 0; i < kSprites; ++i) {
    const std::shared_ptr<TTexture>& pTexture = m_apSprites[i]->GetTexture();
    if (kSpriteKeys[i].bScrolling && pTexture) {
      // Their bottom on the screen's bottom, whatever their height.
      m_apSprites[i]->GetSpec().SetRefPoint(TVec2(pTexture->GetWidth() * 0.5f,
                                                  pTexture->GetHeight() - iHeight * 0.5f));
    }
  }

  if (TModalWindow* pModal = FindParentModal()) pModal->SetDefaultFocus(this);
  ResizeChain(this, iWidth, iHeight);
  SetWindowSize(iWidth, iHeight);

  m_Globals.BindMethod("SelectNextTribe", this, &MGMainMenu::SelectNextTribe);

  if (!MGAnimatedCursor::GetInstance()) {
    MGAnimatedCursor* pCursor = MGAnimatedCursor::CreateInstance();
    HX2D_REPORT(pCursor->LoadCursors());
    HX2D_REPORT(pCursor->SetAnimation("default"));
  } else {
    // Back from a game, whatever the game last showed (a hand over a villager, a broom over a quest).
    MGShowDefaultCursor();
  }

  PlayNextMusic();
}

void MGMainMenu::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  ApplyMenuLayout();
  TWindowManager* pManager = TWindowManager::GetInstance();
  // The hover tooltip serves the whole run from the first menu on: the window manager owns it, and keeps the one it
  // has when the menu opens again. Asked of the manager itself: a new manager may stand where a freed one stood.
  if (pManager && !dynamic_cast<MGTooltip*>(pManager->GetHoverHandler())) pManager->AdoptHoverHandler(new MGTooltip());
  const int iWidth = pManager ? pManager->GetScreenWidth() : GetWindowWidth();
  const int iHeight = pManager ? pManager->GetScreenHeight() : GetWindowHeight();
  m_pFireflies = HX2DFx::Create(0, kFireflies, 0, 0, 0);
  if (m_pFireflies) {
    m_pFireflies->m_bScreenFixed = true;
    m_pFireflies->m_vWorldPoint = TVec2(iWidth * 0.5f, iHeight * 0.5f);
  }
  m_Clock.Start();
}

void MGMainMenu::PlayNextMusic() {
  const int iCount = lw::ClampToInt(MGScriptNumbers::Get("number_of_possible_musics"));
  const int iPiece = g_pRandom ? g_pRandom->RandRange(1, iCount) : 1;
  std::shared_ptr<TSound> pMusicRef = m_Assets.GetSound(lw::Format(kMusicFormat, iPiece, SoundGroup::MUSIC));
  if (m_pMusic) m_pMusic->SetCompleteAction(nullptr);
  m_pMusic.reset();
  if (pMusicRef == NULL) {
    HX2D_WARNING("pMusicRef != NULL");
    return;
  }
  m_pMusic = pMusicRef->Play(false);
  if (m_pMusic) m_pMusic->SetCompleteAction(&m_MusicEraser);
}

void MGMainMenu::ApplyMenuLayout() {
  MGSettings* pSettings = MGSettings::GetInstance();
  const int iTribes = pSettings ? pSettings->GetNumTribes() : 0;
  if (iTribes == 0) {
    Show(this, "menu_selection_background_first_start", true);
    Show(this, "menu_selection_background", false);
    Show(this, "current_tribe_name_window", false);
    return;
  }
  Show(this, "menu_selection_background_first_start", false);
  // Back from the first tribe's creation, the buttons' board comes out.
  Show(this, "menu_selection_background", true);
  Show(this, "current_tribe_name_window", true);
  if (TText* pName = MG_REQUIRE_CHILD(TText, this, "current_tribe_name")) {
    pName->SetText(pSettings->GetCurrentTribeName());
  }

  const bool bSaved = TFile::Exists(pSettings->GetSaveFileName());
  Show(this, "play", bSaved);
  Show(this, "highscores", bSaved);
  Show(this, "fake_play", !bSaved);
  Show(this, "fake_highscores", !bSaved);
  if (TWindow* pStartOver = MG_REQUIRE_CHILD(TWindow, this, "startover")) {
    MGRenameMenuButtonSpider spider(MGLabels::Get(bSaved ? "startover" : "newstart", ""));
    pStartOver->ForEachChild(&spider, true);
  }

  const int iCurrent = pSettings->GetCurrentTribe();
  Show(this, "switch_player_left", iCurrent != 0);
  Show(this, "switch_player_right", iCurrent + 1 != iTribes);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}

void MGMainMenu::SelectNextTribe(bool bPrevious) {
  if (MGSettings* pSettings = MGSettings::GetInstance()) pSettings->CycleCurrentTribe(bPrevious);
  ApplyMenuLayout();
}

void MGMainMenu::ResizeToScreen(int iWidth, int iHeight) {
  ResizeChain(this, iWidth, iHeight);
  SetWindowSize(iWidth, iHeight);
  for (const char* sName : {"menu_selection_background", "menu_selection_background_first_start", "title"}) {
    if (TWindow* pWindow = MG_REQUIRE_CHILD(TWindow, this, sName)) {
      pWindow->SetWindowPos((iWidth - pWindow->GetWindowWidth()) / 2, pWindow->GetWindowRect().top);
    }
  }
  if (m_pFireflies) m_pFireflies->m_vWorldPoint = TVec2(iWidth * 0.5f, iHeight * 0.5f);
}

void MGMainMenu::PlaceSprites(int iWidth, int iHeight) {
  for (int i = 0; i < kSprites; ++i) {
    const std::shared_ptr<TTexture>& pTexture = m_apSprites[i]->GetTexture();
    const float fHalf = pTexture ? pTexture->GetWidth() * 0.5f : 0.f;
    float fX = iWidth * 0.5f + (kSpriteKeys[i].bLeft ? -fHalf : fHalf);
    if (i == kScrollingLeft || i == kScrollingRight) fX += m_Parallax.fOffset;
    if (i == kScrollingLeftCopy || i == kScrollingRightCopy) fX += m_Parallax.CopyOffset();
    m_apSprites[i]->SetPosition(fX, iHeight * 0.5f);
  }
}

void MGMainMenu::Draw() {
  // While the player reads the menu, the game screen's pictures are decoded for the click that starts a game. Begun
  // once the menu has been shown whole (ShowsWholeMenu): the decoding's threads would hold that frame back, and the
  // player see the menu later, on a machine with few processors. The menu is drawn under any dialog over it, so a
  // dialog opened at once (the first start's tribe board, an error) does not hold the decoding back.
  if (s_iWholeFrame >= 0 && !m_bAheadBegun) {
    m_bAheadBegun = true;
    MGGameWindow::DecodeScreenPicturesAhead();
  }
  TWindowManager* pManager = TWindowManager::GetInstance();
  const int iWidth = pManager ? pManager->GetScreenWidth() : GetWindowWidth();
  const int iHeight = pManager ? pManager->GetScreenHeight() : GetWindowHeight();
  if (GetWindowWidth() != iWidth) ResizeToScreen(iWidth, iHeight);

  const float fDt = m_Clock.Next();
  if (m_pFireflies) {
    if (m_pFireflies->IsDone()) {
      m_pFireflies.reset();
    } else {
      m_pFireflies->Update(fDt);
    }
  }
  m_Parallax.Advance(m_fScrollingSpeed, fDt);
  PlaceSprites(iWidth, iHeight);

  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  if (m_pRoot) m_pRoot->Draw(TDrawSpec(), -1);
  if (m_pFireflies) m_pFireflies->Draw(TDrawSpec(), -1);
  if (bBegun) pRenderer->End2d();
}

void MGMainMenu::PostDraw() {
  // Every window of the layout has been drawn now, each picture and text made as it was asked for.
  const TPlatform* pPlatform = TPlatform::GetInstance();
  s_iWholeFrame = pPlatform ? pPlatform->GetFrameCount() : 0;
}

bool MGMainMenu::OnTaskAnimate() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  return true;
}
