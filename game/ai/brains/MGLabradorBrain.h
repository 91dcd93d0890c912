#ifndef GAME_AI_BRAINS_MGLABRADORBRAIN_H
#define GAME_AI_BRAINS_MGLABRADORBRAIN_H

#include <vector>

#include "game/ai/brains/MGBrain.h"

class MGCollectionObject;
class MGQuestElement;
class TLuaTable;

// The names of what the dog is heading for, as its block saves them ("" for nothing).
struct MGLabradorBrainData {
  str m_sCollectionObject;
  str m_sGoingQuest;
};

class MGLabradorBrainDesc : public MGBrainDesc, public MGLabradorBrainData {};

// The dog's mind. Left to itself it runs to a collectible lying on the map, else to the source of a quest element
// nobody works on, else to a random point; it may bark on arrival and then waits five seconds before choosing
// again. A script may send it somewhere and be called back when it arrives; a caress stops everything for 1.5 s.
//
// The collectible and the quest element are level objects, but the dog keeps their ids beside the pointers and
// forgets either one as soon as the registry no longer holds it.
class MGLabradorBrain : public MGBrain {
 public:
  explicit MGLabradorBrain(MGAnimatedObject* pOwner);

  // "collection_object", "going_quest" (default "") and "can_think" (default true) of the dog's table.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGLabradorBrainDesc* pDesc);
  // Takes the names of the collectible and the quest element the description names and finds those already there.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Finds the named ones that came after the dog in a saved game; a name found nowhere is a warning and leaves the
  // dog free to choose anew.
  ErrorCodeID PostCreate() override;
  ErrorCodeID UpdateIntentions(float fDt) override;
  // The brain's lines, then "collection_object" and "going_quest" for what it heads for.
  ErrorCodeID Save(HX2DFile* pFile) override;

  // Drops everything and plays CARESSED for 1.5 s.
  ErrorCodeID SetCaressed();

  // The Lua function called once when the running move ends (set by the script that sent the dog).
  void SetCallbackEndMove(const str& sCallback) { m_sCallbackEndMove = sCallback; }
  const str& GetCallbackEndMove() const { return m_sCallbackEndMove; }

  MGCollectionObject* GetCollectionObject() const;
  MGQuestElement* GetQuestElement() const;
  // The collectible's own side, when it is taken or restored from a save while the dog runs for it: the dog drops
  // its intentions and forgets the collectible.
  ErrorCodeID ForgetCollectionObject();
  // Lets go of the collectible (which no longer waits for the dog) and of the quest element, before a walk the
  // script orders: neither a villager taking them nor the collectible going should cut that walk short.
  void LetGoOfTargets();

  // The weighted choice among the quest elements: with fDraw in [0, 1), the index whose weight brings
  // fDraw x (sum of weights) to 0 or below; the first for a zero sum; -1 for no weights.
  static int PickWeighted(const std::vector<float>& vWeights, float fDraw);

  // The random point of a wander: y is drawn first, then x.
  static constexpr int kWanderMinX = -1970;
  static constexpr int kWanderMaxX = 1970;
  static constexpr int kWanderMinY = -280;
  static constexpr int kWanderMaxY = 2050;
  // Draws of a wander point before the dog gives up reaching one this time.
  static constexpr int kWanderTries = 8;
  // The chance of a bark at the end of a walk.
  static constexpr float kBarkChance = 0.01f;
  // How long the dog waits after a walk and how long a caress lasts, in seconds.
  static constexpr float kWaitTime = 5.f;
  static constexpr float kCaressTime = 1.5f;

 protected:
  void SetCollectionObject(MGCollectionObject* pObject);
  void SetQuestElement(MGQuestElement* pElement);
  // The next target, in this order: a collectible on show, a quest element nobody works on, a random point.
  // Points at what it chose. Never a collectible that is pPrevious.
  TVec2 ChooseTarget(const MGCollectionObject* pPrevious);
  // The weighted draw among the quest elements nobody works on; false when there is none.
  bool ChooseQuestElement(TVec2& vTarget);
  // Builds and starts the walk to vTarget (when the dog can get there), the bark now and then, and the wait.
  ErrorCodeID StartCycle(const TVec2& vTarget);
  // The led element has been taken by a villager (in use or awaited).
  bool IsQuestElementTaken() const;
  // A walk that ends calls the script's end-of-walk function, if any, before the walk is done.
  ErrorCodeID OnIntentionFinished(MGAction* pAction, bool& bGoOn) override;
  // The dog's walk can get there from where it stands.
  bool CanReach(const TVec2& vTarget) const;

  // Finds what the names still waiting name; bLast: the level is complete, a name still not found is given up.
  void FindNamedTargets(bool bLast);

  str m_sCallbackEndMove;
  // What a saved dog headed for, by name, until it is found.
  MGLabradorBrainData m_Named;
  MGCollectionObject* m_pCollectionObject = nullptr;
  ObjectID m_CollectionObjectID = INVALID_OBJECT_ID;
  MGQuestElement* m_pQuestElement = nullptr;
  ObjectID m_QuestElementID = INVALID_OBJECT_ID;
};

#endif // GAME_AI_BRAINS_MGLABRADORBRAIN_H
