#include "engine/core/HX2DObjectManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/HX2DError.h"

std::map<ClassID, str> HX2DObjectManager::m_mClassMap;
std::map<ClassID, HX2DObjectManager::IDMap> HX2DObjectManager::m_mIDMap;
std::map<ClassID, HX2DObjectManager::NameMap> HX2DObjectManager::m_mNameMap;
std::map<ClassID, HX2DObjectManager::IDMap> HX2DObjectManager::m_mUpdateMap;
HX2DObjectManager::UnregisterHook HX2DObjectManager::s_pUnregisterHook = nullptr;
int HX2DObjectManager::s_iWalkDepth = 0;
unsigned HX2DObjectManager::s_uGeneration = 0;
uint64_t HX2DObjectManager::s_uRegistrations = 0;
uint64_t HX2DObjectManager::s_auClassRegistrations[HX2DObjectManager::kIDClasses] = {};
std::vector<HX2DObject*> HX2DObjectManager::s_vPendingDelete;
std::vector<ObjectID> HX2DObjectManager::s_vVacatedUpdateEntries;
HX2DObjectManager::UpdateEntries HX2DObjectManager::s_vUpdateEntries;
uint64_t HX2DObjectManager::s_uUpdateEntryChanges = 0;
bool HX2DObjectManager::s_bUpdateEntriesStale = false;
lw::SpareMapNodes<HX2DObjectManager::IDMap> HX2DObjectManager::s_SpareIDNodes;
lw::SpareMapNodes<HX2DObjectManager::NameMap> HX2DObjectManager::s_SpareNameNodes;

// Marks a walk over the maps; the last one to end carries out what had to wait for it.
struct HX2DObjectManager::WalkScope {
  WalkScope() { ++s_iWalkDepth; }
  ~WalkScope() {
    if (--s_iWalkDepth == 0) FinishWalk();
  }
};

HX2DObjectManager::HX2DObjectManager() { m_sName = "Object Manager"; }

HX2DObjectManager::~HX2DObjectManager() {
  m_mIDMap.clear();
  m_mNameMap.clear();
  m_mUpdateMap.clear();
  m_mClassMap.clear();
  // What was counted from the maps is counted again from the next manager's.
  NoteEveryClass();
  // Nothing is left to point at: the entries and their memory go with the manager.
  UpdateEntries().swap(s_vUpdateEntries);
  s_bUpdateEntriesStale = true;
}

ErrorCodeID HX2DObjectManager::RegisterClass(const ClassID& classID, str sClassName) {
  // The class id is the high byte of its object ids.
  HX2D_CHECK(classID <= 0xFF, ERROR_WRONG_VALUE);
  HX2D_CHECK(m_mClassMap.find( classID ) == m_mClassMap.end(), ERROR_KEY_PRESENT);
  HX2D_CHECK(m_mIDMap.find( classID ) == m_mIDMap.end(), ERROR_KEY_PRESENT);
  HX2D_CHECK(m_mNameMap.find( classID ) == m_mNameMap.end(), ERROR_KEY_PRESENT);
  HX2D_CHECK(m_mUpdateMap.find( classID ) == m_mUpdateMap.end(), ERROR_KEY_PRESENT);
  m_mClassMap[classID] = sClassName;
  m_mIDMap[classID];
  m_mNameMap[classID];
  m_mUpdateMap[classID];
  return 0;
}

bool HX2DObjectManager::IsClassRegistered(const ClassID& classID) {
  return m_mClassMap.find(classID) != m_mClassMap.end();
}

str HX2DObjectManager::GetClassName(const ClassID& classID) {
  auto itClass = m_mClassMap.find(classID);
  return itClass == m_mClassMap.end() ? str() : itClass->second;
}

