#include "game/ui/MGAwayReportWindow.h"

#include <algorithm>
#include <cmath>

#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/core/MGScoring.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGScoreWindow.h"
#include "game/ui/MGTaskList.h"
#include "game/ui/MGWindowState.h"
#include "game/world/MGBackground.h"
#include "game/world/MGFoodStocks.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

const char kVignette[] = "backgrounds/dialog/vignette_fee";
const char* const kHeadings[] = {"awayreport_ressources", "awayreport_moral", "awayreport_evenements",
                                 "awayreport_taches", "awayreport_statistiques"};
// A percentage of the panel that says "done while away".
const float kDoneAwayPercent = -2.f;
// The element's work left, as the rows and the panel show it.
const float kWhole = 99.f;
// The row of an element: its name on the left, at most this wide.
const int kRowNameWidth = 300;
const int kRowNameHeight = 25;

str Label(const str& sKey, const str& sArg = "") { return MGLabels::Get(sKey, "", sArg); }

// The height a text needs in its window's width, at least iMin: a long French name takes a second line, measured
// with its font as the text lays itself out, instead of running into what lies under it.
int HeightFor(TText& text, int iMin) { return std::max(iMin, text.GetTextBounds().GetHeight()); }

void SetHeight(TWindow& window, int iHeight) {
  const TRect r = window.GetWindowRect();
  window.SetWindowRect(TRect(r.left, r.top, r.right, r.top + iHeight));
}

// A colour component as a byte: trunc(c x 255), its low 8 bits.
float ComponentByte(const TLuaTable& table, int iIndex) {
  const double d = table.GetNumber(iIndex, 0.);
  if (!std::isfinite(d)) return 0.f;
  const long long l = static_cast<long long>(std::trunc(std::clamp(d * 255., -1e9, 1e9)));
  return static_cast<float>(l & 0xff) / 255.f;
}

} // namespace

MGAwayReportWindow::MGAwayReportWindow() : m_pScoring(std::make_unique<MGScoring>()) {
  m_Globals.BindMethod("DisplayInformationWindowsQuests", this, &MGAwayReportWindow::DisplayInformationWindowsQuests);
  // The world waits while the player reads.
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::PAUSED);
}

MGAwayReportWindow::~MGAwayReportWindow() {
  m_Globals.Clear();
  if (MGGame* pGame = MGGame::GetInstance()) {
    MGLeaveGameWindowState(*pGame, GameState::PLAYING);
    if (MGIEventManager* pEvents = pGame->GetEventManager()) {
      if (!pEvents->GetLastTriggeredEventName().empty()) HX2D_REPORT(pEvents->StartLastTriggeredEvent());
    }
  }
}

MGAwayReportWindow::TextStyle MGAwayReportWindow::ReadTextStyle(TWindowStyle& style, const str& sKey) {
  TextStyle text;
  std::unique_ptr<TLuaTable> pFont(style.GetTable(sKey));
  if (!pFont) return text;
  text.bSet = true;
  text.sFont = pFont->GetString(1, "");
  const double dSize = pFont->GetNumber(2, 0.);
  text.iSize = std::isfinite(dSize) ? static_cast<int>(std::clamp(dSize, 0., 1000.)) : 0;
  std::unique_ptr<TLuaTable> pColor(pFont->GetTable(3));
  if (pColor) {
    text.color = TColor(ComponentByte(*pColor, 1), ComponentByte(*pColor, 2), ComponentByte(*pColor, 3),
                        ComponentByte(*pColor, 4));
  } else {
    text.color = TColor(0.f, 0.f, 0.f, 0.f);
  }
  return text;
}

str MGAwayReportWindow::MoodText(int iVeryHappy, int iHappy, int iSad) {
  str sText;
  const std::pair<const char*, int> moods[] = {
      {"awayreport_very_happy", iVeryHappy}, {"awayreport_happy", iHappy}, {"awayreport_sad", iSad}};
  for (const auto& mood : moods) {
    if (mood.second > 0) sText += lw::Format("%s %i\n\n", Label(mood.first).c_str(), mood.second);
  }
  return sText.empty() ? Label("awayreport_moral_empty") : sText;
}

