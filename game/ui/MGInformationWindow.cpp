/*
 * Shows the player one message at a time on a panel that slides in and out, and keeps the others
 * waiting in one queue per kind. The Display functions pack their arguments into one parameter
 * set; Display then shows it at once if the panel is hidden, or queues it. Tick moves the panel
 * through its states, and after a slide-out and a pause takes the next message from the queues.
 * The callbacks and camera moves work on the current message, which ShowNow replaces. Snapshot and
 * replay carry messages through a save.
 */
#include "game/core/MGGameScript.h"
#include "game/ui/MGInformationWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/lua/HX2DLuaCaller.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

MGInformationWindow* MGInformationWindow::s_pInstance = nullptr;

namespace {

// The names and the enum below must keep the same order: one index serves the name, the button
// pointer and the bit in ButtonsOf.
const char* const kButtonNames[] = {"view", "ignore", "yes", "no", "ok", "next", "skip"};
enum { kView, kIgnore, kYes, kNo, kOk, kNext, kSkip };

// The buttons each kind shows, as bits of the list above.
unsigned ButtonsOf(MGInformationWindowType eKind) {
  // A choice, for example, gives bits 2 and 3, so 4 + 8 = 12, and ShowButtons enables "yes" and
  // "no" alone. A kind outside the list shows no button.
  switch (eKind) {
    case MGInformationWindowType::NORMAL:
    case MGInformationWindowType::TUTO: return 1u << kOk;
    case MGInformationWindowType::CHOICE: return (1u << kYes) | (1u << kNo);
    case MGInformationWindowType::REPORT: return (1u << kNext) | (1u << kSkip);
    case MGInformationWindowType::BUTTON: return (1u << kView) | (1u << kIgnore);
  }
  return 0;
}

// The order in which the queues are served after a pause.
const MGInformationWindowType kServiceOrder[] = {MGInformationWindowType::CHOICE, MGInformationWindowType::REPORT,
                                                 MGInformationWindowType::TUTO, MGInformationWindowType::BUTTON,
                                                 MGInformationWindowType::NORMAL};

float FiniteOr(float f, float fDefault) { return std::isfinite(f) ? f : fDefault; }

} // namespace

// Tells whether a new message repeats the held one. The same quest, or the same text when the held
// message has no quest, with another callback is a conflict: it is reported and counts as
// different, so Display can still queue the new message.
bool MGInformationParamsEqual::operator()(const MGInformationParams& InfParams) const {
  const MGInformationParams& held = m_Held;
  if (!held.m_sBufferQuestName.empty()) {
    if (held.m_sBufferQuestName == InfParams.m_sBufferQuestName && held.m_sBufferCallback != InfParams.m_sBufferCallback) {
      HX2DReport(ERROR_WRONG_LUA_PARAMETERS,
                 "m_sBufferQuestName != InfParams.m_sBufferQuestName || m_sBufferCallback == InfParams.m_sBufferCallback",
                 __LINE__, __FILE__);
      return false;
    }
  } else if (held.m_sBufferText == InfParams.m_sBufferText && held.m_sBufferCallback != InfParams.m_sBufferCallback) {
    HX2DReport(ERROR_WRONG_LUA_PARAMETERS,
               "m_sBufferText != InfParams.m_sBufferText || m_sBufferCallback == InfParams.m_sBufferCallback", __LINE__,
               __FILE__);
    return false;
  }
  // Picture, view point and percentage play no part here. The gain does: the same text and quest
  // with gains of 5 and 10 are two messages.
  return held.m_sBufferText == InfParams.m_sBufferText && held.m_sBufferQuestName == InfParams.m_sBufferQuestName &&
         held.m_iFaerieGain == InfParams.m_iFaerieGain;
}

MGInformationWindow::MGInformationWindow() { s_pInstance = this; }

MGInformationWindow::~MGInformationWindow() {
  // If another panel has registered itself since, its pointer must stay, so only the panel's own
  // registration is cleared.
  if (s_pInstance == this) s_pInstance = nullptr;
}

