#ifndef GAME_WORLD_MGANIMAL_H
#define GAME_WORLD_MGANIMAL_H

#include <map>
#include <vector>

#include "game/world/MGAnimatedObject.h"

class MGPetBrain;
class MGPetBrainDesc;

// The kinds of pet. A villager's pet shows its best competence and becomes the chimera once all four are
// mastered; every spirit has the spirit pet. 0 is the pet before its first SetType.
namespace AnimalType {
enum : int {
  NONE = 0,
  GERBOISE = 1,
  ROUGE_GORGE = 2,
  CASTOR = 3,
  HERMINE = 4,
  CHIMERE = 5,
  SPIRIT_PET = 6,
};
} // namespace AnimalType

// A pet's description: what its owner's loader gives it (name, id, position, visibility) and its brain's
// description, which it owns.
class MGAnimalDesc : public MGAnimatedObjectDesc {
 public:
  MGAnimalDesc();
  ~MGAnimalDesc() override;
  MGAnimalDesc(const MGAnimalDesc&) = delete;
  MGAnimalDesc& operator=(const MGAnimalDesc&) = delete;

  int m_eType = AnimalType::NONE;
  MGPetBrainDesc* m_BrainDesc = nullptr;
};

// The small animal that trails a villager or a spirit. All pets of one type share one set of animations, built
// once per game into m_AnimalMap and copied into a pet when its type is set. The copy is made over the pet's own
// table in place, which its first type sizes for every type: a pet changing type as its villager levels up makes
// nothing new. While its villager is carried by the
// pointer the pet is hidden and its brain rests.
class MGAnimal : public MGAnimatedObject {
 public:
  typedef std::map<Animation::AnimationID, AnimData> AnimMap;

  explicit MGAnimal(MGAnimatedObject* pOwner);
  // Unregisters (and so deletes) its brain; one never registered is deleted here.
  ~MGAnimal() override;
  MGAnimal(const MGAnimal&) = delete;
  MGAnimal& operator=(const MGAnimal&) = delete;

  // Creates the brain, puts the pet on the villagers' layer and registers it.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;

  // Takes the animations of that type (1..6) and starts on WAIT_FACE; the type it already has changes nothing.
  ErrorCodeID SetType(int eType);
  int GetType() const { return m_eType; }
  // Out of sight and out of the quadtree while its villager is carried.
  void Hide();
  // Back 50 units right of its owner, on the walkable area.
  void Show();

  MGAnimatedObject* GetOwner() const { return m_pOwner; }
  // The pet's brain follows its owner.
  void SetOwner(MGAnimatedObject* pOwner);
  MGPetBrain* GetBrain() const { return m_pBrain; }

  // The animation sets of the six types, built when a game is prepared and emptied when the game goes.
  static ErrorCodeID CreateAnimMap();
  static void ClearAnimMap();
  // One single-file animation into a type's set.
  static ErrorCodeID AddAnim(AnimMap& animMap, const str& sAnimName, Animation::AnimationID eAnim);
  static const std::map<int, AnimMap>& GetAnimalMap() { return m_AnimalMap; }

 protected:
  MGAnimatedObject* m_pOwner = nullptr;
  int m_eType = AnimalType::NONE;
  MGPetBrain* m_pBrain = nullptr;

  static std::map<int, AnimMap> m_AnimalMap;

 private:
  // Takes one type's table over m_mAnimMap, reusing its entries; entries that type lacks wait in m_vSpareAnims.
  void AssignAnimTable(const AnimMap& from);
  // Before the first type: room in the table for the largest of every type's entries.
  void SizeAnimTable();

  std::vector<AnimMap::node_type> m_vSpareAnims;
};

#endif // GAME_WORLD_MGANIMAL_H