str MGAwayReportWindow::PercentText(const Row& row) {
  if (!row.bPercentage) return str();
  const float fDone = std::clamp(kWhole - row.fProgressPercent, 0.f, kWhole);
  if (fDone >= kWhole) return Label("completed");
  return MGLabels::Percent(lw::Format("%.*f", 0, static_cast<double>(fDone)));
}

MGAwayReportWindow::Row MGAwayReportWindow::RowOf(MGQuestElement& element, bool bCompletedAway) {
  Row row;
  row.sName = element.GetName();
  row.bPercentage = element.IsPercentage();
  row.fProgressPercent = element.GetProgressPercent();
  if (!std::isfinite(row.fProgressPercent)) row.fProgressPercent = 0.f;
  row.bCompletedAway = bCompletedAway;
  row.iFaerieGain = element.GetGainFaerie();
  row.vPosition = element.GetPosition();
  return row;
}

void MGAwayReportWindow::SetText(const char* sChild, const str& sText) {
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, sChild)) pText->SetText(sText);
}

void MGAwayReportWindow::Colour(const char* sChild, float fChange) {
  const TextStyle* pStyle = fChange >= 1.f ? &m_Positive : (fChange <= -1.f ? &m_Negative : nullptr);
  if (!pStyle || !pStyle->bSet) return;
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, sChild)) pText->SetColor(pStyle->color);
}

void MGAwayReportWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  m_iCompletedWidth = std::max(0, style.GetInt("completed_width", 0));
  m_iCompletedHeight = std::max(0, style.GetInt("completed_height", 0));
  m_Quests = ReadTextStyle(style, "font_quetes");
  m_Positive = ReadTextStyle(style, "font_positif");
  m_Negative = ReadTextStyle(style, "font_negatif");
  m_Neutral = ReadTextStyle(style, "font_neutre");

  Figures figures;
  std::vector<Row> vRows;
  MGGame* pGame = MGGame::GetInstance();
  if (pGame) {
    figures.fFood = pGame->GetFoodStocks().GetFoodReserveValue();
    figures.fFoodChange = pGame->GetAwayFoodGained();
    figures.fFaerie = static_cast<float>(pGame->GetFaerie());
    figures.fFaerieChange = pGame->GetAwayFaerieGained();
    figures.iVeryHappy = pGame->GetAwayVeryHappyDelta();
    figures.iHappy = pGame->GetAwayHappyDelta();
    figures.iSad = pGame->GetAwaySadDelta();
    figures.bFinished = pGame->IsGameFinished();
    for (MGQuestElement* pElement : pGame->GetAwayTasks()) {
      if (pElement) vRows.push_back(RowOf(*pElement, pGame->IsCompletedThisAbsence(*pElement)));
    }
  }
  // The objective: the first listed, or the one popped last when none is left.
  if (MGTaskList* pTasks = MGTaskList::GetInstance()) {
    if (!pTasks->GetTasks().empty()) {
      figures.sTask = pTasks->GetTasks().front()->GetText();
    } else if (const MGTask* pPrevious = pTasks->GetPreviousTask()) {
      figures.sTask = pPrevious->GetText();
    }
  }
  // The event of the return: the game may pick one now, silently; the report names it and it starts at the close.
  if (pGame) HX2D_REPORT(pGame->EventTriggerAfterLoading());
  if (MGIEventManager* pEvents = pGame ? pGame->GetEventManager() : nullptr) {
    figures.sEvent = pEvents->GetLastTriggeredEventName();
  }
  m_pScoring->ComputeScore();
  ShowReport(figures, vRows, *m_pScoring);
}

