#ifndef TESTS_GAME_APP_DROPBYHAND_H
#define TESTS_GAME_APP_DROPBYHAND_H

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "sdk/core/TEvent.h"

// The player's hand: rests on a villager, presses, lifts her away and lets her go over a target, a few frames
// between each move as a hand takes them. The villager is asked for at each press: one standing behind another
// is tried again a little later, pressed a little to the side.
class DropByHand {
 public:
  using Point = std::function<TPoint()>;
  DropByHand(std::function<void(int, const TPoint&)> mouse, MGCharacter* pVillager, Point target)
      : m_Mouse(std::move(mouse)), m_pVillager(pVillager), m_Target(std::move(target)) {}

  // One frame of the hand; true once the villager has been let go over the target.
  bool Frame() {
    if (m_bDone) return true;
    MGBackground* pBackground = MGBackground::GetInstance();
    const TPoint feet = pBackground->WorldToScreen(m_pVillager->GetPosition());
    switch (m_iStep++) {
      case 0:
        m_Body = TPoint(feet.x + kSideSteps[m_iTry % 3], feet.y - 20);
        m_Mouse(TEvent::kMouseMove, m_Body);
        m_Mouse(TEvent::kMouseMove, m_Body);
        break;
      case 3:
        m_Mouse(TEvent::kMouseDown, m_Body);
        break;
      case 6:
        if (MGGame::GetInstance()->GetSelectedSprite() != m_pVillager) {
          // Someone else was under the hand: whoever stands in front will do when any villager will, else let go
          // where it was taken, and try again.
          auto* pOther = dynamic_cast<MGCharacter*>(MGGame::GetInstance()->GetSelectedSprite());
          if (m_bAnyone && pOther && pOther->GetBrain() && !pOther->GetBrain()->GetCurrentQuest()) {
            m_pVillager = pOther;
          } else {
            m_Mouse(TEvent::kMouseUp, m_Body);
            ++m_iTry;
            m_iStep = -20;
            break;
          }
        }
        m_Mouse(TEvent::kMouseMove, TPoint(m_Body.x + 120, m_Body.y - 60));
        break;
      case 9:
        m_bLifted = m_pVillager->m_bDragging;
        m_Mouse(TEvent::kMouseMove, m_Target());
        m_Mouse(TEvent::kMouseMove, m_Target());
        break;
      case 12:
        m_Mouse(TEvent::kMouseUp, m_Target());
        break;
      case 15:
        m_bDone = true;
        return true;
      default:
        break;
    }
    return false;
  }
  // Whoever the hand takes up at the first press, when that is another villager with no job.
  void TakeAnyone() { m_bAnyone = true; }
  MGCharacter* Villager() const { return m_pVillager; }
  bool WasLifted() const { return m_bLifted; }
  int Tries() const { return m_iTry; }

 private:
  static constexpr int kSideSteps[3] = {0, -8, 8};
  std::function<void(int, const TPoint&)> m_Mouse;
  MGCharacter* m_pVillager;
  Point m_Target;
  TPoint m_Body;
  int m_iStep = 0;
  int m_iTry = 0;
  bool m_bLifted = false;
  bool m_bDone = false;
  bool m_bAnyone = false;
};

// Whether the point lies within a unit of one of the points on both axes.
inline bool IsOneOf(const TVec2& vPoint, const std::vector<TVec2>& vPoints) {
  for (const TVec2& v : vPoints) {
    if (std::fabs(v.x - vPoint.x) < 1.f && std::fabs(v.y - vPoint.y) < 1.f) return true;
  }
  return false;
}


#endif // TESTS_GAME_APP_DROPBYHAND_H
