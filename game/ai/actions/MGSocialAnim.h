#ifndef GAME_AI_ACTIONS_MGSOCIALANIM_H
#define GAME_AI_ACTIONS_MGSOCIALANIM_H

#include "game/ai/actions/MGAnim.h"

class MGCharacter;

class MGSocialAnimDesc : public MGAnimDesc {
 public:
  str m_sPartnerName;
};

// The social exchange the player starts between two villagers: an animation with a partner that raises the moral
// of both while it plays, never past the next mood threshold in one exchange.
class MGSocialAnim : public MGAnim {
 public:
  MGSocialAnim() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The animation's update, then the moral gain of the owner and of the partner named.
  ErrorCodeID Update(float fDt) override;
  // A "SocialAnim" block: the action's lines, the animation between quotes, use_timer, partner_name, and, timed,
  // animTime and animLeftTime.
  ErrorCodeID Save(HX2DFile* pFile) override;

  const str& GetPartnerName() const { return m_sPartnerName; }

  // As MGAnim's, then "partner_name".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGSocialAnimDesc* pDesc);
  // The moral after a gain: moral + fGain, but no higher than the first mood threshold at or above fKey (the moral
  // without this frame's passive change), and within 0..100.
  static float GainMoral(float fMoral, float fGain, float fKey, float fHappy, float fVeryHappy);

 protected:
  ErrorCodeID RaiseMoral(MGCharacter* pChar, float fDt);

  str m_sPartnerName;
};

#endif // GAME_AI_ACTIONS_MGSOCIALANIM_H