void MGAwayReportWindow::ShowReport(const Figures& f, const std::vector<Row>& vRows, const MGScoring& scoring) {
  SetText("awayreport_nourriture_stock", lw::Format("%i", lw::ClampToInt(f.fFood)));
  SetText("awayreport_nourriture_value", lw::Format("(%+i)", lw::ClampToInt(f.fFoodChange)));
  SetText("awayreport_feerie_stock", lw::Format("%i", lw::ClampToInt(f.fFaerie)));
  SetText("awayreport_feerie_value", lw::Format("(%+i)", lw::ClampToInt(f.fFaerieChange)));
  Colour("awayreport_nourriture_value", f.fFoodChange);
  Colour("awayreport_feerie_value", f.fFaerieChange);

  SetText("awayreport_liste_moral", MoodText(f.iVeryHappy, f.iHappy, f.iSad));
  SetText("awayreport_tache_inprogress_value", f.sTask.empty() ? str() : Label(f.sTask));
  // A task too long for its line takes the lines it needs, and the rows under it go down as much.
  int iPushedDown = 0;
  int iTaskBottom = 0;
  if (TText* pTask = MG_REQUIRE_CHILD(TText, this, "awayreport_tache_inprogress_value")) {
    if (m_iTaskHeight < 0) m_iTaskHeight = pTask->GetWindowHeight();
    const int iHeight = HeightFor(*pTask, m_iTaskHeight);
    SetHeight(*pTask, iHeight);
    iPushedDown = iHeight - m_iTaskHeight;
    iTaskBottom = pTask->GetWindowRect().top + m_iTaskHeight;
  }

  m_vRows = vRows;
  if (TText* pList = MG_REQUIRE_CHILD(TText, this, "awayreport_liste_taches")) {
    const TRect list = pList->GetWindowRect();
    if (m_iListTop == kUnset) {
      m_iListTop = list.top;
      m_iListBottom = list.bottom;
    }
    const int iTop = m_iListTop >= iTaskBottom ? m_iListTop + iPushedDown : m_iListTop;
    // What lies under the list stays where it is: pushed down, the list holds less.
    pList->SetWindowRect(TRect(list.left, iTop, list.right, std::max(iTop, m_iListBottom)));
    // The report shown again over itself lists its rows afresh.
    pList->DestroyAllChildren();
    if (m_vRows.empty()) {
      pList->SetText(Label("awayreport_taches_empty"));
    } else {
      pList->SetText(str());
      ShowRows(*pList);
    }
  }

  // Hidden, not only unusable: a window without its enabled flag is neither drawn nor hit.
  if (TButton* pSee = MGFindChild<TButton>(GetParent(), "see")) pSee->SetEnabled(false);

  if (f.sEvent.empty()) {
    SetText("awayreport_liste_evenements", Label("awayreport_events_empty"));
  } else {
    SetText("awayreport_liste_evenements", Label(f.sEvent + "_desc"));
    SetText("awayreport_liste_evenements_title", Label(f.sEvent));
  }

  SetText("awayreport_time_value", scoring.GetPlayedTimeText());
  SetText("awayreport_quests_value", MGLabels::Percent(MGScoreWindow::QuestPercent(scoring)));
  SetText("awayreport_collections_value", MGLabels::Percent(MGScoreWindow::CollectionPercent(scoring)));

  for (const char* sHeading : kHeadings) {
    TText* pText = MG_REQUIRE_CHILD(TText, this, sHeading);
    // Once: the report may be shown again over itself.
    if (pText && pText->GetText().compare(0, 6, "<u><b>") != 0) pText->SetText("<u><b>" + pText->GetText() + "</b></u>");
  }
  // A finished game has no objective; a village that never had one shows no empty line.
  const bool bTaskShown = !f.bFinished && !f.sTask.empty();
  for (const char* sName : {"awayreport_tache_inprogress", "awayreport_tache_inprogress_value"}) {
    if (TWindow* pWindow = MG_REQUIRE_CHILD(TWindow, this, sName)) pWindow->SetEnabled(bTaskShown);
  }
}

