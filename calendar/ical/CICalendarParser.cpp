// iCal::CICalendar::Parse: calendars from iCalendar text, one unfolded content line at a time.
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarContentLine.h"
#include "CICalendarVEvent.h"
#include "CICalendarVTimezone.h"

namespace iCal {

// Each list is filled in a local map and moved in whole: a list left half filled by a failed
// allocation would otherwise count as complete (it is not empty) for the rest of the load, and the
// kinds missing from it would be skipped in every later text.
void CICalendar::InitComponentFactories() {
  if (sComponentFactories.empty()) {
    FactoryMap factories;
    factories[CICalendarVEvent::sBeginDelimiter] = {&CICalendarVEvent::Create, CICalendarComponent::eVEVENT};
    factories[CICalendarVToDo::sBeginDelimiter] = {&CICalendarVToDo::Create, CICalendarComponent::eVTODO};
    factories[CICalendarVJournal::sBeginDelimiter] = {&CICalendarVJournal::Create, CICalendarComponent::eVJOURNAL};
    factories[CICalendarVFreeBusy::sBeginDelimiter] = {&CICalendarVFreeBusy::Create, CICalendarComponent::eVFREEBUSY};
    factories[CICalendarVTimezone::sBeginDelimiter] = {&CICalendarVTimezone::Create, CICalendarComponent::eVTIMEZONE};
    sComponentFactories = std::move(factories);
  }
  if (sEmbeddedComponentFactories.empty()) {
    FactoryMap factories;
    factories[CICalendarVAlarm::sBeginDelimiter] = {&CICalendarVAlarm::Create, CICalendarComponent::eVALARM};
    factories[CICalendarVTimezoneStandard::sBeginDelimiter] = {&CICalendarVTimezoneStandard::Create,
                                                               CICalendarComponent::eVTIMEZONE};
    factories[CICalendarVTimezoneDaylight::sBeginDelimiter] = {&CICalendarVTimezoneDaylight::Create,
                                                               CICalendarComponent::eVTIMEZONE};
    sEmbeddedComponentFactories = std::move(factories);
  }
}

namespace {

enum ParserState { eOutside, eInCalendar, eInComponent, eInEmbedded };

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool StartsWith(std::string_view line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }

bool Equals(std::string_view line, const cdstring& text) {
  return line.size() == text.length() && std::memcmp(line.data(), text.c_str(), line.size()) == 0;
}

// The registry's entry for a begin line, or null. Every key is a begin line, so most lines are
// told apart by their first letter; the few keys are then compared by length first.
const CICalendar::FactoryEntry* FindFactory(const CICalendar::FactoryMap& factories, std::string_view line) {
  if (line.empty() || line[0] != 'B') return nullptr;
  for (const auto& entry : factories)
    if (Equals(line, entry.first)) return &entry.second;
  return nullptr;
}

// A begin line of a component: BEGIN: and a name of letters, digits and "-".
bool IsBeginLine(std::string_view line) {
  if (line.size() <= 6 || line[0] != 'B' || !StartsWith(line, "BEGIN:")) return false;
  for (size_t i = 6; i < line.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(line[i])) && line[i] != '-') return false;
  return true;
}

// A component the reader does not take (a kind it does not know, or one nested deeper than it
// keeps) is skipped whole, its lines included, up to its own end line. The end line of the
// component or calendar around it also ends the skip, so a missing end line loses no more.
class SkippedComponent {
 public:
  bool Active() const { return mDepth != 0; }
  // Starts skipping at a begin line.
  void Begin(std::string_view line, const char* enclosingEnd) {
    mEnd = "END:";
    mEnd.append(line.substr(6));
    mBegin = line;
    mEnclosingEnd = enclosingEnd;
    mDepth = 1;
  }
  // Reads a line while skipping; true when the line belongs to the skipped component.
  bool Consume(std::string_view line) {
    if (line == mEnclosingEnd) {
      mDepth = 0;
      return false;
    }
    if (line == mBegin) ++mDepth;
    else if (line == mEnd) --mDepth;
    return true;
  }

 private:
  std::string mBegin;
  std::string mEnd;
  std::string mEnclosingEnd;
  int mDepth = 0;
};

// VERSION must be the text 2.0 and CALSCALE the text GREGORIAN.
bool VersionAccepted(const CICalendarProperty& p) {
  const char* wanted = p.GetName() == "VERSION" ? "2.0" : p.GetName() == "CALSCALE" ? "GREGORIAN" : nullptr;
  if (wanted == nullptr) return true;
  const auto* text = ValueAs<CICalendarTextValue>(p.GetValue());
  return text != nullptr && text->GetValue() == wanted;
}

}  // namespace

