/*
 * Runs the small animal that follows a villager or a spirit, and builds the animation sets its
 * kinds share. CreateAnimMap turns the constant tables into m_AnimalMap, and it has to run before
 * any SetType, which copies one set into the pet's own table. Each Update lets the brain think,
 * then moves the pet along the follow action the brain has chosen and refreshes its animation. The
 * pet makes its brain in the constructor and disposes of it in the destructor.
 */
#include "game/world/MGAnimal.h"

#include <algorithm>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGFollow.h"
#include "game/ai/brains/MGBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGBestiaryRevision.h"
#include "game/core/MGGameTypes.h"
#include "game/world/MGCharacter.h"
#include "sdk/gfx/TSprite.h"

// Shared by all pets and keyed by AnimalType. Pets copy from it and do not point into it, so
// emptying it leaves their own tables whole.
std::map<int, MGAnimal::AnimMap> MGAnimal::m_AnimalMap;

namespace {

// One row of a type's animation set: the file (in the type's folder) and the ids that play it.
struct PetAnimation {
  Animation::AnimationID eAnim;
  const char* sFile;
};

// The six sets, each in the order its animations are added; RIGHT ids share the LEFT file, mirrored.
const PetAnimation kGerboise[] = {
    {Animation::WAIT | Animation::FACE, "gerboisewaitface.xml"},
    {Animation::WAIT_ANIM, "gerboisewaitface.xml"},
    {Animation::WAIT | Animation::BACK, "gerboisewaitfacescratching.xml"},
    {Animation::WALK | Animation::FACE, "gerboisewalkface.xml"},
    {Animation::WALK | Animation::BACK, "gerboisewalkback.xml"},
    {Animation::WALK | Animation::RIGHT, "gerboisewalkleft.xml"},
    {Animation::WALK | Animation::LEFT, "gerboisewalkleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "gerboisewalkbackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "gerboisewalkbackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "gerboisewalkfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "gerboisewalkfaceleft.xml"},
};
// Has no WAIT | BACK row, so this set holds 10 ids where the gerboise has 11. AssignAnimTable
// copes with such differences between types.
const PetAnimation kCastor[] = {
    {Animation::WAIT | Animation::FACE, "castorwaitface.xml"},
    {Animation::WAIT_ANIM, "castorwaitface.xml"},
    {Animation::WALK | Animation::FACE, "castorwalkfrontward.xml"},
    {Animation::WALK | Animation::BACK, "castorwalkback.xml"},
    {Animation::WALK | Animation::RIGHT, "castorwalkleft.xml"},
    {Animation::WALK | Animation::LEFT, "castorwalkleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "castorwalkbackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "castorwalkbackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "castorwalkfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "castorwalkfaceleft.xml"},
};
// WAIT | BACK is present but plays the front wait, which brings this set to 11 ids.
const PetAnimation kHermine[] = {
    {Animation::WAIT | Animation::FACE, "herminewaitface.xml"},
    {Animation::WAIT_ANIM, "herminewaitface.xml"},
    {Animation::WAIT | Animation::BACK, "herminewaitface.xml"},
    {Animation::WALK | Animation::FACE, "herminewalkfrontward.xml"},
    {Animation::WALK | Animation::BACK, "herminewalkback.xml"},
    {Animation::WALK | Animation::RIGHT, "herminewalkleft.xml"},
    {Animation::WALK | Animation::LEFT, "herminewalkleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "herminewalkbackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "herminewalkbackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "herminewalkfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "herminewalkfaceleft.xml"},
};
const PetAnimation kRougeGorge[] = {
    {Animation::WAIT | Animation::FACE, "rougegorgewaitface.xml"},
    {Animation::WAIT_ANIM, "rougegorgewaitface.xml"},
    {Animation::WALK | Animation::FACE, "rougegorgewalkface.xml"},
    {Animation::WALK | Animation::BACK, "rougegorgewalkback.xml"},
    {Animation::WALK | Animation::RIGHT, "rougegorgewalkleft.xml"},
    {Animation::WALK | Animation::LEFT, "rougegorgewalkleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "rougegorgewalkbackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "rougegorgewalkbackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "rougegorgewalkfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "rougegorgewalkfaceleft.xml"},
};
const PetAnimation kChimere[] = {
    {Animation::WAIT | Animation::FACE, "chimerewaitface.xml"},
    {Animation::WAIT_ANIM, "chimerewaitface.xml"},
    {Animation::WALK | Animation::FACE, "chimerewalkface.xml"},
    {Animation::WALK | Animation::BACK, "chimerewalkback.xml"},
    {Animation::WALK | Animation::RIGHT, "chimerewalkleft.xml"},
    {Animation::WALK | Animation::LEFT, "chimerewalkleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "chimerewalk3quartbackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "chimerewalk3quartbackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "chimerewalk3quartfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "chimerewalk3quartfaceleft.xml"},
};
const PetAnimation kSpiritPet[] = {
    {Animation::WAIT | Animation::FACE, "petspiritwaitface.xml"},
    {Animation::WAIT_ANIM, "petspiritwaitface.xml"},
    {Animation::WALK | Animation::FACE, "petspiritflyface.xml"},
    {Animation::WALK | Animation::BACK, "petspiritflyback.xml"},
    {Animation::WALK | Animation::RIGHT, "petspiritflyleft.xml"},
    {Animation::WALK | Animation::LEFT, "petspiritflyleft.xml"},
    {Animation::WALK | Animation::BACK_LEFT, "petspiritflybackleft.xml"},
    {Animation::WALK | Animation::BACK_RIGHT, "petspiritflybackleft.xml"},
    {Animation::WALK | Animation::FACE_LEFT, "petspiritflyfaceleft.xml"},
    {Animation::WALK | Animation::FACE_RIGHT, "petspiritflyfaceleft.xml"},
};

// Joins a type to its folder and rows. It only points at the constant tables above and owns
// nothing.
struct PetSet {
  int eType;
  const char* sFolder;
  const PetAnimation* pRows;
  size_t uCount;
};

// Taking the rows by reference to an array lets the compiler deduce N, 11 for kGerboise and 10 for
// kCastor, so the count follows the table when a row is added.
template <size_t N>
constexpr PetSet Set(int eType, const char* sFolder, const PetAnimation (&rows)[N]) {
  return {eType, sFolder, rows, N};
}

// In the order the sets are filled.
const PetSet kPetSets[] = {
    Set(AnimalType::GERBOISE, "anim/animals/gerboise/", kGerboise),
    Set(AnimalType::CASTOR, "anim/animals/castor/", kCastor),
    Set(AnimalType::HERMINE, "anim/animals/hermine/", kHermine),
    Set(AnimalType::ROUGE_GORGE, "anim/animals/rouge_gorge/", kRougeGorge),
    Set(AnimalType::CHIMERE, "anim/animals/chimere/", kChimere),
    Set(AnimalType::SPIRIT_PET, "anim/animals/spirit_pet/", kSpiritPet),
};

} // namespace

