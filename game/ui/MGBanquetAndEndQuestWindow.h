#ifndef GAME_UI_MGBANQUETANDENDQUESTWINDOW_H
#define GAME_UI_MGBANQUETANDENDQUESTWINDOW_H

#include <list>
#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TText.h"

class HX2DFx;

// The large centred message of the game screen (layout type "BanquetAndEndQuestWindow"): the end of a quest, a
// banquet, a new villager. The text fades in ("fading_time" seconds), stays ("stay_time"), fades out, with six
// sparkles around it as it comes. The fade-in waits while the game is not playing (a map, the tome, a dialog), so
// the player sees the whole message. It never takes the pointer: the game below keeps it.
class MGBanquetAndEndQuestWindow : public TText {
  MG_WINDOW_CLASS(MGBanquetAndEndQuestWindow, TText)

 public:
  enum EState { kIdle = 0, kFadingIn = 1, kStaying = 2, kFadingOut = 3 };

  MGBanquetAndEndQuestWindow();
  ~MGBanquetAndEndQuestWindow() override;

  // The open window; null when none is.
  static MGBanquetAndEndQuestWindow* GetInstance() { return s_pInstance; }

  // Shows sText (already translated) from the start of the fade-in; an empty text is ERROR_WRONG_LUA_VALUE.
  ErrorCodeID DisplayText(const str& sText);

  void PostChildrenInit(TWindowStyle& style) override;
  void PostDraw() override;
  bool OnTaskAnimate() override;
  bool HitTest(const TPoint&) const override { return false; }
  // One tick of fDtMs milliseconds (OnTaskAnimate measures it on the platform's clock).
  void Tick(float fDtMs);

  int GetState() const { return m_iState; }
  size_t GetSparkleCount() const { return m_lEffects.size(); }
  const std::list<std::shared_ptr<HX2DFx>>& GetSparkles() const { return m_lEffects; }

 private:
  void StartPhase(float fSeconds);
  void AddSparkle(int iX, int iY);
  void DropSparkles();
  void FollowScreenSize();

  int m_iState = kIdle;
  MGCountdown m_Phase;
  float m_fFadingTime = 0.f;
  float m_fStayTime = 0.f;
  MGTickClock m_Clock;
  std::list<std::shared_ptr<HX2DFx>> m_lEffects;

  static MGBanquetAndEndQuestWindow* s_pInstance;
};

#endif // GAME_UI_MGBANQUETANDENDQUESTWINDOW_H
