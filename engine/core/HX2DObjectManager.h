#ifndef ENGINE_CORE_HX2DOBJECTMANAGER_H
#define ENGINE_CORE_HX2DOBJECTMANAGER_H

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "sdk/core/SpareMapNodes.h"

// The registry of every live object: classes by id and name, objects by id and by name within their class,
// the objects updated every frame, free ids and names. A registered object belongs to the manager, which
// deletes it when it is unregistered (or, for updated objects, in DeleteAll).
//
// Objects may unregister objects (themselves included) while the manager walks them in Update or
// PostCreate: such an object leaves every map at once, so nothing finds, updates or saves it any more, but
// it is deleted only when the walk is over, never under the code that is running.
class HX2DObjectManager : public HX2DObject, public HX2DSingleton<HX2DObjectManager> {
 public:
  typedef std::map<ObjectID, HX2DObject*> IDMap;
  typedef std::map<str, HX2DObject*> NameMap;
  // Told about an object as it leaves the registry, before it is deleted (the quadtree forgets it there).
  typedef void (*UnregisterHook)(HX2DObject* pObject);

  HX2DObjectManager();
  // Forgets every registration without deleting anything: the game calls DeleteAll first.
  ~HX2DObjectManager() override;

  static ClassID GetClassFromID(const ObjectID& objectID) { return static_cast<ClassID>(objectID >> 8); }

  static ErrorCodeID RegisterClass(const ClassID& classID, str sClassName);
  static bool IsClassRegistered(const ClassID& classID);
  // The display name of a registered class; empty when the class is not registered.
  static str GetClassName(const ClassID& classID);

  // The first free id of the class, searched upward from its object count; INVALID_OBJECT_ID (reported)
  // when the class is unknown or holds 255 objects.
  static ObjectID GetAvailableID(const ClassID& classID);
  // The first of "<class name>_0", "<class name>_1"... that no object of the class has; empty when unknown.
  static str GetAvailableName(const ClassID& classID);

  // Registers the object under the class of its id, by id, by name and, unless bNoUpdate, for the per-frame
  // update. On failure the object is left wholly unregistered (whatever was added is taken back) and still
  // belongs to the caller, which deletes it.
  static ErrorCodeID RegisterObjectWithID(HX2DObject* pObject, bool bNoUpdate = false);
  // Takes the object out of every map, tells the unregister hook and deletes it (after the running walk,
  // if any). An unknown id is ERROR_KEY_MISSING and deletes nothing.
  static ErrorCodeID UnRegisterObject(const ObjectID& objectID);
  // Deletes every object of the update map and forgets every class and registration. Objects registered
  // without updates are their owners' to unregister, which their destructors may do meanwhile.
  static void DeleteAll();

  // Every registered object, by class id then id.
  ErrorCodeID PostCreate() override;
  // Every updated object, by class id then id; stops at the first failure, for this frame.
  ErrorCodeID Update(float fDt) override;

  // The object of that class with that name; null and ERROR_KEY_MISSING when there is none.
  static HX2DObject* GetObject(const ClassID& classID, const str& sName);
  // The same, null and silent when there is none: for callers to whom a missing name is no error.
  static HX2DObject* FindObject(const ClassID& classID, const str& sName);
  // The first object with that name, searching the classes by ascending id; null, silently, when none.
  static HX2DObject* GetObjectByName(const str& sName);
  // The object with that id; null, silently, when none.
  static HX2DObject* GetObjectByID(const ObjectID& objectID);

  // Walking a class; an unregistered class gives nothing.
  static IDMap GetIDMap(const ClassID& classID);
  static NameMap GetNameMap(const ClassID& classID);
  // The class's names, or ids, read in place (an empty map for an unregistered class), for lookups that register
  // and unregister nothing while they hold it.
  static const NameMap& ViewNameMap(const ClassID& classID);
  static const IDMap& ViewIDMap(const ClassID& classID);
  static void GetObjectList(const ClassID& classID, std::vector<HX2DObject*>& vOut);
  // Adds the class's pairs to out; ids out already holds keep their objects.
  static void GetIDMapInto(const ClassID& classID, IDMap& mOut);
  static size_t GetObjectCount(const ClassID& classID);
  // Grows with every registration and every unregistration: two reads that agree saw the same objects (counting
  // them would miss one object going and another coming with its id).
  static uint64_t GetRegistrationCount() { return s_uRegistrations; }
  // The same for one class's objects alone: a reader of one class is not sent back to work by the objects of the
  // others (the actions come and go every few frames). A class no id can carry answers the count of all.
  static uint64_t GetRegistrationCount(const ClassID& classID) {
    return classID < kIDClasses ? s_auClassRegistrations[classID] : s_uRegistrations;
  }
  // How many names the class holds, without copying its name map.
  static size_t GetNameCount(const ClassID& classID);

