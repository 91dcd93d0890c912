#ifndef ENGINE_CORE_HX2DCLASS_H
#define ENGINE_CORE_HX2DCLASS_H

#include <cstddef>
#include <cstdint>

// A class id: the high byte of every ObjectID of that class.
typedef uint16_t ClassID;

// Every class id known to the object manager. The engine's own are 0 and 1; the game's run from 5 to 55
// (2, 3 and 4 are unused). The game registers them all, with their display names, when it prepares a game.
namespace Class {
enum Enum : ClassID {
  HX2D_TIMER = 0,
  HX2D_TEXTURE_DATABASE = 1,
  MG_CHARACTER = 5,
  MG_PNJ = 6,
  MG_BACKGROUND_TILE = 7,
  MG_FOG = 8,
  MG_INTERACTIVE_OBJECT = 9,
  MG_SOURCE = 10,
  MG_QUEST = 11,
  MG_QUEST_ELEMENT = 12,
  MG_ANIMAL = 13,
  MG_CHARACTER_BRAIN = 14,
  MG_PET_BRAIN = 15,
  MG_LABRADOR_BRAIN = 16,
  MG_SPIRIT_BRAIN = 17,
  MG_GATHER = 18,
  MG_MOVE = 19,
  MG_DEPOSITE = 20,
  MG_FIX = 21,
  MG_IMPOSSIBLE_ACTION = 22,
  MG_FOLLOW = 23,
  MG_DANCE = 24,
  MG_EAT = 25,
  MG_ATTACK = 26,
  MG_ANIMATED_OBJECT = 27,
  MG_STATIC_OBJECT = 28,
  MG_KNOWLEDGE_TREE = 29,
  MG_KNOWLEDGE_NODE = 30,
  MG_SHOP_OBJECT = 31,
  MG_DISCUSS = 32,
  MG_ZONE = 33,
  MG_ANIM = 34,
  MG_INSPECT = 35,
  MG_COLLECTION_OBJECT = 36,
  MG_FAERY_BRAIN = 37,
  MG_HERMIT_FAERY_BRAIN = 38,
  MG_BEE_BRAIN = 39,
  MG_FIREFLY_BRAIN = 40,
  MG_MUSE_BRAIN = 41,
  MG_DEPOSIT_OBJECT = 42,
  MG_EVENT = 43,
  MG_TREE_POPULATION = 44,
  MG_MUSIC = 45,
  MG_HOUSE_FAERY_BRAIN = 46,
  MG_NOT_PATH_MOVE = 47,
  MG_SWEEP = 48,
  MG_CLEAN = 49,
  MG_SOW = 50,
  MG_FLEE = 51,
  MG_FIGHT = 52,
  MG_TUTORIAL_CALLBACK = 53,
  MG_TIP = 54,
  MG_FADING_OBJECT = 55,
};

struct Registration {
  ClassID id;
  const char* name;
};

// The classes in the order a game registers them, with the names that prefix their free object names
// ("Timer_0", "Character_3"...).
inline constexpr Registration kRegistrations[] = {
    {MG_CHARACTER, "Character"},
    {MG_PNJ, "PNJ"},
    {MG_BACKGROUND_TILE, "Background Tile"},
    {MG_FOG, "Fog"},
    {MG_INTERACTIVE_OBJECT, "Interactive Object"},
    {MG_SOURCE, "Source"},
    {HX2D_TIMER, "Timer"},
    {HX2D_TEXTURE_DATABASE, "Texture-Database"},
    {MG_QUEST, "Quest"},
    {MG_QUEST_ELEMENT, "QuestElement"},
    {MG_ANIMAL, "Animal"},
    {MG_CHARACTER_BRAIN, "Character-Brain"},
    {MG_PET_BRAIN, "Pet-Brain"},
    {MG_LABRADOR_BRAIN, "Labrador-Brain"},
    {MG_SPIRIT_BRAIN, "Spirit-Brain"},
    {MG_FAERY_BRAIN, "Faery-Brain"},
    {MG_HOUSE_FAERY_BRAIN, "HouseFaery-Brain"},
    {MG_HERMIT_FAERY_BRAIN, "HermitFaery-Brain"},
    {MG_BEE_BRAIN, "Bee-Brain"},
    {MG_FIREFLY_BRAIN, "Luciole-Brain"},
    {MG_MUSE_BRAIN, "Muse-Brain"},
    {MG_MOVE, "Action-Move"},
    {MG_NOT_PATH_MOVE, "Action-FaeryHouseMove"},
    {MG_GATHER, "Action-Gather"},
    {MG_DEPOSITE, "Action-Deposite"},
    {MG_DEPOSIT_OBJECT, "Action-DepositObject"},
    {MG_FIX, "Action-Fix"},
    {MG_INSPECT, "Action-Inspect"},
    {MG_MUSIC, "Action-Music"},
    {MG_SOW, "Action-Sow"},
    {MG_SWEEP, "Action-Sweep"},
    {MG_CLEAN, "Action-Clean"},
    {MG_IMPOSSIBLE_ACTION, "Action-Impossible"},
    {MG_FOLLOW, "Action-Follow"},
    {MG_DANCE, "Action-Dance"},
    {MG_EAT, "Action-Eat"},
    {MG_ATTACK, "Action-Attack"},
    {MG_ANIMATED_OBJECT, "Animated"},
    {MG_STATIC_OBJECT, "Static"},
    {MG_FADING_OBJECT, "Fading"},
    {MG_KNOWLEDGE_TREE, "KnowledgeTree"},
    {MG_KNOWLEDGE_NODE, "KnowledgeNode"},
    {MG_SHOP_OBJECT, "ShopObject"},
    {MG_DISCUSS, "Discuss"},
    {MG_ZONE, "Zone"},
    {MG_ANIM, "Anim"},
    {MG_COLLECTION_OBJECT, "CollectionObject"},
    {MG_EVENT, "Event"},
    {MG_TUTORIAL_CALLBACK, "TutorialCallback"},
    {MG_TIP, "Tip"},
    {MG_TREE_POPULATION, "TreePopulation"},
    {MG_FLEE, "Action-Flee"},
    {MG_FIGHT, "Action-Fight"},
};

inline constexpr size_t kRegistrationCount = sizeof(kRegistrations) / sizeof(kRegistrations[0]);

// The display name of a known class id; null for an id no game registers.
inline const char* GetDisplayName(ClassID id) {
  for (const Registration& r : kRegistrations)
    if (r.id == id) return r.name;
  return nullptr;
}

} // namespace Class

#endif // ENGINE_CORE_HX2DCLASS_H