// The order matters: the replay at the end may show a message at once, which needs the positions,
// the transition time, the children and the running clock set up before it.
void MGInformationWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  m_iY = style.GetInt("y", 0);
  m_iYDisplayed = style.GetInt("y_displayed", 0);
  m_fTransitionTime = FiniteOr(static_cast<float>(style.GetNumber("transition_time", 0)), 0.f);
  m_pVignette = MG_REQUIRE_CHILD(TImage, this, "information_vignette");
  m_pDialog = MG_REQUIRE_CHILD(TText, this, "information_dialog");
  for (int i = 0; i < 7; ++i) m_apButtons[i] = MG_REQUIRE_CHILD(TButton, this, kButtonNames[i]);
  StartWindowAnimation(33, true, true, false);
  m_Clock.Start();
  // Messages a save gave back before this panel opened come onto it now.
  MGGame* pGame = MGGame::GetInstance();
  if (std::unique_ptr<MGSavedInformation> pKept = pGame ? pGame->TakeKeptInformation() : nullptr) ReplayFromSave(*pKept);
}

bool MGInformationWindow::OnTaskAnimate() {
  Tick(m_Clock.Next());
  return true;
}

bool MGInformationWindow::OnMouseMove(const TPoint&) {
  MGShowDefaultCursor();
  return true;
}

bool MGInformationWindow::OnMouseDown(const TPoint&) {
  // A click on the hidden panel brings the last message back as a tutorial one, with no callback
  // and not kept in saves. The remembered text is already composed, and ShowNow shows a tutorial
  // text as it stands when no label has that name.
  if (m_iState == kHidden && !m_sLastShownText.empty() && !m_sLastShownImage.empty()) {
    // Copies: the display records the same text as the last shown again.
    str sText = m_sLastShownText, sImage = m_sLastShownImage;
    HX2D_REPORT(DisplayTutoInformation( sText, sImage, "", false ));
  }
  return true;
}

void MGInformationWindow::PlaceAt(int iY) {
  // Centres the panel across the screen: a screen of 1024 and a panel of 400 give x = 512 - 200 =
  // 312.
  SetWindowPos(MGSettings::GetScreenWidth() / 2 - GetWindowWidth() / 2, iY);
}

void MGInformationWindow::Tick(float fDtMs) {
  MGGame* pGame = MGGame::GetInstance();
  // The slide countdown also gates the pause that follows a slide-out: it is left running until
  // the pause is over, or this return would keep the next message from ever being served. A shown
  // panel has it stopped and does nothing here.
  if (!pGame || pGame->GetGameState() == GameState::LOADING || !m_Slide.IsRunning()) return;
  // The slide-in waits while the map, the tome, the shop or a dialog is up; the slide-out never does.
  if (m_iState != kSlidingIn || pGame->GetGameState() == GameState::PLAYING) m_Slide.Advance(fDtMs);
  if (!m_Slide.HasEnded()) {
    // Both formulas take f as the share of the way still to go. With m_iY = -100, m_iYDisplayed =
    // 20 and f = 0.25, the panel stands at 20 - 30 = -10 coming in, and at -100 + 30 = -70 going
    // out.
    float f = m_Slide.GetFraction();
    if (m_iState == kSlidingIn) PlaceAt(static_cast<int>(m_iYDisplayed + (m_iY - m_iYDisplayed) * f));
    else if (m_iState == kSlidingOut) PlaceAt(static_cast<int>(m_iY - (m_iY - m_iYDisplayed) * f));
    return;
  }
  if (m_iState == kSlidingIn) {
    // With the slide stopped, the panel rests at its exact shown position until HideInformation
    // starts it again.
    m_Slide.Stop();
    m_iState = kShown;
    PlaceAt(m_iYDisplayed);
  } else if (m_iState == kSlidingOut) {
    PlaceAt(m_iY);
    // The first tick after the slide-out starts the pause, and later ticks run it down. The length
    // is read from the script each time, and is 0 without a script. The state stays kSlidingOut
    // meanwhile, so a message that arrives during the pause is queued and not shown.
    if (!m_Interval.IsRunning()) {
      TScript* pScript = GameScript();
      m_Interval.Start(pScript ? static_cast<float>(pScript->GetGlobalNumber("G_interval_time", 0)) : 0.f);
      return;
    }
    if (!m_Interval.HasEnded()) {
      m_Interval.Advance(fDtMs);
      return;
    }
    m_Slide.Stop();
    m_Interval.Stop();
    // This must precede the loop, as ShowNow sets kSlidingIn for the next message. With all queues
    // empty the panel stays hidden, and the next Display shows its message directly.
    m_iState = kHidden;
    for (MGInformationWindowType eKind : kServiceOrder) {
      std::deque<MGInformationParams>& queue = Queue(eKind);
      if (queue.empty()) continue;
      // Taken out before the pop, which destroys the front element; ShowNow works on a reference
      // and needs the message alive.
      MGInformationParams params = std::move(queue.front());
      queue.pop_front();
      ShowNow(eKind, params);
      // One message for each pause. With a report and two tutorials waiting, the report comes now,
      // and the tutorials wait for later rounds.
      break;
    }
  }
}