// The brain's description is made with the pet's and freed with it. Copying is deleted in the
// class, otherwise two descriptions would free the same one.
MGAnimalDesc::MGAnimalDesc() : m_BrainDesc(new MGPetBrainDesc()) {}

MGAnimalDesc::~MGAnimalDesc() { delete m_BrainDesc; }

// The brain exists from here until the destructor, which is why SetOwner, Create and Update use it
// without a null test.
MGAnimal::MGAnimal(MGAnimatedObject* pOwner) : m_pOwner(pOwner), m_pBrain(new MGPetBrain(this)) {
  // A pet is picked only where it is drawn, not anywhere in its rectangle.
  m_bPrecisePick = true;
  m_pBrain->SetFollowedObject(pOwner);
}

// Both places that know the owner change together: Show and Update read m_pOwner, while the brain
// follows its own followed object.
void MGAnimal::SetOwner(MGAnimatedObject* pOwner) {
  m_pOwner = pOwner;
  m_pBrain->SetFollowedObject(pOwner);
}

MGAnimal::~MGAnimal() {
  if (!m_pBrain) return;
  // Comparing the pointer, not just the id, makes sure that the object registered under that id is
  // this very brain. Only then does the manager dispose of it; deleting it here as well would free
  // it twice.
  if (HX2DObjectManager::GetObjectByID(m_pBrain->GetID()) == m_pBrain) {
    if (HX2DObjectManager::UnRegisterObject(m_pBrain->GetID()) != 0) {
      LogWarningWithID(ERROR_KEY_MISSING, "HX2DObjectManager::UnRegisterObject( m_pBrain->GetID() )", __LINE__,
                       __FILE__);
    }
  } else {
    delete m_pBrain;
  }
  m_pBrain = nullptr;
}

