#ifndef GAME_UI_MGSCOREWINDOW_H
#define GAME_UI_MGSCOREWINDOW_H

#include <memory>

#include "game/ui/MGWindow.h"

class MGScoring;

// The score screen of the current profile (layout type "ScoreWindow"): the tribe's name, the three partial scores,
// the total with the rank and the stars, and the figures behind them, all from the profile's scoring record
// (MGScoring), which this window only formats. An unfinished game has no time figures: their three children are
// hidden and the statistics line moves up into their place.
class MGScoreWindow : public TWindow {
  MG_WINDOW_CLASS(MGScoreWindow, TWindow)

 public:
  // Height of the time line the statistics take over in an unfinished game.
  static constexpr int kTimeLineHeight = 30;

  MGScoreWindow();
  ~MGScoreWindow() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // Fills the children from a computed record.
  void ShowScore(const MGScoring& scoring);

  // The percentages shown, each within 0..100 whatever the file holds. The quests' counts the level's main quests
  // done from the third on, out of its main quests from the third on (a level of 17 gives the fifteenths).
  static int QuestPercent(const MGScoring& scoring);
  static int FogPercent(const MGScoring& scoring);
  static int CollectionPercent(const MGScoring& scoring);
  // The string-table key of the village's mood.
  static const char* MoodKey(float fAverageMoral);

 private:
  void SetText(const char* sChild, const str& sText);

  std::unique_ptr<MGScoring> m_pScoring;
};

#endif // GAME_UI_MGSCOREWINDOW_H