ErrorCodeID MGInformationWindow::DisplayInformation(const str& sText, const str& sImage, const str& sQuestName,
                                                    int iFaerieGain, const str& sCallback, bool bSave) {
  MGInformationParams params;
  params.m_sBufferText = sText;
  params.m_sImage = sImage;
  params.m_sBufferQuestName = sQuestName;
  params.m_iFaerieGain = iFaerieGain;
  params.m_sBufferCallback = sCallback;
  params.m_bSave = bSave;
  return Display(MGInformationWindowType::NORMAL, params);
}

ErrorCodeID MGInformationWindow::DisplayChoiceWindow(const str& sText, const str& sImage, const str& sCallbackYes,
                                                     const str& sCallbackNo, bool bSave) {
  MGInformationParams params;
  params.m_sBufferText = sText;
  params.m_sImage = sImage;
  // The "yes" callback takes the common callback field, so InformationWindowCallback serves it;
  // "no" has a field and a method of its own.
  params.m_sBufferCallback = sCallbackYes;
  params.m_sBufferCallbackNo = sCallbackNo;
  params.m_bSave = bSave;
  return Display(MGInformationWindowType::CHOICE, params);
}

ErrorCodeID MGInformationWindow::DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback,
                                                        bool bSave) {
  MGInformationParams params;
  params.m_sBufferText = sText;
  params.m_sImage = sImage;
  params.m_sBufferCallback = sCallback;
  params.m_bSave = bSave;
  return Display(MGInformationWindowType::TUTO, params);
}

ErrorCodeID MGInformationWindow::DisplayButtonInformation(const str& sText, const str& sImage, float fViewX,
                                                          float fViewY, const str& sQuestName, int iFaerieGain,
                                                          const str& sCallback, bool bSave) {
  MGInformationParams params;
  params.m_sBufferText = sText;
  params.m_sImage = sImage;
  // A coordinate that is not finite becomes the "no view" mark. Otherwise a NaN would pass the
  // test in MoveCameraToView and reach the background as a view point.
  params.m_fViewX = FiniteOr(fViewX, MGInformationParams::kNoView);
  params.m_fViewY = FiniteOr(fViewY, MGInformationParams::kNoView);
  params.m_sBufferQuestName = sQuestName;
  params.m_iFaerieGain = iFaerieGain;
  params.m_sBufferCallback = sCallback;
  params.m_bSave = bSave;
  return Display(MGInformationWindowType::BUTTON, params);
}

