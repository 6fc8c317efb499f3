// iCal::CICalendarComponentDB: the components of one kind of one calendar, filed by key, with
// overridden instances of recurring components linked to their masters.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CICalendarComponent.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarDateTime.h"
#include "CICalendarDateTimeSort.h"
#include "CICalendarPeriod.h"
#include "cdstring.h"

namespace iCal {

class CICalendarComponentRecur;

class CICalendarComponentDB {
 public:
  using ComponentMap = std::map<cdstring, CICalendarComponent*>;
  using ComponentList = std::vector<CICalendarComponent*>;

  CICalendarComponentDB() = default;
  CICalendarComponentDB(const CICalendarComponentDB&) = delete;
  CICalendarComponentDB& operator=(const CICalendarComponentDB&) = delete;
  virtual ~CICalendarComponentDB();

  // Takes ownership and answers true, replacing (and deleting) a component filed under the same
  // key; false when the key is empty (the caller keeps the component).
  bool AddComponent(CICalendarComponent* component);
  // Tells every component Removed and deletes it.
  void RemoveAllComponents();
  // Appends the overridden instances of uid still filed, in the order they were added.
  void GetRecurrenceInstances(const cdstring& uid, ComponentList& out) const;
  // Appends the RECURRENCE-IDs indexed for uid, in the order they were added.
  void GetRecurrenceIDs(const cdstring& uid, std::vector<CICalendarDateTime>& out) const;
  CICalendarComponent* FindInstance(const cdstring& uid, const CICalendarDateTime& rid) const;
  // The component filed under key, or null. Safe on several threads at once while nobody
  // changes the database.
  CICalendarComponent* Find(const cdstring& key) const;
  void CollectTimezones(std::set<cdstring>& tzids) const;

  // Expands every event, to-do or journal entry filed over period into out, in the order of
  // their serials (the order they were read or made in), as CICalendarComponentRecur::
  // ExpandPeriod expands one; with instants, a single occurrence of no
  // length (end equal to start, no recurrence) expands over instants instead. The walk reads a
  // list of the components kept in one array with the wall keys of single occurrences
  // (CICalendarDateTimeKey.h), so that those far from the period are passed over without
  // reading them; the list is made again at the first walk after a component was filed or
  // removed, or any component's times changed. Not on several threads at once: expanding fills
  // the rules' caches.
  void ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out,
                    const CICalendarPeriod* instants = nullptr);

  // A number that changes with every component filed or removed, never the same for two
  // databases or for one database at two times: a component that learnt something of the
  // database keeps the generation it learnt it at (CICalendarComponentRecurExpand.cpp).
  uint64_t GetGeneration() const { return mGeneration; }

  const ComponentMap& GetComponents() const { return mComponents; }
  ComponentMap::const_iterator begin() const { return mComponents.begin(); }
  ComponentMap::const_iterator end() const { return mComponents.end(); }
  size_t size() const { return mComponents.size(); }

 private:
  // A hash of the keys, made by the first Find and kept up to date from then on, so that a
  // look-up (of a zone by its TZID, most often) hashes once instead of comparing names down the
  // tree. Its keys are views of the map's own keys (CICalendarComponentDB.cpp).
  class KeyIndex;
  KeyIndex* Index() const;

  // Hashes a UID as the key index hashes keys.
  struct UIDHash {
    size_t operator()(const cdstring& uid) const;
  };

  // A generation from the counter of the whole process, so that no two are the same.
  static uint64_t NextGeneration();

  ComponentMap mComponents;
  uint64_t mGeneration = NextGeneration();
  // The RECURRENCE-IDs of the overridden instances filed for a UID, by UID: every recurring
  // master asks when it expands, so the question costs one hash, however many components and
  // UIDs the database holds.
  std::unordered_map<cdstring, std::vector<CICalendarDateTime>, UIDHash> mRecurrenceIndex;
  // The UID and RECURRENCE-ID text of every instance in mRecurrenceIndex, each as the key an
  // instance is filed under, so that adding an instance asks one hash whether its RECURRENCE-ID
  // is indexed already (a series can have thousands of overridden instances).
  std::unordered_set<cdstring, UIDHash> mIndexedInstances;
  mutable std::atomic<KeyIndex*> mKeyIndex{nullptr};

  // One component of the expansion walk, with the wall keys of its single occurrence (the
  // widest span when it recurs or has no keys, so that it is always read).
  struct WalkEntry {
    CICalendarComponentRecur* mComponent;
    int64_t mStartKey;
    int64_t mEndKey;
  };
  void MakeWalk();
  std::vector<WalkEntry> mWalk;
  uint64_t mWalkGeneration = 0;  // the generation and times change count the walk was made at
  uint64_t mWalkTimesChanges = 0;
  CICalendarExpandScratch mWalkScratch;  // one component's expansion's lists, reused
  size_t mLastWalkInstances = 0;          // how many instances the last walk made
  mutable std::mutex mIndexing;
};

}  // namespace iCal