ObjectID HX2DObjectManager::GetAvailableID(const ClassID& classID) {
  auto itSearchClass = m_mIDMap.find(classID);
  HX2D_CHECK_OR(itSearchClass != m_mIDMap.end(), ERROR_KEY_MISSING, INVALID_OBJECT_ID);
  HX2D_CHECK_OR(static_cast< ObjectID >( itSearchClass->second.size() ) < ( 1<<( sizeof( ObjectID ) * 8 / 2 ) ) - 1,
                ERROR_TOO_MANY_ELEMENTS, INVALID_OBJECT_ID);
  // Upward from the count first, so that a freed low index is reused only once the count is back down to
  // it; past the last index the search goes on from 0, where the indices freed earlier are. Index 255 is
  // never handed out, so no id of class 255 can be INVALID_OBJECT_ID.
  const unsigned uIndexCount = ( 1<<( sizeof( ObjectID ) * 8 / 2 ) ) - 1;
  const unsigned uCount = static_cast<unsigned>(itSearchClass->second.size());
  for (unsigned uStep = 0; uStep < uIndexCount; ++uStep) {
    const unsigned uNewIDInClass = (uCount + uStep) % uIndexCount;
    const ObjectID newID = static_cast<ObjectID>((classID << 8) | uNewIDInClass);
    if (itSearchClass->second.find(newID) == itSearchClass->second.end()) return newID;
  }
  // Not reached: fewer than 255 objects always leave one of the 255 indices free.
  return INVALID_OBJECT_ID;
}

str HX2DObjectManager::GetAvailableName(const ClassID& classID) {
  auto itSearchName = m_mClassMap.find(classID);
  HX2D_CHECK_OR(itSearchName != m_mClassMap.end(), ERROR_KEY_MISSING, str());
  auto itSearchClass = m_mNameMap.find(classID);
  HX2D_CHECK_OR(itSearchClass != m_mNameMap.end(), ERROR_KEY_MISSING, str());
  // The lowest free number, each tried in one buffer: a class of many objects (the actions) would otherwise make
  // a string per number tried, for every object made.
  str sName = itSearchName->second + "_";
  const size_t uPrefix = sName.size();
  for (int n = 0;; ++n) {
    // The same digits as "%d", without the format's parsing at every number tried.
    char acNumber[16];
    const char* pEnd = std::to_chars(acNumber, acNumber + sizeof(acNumber), n).ptr;
    sName.resize(uPrefix);
    sName.append(acNumber, static_cast<size_t>(pEnd - acNumber));
    if (itSearchClass->second.find(sName) == itSearchClass->second.end()) return sName;
  }
}

ErrorCodeID HX2DObjectManager::RegisterObjectWithID(HX2DObject* pObject, bool bNoUpdate) {
  HX2D_CHECK(pObject != NULL, ERROR_NULL_POINTER);
  const ClassID classID = GetClassFromID(pObject->GetID());
  const ObjectID objectID = pObject->GetID();
  const str& sName = pObject->GetName();
  HX2D_CALL(AddToIDMap( classID, pObject->GetID(), pObject ));
  // A registration that fails halfway takes back what it added: an object found by id but not by name
  // would be saved, post-created and never deleted.
  if (HX2D_REPORT(AddToNameMap( classID, pObject->GetName(), pObject )) != 0) {
    m_mIDMap[classID].erase(objectID);
    return 1;
  }
  if (!bNoUpdate && HX2D_REPORT(AddToUpdateMap( classID, pObject->GetID(), pObject )) != 0) {
    m_mNameMap[classID].erase(sName);
    m_mIDMap[classID].erase(objectID);
    return 1;
  }
  NoteRegistration(classID);
  return 0;
}

ErrorCodeID HX2DObjectManager::UnRegisterObject(const ObjectID& objectID) {
  const ClassID uClassID = GetClassFromID(objectID);
  auto itSearchClass = m_mIDMap.find(uClassID);
  HX2D_CHECK(itSearchClass != m_mIDMap.end(), ERROR_KEY_MISSING);
  auto itSearchObject = itSearchClass->second.find(objectID);
  HX2D_CHECK(itSearchObject != itSearchClass->second.end(), ERROR_KEY_MISSING);
  HX2DObject* pObject = itSearchObject->second;
  HX2D_CALL(RemoveFromIDMap( uClassID, objectID ));
  // Out of the id map, the object is no longer listed: whoever counts a class's objects must look again, even if
  // what follows fails.
  NoteRegistration(uClassID);
  HX2D_CALL(RemoveFromNameMap( uClassID, pObject->GetName() ));
  HX2D_CALL(RemoveFromUpdateMap( uClassID, objectID ));
  if (s_pUnregisterHook) s_pUnregisterHook(pObject);
  if (s_iWalkDepth > 0) s_vPendingDelete.push_back(pObject);
  else delete pObject;
  return 0;
}