bool CICalendar::Parse(std::istream& in) {
  InitComponentFactories();
  if (in.fail()) return false;
  if (mMemory == nullptr) mMemory = CICalendarMemory::Create();
  CICalendarMemory::Scope scope(mMemory);
  ParserState state = eOutside;
  bool seen = false;
  std::unique_ptr<CICalendarComponent> current;
  std::unique_ptr<CICalendarComponent> parent;
  CICalendarComponentDB* target = nullptr;
  SkippedComponent skipped;
  // Calendars nested in this one (not valid, but found in real files): their components are
  // read into this calendar, their own properties left out.
  size_t nested = 0;
  // Zones filed after other components: those components were read while the zone was not
  // known (offset 0), so what they worked out from their times is worked out again at the end.
  bool filedOthers = false;
  std::set<cdstring> lateZones;
  ContentLineReader reader(in);
  while (!in.fail()) {
    if (!reader.Next()) break;
    std::string_view line = reader.Line();
    char* const text = reader.LineText();  // the line, followed by a 0
    if (skipped.Active() && skipped.Consume(line)) continue;
    switch (state) {
      case eOutside:
        // A UTF-8 byte-order mark may precede the first line.
        if (StartsWith(line, kByteOrderMark)) line.remove_prefix(std::strlen(kByteOrderMark));
        if (line == "BEGIN:VCALENDAR") {
          seen = true;
          state = eInCalendar;
        }
        break;
      case eInCalendar: {
        if (const FactoryEntry* factory = FindFactory(sComponentFactories, line)) {
          current.reset(factory->mFactory(mRefNum, NextSerial()));
          target = &GetDatabase(factory->mType);
          state = eInComponent;
        } else if (line == "END:VCALENDAR") {
          if (nested > 0) {
            --nested;
            break;
          }
          Finalise();
          state = eOutside;
        } else if (line == "BEGIN:VCALENDAR") {
          ++nested;
        } else if (IsBeginLine(line)) {
          skipped.Begin(line, "END:VCALENDAR");
        } else if (nested == 0) {
          CICalendarProperty p;
          if (!p.ParseInPlace(text)) break;
          if (!VersionAccepted(p)) {
            if (!lateZones.empty()) RetimeComponentsInZones(lateZones);
            return false;
          }
          if (p.GetName() == "VERSION" || p.GetName() == "CALSCALE" || p.GetName() == "PRODID") break;
          // A text of several calendars (one message each) repeats METHOD, which a calendar
          // holds once: the first stays.
          if (p.GetName() == "METHOD" && HasProperty("METHOD")) break;
          AddProperty(std::move(p));
        }
        break;
      }
      case eInComponent:
      case eInEmbedded: {
        // An end line begins with E and a begin line with B: the lines of properties, most of
        // the text, go straight to their reading.
        const char first = text[0];
        if (first != 'B' && first != 'E') {
          current->GetProperties().EmplaceParsed(text, line.size());
          break;
        }
        // The end line of the component around an embedded one whose own end line is missing
        // ends both, so that the components after it are not read into the embedded one.
        const bool parentEnds = first == 'E' && state == eInEmbedded && Equals(line, parent->GetEndDelimiter());
        if (parentEnds) {
          current->Finalise();
          if (parent->AddComponent(current.get())) current.release();
          current = std::move(parent);
          state = eInComponent;
        }
        if (first == 'E' && Equals(line, current->GetEndDelimiter())) {
          current->Finalise();
          if (state == eInEmbedded) {
            if (parent->AddComponent(current.get())) current.release();
            current = std::move(parent);
            state = eInComponent;
          } else {
            const bool zone = target == &mVTimezones;
            const cdstring tzid = zone && filedOthers ? current->GetMapKey() : cdstring();
            if (target->AddComponent(current.get())) {
              current.release();
              if (!zone) filedOthers = true;
              else if (!tzid.empty()) lateZones.insert(tzid);
            }
            current.reset();
            state = eInCalendar;
          }
          break;
        }
        if (state == eInComponent) {
          if (const FactoryEntry* factory = FindFactory(sEmbeddedComponentFactories, line)) {
            parent = std::move(current);
            current.reset(factory->mFactory(mRefNum, NextSerial()));
            state = eInEmbedded;
            break;
          }
        }
        if (IsBeginLine(line)) {
          skipped.Begin(line, current->GetEndDelimiter().c_str());
          break;
        }
        current->GetProperties().EmplaceParsed(text, line.size());
        break;
      }
    }
  }
  if (!lateZones.empty()) RetimeComponentsInZones(lateZones);
  if (seen) Broadcast(eMessageParsed, this);
  return seen;
}

void CICalendar::RetimeComponentsInZones(const std::set<cdstring>& tzids) {
  const auto namesOne = [&tzids](const CICalendarComponent* c) {
    std::set<cdstring> used;
    c->GetTimezones(used);
    for (const cdstring& tzid : used)
      if (tzids.count(tzid) != 0) return true;
    return false;
  };
  const auto retimeAlarms = [](CICalendarComponent* c) {
    if (const CICalendarComponent::ComponentList* children = c->GetComponents())
      for (CICalendarComponent* child : *children)
        if (auto* alarm = dynamic_cast<CICalendarVAlarm*>(child)) alarm->OwnerTimesChanged();
  };
  // Masters and single components first; an overridden instance then takes over its master's
  // times again (InitFromMaster reads its own first, and times its alarms).
  std::set<const CICalendarComponent*> retimed;
  for (CICalendarComponentDB* db : {&mVEvents, &mVToDos, &mVJournals, &mVFreeBusy}) {
    for (const auto& entry : *db) {
      CICalendarComponent* c = entry.second;
      const CICalendarComponentRecur* recurring = c->AsRecurring();
      if (recurring != nullptr && recurring->GetMaster() != nullptr && recurring->GetMaster() != recurring) continue;
      if (!namesOne(c)) continue;
      c->Finalise();
      retimeAlarms(c);
      retimed.insert(c);
    }
  }
  for (CICalendarComponentDB* db : {&mVEvents, &mVToDos, &mVJournals}) {
    for (const auto& entry : *db) {
      CICalendarComponentRecur* instance = entry.second->AsRecurring();
      if (instance == nullptr || instance->GetMaster() == nullptr || instance->GetMaster() == instance) continue;
      if (retimed.count(instance->GetMaster()) != 0 || namesOne(instance)) instance->InitFromMaster();
    }
  }
}

}  // namespace iCal
