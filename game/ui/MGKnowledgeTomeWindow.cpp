/*
 * Runs one page of the tome from opening to closing. Init registers the page and puts the game in
 * its TOME state; PostChildrenInit then picks the page's work from its name, once the child
 * windows it searches exist. The news flags live in MGGame: the contents page only reads them, and
 * the section pages clear them. Effects started by the collection or tree page sit in two lists
 * that Tick advances and PostDraw draws, until the destructor hides them.
 */
#include "game/ui/MGKnowledgeTomeWindow.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGScreenEffects.h"
#include "game/ui/MGWindowState.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TWindowManager.h"

MGKnowledgeTomeWindow* MGKnowledgeTomeWindow::s_pInstance = nullptr;

namespace {

const char kCollectionFlash[] = "fx/fx_boutique_5.lua";

bool StartsWith(const str& s, const char* sPrefix) { return s.compare(0, std::char_traits<char>::length(sPrefix), sPrefix) == 0; }

void HideEffects(std::list<std::shared_ptr<HX2DFx>>& lEffects) {
  // Clearing the list only drops this window's references, so an effect still held elsewhere would
  // stay on screen if it were not hidden first.
  for (const auto& pFx : lEffects) pFx->SetVisible(false);
  lEffects.clear();
}

} // namespace

MGKnowledgeTomeWindow::MGKnowledgeTomeWindow() = default;

MGKnowledgeTomeWindow::~MGKnowledgeTomeWindow() {
  MGShowDefaultCursor();
  MGReleaseTooltipBubble(this);
  HideEffects(m_lCollectionFx);
  HideEffects(m_lTreeFx);
  if (MGGame* pGame = MGGame::GetInstance()) MGLeaveGameWindowState(*pGame, GameState::PLAYING);
  // When one page replaces another, the new one may have registered before the old one is
  // destroyed, and its pointer must survive.
  if (s_pInstance == this) s_pInstance = nullptr;
}

// A tab is listed when its section has news and its highlight is not turned off. Only the
// bestiary's loop flag can be true: news.bBestiary with bBestiaryLoop set gives {"som_bestiaire",
// true}.
std::vector<std::pair<const char*, bool>> MGKnowledgeTomeWindow::TabsToHighlight(const News& news) {
  std::vector<std::pair<const char*, bool>> vTabs;
  if (news.bKnowledge && !news.bTreeOff) vTabs.emplace_back("som_metier", false);
  if (news.bCollection && !news.bCollectionOff) vTabs.emplace_back("som_collection", false);
  if (news.bQuest && !news.bQuestOff) vTabs.emplace_back("som_quete", false);
  if (news.bBestiary && !news.bBestiaryOff) vTabs.emplace_back("som_bestiaire", news.bBestiaryLoop);
  return vTabs;
}

void MGKnowledgeTomeWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  s_pInstance = this;
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::TOME);
  m_Clock.Start();
}

str MGKnowledgeTomeWindow::GetPageName() const {
  // The page is the layout's top window, in the layer this window sits in: while one page replaces another both
  // are open, and the top layer may still be the old page.
  const TWindow* pPage = this;
  while (pPage->GetParent() && !pPage->GetParent()->IsModal()) pPage = pPage->GetParent();
  return pPage->GetName();
}

void MGKnowledgeTomeWindow::PostChildrenInit(TWindowStyle&) {
  const str sPage = GetPageName();
  MGGame* pGame = MGGame::GetInstance();
  if (sPage == "sommaire") {
    OpenContents();
  } else if (sPage == "collection") {
    OpenCollection();
  } else if (sPage == "knowledge_tree") {
    if (pGame) pGame->SetTomeHighlighted(false);
    m_Globals.BindMethod("PlayKnowledgeTreeFX", this, &MGKnowledgeTomeWindow::PlayKnowledgeTreeFX);
  } else if (StartsWith(sPage, "bestiary_page")) {
    if (pGame) pGame->SetBestiaryHighlight(false);
  } else if (StartsWith(sPage, "quest_report")) {
    if (pGame) pGame->SetTomeNewQuest(false);
  }
}

void MGKnowledgeTomeWindow::OpenContents() {
  MGGame* pGame = MGGame::GetInstance();
  MGTuning* pTuning = MGTuning::Get();
  if (!pGame) return;
  News news;
  news.bKnowledge = pGame->IsTomeHighlighted();
  news.bCollection = pGame->IsTomeNewCollection();
  news.bQuest = pGame->IsTomeNewQuest();
  news.bBestiary = pGame->IsBestiaryHighlight();
  // Without tuning the "off" flags keep their false defaults, and every section with news is
  // highlighted.
  if (pTuning) {
    news.bTreeOff = pTuning->m_bTreeHighlightDeactivated;
    news.bCollectionOff = pTuning->m_bCollectionHighlightDeactivated;
    news.bQuestOff = pTuning->m_bQuestHighlightDeactivated;
    news.bBestiaryOff = pTuning->m_bBestiaryHighlightDeactivated;
    news.bBestiaryLoop = pTuning->m_bLoopHighlightBestiary;
  }
  // The tabs are the page's: a plain button of a layout simply does not blink.
  const TWindow* pPage = GetParent() ? GetParent() : this;
  for (const auto& tab : TabsToHighlight(news)) {
    if (MGHighlightButton* pTab = MGFindChild<MGHighlightButton>(pPage, tab.first))
      HX2D_REPORT(pTab->StartHighlight(tab.second));
  }
}

