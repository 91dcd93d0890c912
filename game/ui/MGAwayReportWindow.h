#ifndef GAME_UI_MGAWAYREPORTWINDOW_H
#define GAME_UI_MGAWAYREPORTWINDOW_H

#include <memory>
#include <vector>

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"

class MGQuestElement;
class TText;
class MGScoring;

// What happened while the player was away, shown once a saved game has been loaded (layout type
// "AwayReportWindow"): the food and faerie reserves and how they changed, the villagers' moods, the current task,
// the quest elements worked on, the event picked now, and the profile's statistics. The game waits while it is open;
// the event it names starts when it closes.
//
// Lua global while it is open: DisplayInformationWindowsQuests(), which queues one message per element worked on
// in the information panel, each bringing the view to the next.
class MGAwayReportWindow : public TWindow {
  MG_WINDOW_CLASS(MGAwayReportWindow, TWindow)

 public:
  // The element rows show at most this many, and fewer when the list's height holds fewer: those left out are
  // counted on the list's last line ("awayreport_more_tasks").
  static constexpr int kMaxRows = 6;
  // A text style of the layout: a font, its size and a colour.
  struct TextStyle {
    str sFont;
    int iSize = 0;
    TColor color;
    bool bSet = false;
  };
  // One quest element worked on while away, as the report shows it.
  struct Row {
    str sName;
    bool bPercentage = false;
    float fProgressPercent = 0.f;
    bool bCompletedAway = false;
    int iFaerieGain = 0;
    TVec2 vPosition;
  };
  // The figures of the absence.
  struct Figures {
    float fFood = 0.f;
    float fFoodChange = 0.f;
    float fFaerie = 0.f;
    float fFaerieChange = 0.f;
    int iVeryHappy = 0;
    int iHappy = 0;
    int iSad = 0;
    // The string-table key of the current task ("" for none).
    str sTask;
    // The event picked now ("" for none).
    str sEvent;
    bool bFinished = false;
  };

  MGAwayReportWindow();
  ~MGAwayReportWindow() override;

  void PostChildrenInit(TWindowStyle& style) override;

  // Fills the report's texts and rows.
  void ShowReport(const Figures& figures, const std::vector<Row>& vRows, const MGScoring& scoring);
  // Lua.
  void DisplayInformationWindowsQuests();

  // A font table of the style ({name, size, {r, g, b, a}}); unset when the table is missing.
  static TextStyle ReadTextStyle(TWindowStyle& style, const str& sKey);
  // The mood lines, or the label for none.
  static str MoodText(int iVeryHappy, int iHappy, int iSad);
  // The percentage cell of a row: empty, the work done, or "completed".
  static str PercentText(const Row& row);
  static Row RowOf(MGQuestElement& element, bool bCompletedAway);

  const std::vector<Row>& GetRows() const { return m_vRows; }

 private:
  void SetText(const char* sChild, const str& sText);
  void Colour(const char* sChild, float fChange);
  void ShowRows(TText& list);

  static constexpr int kUnset = -1;
  // The layout's height of the current task's line and top of the rows, before a long task pushed them down.
  int m_iTaskHeight = kUnset;
  int m_iListTop = kUnset;
  int m_iListBottom = kUnset;
  int m_iCompletedWidth = 0;
  int m_iCompletedHeight = 0;
  TextStyle m_Quests;
  TextStyle m_Positive;
  TextStyle m_Negative;
  TextStyle m_Neutral;
  std::vector<Row> m_vRows;
  std::unique_ptr<MGScoring> m_pScoring;
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGAWAYREPORTWINDOW_H
