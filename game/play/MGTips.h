#ifndef GAME_PLAY_MGTIPS_H
#define GAME_PLAY_MGTIPS_H

#include <memory>
#include <set>

#include "game/core/MGGameHooks.h"
#include "sdk/core/Types.h"

class HX2DTimer;

// The tips a game points the player to: the name of the tip the tip dialog shows next, and three countdowns that
// now and then point to the faery button ("fee") with a tip about idle villagers, cleanable shop objects or a
// spirit. Each countdown is a random whole number of seconds between the tuning's idle warning minimum and
// maximum; it exists only while its condition holds and starts afresh when it runs out. None is saved. The game
// owns it and installs it as its tips.
class MGTips : public MGITips {
 public:
  MGTips();
  ~MGTips() override;

  // A spirit asks again: when the spirit countdown is not running, a new one starts and the tip is "TIP_spirit".
  void StartSpiritTip() override;
  void SetShopObjectCleanable(const str& sObject, bool bCleanable) override;
  size_t GetCleanableShopObjectCount() const { return m_sCleanableShopObjects.size(); }
  // Whether the tip sTip may show now as far as the game's state goes: the shop's tip speaks of an object that
  // sparkles, so only while one waits to be cleaned. Any other tip may.
  bool MayShow(const str& sTip) const;

  // The tip the dialog shows next ("" for a drawn one), and the dialog's taking it.
  const str& GetTipToShow() const { return m_sTipToShow; }
  void ClearTipToShow() { m_sTipToShow.clear(); }
  // Only with the profile's tutorial on: the tip, and the faery button blinks.
  void SetTipToShow(const str& sTip);

  // One frame of the countdowns (fDt in game milliseconds), in this order: idle villagers, the shop, the spirit.
  // The game calls it outside the linear tutorial and while the player's input is on.
  void Update(float fDt);
  void UpdateIdleTip(float fDt);
  void UpdateShopTip(float fDt);

  // Each countdown while it exists; null when it does not.
  const HX2DTimer* GetIdleTipTimer() const { return m_IdleTip.Get(); }
  const HX2DTimer* GetShopTipTimer() const { return m_ShopTip.Get(); }
  const HX2DTimer* GetSpiritTipTimer() const { return m_SpiritTip.Get(); }

 private:
  // A countdown that comes and goes. Its timer is made once and counts again each time the countdown starts, so
  // that a frame allocates nothing however often one runs out.
  struct Countdown {
    std::unique_ptr<HX2DTimer> m_pTimer;
    bool m_bOn = false;
    // Starts afresh, a random whole number of seconds between the idle warning's bounds.
    void Start();
    void Stop() { m_bOn = false; }
    HX2DTimer* Get() const { return m_bOn ? m_pTimer.get() : nullptr; }
  };
  // Points the player to a tip: it is the next to show and the faery button blinks.
  void PointTo(const char* sTip);

  str m_sTipToShow;
  Countdown m_IdleTip;
  Countdown m_ShopTip;
  Countdown m_SpiritTip;
  std::set<str> m_sCleanableShopObjects;
};

#endif // GAME_PLAY_MGTIPS_H