void MGKnowledgeTomeWindow::OpenCollection() {
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return;
  pGame->SetTomeNewCollection(false);
  // The search covers the whole layer when there is one, since the objects' windows need not be
  // siblings of this window.
  const TModalWindow* pLayer = FindParentModal();
  const TWindow* pPage = pLayer ? static_cast<const TWindow*>(pLayer) : GetParent();
  // A copy: each object flashed leaves the list.
  const std::set<str> sNew = pGame->GetNewCollectedObjects();
  for (const str& sName : sNew) {
    TWindow* pObject = pPage ? pPage->GetChildWindow(sName, -1) : nullptr;
    if (!pObject) {
      HX2D_WARNING(lw::Format("the collection page has no window for the collected object \"%s\": it is not flashed",
                              sName.c_str()).c_str());
    } else {
      // Window positions are added up to the root to get screen coordinates. Lefts of 10, 100 and
      // 0 give 110, and the effect goes to x = 135.
      int iX = 0, iY = 0;
      for (const TWindow* p = pObject; p; p = p->GetParent()) {
        iX += p->GetWindowRect().left;
        iY += p->GetWindowRect().top;
      }
      m_lCollectionFx.push_back(MGNewScreenEffect(kCollectionFlash, iX + 25, iY + 30));
    }
    // Forgotten even when no window was found, so the warning is not repeated at the next visit.
    pGame->ForgetNewCollectedObject(sName);
  }
}

int MGKnowledgeTomeWindow::PlayKnowledgeTreeFX(str sScript, float fDx, float fDy) {
  // The picture is normally a sibling, so the parent's tree is searched first and this window's
  // own children after it.
  TWindow* pImage = GetParent() ? GetParent()->GetChildWindow("bgimage", -1) : nullptr;
  if (!pImage) pImage = GetChildWindow("bgimage", -1);
  if (!pImage) {
    HX2D_WARNING("PlayKnowledgeTreeFX: the tree page has no \"bgimage\"; the effect is not played");
    return 0;
  }
  // The offsets come from a script and are checked before they are turned into integers; a refused
  // call still returns 0 to the script.
  if (!std::isfinite(fDx) || !std::isfinite(fDy)) {
    HX2D_WARNING("PlayKnowledgeTreeFX: an offset that is no finite number; the effect is not played");
    return 0;
  }
  const TRect rect = pImage->GetScreenRect();
  // With left 100, width 401 and fDx 20, the integer half is 200 and iX is 320.
  const int iX = rect.left + rect.GetWidth() / 2 + lw::ClampToInt(fDx);
  const int iY = rect.top + rect.GetHeight() / 2 + lw::ClampToInt(fDy);
  m_lTreeFx.push_back(MGNewScreenEffect(sScript, iX, iY));
  return 0;
}

bool MGKnowledgeTomeWindow::OnTaskAnimate() {
  Tick(m_Clock.Next());
  return true;
}

void MGKnowledgeTomeWindow::Tick(float fDtMs) {
  if (MGGame* pGame = MGGame::GetInstance()) {
    // Repeated every tick, because a dialog or the closing of a replaced page may have changed the
    // state since Init. The instance pointer is renewed for the same reason.
    MGEnterGameWindowState(*pGame, GameState::TOME);
    s_pInstance = this;
  }
  if (!std::isfinite(fDtMs) || fDtMs < 0.f) fDtMs = 0.f;
  MGSettings* pSettings = MGSettings::GetInstance();
  // Without settings the speed counts as 0, which leaves the time unscaled. A tick of 33 ms
  // becomes 66 at speed 2 and stays 33 at speed 0.
  const float fSpeed = pSettings ? pSettings->GetTimeSpeed() : 0.f;
  // At game speed 0 the book's effects still move, at real speed.
  if (std::isfinite(fSpeed) && fSpeed > 0.f) fDtMs *= fSpeed;
  MGAdvanceScreenEffects(m_lCollectionFx, fDtMs);
  MGAdvanceScreenEffects(m_lTreeFx, fDtMs);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  // The windows under the tome are ticked from here to keep them running. They are not handed
  // fDtMs, so the scaling above concerns the book's effects only.
  MGTickOpenWindow(this, "MGBottomHUD");
  MGTickOpenWindow(this, "MGPseudoTooltip");
  MGTickOpenWindow(this, "MGInformationWindow");
  MGTickOpenWindow(this, "MGBanquetAndEndQuestWindow");
}

void MGKnowledgeTomeWindow::PostDraw() {
  if (m_lCollectionFx.empty() && m_lTreeFx.empty()) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  // End2d must answer only a Begin2d that succeeded, hence the flag. The effects are drawn in
  // either case.
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  for (const auto& pFx : m_lCollectionFx) pFx->Draw(TDrawSpec(), -1);
  for (const auto& pFx : m_lTreeFx) pFx->Draw(TDrawSpec(), -1);
  if (bBegun) pRenderer->End2d();
}