ErrorCodeID MGInformationWindow::DisplayReportInformation(const str& sText, const str& sImage, float fViewX,
                                                          float fViewY, const str& sQuestName, int iFaerieGain,
                                                          float fPercent, bool bSave) {
  MGInformationParams params;
  params.m_sBufferText = sText;
  params.m_sImage = sImage;
  params.m_fViewX = FiniteOr(fViewX, MGInformationParams::kNoView);
  params.m_fViewY = FiniteOr(fViewY, MGInformationParams::kNoView);
  params.m_sBufferQuestName = sQuestName;
  params.m_iFaerieGain = iFaerieGain;
  // Kept unfiltered, because ComposeReportText gives -1, -2 and values that are not finite a
  // meaning of their own.
  params.m_fPercent = fPercent;
  params.m_bSave = bSave;
  return Display(MGInformationWindowType::REPORT, params);
}

// Shows or queues a message. A result of 0 means that it was accepted, but also that it was
// dropped as a repeat or because its queue was full.
ErrorCodeID MGInformationWindow::Display(MGInformationWindowType eKind, const MGInformationParams& params) {
  const str& sText = params.m_sBufferText;
  const str& sImage = params.m_sImage;
  // A report is exempt, since it can be made of the quest name and percentage alone.
  if (eKind != MGInformationWindowType::REPORT) HX2D_CHECK(sText != "" && sImage != "", ERROR_WRONG_LUA_VALUE);
  if (m_iState == kHidden) {
    ShowNow(eKind, params);
    return 0;
  }
  std::deque<MGInformationParams>& queue = Queue(eKind);
  // The limit holds for each queue by itself, and is the same one that saved messages use. The
  // flag keeps the warning to one for this panel, however many messages are dropped.
  if (queue.size() >= MGSavedInformation::kMaxMessages) {
    if (!m_bFullReported) HX2D_WARNING("a message queue of the information panel is full: later messages are dropped");
    m_bFullReported = true;
    return 0;
  }
  // Tutorials and choices are queued even when they repeat a waiting message; the search for
  // repeats below is for the other kinds.
  if (eKind == MGInformationWindowType::TUTO || eKind == MGInformationWindowType::CHOICE) {
    queue.push_back(params);
    return 0;
  }
  // Every held message is compared, so that each conflict is reported.
  bool bHeld = false;
  // The comparison stands left of the || so that it still runs once bHeld is true; the other way
  // round, the first match would hide later conflicts.
  for (const MGInformationParams& queued : queue) bHeld = MGInformationParamsEqual(queued)(params) || bHeld;
  // The current message counts until the pause after its slide-out is over, so a repeat that
  // arrives while it is leaving is dropped too.
  bHeld = IsDisplayed(params) || bHeld;
  if (!bHeld) queue.push_back(params);
  return 0;
}

bool MGInformationWindow::IsDisplayed(const MGInformationParams& InfParams) const {
  return MGInformationParamsEqual(m_Current)(InfParams);
}

str MGInformationWindow::ComposeText(const str& sText, const str& sQuestName, int iFaerieGain,
                                     const char* pGainFormat) {
  str sShown = MGLabels::Get(sText, "");
  // The gain belongs to a quest: without a quest name it is not written, even if it is not zero.
  if (sQuestName.empty()) return sShown;
  sShown = MGLabels::JoinQuest(sShown, MGLabels::Get(sQuestName, ""));
  if (iFaerieGain != 0) {
    // The caller's format decides the sign: a gain of 5 reads "+5" with "+%d" and "5" with "%d".
    // It goes under the text after a blank line.
    const str sGain = lw::Format(pGainFormat, iFaerieGain);
    sShown += "\n\n" + MGLabels::JoinValue(MGLabels::Get("quest_faerie_gain", ""), sGain);
  }
  return sShown;
}

str MGInformationWindow::ComposeReportText(const MGInformationParams& params) {
  // The mark -2 asks for the full text, composed as for a normal message but with the gain
  // unsigned. For other values the message text and gain are left out, and only the quest name and
  // a percentage can appear.
  if (params.m_fPercent == -2.f)
    return ComposeText(params.m_sBufferText, params.m_sBufferQuestName, params.m_iFaerieGain, "%d");
  str sShown = params.m_sBufferQuestName.empty() ? str() : MGLabels::Get(params.m_sBufferQuestName, "");
  // A percentage that is not a number shows the quest alone, as the "no percentage" mark -1 does.
  if (params.m_fPercent != -1.f && std::isfinite(params.m_fPercent)) {
    // Printed with no decimals, so 42.6 reads as 43.
    const str sPercent = MGLabels::Percent(lw::Format("%.*f", 0, static_cast<double>(params.m_fPercent)));
    sShown = MGLabels::JoinValue(sShown, sPercent);
  }
  return sShown;
}