void HX2DObjectManager::DeleteAll() {
  ++s_uGeneration;
  NoteEveryClass();
  // The objects below are deleted: no entry may keep pointing at one. A walk under way has already stopped (the
  // generation moved), and the next one rebuilds the entries in the memory they keep.
  s_vUpdateEntries.clear();
  s_bUpdateEntriesStale = true;
  while (!m_mUpdateMap.empty()) {
    const ClassID classID = m_mUpdateMap.begin()->first;
    // Entry by entry from the front, so that destructors unregistering what they own never leave us holding
    // a stale iterator.
    for (;;) {
      auto itClass = m_mUpdateMap.find(classID);
      if (itClass == m_mUpdateMap.end() || itClass->second.empty()) break;
      auto itFirst = itClass->second.begin();
      HX2DObject* pObject = itFirst->second;
      const ObjectID objectID = itFirst->first;
      itClass->second.erase(itFirst);
      if (!pObject) continue;
      // Out of the lookups before it dies, so no destructor finds a half-deleted neighbour.
      auto itIDs = m_mIDMap.find(classID);
      if (itIDs != m_mIDMap.end()) itIDs->second.erase(objectID);
      auto itNames = m_mNameMap.find(classID);
      if (itNames != m_mNameMap.end()) {
        auto itName = itNames->second.find(pObject->GetName());
        if (itName != itNames->second.end() && itName->second == pObject) itNames->second.erase(itName);
      }
      if (s_pUnregisterHook) s_pUnregisterHook(pObject);
      if (s_iWalkDepth > 0) s_vPendingDelete.push_back(pObject);
      else delete pObject;
    }
    m_mUpdateMap.erase(classID);
  }
  m_mClassMap.clear();
  m_mNameMap.clear();
  m_mIDMap.clear();
  // The game's end gives their memory back too.
  s_SpareIDNodes.Clear();
  s_SpareNameNodes.Clear();
  // Each class again once the maps are empty: one read while the destructors ran is read anew.
  NoteEveryClass();
}

void HX2DObjectManager::NoteRegistration(ClassID classID) {
  ++s_uRegistrations;
  if (classID < kIDClasses) ++s_auClassRegistrations[classID];
}

void HX2DObjectManager::NoteEveryClass() {
  ++s_uRegistrations;
  for (uint64_t& uCount : s_auClassRegistrations) ++uCount;
}

ErrorCodeID HX2DObjectManager::PostCreate() {
  WalkScope walk;
  const unsigned uGeneration = s_uGeneration;
  auto itClass = m_mIDMap.begin();
  while (itClass != m_mIDMap.end()) {
    const ClassID classID = itClass->first;
    auto itEachObject = itClass->second.begin();
    while (itEachObject != itClass->second.end()) {
      const ObjectID objectID = itEachObject->first;
      if (HX2D_REPORT(itEachObject->second->PostCreate()) != 0) return 1;
      if (uGeneration != s_uGeneration) return 0;
      // The call may have registered or unregistered objects: carry on from the keys, not the iterators.
      itClass = m_mIDMap.find(classID);
      itEachObject = itClass->second.upper_bound(objectID);
    }
    itClass = m_mIDMap.upper_bound(classID);
  }
  return 0;
}

