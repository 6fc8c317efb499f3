// iCal::CICalendar::Generate and GenerateOne: calendars as iCalendar text with CRLF line ends.
#include <algorithm>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarVTimezone.h"

namespace iCal {

namespace {

// Text held in blocks of a fixed size: holding a whole calendar's text this way never copies
// what was already written, as a growing string does at every doubling.
class BlockTextBuf : public std::streambuf {
 public:
  void WriteTo(std::ostream& os) const {
    for (const std::string& block : mBlocks) os.write(block.data(), static_cast<std::streamsize>(block.size()));
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    size_t left = static_cast<size_t>(n);
    while (left != 0) {
      if (mBlocks.empty() || mBlocks.back().size() == kBlockSize) {
        mBlocks.emplace_back();
        mBlocks.back().reserve(kBlockSize);
      }
      std::string& block = mBlocks.back();
      const size_t take = std::min(left, kBlockSize - block.size());
      block.append(s, take);
      s += take;
      left -= take;
    }
    return n;
  }

 private:
  static constexpr size_t kBlockSize = size_t(1) << 20;
  std::vector<std::string> mBlocks;
};

}  // namespace

void CICalendar::Generate(std::ostream& os, bool includePrivate) {
  // As IncludeTimezones and then GenerateDB of each kind, in one walk: each component is written
  // and then gives its TZIDs while its properties are still in the cache (writing changes no
  // value, so the TZIDs are those IncludeTimezones would find first). The text waits in memory
  // until the VTIMEZONEs, which come first, have been written.
  BlockTextBuf body;
  std::ostream bodyStream(&body);
  std::set<cdstring> tzids;
  std::string text;  // this pass's buffer: each component is composed here, then written
  for (const CICalendarComponentDB* db : {&mVEvents, &mVToDos, &mVJournals, &mVFreeBusy}) {
    for (const auto& entry : *db) {
      text.clear();
      entry.second->AppendText(text, includePrivate);
      bodyStream.write(text.data(), static_cast<std::streamsize>(text.size()));
      entry.second->GetTimezones(tzids);
    }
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
  std::set<cdstring> tzids;
  component->GetTimezones(tzids);
  for (const cdstring& tzid : tzids) {
    CICalendarVTimezone* zone = FindTimezone(tzid);
    if (zone == nullptr) zone = sTimezoneCalendar.FindTimezone(tzid);
    if (zone != nullptr) zone->Generate(os, false);
  }
  component->Generate(os, false);
  if (const auto* recur = component->AsRecurring()) {
    CICalendarComponentDB::ComponentList instances;
    GetDatabase(component->GetType()).GetRecurrenceInstances(recur->GetUID(), instances);
    for (CICalendarComponent* instance : instances)
      if (instance != component) instance->Generate(os, false);
  }
  os << "END:VCALENDAR\r\n";
}

}  // namespace iCal