// Fills the shared sets once per game. A second call without ClearAnimMap in between fails with
// ERROR_KEY_PRESENT on the first row, because the ids are still there.
ErrorCodeID MGAnimal::CreateAnimMap() {
  // Indexing the map is enough to create an empty set for each type, which the lookup in the next
  // loop relies on.
  for (const PetSet& set : kPetSets) m_AnimalMap[set.eType];
  for (const PetSet& set : kPetSets) {
    auto itAnimalMap = m_AnimalMap.find(set.eType);
    HX2D_CHECK(itAnimalMap != MGAnimal::m_AnimalMap.end(), ERROR_KEY_MISSING);
    for (size_t i = 0; i < set.uCount; ++i) {
      const PetAnimation& row = set.pRows[i];
      // Folder and file are simply joined, so the folder must end with a slash:
      // "anim/animals/castor/" and "castorwaitface.xml" give
      // "anim/animals/castor/castorwaitface.xml".
      HX2D_CALL(AddAnim( itAnimalMap->second, str(set.sFolder) + row.sFile, row.eAnim ));
    }
  }
  return 0;
}

void MGAnimal::ClearAnimMap() {
  for (auto& type : m_AnimalMap) type.second.clear();
  m_AnimalMap.clear();
}

ErrorCodeID MGAnimal::AddAnim(AnimMap& animMap, const str& sAnimName, Animation::AnimationID eAnim) {
  AnimData data;
  data.m_sAnimationNames.push_back(sAnimName);
  data.m_uiNbFrames = MGAnimatedObject::CountFrames(data.m_sAnimationNames);
  data.m_fDelay = Animation::InGroup(eAnim, Animation::SLOW_MASK) ? Animation::SLOW_DELAY : Animation::NORMAL_DELAY;
  // A pet's waits loop; only its idle turn plays once. Nothing of a pet is played backwards.
  data.m_sScriptName =
      Animation::InGroup(eAnim, Animation::PLAYED_ONCE_MASK) ? "anim/anim_single.lua" : "anim/anim_loop.lua";
  // emplace would silently keep the first record for a repeated id; this check turns a duplicate
  // row into an error.
  HX2D_CHECK(animMap.find( eAnim ) == animMap.end(), ERROR_KEY_PRESENT);
  data.ResetCurrentFile();
  animMap.emplace(eAnim, data);
  return 0;
}

// Builds the base object first, then the brain, and registers the pet last. The type in the
// description is not read here: the animations come from SetType.
ErrorCodeID MGAnimal::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGAnimalDesc, pADesc, pDesc);
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  HX2D_CHECK(pADesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pBrain->Create( pADesc->m_BrainDesc ));
  // A pet may have no image or sprite at this point; it is then created without a layer being set.
  if (m_pImageInterface && m_pImageInterface->GetSprite()) m_pImageInterface->GetSprite()->SetLayer(Layer::CHARACTERS);
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

// Makes the pet's table hold exactly the ids of the given set while reusing its map nodes. Going
// from gerboise to castor parks the WAIT | BACK node among the spares, and going on to hermine
// takes it out again, so neither change allocates a node.
void MGAnimal::AssignAnimTable(const AnimMap& from) {
  for (auto it = m_mAnimMap.begin(); it != m_mAnimMap.end();) {
    if (from.count(it->first)) {
      ++it;
    } else {
      // The iterator steps on before its node is pulled out, as an extracted node is no longer
      // part of the map to step from.
      m_vSpareAnims.push_back(m_mAnimMap.extract(it++));
    }
  }
  for (const auto& entry : from) {
    auto it = m_mAnimMap.find(entry.first);
    if (it == m_mAnimMap.end()) {
      if (m_vSpareAnims.empty()) {
        it = m_mAnimMap.emplace(entry.first, AnimData()).first;
      } else {
        AnimMap::node_type node = std::move(m_vSpareAnims.back());
        m_vSpareAnims.pop_back();
        // A map's keys are constant while inside it; only an extracted node can be given a new id.
        // The id was just found missing, so the insertion succeeds.
        node.key() = entry.first;
        it = m_mAnimMap.insert(std::move(node)).position;
      }
    }
    // Assigning keeps the list's nodes and the strings' room.
    it->second = entry.second;
  }
  // The records moved: the current one is searched for again.
  m_pCurrentAnimData = nullptr;
}

