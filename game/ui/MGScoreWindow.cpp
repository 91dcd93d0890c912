/*
 * Computes the score once its children are ready and writes it out as text. PostChildrenInit has
 * MGScoring do the sums, then hands it to ShowScore, which fills the text children by name. The
 * helpers before it turn raw counts into percentages and the average moral into a label key. An
 * unfinished game gets a shorter page, without the time bonus lines.
 */
#include "game/ui/MGScoreWindow.h"

#include <algorithm>

#include "game/core/MGLabels.h"
#include "game/core/MGScoring.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSettings.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"

namespace {

// The level's main quests count from the third on, the last making the whole; a scoring file written before the
// level's count was kept counts a level of seventeen. Collected objects out of forty.
const int kFirstCountedQuest = 2;
const int kQuestsOfOldFiles = 17;
const int kObjectsForAll = 40;
const char kLitStar[] = "backgrounds/etoile_on.png";

// Multiplies before dividing, in long long so that large counts do not overflow, and drops the
// fraction: 7 of 40 gives 700 / 40 = 17. A part below zero gives 0, one above the whole 100, and
// an empty whole 0.
int Percent(long long lPart, long long lWhole) {
  if (lWhole <= 0) return 0;
  return static_cast<int>(std::clamp(lPart * 100 / lWhole, 0LL, 100LL));
}

str Label(const char* sKey) { return MGLabels::Get(sKey, ""); }

} // namespace

MGScoreWindow::MGScoreWindow() : m_pScoring(std::make_unique<MGScoring>()) {}

MGScoreWindow::~MGScoreWindow() = default;

// A negative main quest count marks a file without the counts; 17 and m_iNbSecondaryQuests then
// stand in for them. The first two quests are taken off both sides: 7 done of 12 gives 5 of 10, so
// 50, and 9 of the old 17 gives 7 of 15, so 46. With fewer than two done the part is negative and
// Percent returns 0.
int MGScoreWindow::QuestPercent(const MGScoring& scoring) {
  if (scoring.m_iNbQuests == 0) return 0;
  const bool bCounted = scoring.m_iNbMainQuests >= 0 && scoring.m_iNbMainQuestsCompleted >= 0;
  const long long lQuests = bCounted ? scoring.m_iNbMainQuests : kQuestsOfOldFiles;
  const long long lDone = bCounted ? scoring.m_iNbMainQuestsCompleted : scoring.m_iNbSecondaryQuests;
  // A level of two main quests or fewer has nothing from the third on: all done is all.
  if (lQuests <= kFirstCountedQuest) return lQuests > 0 && lDone >= lQuests ? 100 : 0;
  return Percent(lDone - kFirstCountedQuest, lQuests - kFirstCountedQuest);
}

int MGScoreWindow::FogPercent(const MGScoring& scoring) {
  return Percent(scoring.m_iZoneWithoutFog, scoring.m_iZoneFog);
}

int MGScoreWindow::CollectionPercent(const MGScoring& scoring) {
  return Percent(scoring.m_iNbCollectedObjects, kObjectsForAll);
}

// Tested from the highest threshold down, each one included in its mood; this needs the very happy
// minimum to be no lower than the happy one.
const char* MGScoreWindow::MoodKey(float fAverageMoral) {
  if (fAverageMoral >= MGScriptNumbers::Get("G_moral_very_happy_min")) return "very_happy";
  if (fAverageMoral >= MGScriptNumbers::Get("G_moral_happy_min")) return "happy";
  return "sad";
}

void MGScoreWindow::SetText(const char* sChild, const str& sText) {
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, sChild)) pText->SetText(sText);
}

void MGScoreWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  m_pScoring->ComputeScore();
  ShowScore(*m_pScoring);
}

