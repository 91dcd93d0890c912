/*
 * Switches one page between a list of quest buttons and the description of a single quest. The
 * texts and element columns belong to this window's parent and are reached through PageChild,
 * while the buttons and images are its own children, gathered once in PostChildrenInit. A click
 * goes from SwitchToQuestDescription, which finds the button, to ShowQuest, which checks the name,
 * fills the texts and builds the lines that LinesOf lists. SwitchToQuests empties the description
 * and enables the list again. m_sQuest names the quest shown and is empty on the list.
 */
#include "game/ui/MGQuestContainer.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGAllImageSpider.h"
#include "game/ui/MGAllSpider.h"
#include "game/ui/MGWhoIsOnSpider.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

const char kDone[] = "backgrounds/tome_sommaire/Quete_Valide";
const char kNotStarted[] = "backgrounds/tome_sommaire/Quete_Neutre";
const char kInProgress[] = "backgrounds/tome_sommaire/En_Quete";
const int kLineX = 45;
const int kLineStep = 30;
const int kLineWidth = 350;
const int kLineHeight = 20;
// The quest whose page shows only its closing words once it is done.
const char kPopulationQuest[] = "Q_population";

// Reads a style table of the form name, size, colour table, counted from 1 as Lua does. A missing
// table gives the default font (no name, size 0, opaque black), a missing colour table keeps the
// black, and a missing fourth component means opaque.
MGQuestContainer::Font ReadFont(TWindowStyle& style, const char* sKey) {
  MGQuestContainer::Font font;
  std::unique_ptr<TLuaTable> pTable(style.GetTable(sKey));
  if (!pTable) return font;
  font.sName = pTable->GetString(1, "");
  font.iSize = lw::ClampToInt(pTable->GetNumber(2, 0));
  std::unique_ptr<TLuaTable> pColour(pTable->GetTable(3));
  if (pColour) {
    font.color = TColor(MGQuestContainer::ColourComponent(pColour->GetNumber(1, 0)),
                        MGQuestContainer::ColourComponent(pColour->GetNumber(2, 0)),
                        MGQuestContainer::ColourComponent(pColour->GetNumber(3, 0)),
                        MGQuestContainer::ColourComponent(pColour->GetNumber(4, 1)));
  }
  return font;
}

} // namespace

MGQuestContainer::MGQuestContainer() = default;

MGQuestContainer::~MGQuestContainer() {
  // The vectors hold plain pointers to children, so they are emptied as soon as the children are
  // destroyed.
  DestroyAllChildren();
  m_vButtons.clear();
  m_vImages.clear();
}

// Wraps as a byte does instead of clamping: 0.5 gives 127 / 255, 2 gives 510, hence 254 / 255, and
// -0.1 gives -25, hence 231 / 255. The fmod brings a large finite product into the range of long
// long before the cast, and adding 256 makes a negative remainder positive.
float MGQuestContainer::ColourComponent(double d) {
  if (!std::isfinite(d)) return 0.f;
  const long long iByte = static_cast<long long>(std::trunc(std::fmod(d * 255., 1e12)));
  return static_cast<float>(((iByte % 256) + 256) % 256) / 255.f;
}

void MGQuestContainer::Init(TWindowStyle& style) {
  TWindow::Init(style);
  m_Globals.BindMethod("SwitchToQuestDescription", this, &MGQuestContainer::SwitchToQuestDescription);
  m_Globals.BindMethod("SwitchToQuests", this, &MGQuestContainer::SwitchToQuests);
}

TWindow* MGQuestContainer::PageChild(const char* sName) const {
  return GetParent() ? GetParent()->GetChildWindow(sName, -1) : nullptr;
}

void MGQuestContainer::SetPageText(const char* sChild, const str& sText) const {
  TWindow* pWindow = PageChild(sChild);
  if (pWindow && pWindow->IsKindOf(TText::ClassId())) static_cast<TText*>(pWindow)->SetText(sText);
}