// Puts a message on the panel, starts its slide-in and makes it the current one. It doesn't look
// at the state, so callers must make sure that the panel is hidden; a message still up would be
// replaced.
void MGInformationWindow::ShowNow(MGInformationWindowType eKind, const MGInformationParams& params) {
  str sShown;
  switch (eKind) {
    case MGInformationWindowType::NORMAL:
    case MGInformationWindowType::BUTTON:
      sShown = ComposeText(params.m_sBufferText, params.m_sBufferQuestName, params.m_iFaerieGain, "+%d");
      break;
    case MGInformationWindowType::CHOICE: sShown = MGLabels::Get(params.m_sBufferText, ""); break;
    case MGInformationWindowType::TUTO:
      // A tutorial may give a label's name or the text itself. OnMouseDown relies on the second
      // form.
      sShown = MGLabels::Has(params.m_sBufferText) ? MGLabels::Get(params.m_sBufferText, "") : params.m_sBufferText;
      break;
    case MGInformationWindowType::REPORT: sShown = ComposeReportText(params); break;
  }
  if (m_pVignette) m_pVignette->SetTexture(params.m_sImage, 1.f);
  if (m_pDialog) m_pDialog->SetText(sShown);
  m_iState = kSlidingIn;
  m_Slide.Start(m_fTransitionTime);

  // Read before m_Current is overwritten: tutorials and choices have no gain of their own, and
  // leave the previous one in place.
  const int iGain = m_Current.m_iFaerieGain;
  m_eKind = eKind;
  m_Current = params;
  if (eKind == MGInformationWindowType::TUTO || eKind == MGInformationWindowType::CHOICE) {
    m_Current.m_iFaerieGain = iGain;
    m_Current.m_sBufferQuestName.clear();
  }
  // The fields a kind doesn't use are emptied here, so the button actions need not ask for the
  // kind: an empty callback is not called, and a missing view point does not move the camera.
  if (eKind == MGInformationWindowType::REPORT) m_Current.m_sBufferCallback.clear();
  if (eKind != MGInformationWindowType::CHOICE) m_Current.m_sBufferCallbackNo.clear();
  if (eKind != MGInformationWindowType::REPORT && eKind != MGInformationWindowType::BUTTON) {
    m_Current.m_fViewX = MGInformationParams::kNoView;
    m_Current.m_fViewY = MGInformationParams::kNoView;
  }
  if (eKind == MGInformationWindowType::TUTO) {
    // HideInformation takes this mark back when the message is dismissed.
    if (MGGame* pGame = MGGame::GetInstance()) pGame->SetTutoInformationShown(true);
  }
  ShowButtons(eKind);
  if (eKind == MGInformationWindowType::NORMAL || eKind == MGInformationWindowType::TUTO ||
      eKind == MGInformationWindowType::CHOICE) {
    // Reports and messages with a view button are not remembered, so a click on the hidden panel
    // brings back the last message of the other kinds.
    m_sLastShownText = sShown;
    m_sLastShownImage = params.m_sImage;
  }
}

void MGInformationWindow::ShowButtons(MGInformationWindowType eKind) {
  unsigned uShown = ButtonsOf(eKind);
  for (int i = 0; i < 7; ++i)
    if (m_apButtons[i]) m_apButtons[i]->SetEnabled((uShown & (1u << i)) != 0);
}

str MGInformationWindow::GetShownText() const { return m_pDialog ? m_pDialog->GetText() : str(); }

size_t MGInformationWindow::GetQueueSize(MGInformationWindowType eKind) const {
  return m_aQueues[static_cast<int>(eKind)].size();
}