void MGScoreWindow::ShowScore(const MGScoring& s) {
  MGSettings* pSettings = MGSettings::GetInstance();
  SetText("tribe_name", MGLabels::JoinValue(Label("modifytribe"), pSettings ? pSettings->GetCurrentTribeName() : ""));
  // Each subtotal is turned into an integer by itself and the final score comes from m_dTotal, so
  // the three figures shown need not add up to it exactly.
  const double dProgress = s.m_fFogPoints + s.m_fSecondaryQuestPoints + s.m_fCollectionPoints + s.m_fChimeraPoints;
  const double dPopulation = s.m_dLevelPoints + s.m_fCharacterPoints + s.m_dMoralPoints;
  const double dStatistics = s.m_dFoodPoints + s.m_dFaeriePoints + s.m_dTimePoints;
  SetText("scoreprogress", lw::Format("%d", lw::ClampToInt(dProgress)));
  SetText("scorepopulation", lw::Format("%d", lw::ClampToInt(dPopulation)));
  SetText("scorestatistiques", lw::Format("%d", lw::ClampToInt(dStatistics)));
  SetText("scorefinal", lw::Format("%s %d %s", Label("score_title_score").c_str(), lw::ClampToInt(s.m_dTotal),
                                   Label("points").c_str()));
  SetText("quetesprogress", MGLabels::Percent(QuestPercent(s)));
  SetText("brouillardprogress", MGLabels::Percent(FogPercent(s)));
  SetText("collectionprogress", MGLabels::Percent(CollectionPercent(s)));
  SetText("moralprogress", Label(MoodKey(s.m_fAverageMoral)));
  SetText("chimereprogress", Label(s.m_bHaveChimere ? "Chimere" : "no"));
  // The plain mean of the four skills, shown with two decimals: 2, 3, 4 and 1 give 2.50.
  const double dLevel =
      (static_cast<double>(s.m_fAverageMusic) + s.m_fAverageExploration + s.m_fAverageNature + s.m_fAverageScience) *
      0.25;
  SetText("levelprogress", lw::Format("%.*f", 2, dLevel));
  SetText("nbcharprogress",
          lw::Format("%d/%d", s.m_iNbCharacters, lw::ClampToInt(MGScriptNumbers::Get("G_max_population"))));
  if (s.m_bFinished) {
    SetText("timeprogress", lw::Format("( %s )", s.GetPlayedTimeText().c_str()));
    SetText("efficaciteprogress", MGLabels::Percent(s.m_iTimeBonus));
  } else {
    for (const char* sName : {"timetitle", "timeprogress", "efficaciteprogress"}) {
      if (TWindow* pWindow = MG_REQUIRE_CHILD(TWindow, this, sName)) pWindow->SetEnabled(false);
    }
    // These lines move up into the room left by the hidden time line. The move is relative to
    // where they are, so ShowScore is meant to run once per window.
    for (const char* sName : {"scorestatistiquestitle", "scorestatistiques", "pointstat"}) {
      if (TWindow* pWindow = MG_REQUIRE_CHILD(TWindow, this, sName)) {
        const TRect& rect = pWindow->GetWindowRect();
        pWindow->SetWindowPos(rect.left, rect.top - kTimeLineHeight);
      }
    }
  }
  SetText("nourritureprogress", lw::Format("%d", lw::ClampToInt(s.m_dCumulatedFood)));
  SetText("feerieprogress", lw::Format("%d", lw::ClampToInt(s.m_dCumulatedFaerie)));
  SetText("playedtimeprogress", s.GetPlayedTimeText());
  SetText("rang", MGLabels::Get(lw::Format("rang%d", s.m_iStars), ""));
  // Starts at the second star, leaving the first as the layout has it: a score of 3 lights
  // etoile_2 and etoile_3, a score of 1 or 0 none.
  for (int i = 2; i <= s.m_iStars; ++i) {
    TImage* pStar = MG_REQUIRE_CHILD(TImage, this, lw::Format("etoile_%d", i));
    if (pStar) pStar->SetTexture(str(kLitStar), 1.f);
  }
}
