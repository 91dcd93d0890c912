/*
 * Opens a bestiary page in place of the tome's page when the button is pressed. The page name is
 * copied from the tuning when the layout is built, and Press turns it into a script path through
 * GetPageToOpen, which falls back to GetDefaultPage when the name is empty or malformed.
 */
#include "game/ui/MGBestiaryButton.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "sdk/ui/TWindowManager.h"

MGBestiaryButton::MGBestiaryButton() = default;
MGBestiaryButton::~MGBestiaryButton() = default;

void MGBestiaryButton::PostChildrenInit(TWindowStyle& style) {
  MGHighlightButton::PostChildrenInit(style);
  // Without tuning the name stays empty, which GetPageToOpen takes as a request for the default
  // page.
  if (const MGTuning* pTuning = MGTuning::Get()) m_sCurrentPage = pTuning->m_sBestiaryPage;
}

bool MGBestiaryButton::IsPageName(const str& sName) {
  if (sName.empty()) return false;
  for (const char c : sName) {
    // Dots and slashes fail here, so a name such as "../page" cannot lead out of the scripts
    // folder.
    const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!bLetter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

str MGBestiaryButton::GetDefaultPage() {
  const MGGame* pGame = MGGame::GetInstance();
  const str sFirst = pGame ? pGame->GetBestiaryPageName(0) : str();
  // One test covers both a missing game, which leaves sFirst empty, and a configured name that is
  // malformed.
  return IsPageName(sFirst) ? sFirst : str(kDefaultPage);
}

str MGBestiaryButton::GetPageToOpen() const {
  if (m_sCurrentPage.empty()) return GetDefaultPage();
  if (!IsPageName(m_sCurrentPage)) {
    const str sDefault = GetDefaultPage();
    HX2D_WARNING(lw::Format("the bestiary page \"%s\" is no page name (letters, digits and underscores): the bestiary "
                            "opens at \"%s\"",
                            m_sCurrentPage.c_str(), sDefault.c_str())
                     .c_str());
    return sDefault;
  }
  return m_sCurrentPage;
}

bool MGBestiaryButton::Press() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (HX2D_REPORT_IF(pManager != NULL, ERROR_NULL_POINTER) != 0) return false;
  // The path is handed over as it is, never pasted into Lua text.
  const str sPath = "scripts/" + GetPageToOpen() + ".lua";
  if (!pManager->SwapToModal(sPath)) {
    HX2DReport(ERROR_FILE_MISSING, lw::Format("the bestiary page \"%s\" could not be opened", sPath.c_str()).c_str(),
               __LINE__, __FILE__);
    return false;
  }
  // This button's layer has been replaced; it is destroyed after the click, so asking the tutorial is still safe.
  if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback("TUTO_tome_bestiary", ""));
  // A failing tutorial is only reported: the page is already open, so the press still counts as
  // done.
  return true;
}