// Starts the slide-out; the next message follows only when Tick has finished both the slide and
// the pause. Stopping the interval makes Tick measure that pause from its start.
void MGInformationWindow::HideInformation() {
  m_iState = kSlidingOut;
  m_Slide.Start(m_fTransitionTime);
  m_Interval.Stop();
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->IsTutoInformationShown()) pGame->SetTutoInformationShown(false);
}

void MGInformationWindow::MoveCameraToView() {
  // Both coordinates are needed. The exact comparison works because the mark is assigned as it is
  // and never calculated.
  if (m_Current.m_fViewX == MGInformationParams::kNoView || m_Current.m_fViewY == MGInformationParams::kNoView)
    return;
  if (MGGame* pGame = MGGame::GetInstance()) pGame->UnselectCurrent();
  if (MGBackground* pBackground = MGBackground::GetInstance())
    pBackground->SetViewPoint(m_Current.m_fViewX, m_Current.m_fViewY);
  // The view point is used up, so a second press does not move the camera again, and a save made
  // from now on stores the message without it.
  m_Current.m_fViewX = MGInformationParams::kNoView;
  m_Current.m_fViewY = MGInformationParams::kNoView;
}

// Follows the view point but leaves the message up: "view" and "ignore" give way to "ok", and the
// state does not change.
void MGInformationWindow::InformationWindowAction() {
  if (m_apButtons[kView]) m_apButtons[kView]->SetEnabled(false);
  if (m_apButtons[kIgnore]) m_apButtons[kIgnore]->SetEnabled(false);
  if (m_apButtons[kOk]) m_apButtons[kOk]->SetEnabled(true);
  MoveCameraToView();
}

void MGInformationWindow::InformationWindowNext() { MoveCameraToView(); }

// Drops the waiting reports only. The one on the panel stays until it is hidden, and the other
// queues are untouched.
void MGInformationWindow::InformationWindowSkip() { Queue(MGInformationWindowType::REPORT).clear(); }

ErrorCodeID MGInformationWindow::FailedCallback() {
  MGHost::Get()->SetGameWindowError();
  return 1;
}

ErrorCodeID MGInformationWindow::InformationWindowCallback() {
  // A copy: the callback may show another message, which replaces the current one.
  const str sCallback = m_Current.m_sBufferCallback;
  // No callback counts as success, and the || then skips the call. A failed call is reported,
  // marks the game window as in error and returns 1.
  if (sCallback.empty() || HX2D_REPORT(HX2DLuaCaller::Call(GameScript(), sCallback)) == 0) return 0;
  return FailedCallback();
}

ErrorCodeID MGInformationWindow::InformationWindowCallbackNo() {
  // ShowNow leaves this field empty for everything but a choice, so for other kinds nothing is
  // called.
  const str sCallbackNo = m_Current.m_sBufferCallbackNo;
  if (sCallbackNo.empty() || HX2D_REPORT(HX2DLuaCaller::Call(GameScript(), sCallbackNo)) == 0) return 0;
  return FailedCallback();
}

namespace {

// The percentage is left out because reports are not saved, and the save flag because replay sets
// it to true for each message.
MGSavedInformation::Entry ToSaved(const MGInformationParams& params) {
  MGSavedInformation::Entry entry;
  entry.m_sText = params.m_sBufferText;
  entry.m_sImage = params.m_sImage;
  entry.m_sCallback = params.m_sBufferCallback;
  entry.m_sQuestName = params.m_sBufferQuestName;
  entry.m_iFaerieGain = params.m_iFaerieGain;
  entry.m_sCallbackNo = params.m_sBufferCallbackNo;
  entry.m_fViewX = params.m_fViewX;
  entry.m_fViewY = params.m_fViewY;
  return entry;
}

void SnapshotQueue(const std::deque<MGInformationParams>& queue, MGSavedInformation::Queue& saved) {
  // Presence reflects the whole queue, not the saved part: two waiting messages that are both
  // excluded from saves give a present queue with no entries.
  saved.m_bPresent = !queue.empty();
  for (const MGInformationParams& params : queue)
    if (params.m_bSave) saved.m_vEntries.push_back(ToSaved(params));
}

} // namespace

