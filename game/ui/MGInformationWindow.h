#ifndef GAME_UI_MGINFORMATIONWINDOW_H
#define GAME_UI_MGINFORMATIONWINDOW_H

#include <deque>

#include "game/core/MGSavedInformation.h"
#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

class TButton;
class TImage;
class TText;

// The kinds of message of the information panel (the "type" of a saved message).
enum class MGInformationWindowType { NORMAL = 0, CHOICE = 1, TUTO = 2, REPORT = 3, BUTTON = 4 };

// One message of the panel, shown or waiting. Choice messages use the second callback, button and report messages
// the view point, report messages the percentage.
struct MGInformationParams {
  static constexpr float kNoView = -10000.f;

  str m_sBufferText;
  str m_sImage;
  str m_sBufferCallback;
  str m_sBufferCallbackNo;
  str m_sBufferQuestName;
  int m_iFaerieGain = 0;
  bool m_bSave = false;
  float m_fViewX = kNoView;
  float m_fViewY = kNoView;
  float m_fPercent = 0.f;
};

// Whether a new message repeats one already held. Two messages about the same quest (or, without a quest, with the
// same text) must share their callback: otherwise the conflict is reported (ERROR_WRONG_LUA_PARAMETERS) and they
// count as different. They are equal when text, quest and gain are.
struct MGInformationParamsEqual {
  const MGInformationParams& m_Held;
  explicit MGInformationParamsEqual(const MGInformationParams& held) : m_Held(held) {}
  bool operator()(const MGInformationParams& InfParams) const;
};

// The sliding information panel of the game screen (layout type "InformationWindow"): one short message at a
// time, a picture, a text and its buttons. While a message is up or moving, new ones wait in a queue of their
// kind; after a message has left and the pause "G_interval_time" has passed, the next one is served, the kinds in
// the order choice, report, tuto, button, normal. The slide-in stands still while the game is not playing (a map,
// the tome, a dialog is up); the slide-out always runs. Clicking the idle panel recalls the last message.
class MGInformationWindow : public TWindow {
  MG_WINDOW_CLASS(MGInformationWindow, TWindow)

 public:
  enum EState { kHidden = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3 };

  MGInformationWindow();
  ~MGInformationWindow() override;

  // The open panel; null when none is.
  static MGInformationWindow* GetInstance() { return s_pInstance; }

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  // One tick of fDtMs milliseconds; OnTaskAnimate measures it on the platform's clock, so the windows above that
  // tick the panel while they are up do not speed it up.
  void Tick(float fDtMs);

  // The display operations: shown at once when the panel is idle, queued otherwise. Empty text or image is
  // refused (ERROR_WRONG_LUA_VALUE), except for reports.
  ErrorCodeID DisplayInformation(const str& sText, const str& sImage, const str& sQuestName, int iFaerieGain,
                                 const str& sCallback, bool bSave);
  ErrorCodeID DisplayChoiceWindow(const str& sText, const str& sImage, const str& sCallbackYes,
                                  const str& sCallbackNo, bool bSave);
  // A text the string table has (a tutorial step's) is shown in the player's language at each showing, so that one
  // kept in a save follows a change of language; any other text (a message recalled, already translated) is shown
  // as it is.
  ErrorCodeID DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback, bool bSave);
  ErrorCodeID DisplayButtonInformation(const str& sText, const str& sImage, float fViewX, float fViewY,
                                       const str& sQuestName, int iFaerieGain, const str& sCallback, bool bSave);
  ErrorCodeID DisplayReportInformation(const str& sText, const str& sImage, float fViewX, float fViewY,
                                       const str& sQuestName, int iFaerieGain, float fPercent, bool bSave);

  // The buttons' functions.
  void HideInformation();
  void InformationWindowAction();
  void InformationWindowNext();
  void InformationWindowSkip();
  ErrorCodeID InformationWindowCallback();
  ErrorCodeID InformationWindowCallbackNo();

  bool IsDisplayed(const MGInformationParams& InfParams) const;
  int GetState() const { return m_iState; }
  MGInformationWindowType GetCurrentKind() const { return m_eKind; }
  const MGInformationParams& GetCurrent() const { return m_Current; }
  // The text on the panel, as shown.
  str GetShownText() const;
  size_t GetQueueSize(MGInformationWindowType eKind) const;

  // What the save game keeps: the current message only while fully shown and to be kept, the waiting messages to
  // be kept (a queue that held anything is present even when none was), never a report.
  MGSavedInformation SnapshotForSave() const;
  // Saved messages back through the display operations, all kept in the save from now on: the first one shows at
  // once on an idle panel and the others wait in their queues. Failed displays are reported by the operations.
  void ReplayFromSave(const MGSavedInformation& saved);

  // The composed text of a normal or button message, and of a report.
  static str ComposeText(const str& sText, const str& sQuestName, int iFaerieGain, const char* pGainFormat);
  static str ComposeReportText(const MGInformationParams& params);

 private:
  static constexpr int kKinds = 5;

  ErrorCodeID Display(MGInformationWindowType eKind, const MGInformationParams& params);
  void ShowNow(MGInformationWindowType eKind, const MGInformationParams& params);
  void ShowButtons(MGInformationWindowType eKind);
  void PlaceAt(int iY);
  void MoveCameraToView();
  // A callback that failed stops the game window (reported by the caller).
  ErrorCodeID FailedCallback();
  std::deque<MGInformationParams>& Queue(MGInformationWindowType eKind) { return m_aQueues[static_cast<int>(eKind)]; }

  int m_iState = kHidden;
  MGInformationWindowType m_eKind = MGInformationWindowType::NORMAL;
  MGCountdown m_Slide;
  MGCountdown m_Interval;
  float m_fTransitionTime = 0.f;
  MGTickClock m_Clock;
  str m_sLastShownText;
  str m_sLastShownImage;
  int m_iY = 0;
  int m_iYDisplayed = 0;
  MGInformationParams m_Current;
  bool m_bFullReported = false;
  std::deque<MGInformationParams> m_aQueues[kKinds];

  TImage* m_pVignette = nullptr;
  TText* m_pDialog = nullptr;
  TButton* m_apButtons[7] = {};

  static MGInformationWindow* s_pInstance;
};

#endif // GAME_UI_MGINFORMATIONWINDOW_H
