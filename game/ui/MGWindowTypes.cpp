/*
 * Gives the window manager a table that pairs each window type name with the factory function that
 * makes such a window. The table covers whole screens, dialogs and panels as well as small
 * controls such as buttons, sliders and text. It is walked once from top to bottom, and the
 * manager receives one call per row. Nothing is created here: the factories are only handed over.
 */
#include "game/ui/MGWindowTypes.h"

#include "game/ui/MGAnimatedButton.h"
#include "game/ui/MGAwayReportWindow.h"
#include "game/ui/MGBanquetAndEndQuestWindow.h"
#include "game/ui/MGBestiaryButton.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGButtonSlider.h"
#include "game/ui/MGChooseLanguage.h"
#include "game/ui/MGChooseTribe.h"
#include "game/ui/MGCinematicWindow.h"
#include "game/ui/MGClickableImage.h"
#include "game/ui/MGCreditsWindow.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGErrorDialog.h"
#include "game/ui/MGEventDialog.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGFillSlider.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGHighlightText.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGInternalButton.h"
#include "game/ui/MGKnowledgeTomeWindow.h"
#include "game/ui/MGKnowledgeTreeImage.h"
#include "game/ui/MGLoadingWindow.h"
#include "game/ui/MGMainMenu.h"
#include "game/ui/MGMapWindow.h"
#include "game/ui/MGOptions.h"
#include "game/ui/MGPseudoTooltip.h"
#include "game/ui/MGQuestContainer.h"
#include "game/ui/MGQuitVerifyWindow.h"
#include "game/ui/MGScoreWindow.h"
#include "game/ui/MGShopDialog.h"
#include "game/ui/MGShopWindow.h"
#include "game/ui/MGSpeed.h"
#include "game/ui/MGTaskList.h"
#include "game/ui/MGTipDialog.h"
#include "game/ui/MGTextEdit.h"
#include "game/ui/MGTutoDialog.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TTextEdit.h"
#include "sdk/ui/TWindowManager.h"

// pManager must point at a live manager, since it is used without a test. The types have to be
// registered before the manager is asked to make a window by one of these names.
void MGRegisterWindowTypes(TWindowManager* pManager) {
  // A plain pair, so the table below can be written as a list of braces. The names are string
  // literals, which live as long as the program, so their pointers stay valid after this local
  // table is gone.
  struct Entry {
    const char* name;
    TWindowManager::Factory factory;
  };
  // A name is a key of its own and cannot be derived from the class: "OurSlider" makes an
  // MGFillSlider, "SpeedWindow" an MGSpeed and "HighlightedButton" an MGHighlightButton. Renaming
  // a class leaves its key alone; changing a key breaks whatever asks for the old one.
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
      {"MapWindow", ::MGMapWindow::Factory},
      {"SpeedWindow", ::MGSpeed::Factory},
      {"KnowledgeTomeWindow", ::MGKnowledgeTomeWindow::Factory},
      {"Dialog", ::MGDialog::Factory},
      {"ShopWindow", ::MGShopWindow::Factory},
      {"ErrorDialog", ::MGErrorDialog::Factory},
      {"EventDialog", ::MGEventDialog::Factory},
      {"TutoDialog", ::MGTutoDialog::Factory},
      {"TipDialog", ::MGTipDialog::Factory},
      {"ShopDialog", ::MGShopDialog::Factory},
      {"QuestContainer", ::MGQuestContainer::Factory},
      {"InformationWindow", ::MGInformationWindow::Factory},
      {"BanquetAndEndQuestWindow", ::MGBanquetAndEndQuestWindow::Factory},
      {"TaskListWindow", ::MGTaskList::Factory},
      {"PseudoTooltipWindow", ::MGPseudoTooltip::Factory},
      {"KnowledgeTreeImage", ::MGKnowledgeTreeImage::Factory},
      {"FaeryWindow", ::MGFaeryWindow::Factory},
      {"CinematicWindow", ::MGCinematicWindow::Factory},
      {"BestiaryButton", ::MGBestiaryButton::Factory},
      {"ButtonSlider", ::MGButtonSlider::Factory},
      {"InternalButton", ::MGInternalButton::Factory},
      {"AnimatedButton", ::MGAnimatedButton::Factory},
      {"HighlightedButton", ::MGHighlightButton::Factory},
      {"OurSlider", ::MGFillSlider::Factory},
      {"TextEdit", ::MGTextEdit::Factory},
      {"ClickableImage", ::MGClickableImage::Factory},
      {"HighlightedText", ::MGHighlightText::Factory},
  };
  // The size of the table divided by the size of one row gives the number of rows, so a row added
  // or lost by accident stops the build. Change the 38 together with the table.
  static_assert(sizeof(entries) / sizeof(entries[0]) == 38, "the game has 38 window types");
  for (const Entry& e : entries) pManager->AddWindowType(e.name, e.factory);
}