// Does the allocating up front, on the pet's first type, so that later changes of type fit in the
// room already there.
void MGAnimal::SizeAnimTable() {
  size_t uLongest = 0, uEntries = 0;
  for (const auto& type : m_AnimalMap) {
    uEntries += type.second.size();
    for (const auto& entry : type.second) {
      uLongest = std::max(uLongest, entry.second.m_sScriptName.size());
      for (const str& sFile : entry.second.m_sAnimationNames) uLongest = std::max(uLongest, sFile.size());
    }
  }
  // The sum of all sets, 62 with the tables above, is more than can ever be spare at once, so
  // parking a node does not grow the vector.
  m_vSpareAnims.reserve(uEntries);
  // Trying on each type in turn leaves enough nodes for the largest. From an empty table the
  // gerboise makes 11, and the last set, with 10 ids, leaves one of them spare.
  for (const auto& type : m_AnimalMap) AssignAnimTable(type.second);
  // Each string gets room for the longest of any type, 52 characters with these tables, for the
  // gerboise's scratching file. The spares need it too, since they come back into use.
  auto makeRoom = [uLongest](AnimData& data) {
    data.m_sScriptName.reserve(uLongest);
    for (str& sFile : data.m_sAnimationNames) sFile.reserve(uLongest);
  };
  for (auto& entry : m_mAnimMap) makeRoom(entry.second);
  for (auto& node : m_vSpareAnims) makeRoom(node.mapped());
}

// An unknown type is refused before anything changes, so the pet keeps its current animations. The
// same error comes back for every new type while the shared sets are empty.
ErrorCodeID MGAnimal::SetType(int eType) {
  if (eType == m_eType) return 0;
  auto itType = m_AnimalMap.find(eType);
  // Only the six types have animations: anything else would leave the pet with none.
  HX2D_CHECK(itType != m_AnimalMap.end(), ERROR_KEY_MISSING);
  // Must run while m_eType is still NONE, which marks the first type; once the type is set, this
  // step is not taken again.
  if (m_eType == AnimalType::NONE) SizeAnimTable();
  m_eType = eType;
  MGBestiaryRevision::Note();
  AssignAnimTable(itType->second);
  for (const auto& anim : m_mAnimMap) MGAnimatedObject::RegisterSharedAssets(anim.second, anim.first);
  // Comes after the table is filled, because the new animation is looked up there and the old
  // current record has been dropped.
  HX2D_CALL(SetAnim( Animation::WAIT | Animation::FACE ));
  return 0;
}

// Order matters: the base object is updated, then the brain may choose a new intention, and only
// then is that intention read and carried out.
ErrorCodeID MGAnimal::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  // A spirit is not an MGCharacter, so the cast gives null and its pet never counts as carried.
  const MGCharacter* pCharacterOwner = HX2DCast<const MGCharacter>(m_pOwner);
  const bool bOwnerCarried = pCharacterOwner && pCharacterOwner->m_bDragging;
  // The brain's own failures are its to report; the pet goes on standing or walking.
  if (!bOwnerCarried) (void)m_pBrain->Update(fDt);
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  // With nothing to do, the direction is cleared before UpdateAnim, so that no old heading is left
  // from the last walk.
  if (!pAction) {
    m_vDirection = TVec2();
    HX2D_CALL(UpdateAnim());
    return 0;
  }
  auto* pFollow = HX2DCast<MGFollow>(pAction);
  // For any other action the pet is neither moved nor given a new direction in this frame.
  if (pAction->GetType() != ActionType::FOLLOW || !pFollow) return 0;
  const TVec2 vNext = pFollow->GetFollowPosition(fDt);
  // Taken before SetPosition, after which the difference would be lost. From (100, 100) to (103,
  // 104) it is (3, 4), which normalizes to (0.6, 0.8).
  TVec2 vDirection = vNext - m_vPosition;
  vDirection.Normalize();
  m_vDirection = vDirection;
  SetPosition(vNext, true);
  HX2D_CALL(UpdateAnim());
  return 0;
}

void MGAnimal::Hide() {
  SetVisible(false);
  if (m_pQuadTreeNode) m_pQuadTreeNode->Remove(this);
}

// An owner at (200, 300) puts the pet at (250, 300), which the graph, if there is one, moves to
// the closest point of the path. Without an owner the pet reappears where it was.
void MGAnimal::Show() {
  SetVisible(true);
  if (!m_pOwner) return;
  TVec2 vPosition = m_pOwner->GetPosition() + TVec2(50.f, 0.f);
  if (MGGraph* pGraph = MGGraph::GetInstance()) vPosition = pGraph->GetClosestPositionInThePath(vPosition);
  SetPosition(vPosition, false);
}