  static ErrorCodeID AddToIDMap(const ClassID& classID, const ObjectID& uObjectID, HX2DObject* pObject);
  static ErrorCodeID AddToUpdateMap(const ClassID& classID, const ObjectID& uObjectID, HX2DObject* pObject);
  static ErrorCodeID AddToNameMap(const ClassID& classID, const str& sObjectName, HX2DObject* pObject);
  static ErrorCodeID RemoveFromIDMap(const ClassID& classID, const ObjectID& objectID);
  static ErrorCodeID RemoveFromUpdateMap(const ClassID& classID, const ObjectID& objectID);
  static ErrorCodeID RemoveFromNameMap(const ClassID& classID, const str& sName);

  // One hook at a time: a part that adds its own keeps the one it found and calls it in turn.
  static void SetUnregisterHook(UnregisterHook pHook) { s_pUnregisterHook = pHook; }
  static UnregisterHook GetUnregisterHook() { return s_pUnregisterHook; }

  static std::map<ClassID, str> m_mClassMap;
  static std::map<ClassID, IDMap> m_mIDMap;
  static std::map<ClassID, NameMap> m_mNameMap;
  // During a walk an entry may hold null: its object was unregistered and the entry goes once the walk ends.
  static std::map<ClassID, IDMap> m_mUpdateMap;

 private:
  struct WalkScope;

  static void FinishWalk();

  // The update entries again, as one array sorted by class then id beside m_mUpdateMap: the frame's walk reads it
  // in a row, where stepping through the map's nodes stalls on every one of them. Each entry of the map has its
  // twin here, keyed by UpdateKey, with the same object (null while vacated); the walk goes on from the key it
  // reached, so that an object registered during it is updated when and only when the map's order puts it ahead.
  typedef std::vector<std::pair<uint32_t, HX2DObject*>> UpdateEntries;
  static uint32_t UpdateKey(ClassID classID, ObjectID objectID) {
    return (static_cast<uint32_t>(classID) << 16) | objectID;
  }
  // The entry of the key, or where it would go.
  static UpdateEntries::iterator FindUpdateEntry(uint32_t uKey);
  // Sets the object of the key, adding the entry when it has none.
  static void SetUpdateEntry(ClassID classID, ObjectID objectID, HX2DObject* pObject);
  static void EraseUpdateEntry(ClassID classID, ObjectID objectID);
  // After what changes the map wholesale (DeleteAll, the registry's end): the array is made again from the map.
  static void RebuildUpdateEntries();

  static UnregisterHook s_pUnregisterHook;
  // Nesting depth of the walks under way; while it is not 0, deletions wait in s_vPendingDelete.
  static int s_iWalkDepth;
  // Changes whenever DeleteAll empties the maps, which ends any walk under way.
  static unsigned s_uGeneration;
  static uint64_t s_uRegistrations;
  // Every class an id can carry (its high byte).
  static constexpr ClassID kIDClasses = 256;
  static uint64_t s_auClassRegistrations[kIDClasses];
  // Both counts move together.
  static void NoteRegistration(ClassID classID);
  static void NoteEveryClass();
  static std::vector<HX2DObject*> s_vPendingDelete;
  static std::vector<ObjectID> s_vVacatedUpdateEntries;
  static UpdateEntries s_vUpdateEntries;
  // Grows whenever an entry comes into or leaves s_vUpdateEntries: a walk that sees it move finds its place again.
  static uint64_t s_uUpdateEntryChanges;
  static bool s_bUpdateEntriesStale;
  // The nodes (with their names' room) of entries that unregistrations took out, for the registrations after
  // them: the objects the game makes and deletes every few frames (the actions) register without allocating.
  static lw::SpareMapNodes<IDMap> s_SpareIDNodes;
  static lw::SpareMapNodes<NameMap> s_SpareNameNodes;
};

#endif // ENGINE_CORE_HX2DOBJECTMANAGER_H
