// iCal::CICalendar::Parse: calendars from iCalendar text, one unfolded content line at a time.
#include <memory>
#include <string>
#include <utility>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarContentLine.h"
#include "CICalendarVEvent.h"
#include "CICalendarVTimezone.h"

namespace iCal {

void CICalendar::InitComponentFactories() {
  if (sComponentFactories.empty()) {
    sComponentFactories[CICalendarVEvent::sBeginDelimiter] = {&CICalendarVEvent::Create, CICalendarComponent::eVEVENT};
    sComponentFactories[CICalendarVToDo::sBeginDelimiter] = {&CICalendarVToDo::Create, CICalendarComponent::eVTODO};
    sComponentFactories[CICalendarVJournal::sBeginDelimiter] = {&CICalendarVJournal::Create,
                                                                CICalendarComponent::eVJOURNAL};
    sComponentFactories[CICalendarVFreeBusy::sBeginDelimiter] = {&CICalendarVFreeBusy::Create,
                                                                 CICalendarComponent::eVFREEBUSY};
    sComponentFactories[CICalendarVTimezone::sBeginDelimiter] = {&CICalendarVTimezone::Create,
                                                                 CICalendarComponent::eVTIMEZONE};
  }
  if (sEmbeddedComponentFactories.empty()) {
    sEmbeddedComponentFactories[CICalendarVAlarm::sBeginDelimiter] = {&CICalendarVAlarm::Create,
                                                                      CICalendarComponent::eVALARM};
    sEmbeddedComponentFactories[CICalendarVTimezoneStandard::sBeginDelimiter] = {
        &CICalendarVTimezoneStandard::Create, CICalendarComponent::eVTIMEZONE};
    sEmbeddedComponentFactories[CICalendarVTimezoneDaylight::sBeginDelimiter] = {
        &CICalendarVTimezoneDaylight::Create, CICalendarComponent::eVTIMEZONE};
  }
}

namespace {

enum ParserState { eOutside, eInCalendar, eInComponent, eInEmbedded };

// VERSION must be the text 2.0 and CALSCALE the text GREGORIAN.
bool VersionAccepted(const CICalendarProperty& p) {
  const char* wanted = p.GetName() == "VERSION" ? "2.0" : p.GetName() == "CALSCALE" ? "GREGORIAN" : nullptr;
  if (wanted == nullptr) return true;
  const auto* text = dynamic_cast<const CICalendarTextValue*>(p.GetValue());
  return text != nullptr && text->GetValue() == wanted;
}

}  // namespace

bool CICalendar::Parse(std::istream& in) {
  InitComponentFactories();
  if (in.fail()) return false;
  ParserState state = eOutside;
  bool seen = false;
  std::unique_ptr<CICalendarComponent> current;
  std::unique_ptr<CICalendarComponent> parent;
  CICalendarComponentDB* target = nullptr;
  ContentLineReader reader(in);
  while (!in.fail()) {
    if (!reader.Next()) break;
    std::string& line = reader.Line();
    switch (state) {
      case eOutside:
        if (line == "BEGIN:VCALENDAR") {
          seen = true;
          state = eInCalendar;
        }
        break;
      case eInCalendar: {
        const auto factory = sComponentFactories.find(line.c_str());
        if (factory != sComponentFactories.end()) {
          current.reset(factory->second.mFactory(mRefNum, NextSerial()));
          target = &GetDatabase(factory->second.mType);
          state = eInComponent;
        } else if (line == "END:VCALENDAR") {
          Finalise();
          state = eOutside;
        } else {
          CICalendarProperty p;
          if (!p.ParseInPlace(line.data())) break;
          if (!VersionAccepted(p)) return false;
          if (p.GetName() == "VERSION" || p.GetName() == "CALSCALE" || p.GetName() == "PRODID") break;
          AddProperty(std::move(p));
        }
        break;
      }
      case eInComponent:
      case eInEmbedded: {
        if (line == current->GetEndDelimiter().c_str()) {
          current->Finalise();
          if (state == eInEmbedded) {
            if (parent->AddComponent(current.get())) current.release();
            current = std::move(parent);
            state = eInComponent;
          } else {
            if (target->AddComponent(current.get())) current.release();
            current.reset();
            state = eInCalendar;
          }
          break;
        }
        if (state == eInComponent) {
          const auto factory = sEmbeddedComponentFactories.find(line.c_str());
          if (factory != sEmbeddedComponentFactories.end()) {
            parent = std::move(current);
            current.reset(factory->second.mFactory(mRefNum, NextSerial()));
            state = eInEmbedded;
            break;
          }
        }
        CICalendarProperty p;
        if (p.ParseInPlace(line.data())) current->AddProperty(std::move(p));
        break;
      }
    }
  }
  if (seen) Broadcast(eMessageParsed, this);
  return seen;
}

}  // namespace iCal