ErrorCodeID HX2DObjectManager::Update(float fDt) {
  WalkScope walk;
  const unsigned uGeneration = s_uGeneration;
  if (s_bUpdateEntriesStale) RebuildUpdateEntries();
  // Unregistering during the walk only nulls update entries (see RemoveFromUpdateMap) and DeleteAll, which
  // empties everything, ends the walk; registering inserts, which moves the entries after it: the walk then finds
  // the first key past the one it updated, as a step of the map's iterator would.
  uint64_t uChanges = s_uUpdateEntryChanges;
  size_t i = 0;
  while (i < s_vUpdateEntries.size()) {
    // Each object's first read of the frame is likely a miss: the object a few entries ahead is asked for now,
    // while this one updates (a vacated entry holds null, which has nothing to ask for).
    if (i + 4 < s_vUpdateEntries.size()) {
      if (const char* pAhead = reinterpret_cast<const char*>(s_vUpdateEntries[i + 4].second)) {
        __builtin_prefetch(pAhead);
        __builtin_prefetch(pAhead + 64);
      }
    }
    const auto itEachObject = s_vUpdateEntries.begin() + static_cast<std::ptrdiff_t>(i);
    const uint32_t uKey = itEachObject->first;
    if (itEachObject->second) {
      if (HX2D_REPORT(itEachObject->second->Update( fDt )) != 0) return 1;
      if (uGeneration != s_uGeneration) return 0;
    }
    if (uChanges == s_uUpdateEntryChanges) {
      ++i;
      continue;
    }
    uChanges = s_uUpdateEntryChanges;
    i = static_cast<size_t>(std::upper_bound(s_vUpdateEntries.begin(), s_vUpdateEntries.end(), uKey,
                                             [](uint32_t u, const UpdateEntries::value_type& e) {
                                               return u < e.first;
                                             }) -
                            s_vUpdateEntries.begin());
  }
  return 0;
}

HX2DObjectManager::UpdateEntries::iterator HX2DObjectManager::FindUpdateEntry(uint32_t uKey) {
  return std::lower_bound(s_vUpdateEntries.begin(), s_vUpdateEntries.end(), uKey,
                          [](const UpdateEntries::value_type& e, uint32_t u) { return e.first < u; });
}

void HX2DObjectManager::SetUpdateEntry(ClassID classID, ObjectID objectID, HX2DObject* pObject) {
  if (s_bUpdateEntriesStale) return;
  const uint32_t uKey = UpdateKey(classID, objectID);
  auto it = FindUpdateEntry(uKey);
  if (it != s_vUpdateEntries.end() && it->first == uKey) {
    it->second = pObject;
    return;
  }
  s_vUpdateEntries.insert(it, {uKey, pObject});
  ++s_uUpdateEntryChanges;
}

void HX2DObjectManager::EraseUpdateEntry(ClassID classID, ObjectID objectID) {
  if (s_bUpdateEntriesStale) return;
  const uint32_t uKey = UpdateKey(classID, objectID);
  auto it = FindUpdateEntry(uKey);
  if (it == s_vUpdateEntries.end() || it->first != uKey) return;
  s_vUpdateEntries.erase(it);
  ++s_uUpdateEntryChanges;
}

void HX2DObjectManager::RebuildUpdateEntries() {
  s_vUpdateEntries.clear();
  for (const auto& classEntry : m_mUpdateMap) {
    for (const auto& entry : classEntry.second)
      s_vUpdateEntries.emplace_back(UpdateKey(classEntry.first, entry.first), entry.second);
  }
  s_bUpdateEntriesStale = false;
  ++s_uUpdateEntryChanges;
}

HX2DObject* HX2DObjectManager::GetObject(const ClassID& classID, const str& sName) {
  auto itFindClass = m_mNameMap.find(classID);
  HX2D_CHECK_OR(itFindClass != m_mNameMap.end(), ERROR_KEY_MISSING, NULL);
  auto itFindObject = itFindClass->second.find(sName);
  HX2D_CHECK_OR(itFindObject != itFindClass->second.end(), ERROR_KEY_MISSING, NULL);
  return itFindObject->second;
}

HX2DObject* HX2DObjectManager::FindObject(const ClassID& classID, const str& sName) {
  auto itFindClass = m_mNameMap.find(classID);
  if (itFindClass == m_mNameMap.end()) return nullptr;
  auto itFindObject = itFindClass->second.find(sName);
  return itFindObject == itFindClass->second.end() ? nullptr : itFindObject->second;
}

HX2DObject* HX2DObjectManager::GetObjectByName(const str& sName) {
  for (auto& classEntry : m_mNameMap) {
    auto itFound = classEntry.second.find(sName);
    if (itFound != classEntry.second.end()) return itFound->second;
  }
  return nullptr;
}

