#include "CICalendarComponentDB.h"

#include "CICalendarComponentRecur.h"

namespace iCal {

CICalendarComponentDB::~CICalendarComponentDB() { RemoveAllComponents(); }

bool CICalendarComponentDB::AddComponent(CICalendarComponent* c) {
  const cdstring& key = c->GetMapKey();
  if (key.empty()) return false;
  // One search finds the component filed under the key or the place for a new one.
  auto filed = mComponents.lower_bound(key);
  if (filed == mComponents.end() || key < filed->first) {
    mComponents.emplace_hint(filed, key, c);
  } else if (filed->second != c) {
    filed->second->Removed();
    delete filed->second;
    filed->second = c;
  }
  if (auto* recur = dynamic_cast<CICalendarComponentRecur*>(c)) {
    if (recur->HasRecurrenceID()) {
      // A replaced instance is indexed once only, so it is never answered twice.
      auto& rids = mRecurrenceIndex[recur->GetUID()];
      bool indexed = false;
      for (const CICalendarDateTime& rid : rids)
        if (rid.GetText() == recur->GetRecurrenceID().GetText()) indexed = true;
      if (!indexed) rids.push_back(recur->GetRecurrenceID());
      if (auto* master = dynamic_cast<CICalendarComponentRecur*>(Find(recur->GetMasterKey()))) {
        recur->SetMaster(master);
        recur->InitFromMaster();
      }
    } else {
      const auto rids = mRecurrenceIndex.find(recur->GetUID());
      if (rids != mRecurrenceIndex.end()) {
        for (const CICalendarDateTime& rid : rids->second) {
          if (auto* instance = dynamic_cast<CICalendarComponentRecur*>(FindInstance(recur->GetUID(), rid))) {
            instance->SetMaster(recur);
            instance->InitFromMaster();
          }
        }
      }
    }
  }
  c->Added();
  return true;
}

void CICalendarComponentDB::RemoveAllComponents() {
  for (auto& entry : mComponents) {
    entry.second->Removed();
    delete entry.second;
  }
  mComponents.clear();
  mRecurrenceIndex.clear();
}

void CICalendarComponentDB::GetRecurrenceInstances(const cdstring& uid, ComponentList& out) const {
  const auto rids = mRecurrenceIndex.find(uid);
  if (rids == mRecurrenceIndex.end()) return;
  for (const CICalendarDateTime& rid : rids->second)
    if (CICalendarComponent* c = FindInstance(uid, rid)) out.push_back(c);
}

void CICalendarComponentDB::GetRecurrenceIDs(const cdstring& uid, std::vector<CICalendarDateTime>& out) const {
  const auto rids = mRecurrenceIndex.find(uid);
  if (rids != mRecurrenceIndex.end()) out.insert(out.end(), rids->second.begin(), rids->second.end());
}

CICalendarComponent* CICalendarComponentDB::FindInstance(const cdstring& uid, const CICalendarDateTime& rid) const {
  return Find(CICalendarComponentRecur::MapKey(uid, rid.GetText()));
}

CICalendarComponent* CICalendarComponentDB::Find(const cdstring& key) const {
  const auto found = mComponents.find(key);
  return found != mComponents.end() ? found->second : nullptr;
}

void CICalendarComponentDB::CollectTimezones(std::set<cdstring>& tzids) const {
  for (const auto& entry : mComponents) entry.second->GetTimezones(tzids);
}

}  // namespace iCal