// The leave call goes with both switching on and switching off, so that no hover state is carried
// from one view to the other.
void MGQuestContainer::SetEnabledAndLeft(TWindow* pWindow, bool bEnabled) const {
  if (!pWindow) return;
  pWindow->SetEnabled(bEnabled);
  pWindow->OnMouseLeave();
}

void MGQuestContainer::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  m_DoneFont = ReadFont(style, "font_done");
  m_UndoneFont = ReadFont(style, "font_undone");
  SetEnabledAndLeft(MG_REQUIRE_CHILD(TButton, GetParent(), "back"), false);
  if (TWindow* pFinished = MG_REQUIRE_CHILD(TWindow, GetParent(), "quest_finished")) pFinished->SetEnabled(false);
  MGAllSpider buttons;
  ForEachChild(&buttons, false);
  m_vButtons = buttons.m_vWindows;
  MGAllImageSpider images;
  ForEachChild(&images, false);
  m_vImages = images.m_vWindows;
  MGGame* pGame = MGGame::GetInstance();
  const str sSelected = pGame ? pGame->GetSelectedQuest() : str();
  if (sSelected.empty()) return;
  for (TWindow* pButton : m_vButtons) {
    if (pButton->GetName() != sSelected) continue;
    // The cast relies on m_vButtons holding nothing but buttons. The selected quest is only
    // ticked; its description is not opened.
    static_cast<TButton*>(pButton)->SetOn(true);
    break;
  }
}

// Walks the elements backwards, so the last in the quest's list becomes the top line. An element
// neither completed nor in the tome gets no line.
std::vector<MGQuestContainer::Line> MGQuestContainer::LinesOf(const MGQuest& quest) {
  std::vector<Line> vLines;
  const std::list<MGQuestElement*> lElements = quest.GetQuestElements();
  for (auto it = lElements.rbegin(); it != lElements.rend(); ++it) {
    MGQuestElement* pElement = *it;
    if (!pElement) continue;
    if (pElement->IsCompleted()) {
      vLines.push_back({pElement->GetName(), kDone, true});
    } else if (pElement->IsCurrentlyInTome()) {
      // Exactly 100 picks the not started picture and any other value, such as 60, the in progress
      // one.
      vLines.push_back({pElement->GetName(), pElement->GetProgressPercent() == 100.f ? kNotStarted : kInProgress, false});
    }
  }
  return vLines;
}

void MGQuestContainer::SwitchToQuestDescription() {
  MGWhoIsOnSpider spider;
  ForEachChild(&spider, false);
  if (!spider.m_pButton) return;
  HX2D_REPORT(ShowQuest(spider.m_pButton->GetName()));
}