MGSavedInformation MGInformationWindow::SnapshotForSave() const {
  MGSavedInformation saved;
  // A message counts from the moment it starts sliding in until the player dismisses it: a save made while it is
  // still on its way (the game paused under a question, an autosave right after Continue replayed it) keeps it
  // with its gain and callback. One sliding out is done with and goes.
  const bool bCurrent = m_iState == kSlidingIn || m_iState == kShown;
  if (bCurrent && m_Current.m_bSave && m_eKind != MGInformationWindowType::REPORT) {
    saved.m_bHasCurrent = true;
    // Stored as a plain number, which ReplayFromSave matches against the kinds, so the enum values
    // must stay the same for existing saves to be read correctly.
    saved.m_iCurrentType = static_cast<int>(m_eKind);
    saved.m_Current = ToSaved(m_Current);
  }
  // Waiting reports are not copied, just as a current report is passed over above.
  SnapshotQueue(m_aQueues[static_cast<int>(MGInformationWindowType::CHOICE)], saved.m_Choice);
  SnapshotQueue(m_aQueues[static_cast<int>(MGInformationWindowType::TUTO)], saved.m_Tuto);
  SnapshotQueue(m_aQueues[static_cast<int>(MGInformationWindowType::BUTTON)], saved.m_Button);
  SnapshotQueue(m_aQueues[static_cast<int>(MGInformationWindowType::NORMAL)], saved.m_Normal);
  return saved;
}

// Brings saved messages back through the ordinary Display functions, so their checks, queue limit
// and search for repeats apply again. On a hidden panel the first accepted message is shown and
// the rest are queued: a current normal message comes back first, with two saved choices waiting
// behind it.
void MGInformationWindow::ReplayFromSave(const MGSavedInformation& saved) {
  using Entry = MGSavedInformation::Entry;
  // The closing true in these helpers marks the messages for saving again, so they also survive
  // the next save.
  auto choice = [this](const Entry& e) {
    DisplayChoiceWindow(e.m_sText, e.m_sImage, e.m_sCallback, e.m_sCallbackNo, true);
  };
  auto tuto = [this](const Entry& e) { DisplayTutoInformation(e.m_sText, e.m_sImage, e.m_sCallback, true); };
  auto button = [this](const Entry& e) {
    DisplayButtonInformation(e.m_sText, e.m_sImage, e.m_fViewX, e.m_fViewY, e.m_sQuestName, e.m_iFaerieGain,
                             e.m_sCallback, true);
  };
  auto normal = [this](const Entry& e) {
    DisplayInformation(e.m_sText, e.m_sImage, e.m_sQuestName, e.m_iFaerieGain, e.m_sCallback, true);
  };
  if (saved.m_bHasCurrent) {
    // A report, or a kind this panel does not know, brings nothing back.
    switch (saved.m_iCurrentType) {
      case static_cast<int>(MGInformationWindowType::NORMAL): normal(saved.m_Current); break;
      case static_cast<int>(MGInformationWindowType::CHOICE): choice(saved.m_Current); break;
      case static_cast<int>(MGInformationWindowType::TUTO): tuto(saved.m_Current); break;
      case static_cast<int>(MGInformationWindowType::BUTTON): button(saved.m_Current); break;
      default: break;
    }
  }
  // The kinds follow the order of kServiceOrder, without reports. If there was no current message,
  // the one shown first is thus the one Tick would have picked, and order within each queue is
  // kept.
  for (const Entry& e : saved.m_Choice.m_vEntries) choice(e);
  for (const Entry& e : saved.m_Tuto.m_vEntries) tuto(e);
  for (const Entry& e : saved.m_Button.m_vEntries) button(e);
  for (const Entry& e : saved.m_Normal.m_vEntries) normal(e);
}