void MGAwayReportWindow::ShowRows(TText& list) {
  // The name keeps clear of the percentage at the right of the list.
  const int iFree = list.GetWindowWidth() - m_iCompletedWidth;
  const int iNameWidth = iFree > 0 ? std::min(kRowNameWidth, iFree) : kRowNameWidth;
  const int iRowHeight = m_iCompletedHeight > 0 ? m_iCompletedHeight : kRowNameHeight;
  const int iRoom = list.GetWindowHeight();
  struct Made {
    std::unique_ptr<TText> pName;
    std::unique_ptr<TText> pPercent;
    int iHeight = 0;
  };
  // The rows that fit in the list, each as high as its percentage cell, or as its name's lines when they need more.
  std::vector<Made> vMade;
  int iBottom = 0;
  const size_t uRows = std::min(m_vRows.size(), static_cast<size_t>(kMaxRows));
  for (size_t i = 0; i < uRows; ++i) {
    const Row& row = m_vRows[i];
    Made made;
    made.pName.reset(TText::Create(Label(row.sName), iNameWidth, kRowNameHeight, TText::kLeft, m_Quests.sFont,
                                   m_Quests.iSize, m_Quests.color));
    made.pPercent.reset(TText::Create(PercentText(row), m_iCompletedWidth, m_iCompletedHeight, TText::kRight,
                                      m_Quests.sFont, m_Quests.iSize, m_Quests.color));
    if (!made.pName || !made.pPercent) break;
    made.iHeight = std::max(iRowHeight, HeightFor(*made.pName, 0));
    if (iBottom + made.iHeight > iRoom) break;
    iBottom += made.iHeight;
    vMade.push_back(std::move(made));
  }
  // The rows left out are counted on a last line, in place of as many rows as it needs: the report stays whole in
  // its panel, and OK shows every element on the map one by one all the same.
  std::unique_ptr<TText> pMore;
  if (vMade.size() < m_vRows.size()) {
    pMore.reset(TText::Create("", list.GetWindowWidth(), iRowHeight, TText::kLeft, m_Quests.sFont, m_Quests.iSize,
                              m_Quests.color));
    while (pMore) {
      pMore->SetText(Label("awayreport_more_tasks", std::to_string(m_vRows.size() - vMade.size())));
      const int iMoreHeight = HeightFor(*pMore, 0);
      if (iBottom + iMoreHeight <= iRoom) {
        SetHeight(*pMore, iMoreHeight);
        break;
      }
      if (vMade.empty()) {
        // Not even the count has room.
        pMore.reset();
        break;
      }
      iBottom -= vMade.back().iHeight;
      vMade.pop_back();
    }
  }
  int iY = 0;
  for (size_t i = 0; i < vMade.size(); ++i) {
    Made& made = vMade[i];
    made.pName->SetName(m_vRows[i].sName);
    SetHeight(*made.pName, made.iHeight);
    made.pName->SetWindowPos(0, iY);
    made.pPercent->SetWindowPos(list.GetWindowWidth() - m_iCompletedWidth, iY);
    list.AdoptChild(made.pName.release(), true);
    list.AdoptChild(made.pPercent.release(), true);
    iY += made.iHeight;
  }
  if (pMore) {
    pMore->SetName("awayreport_more_tasks");
    pMore->SetWindowPos(0, iY);
    list.AdoptChild(pMore.release(), true);
  }
}

void MGAwayReportWindow::DisplayInformationWindowsQuests() {
  if (m_vRows.empty()) return;
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  if (!pPanel) return;
  if (MGGame* pGame = MGGame::GetInstance()) pGame->UnselectCurrent();
  if (MGBackground* pBackground = MGBackground::GetInstance()) {
    pBackground->SetViewPoint(m_vRows.front().vPosition.x, m_vRows.front().vPosition.y);
  }
  for (size_t i = 0; i < m_vRows.size(); ++i) {
    const Row& row = m_vRows[i];
    const TVec2 vNext = i + 1 < m_vRows.size() ? m_vRows[i + 1].vPosition
                                               : TVec2(MGInformationParams::kNoView, MGInformationParams::kNoView);
    if (row.bCompletedAway) {
      HX2D_REPORT(pPanel->DisplayReportInformation("quest_element_end_text", kVignette, vNext.x, vNext.y, row.sName,
                                                   row.iFaerieGain, kDoneAwayPercent, false));
    } else {
      HX2D_REPORT(pPanel->DisplayReportInformation("quest_element", kVignette, vNext.x, vNext.y, row.sName, 0,
                                                   kWhole - row.fProgressPercent, false));
    }
  }
}
