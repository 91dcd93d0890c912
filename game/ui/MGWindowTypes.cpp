#include "game/ui/MGWindowTypes.h"

#include "game/ui/MGAnimatedButton.h"
#include "game/ui/MGAwayReportWindow.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGButtonSlider.h"
#include "game/ui/MGChooseLanguage.h"
#include "game/ui/MGChooseTribe.h"
#include "game/ui/MGCinematicWindow.h"
#include "game/ui/MGClickableImage.h"
#include "game/ui/MGCreditsWindow.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGErrorDialog.h"
#include "game/ui/MGFillSlider.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGHighlightText.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGInternalButton.h"
#include "game/ui/MGLoadingWindow.h"
#include "game/ui/MGMainMenu.h"
#include "game/ui/MGOptions.h"
#include "game/ui/MGPseudoTooltip.h"
#include "game/ui/MGQuitVerifyWindow.h"
#include "game/ui/MGScoreWindow.h"
#include "game/ui/MGShopDialog.h"
#include "game/ui/MGSpeed.h"
#include "game/ui/MGTaskList.h"
#include "game/ui/MGTextEdit.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TTextEdit.h"
#include "sdk/ui/TWindowManager.h"

// Stand-ins, kept in their own namespace so the real classes can take the names in their own files.
namespace mg_standin {

#define MG_STANDIN(Class, Base)    \
  class Class : public Base {      \
    MG_WINDOW_CLASS(Class, Base)   \
  };

MG_STANDIN(MGMapWindow, TWindow)
MG_STANDIN(MGKnowledgeTomeWindow, TWindow)
MG_STANDIN(MGShopWindow, TWindow)
MG_STANDIN(MGEventDialog, MGDialog)
MG_STANDIN(MGTutoDialog, MGDialog)
MG_STANDIN(MGTipDialog, MGDialog)
MG_STANDIN(MGQuestContainer, TWindow)
MG_STANDIN(MGBanquetAndEndQuestWindow, TText)
MG_STANDIN(MGKnowledgeTreeImage, TImage)
MG_STANDIN(MGFaeryWindow, TWindow)
MG_STANDIN(MGBestiaryButton, ::MGHighlightButton)

#undef MG_STANDIN

} // namespace mg_standin

void MGRegisterWindowTypes(TWindowManager* pManager) {
  using namespace mg_standin;
  struct Entry {
    const char* name;
    TWindowManager::Factory factory;
  };
  const Entry entries[] = {
      {"MainMenu", ::MGMainMenu::Factory},
      {"ChooseLanguage", ::MGChooseLanguage::Factory},
      {"ChooseTribeWindow", ::MGChooseTribe::Factory},
      {"Options", ::MGOptions::Factory},
      {"QuitVerifyWindow", ::MGQuitVerifyWindow::Factory},
      {"CreditsWindow", ::MGCreditsWindow::Factory},
      {"LoadingWindow", ::MGLoadingWindow::Factory},
      {"ScoreWindow", ::MGScoreWindow::Factory},
      {"AwayReportWindow", ::MGAwayReportWindow::Factory},
      {"GameWindow", ::MGGameWindow::Factory},
      {"BottomHUD", ::MGBottomHUD::Factory},
      {"MapWindow", MGMapWindow::Factory},
      {"SpeedWindow", ::MGSpeed::Factory},
      {"KnowledgeTomeWindow", MGKnowledgeTomeWindow::Factory},
      {"Dialog", ::MGDialog::Factory},
      {"ShopWindow", MGShopWindow::Factory},
      {"ErrorDialog", ::MGErrorDialog::Factory},
      {"EventDialog", MGEventDialog::Factory},
      {"TutoDialog", MGTutoDialog::Factory},
      {"TipDialog", MGTipDialog::Factory},
      {"ShopDialog", ::MGShopDialog::Factory},
      {"QuestContainer", MGQuestContainer::Factory},
      {"InformationWindow", ::MGInformationWindow::Factory},
      {"BanquetAndEndQuestWindow", MGBanquetAndEndQuestWindow::Factory},
      {"TaskListWindow", ::MGTaskList::Factory},
      {"PseudoTooltipWindow", ::MGPseudoTooltip::Factory},
      {"KnowledgeTreeImage", MGKnowledgeTreeImage::Factory},
      {"FaeryWindow", MGFaeryWindow::Factory},
      {"CinematicWindow", ::MGCinematicWindow::Factory},
      {"BestiaryButton", MGBestiaryButton::Factory},
      {"ButtonSlider", ::MGButtonSlider::Factory},
      {"InternalButton", ::MGInternalButton::Factory},
      {"AnimatedButton", ::MGAnimatedButton::Factory},
      {"HighlightedButton", ::MGHighlightButton::Factory},
      {"OurSlider", ::MGFillSlider::Factory},
      {"TextEdit", ::MGTextEdit::Factory},
      {"ClickableImage", ::MGClickableImage::Factory},
      {"HighlightedText", ::MGHighlightText::Factory},
  };
  static_assert(sizeof(entries) / sizeof(entries[0]) == 38, "the game has 38 window types");
  for (const Entry& e : entries) pManager->AddWindowType(e.name, e.factory);
}
