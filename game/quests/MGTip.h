#ifndef GAME_QUESTS_MGTIP_H
#define GAME_QUESTS_MGTIP_H

#include <vector>

#include "engine/core/HX2DObject.h"

class HX2DFile;
class TLuaTable;

// What a "Tip" table gives; a save keeps the weight, which the tip dialog lowers each time it shows the tip.
struct MGTipData {
  float m_fRandomWeight = 1.f;
  bool m_bDisplayAfterEndGame = true;
};

class MGTipDesc : public HX2DObjectDesc, public MGTipData {
 public:
  std::vector<str> m_vPrerequisites;
};

// A short help text of the tip dialog, its text the string-table entry of its name. The dialog draws among the
// tips whose prerequisites are done, by weight, and shows the drawn one less often from then on.
class MGTip : public HX2DObject, protected MGTipData {
 public:
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGTipDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The level is loaded: a prerequisite that names nothing is said once.
  ErrorCodeID PostCreate() override;
  // The name and id lines, then "random_weight = %f,\n".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // A saved game's state: the weight, kept as it is when the block has none.
  void ApplySavedState(const TLuaTable* pTable);

  bool ArePrerequisitesCompleted() const;
  // A candidate of the dialog's draw: prerequisites done and, once the game is finished, shown after its end.
  bool IsCandidate(bool bGameFinished) const {
    return (!bGameFinished || m_bDisplayAfterEndGame) && ArePrerequisitesCompleted();
  }
  float GetRandomWeight() const { return m_fRandomWeight; }
  // Shown once more: the weight falls to 0.8 of itself, never below 0.2.
  void Decay();
  bool IsDisplayedAfterEndGame() const { return m_bDisplayAfterEndGame; }

 private:
  std::vector<str> m_vPrerequisites;
};

#endif // GAME_QUESTS_MGTIP_H