ErrorCodeID MGQuestContainer::ShowQuest(const str& sQuest) {
  const HX2DObjectManager::NameMap& mQuests = HX2DObjectManager::ViewNameMap(Class::MG_QUEST);
  auto itFind = mQuests.find(sQuest);
  // The name is checked before the page is touched. In this branch one of the two checks is bound
  // to fail, the first for an unknown name, the second for an object that is not a quest, so the
  // game window's error is set ahead of them.
  if (itFind == mQuests.end() || !dynamic_cast<MGQuest*>(itFind->second)) {
    MGHost::Get()->SetGameWindowError();
    HX2D_CHECK(itFind != mQuests.end(), ERROR_KEY_MISSING);
    HX2D_CHECK(dynamic_cast<MGQuest*>(itFind->second) != NULL, ERROR_WRONG_TYPE);
  }
  const MGQuest& quest = *static_cast<MGQuest*>(itFind->second);
  const str& n = sQuest;
  m_sQuest = n;
  if (quest.IsCompleted()) {
    if (TWindow* pFinished = PageChild("quest_finished")) pFinished->SetEnabled(true);
  }
  SetPageText("quest_name", MGLabels::Get(n, ""));
  SetPageText("quest_objective", MGLabels::Get(n + "_objective", ""));
  SetPageText("quest_description", MGLabels::Get(n + "_desc", ""));

  TWindow* pTexts = PageChild("quests_elements_description");
  TWindow* pPictures = PageChild("quests_description_image");
  if (!pTexts || !pPictures) HX2D_WARNING("the quest page lacks its element columns: the element lines are skipped");
  // Lines of an earlier description go first.
  if (pTexts) pTexts->DestroyAllChildren();
  if (pPictures) pPictures->DestroyAllChildren();
  str sDone;
  if (!quest.GetQuestElements().empty()) {
    const std::list<MGQuestElement*> lElements = quest.GetQuestElements();
    for (auto it = lElements.rbegin(); it != lElements.rend(); ++it) {
      // Gathered in the same backward order as the lines, with a blank line after each text to set
      // it off from the next and from the quest's own closing words.
      if (*it && (*it)->IsCompleted() && !(*it)->GetDescriptionDone().empty())
        sDone += MGLabels::Get((*it)->GetDescriptionDone(), "") + "\n\n";
    }
    int y = 0;
    for (const Line& line : LinesOf(quest)) {
      const Font& font = line.bDone ? m_DoneFont : m_UndoneFont;
      // Both columns or neither: a text and its picture share the same y, and one without the
      // other would make no sense.
      if (pTexts && pPictures) {
        TText* pText = TText::Create(MGLabels::Get(line.sElement + "_desc", ""), kLineWidth, kLineHeight, 0,
                                     font.sName, font.iSize, font.color);
        if (pText) {
          pText->SetName(line.sElement);
          pText->SetWindowPos(kLineX, y);
          pTexts->AdoptChild(pText);
        }
        auto* pImage = new TImage();
        pImage->SetName("QuestImage");
        pImage->SetTexture(line.sPicture, 1.f);
        if (pImage->GetTexture()) pImage->SetWindowSize(pImage->GetTexture()->GetWidth(), pImage->GetTexture()->GetHeight());
        pImage->SetWindowPos(kLineX, y);
        pPictures->AdoptChild(pImage);
      }
      // Advances even when the text could not be created, so the following lines keep their
      // places.
      y += kLineStep;
    }
    if (quest.IsCompleted()) sDone += MGLabels::Get(n + "_done", "");
    SetPageText("quests_elements_done", sDone);
  } else {
    SetPageText("quests_elements_done", "");
  }
  // Replaces the text put together above, so it has to come after both branches.
  if (quest.IsCompleted() && n == kPopulationQuest) SetPageText("quests_elements_done", MGLabels::Get(n + "_done", ""));

  SetEnabledAndLeft(PageChild("back"), true);
  for (TWindow* pButton : m_vButtons) SetEnabledAndLeft(pButton, false);
  for (TWindow* pImage : m_vImages) SetEnabledAndLeft(pImage, false);
  SetPageText("q_primary_book", "");
  SetPageText("q_secondary_book", "");
  return 0;
}

void MGQuestContainer::SwitchToQuests() {
  if (TWindow* pPictures = PageChild("quests_description_image")) pPictures->DestroyAllChildren();
  if (TWindow* pTexts = PageChild("quests_elements_description")) pTexts->DestroyAllChildren();
  m_sQuest.clear();
  for (const char* sChild : {"quest_name", "quest_objective", "quest_description", "quests_elements_done"})
    SetPageText(sChild, "");
  SetEnabledAndLeft(PageChild("back"), false);
  if (TWindow* pFinished = PageChild("quest_finished")) pFinished->SetEnabled(false);
  for (TWindow* pButton : m_vButtons) SetEnabledAndLeft(pButton, true);
  for (TWindow* pImage : m_vImages) SetEnabledAndLeft(pImage, true);
  // ShowQuest blanked these two headings rather than disabling them, so their labels are fetched
  // again.
  SetPageText("q_primary_book", MGLabels::Get("q_primary_book", ""));
  SetPageText("q_secondary_book", MGLabels::Get("q_secondary_book", ""));
}