HX2DObject* HX2DObjectManager::GetObjectByID(const ObjectID& objectID) {
  auto itClass = m_mIDMap.find(GetClassFromID(objectID));
  if (itClass == m_mIDMap.end()) return nullptr;
  auto itFound = itClass->second.find(objectID);
  return itFound == itClass->second.end() ? nullptr : itFound->second;
}

HX2DObjectManager::IDMap HX2DObjectManager::GetIDMap(const ClassID& classID) {
  auto itClass = m_mIDMap.find(classID);
  return itClass == m_mIDMap.end() ? IDMap() : itClass->second;
}

HX2DObjectManager::NameMap HX2DObjectManager::GetNameMap(const ClassID& classID) {
  auto itClass = m_mNameMap.find(classID);
  return itClass == m_mNameMap.end() ? NameMap() : itClass->second;
}

const HX2DObjectManager::NameMap& HX2DObjectManager::ViewNameMap(const ClassID& classID) {
  static const NameMap s_mNone;
  auto itClass = m_mNameMap.find(classID);
  return itClass == m_mNameMap.end() ? s_mNone : itClass->second;
}

const HX2DObjectManager::IDMap& HX2DObjectManager::ViewIDMap(const ClassID& classID) {
  static const IDMap s_mNone;
  auto itClass = m_mIDMap.find(classID);
  return itClass == m_mIDMap.end() ? s_mNone : itClass->second;
}

void HX2DObjectManager::GetObjectList(const ClassID& classID, std::vector<HX2DObject*>& vOut) {
  vOut.clear();
  auto itClass = m_mIDMap.find(classID);
  if (itClass == m_mIDMap.end()) return;
  vOut.reserve(itClass->second.size());
  for (auto& entry : itClass->second) vOut.push_back(entry.second);
}

void HX2DObjectManager::GetIDMapInto(const ClassID& classID, IDMap& mOut) {
  auto itClass = m_mIDMap.find(classID);
  if (itClass != m_mIDMap.end()) mOut.insert(itClass->second.begin(), itClass->second.end());
}

size_t HX2DObjectManager::GetObjectCount(const ClassID& classID) {
  auto itClass = m_mIDMap.find(classID);
  return itClass == m_mIDMap.end() ? 0 : itClass->second.size();
}

size_t HX2DObjectManager::GetNameCount(const ClassID& classID) {
  auto itClass = m_mNameMap.find(classID);
  return itClass == m_mNameMap.end() ? 0 : itClass->second.size();
}

ErrorCodeID HX2DObjectManager::AddToIDMap(const ClassID& classID, const ObjectID& uObjectID, HX2DObject* pObject) {
  auto itSearchClass = m_mIDMap.find(classID);
  HX2D_CHECK(itSearchClass != m_mIDMap.end(), ERROR_KEY_MISSING);
  HX2D_CHECK(itSearchClass->second.find( uObjectID ) == itSearchClass->second.end(), ERROR_KEY_PRESENT);
  s_SpareIDNodes.Insert(itSearchClass->second, uObjectID, pObject);
  return 0;
}

ErrorCodeID HX2DObjectManager::AddToUpdateMap(const ClassID& classID, const ObjectID& uObjectID,
                                              HX2DObject* pObject) {
  auto itSearchClass = m_mUpdateMap.find(classID);
  HX2D_CHECK(itSearchClass != m_mUpdateMap.end(), ERROR_KEY_MISSING);
  // An entry vacated during the walk under way is free again.
  auto itVacated = itSearchClass->second.find(uObjectID);
  if (itVacated != itSearchClass->second.end() && itVacated->second == nullptr) {
    itVacated->second = pObject;
    SetUpdateEntry(classID, uObjectID, pObject);
    return 0;
  }
  HX2D_CHECK(itSearchClass->second.find( uObjectID ) == itSearchClass->second.end(), ERROR_KEY_PRESENT);
  s_SpareIDNodes.Insert(itSearchClass->second, uObjectID, pObject);
  SetUpdateEntry(classID, uObjectID, pObject);
  return 0;
}

