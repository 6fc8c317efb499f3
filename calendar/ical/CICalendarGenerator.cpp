// iCal::CICalendar::Generate and GenerateOne: calendars as iCalendar text with CRLF line ends.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarVTimezone.h"

namespace iCal {

namespace {

// Text held in blocks of about a fixed size, each composed in place: holding a whole calendar's
// text this way never copies what was already written, as a growing string does at every
// doubling, and a component's text is appended where it stays until the blocks are written.
class BlockText {
 public:
  // The string to append the next piece to: the last block, or a new one once it is full.
  std::string& Tail() {
    if (mBlocks.empty() || mBlocks.back().size() >= kBlockSize) {
      mBlocks.emplace_back();
      mBlocks.back().reserve(kBlockSize + kSlack);
    }
    return mBlocks.back();
  }
  void WriteTo(std::ostream& os) const {
    for (const std::string& block : mBlocks) os.write(block.data(), static_cast<std::streamsize>(block.size()));
  }

 private:
  static constexpr size_t kBlockSize = size_t(1) << 20;
  static constexpr size_t kSlack = size_t(64) << 10;  // room for the piece that fills a block
  std::vector<std::string> mBlocks;
};

// Each component of db in key order, given to write, with what writing reads fetched ahead.
template <typename Write>
void EachFetchedAhead(const CICalendarComponentDB& db, Write write) {
  std::vector<CICalendarComponent*> components;
  components.reserve(db.size());
  for (const auto& entry : db) components.push_back(entry.second);
  constexpr size_t kSteps = CICalendarComponent::kPrefetchSteps;
  const size_t count = components.size();
  for (size_t i = 0; i < count; ++i) {
    // Component i + k takes step kSteps - k: the next one its last.
    for (size_t k = 1; k <= kSteps; ++k)
      if (i + k < count) components[i + k]->PrefetchText(static_cast<int>(kSteps - k));
    write(*components[i]);
  }
}

}  // namespace

void CICalendar::Generate(std::ostream& os, bool includePrivate) {
  // As IncludeTimezones and then GenerateDB of each kind, in one walk: each component is written
  // and then gives its TZIDs while its properties are still in the cache (writing changes no
  // value, so the TZIDs are those IncludeTimezones would find first). The text waits in memory
  // until the VTIMEZONEs, which come first, have been written.
  BlockText body;
  std::set<cdstring> tzids;
  for (const CICalendarComponentDB* db : {&mVEvents, &mVToDos, &mVJournals, &mVFreeBusy}) {
    EachFetchedAhead(*db, [&](CICalendarComponent& component) {
      component.AppendText(body.Tail(), includePrivate);
      component.GetTimezones(tzids);
    });
  }
  AddTimezones(tzids);
  os << "BEGIN:VCALENDAR\r\n";
  WriteProperties(os);
  GenerateDB(os, mVTimezones, includePrivate);
  body.WriteTo(os);
  os << "END:VCALENDAR\r\n";
}

void CICalendar::GenerateDB(std::ostream& os, const CICalendarComponentDB& db, bool includePrivate) {
  std::string text;
  for (const auto& entry : db) {
    text.clear();
    entry.second->AppendText(text, includePrivate);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

void CICalendar::IncludeTimezones() {
  std::set<cdstring> tzids;
  mVEvents.CollectTimezones(tzids);
  mVToDos.CollectTimezones(tzids);
  mVJournals.CollectTimezones(tzids);
  mVFreeBusy.CollectTimezones(tzids);
  AddTimezones(tzids);
}

void CICalendar::AddTimezones(const std::set<cdstring>& tzids) {
  for (const cdstring& tzid : tzids) {
    if (FindTimezone(tzid) != nullptr || this == &sTimezoneCalendar) continue;
    if (const CICalendarVTimezone* zone = sTimezoneCalendar.FindTimezone(tzid)) {
      CICalendarComponent* copy = zone->Clone();
      if (!mVTimezones.AddComponent(copy)) delete copy;
    }
  }
}

void CICalendar::GenerateOne(std::ostream& os, CICalendarComponent* component) {
  os << "BEGIN:VCALENDAR\r\n";
  WriteProperties(os);
  // A recurring component goes out with its overridden instances, whose zones are written
  // with its own.
  CICalendarComponentDB::ComponentList instances;
  if (const auto* recur = component->AsRecurring())
    GetDatabase(component->GetType()).GetRecurrenceInstances(recur->GetUID(), instances);
  std::set<cdstring> tzids;
  component->GetTimezones(tzids);
  for (CICalendarComponent* instance : instances) instance->GetTimezones(tzids);
  for (const cdstring& tzid : tzids) {
    CICalendarVTimezone* zone = FindTimezone(tzid);
    if (zone == nullptr) zone = sTimezoneCalendar.FindTimezone(tzid);
    if (zone != nullptr) zone->Generate(os, false);
  }
  component->Generate(os, false);
  for (CICalendarComponent* instance : instances)
    if (instance != component) instance->Generate(os, false);
  os << "END:VCALENDAR\r\n";
}

}  // namespace iCal