ErrorCodeID HX2DObjectManager::AddToNameMap(const ClassID& classID, const str& sObjectName, HX2DObject* pObject) {
  auto itSearchClass = m_mNameMap.find(classID);
  HX2D_CHECK(itSearchClass != m_mNameMap.end(), ERROR_KEY_MISSING);
  HX2D_CHECK(itSearchClass->second.find( sObjectName ) == itSearchClass->second.end(), ERROR_KEY_PRESENT);
  s_SpareNameNodes.Insert(itSearchClass->second, sObjectName, pObject);
  return 0;
}

ErrorCodeID HX2DObjectManager::RemoveFromIDMap(const ClassID& classID, const ObjectID& objectID) {
  auto itSearchClass = m_mIDMap.find(classID);
  HX2D_CHECK(itSearchClass != m_mIDMap.end(), ERROR_KEY_MISSING);
  auto itSearchObject = itSearchClass->second.find(objectID);
  HX2D_CHECK(itSearchObject != itSearchClass->second.end(), ERROR_KEY_MISSING);
  s_SpareIDNodes.Retire(itSearchClass->second, itSearchObject);
  return 0;
}

ErrorCodeID HX2DObjectManager::RemoveFromUpdateMap(const ClassID& classID, const ObjectID& objectID) {
  // An object registered without updates may belong to a class that has no update entries at all, or none any
  // more: DeleteAll drops each class's entries once it has freed them, and the owner freed after that (a
  // creature's brain and actions have lower classes than the creature) still unregisters what it owns. Nothing to
  // take out is no failure: it would stop the unregistration after the lookups and leave the object undeleted.
  auto itSearchClass = m_mUpdateMap.find(classID);
  if (itSearchClass == m_mUpdateMap.end()) return 0;
  auto itSearchObject = itSearchClass->second.find(objectID);
  if (itSearchObject == itSearchClass->second.end() || itSearchObject->second == nullptr) return 0;
  if (s_iWalkDepth > 0) {
    // Erasing would pull the entry from under the walk; it is vacated now and erased when the walk ends.
    itSearchObject->second = nullptr;
    s_vVacatedUpdateEntries.push_back(objectID);
    SetUpdateEntry(classID, objectID, nullptr);
  } else {
    s_SpareIDNodes.Retire(itSearchClass->second, itSearchObject);
    EraseUpdateEntry(classID, objectID);
  }
  return 0;
}

ErrorCodeID HX2DObjectManager::RemoveFromNameMap(const ClassID& classID, const str& sName) {
  auto itSearchClass = m_mNameMap.find(classID);
  HX2D_CHECK(itSearchClass != m_mNameMap.end(), ERROR_KEY_MISSING);
  auto itSearchObject = itSearchClass->second.find(sName);
  HX2D_CHECK(itSearchObject != itSearchClass->second.end(), ERROR_KEY_MISSING);
  s_SpareNameNodes.Retire(itSearchClass->second, itSearchObject);
  return 0;
}

void HX2DObjectManager::FinishWalk() {
  for (ObjectID objectID : s_vVacatedUpdateEntries) {
    auto itClass = m_mUpdateMap.find(GetClassFromID(objectID));
    if (itClass == m_mUpdateMap.end()) continue;
    auto itEntry = itClass->second.find(objectID);
    // Still vacated: nothing took the id back during the walk.
    if (itEntry != itClass->second.end() && itEntry->second == nullptr) {
      s_SpareIDNodes.Retire(itClass->second, itEntry);
      EraseUpdateEntry(itClass->first, objectID);
    }
  }
  s_vVacatedUpdateEntries.clear();
  // Destructors may unregister what they own; that happens at once now that no walk is under way.
  std::vector<HX2DObject*> vToDelete;
  vToDelete.swap(s_vPendingDelete);
  for (HX2DObject* pObject : vToDelete) delete pObject;
  // The list's room serves the next walk: a frame whose walk deletes an object grows nothing.
  vToDelete.clear();
  if (s_vPendingDelete.empty() && s_vPendingDelete.capacity() < vToDelete.capacity()) s_vPendingDelete.swap(vToDelete);
}
