#include "event_arrays.h"

#include <cstring>

#include "VarValues.h"
#include "VariableModel.h"

namespace calendar_fixtures {

namespace {

// A process array of the kind whose elements 1 to n are written by put(element address, row).
template <typename Put>
void DeclareArray(hostsim::Host& host, const std::u16string& name, uint8_t kind, size_t count, Put put) {
  PA_VarBlock record = hostsim::EmptyValue(host, kind, static_cast<int32_t>(count), hostsim::kHostOwner);
  const int32_t size = hostsim::ElementBytes(kind);
  auto* data = reinterpret_cast<unsigned char*>(*record.value.array.elements);
  for (size_t row = 0; row < count; ++row) put(data + (row + 1) * static_cast<size_t>(size), row);
  host.FindModel<hostsim::VariableModel>()->store().Assign(hostsim::Scope::Process, name, record);
}

}  // namespace

void DeclareEventArrays(hostsim::Host& host, const std::vector<HostEvent>& events) {
  DeclareArray(host, u"aEventDates", eVK_ArrayDate, events.size(), [&](unsigned char* element, size_t row) {
    const PA_VarDate date{events[row].day, events[row].month, events[row].year};
    std::memcpy(element, &date, sizeof date);
  });
  DeclareArray(host, u"aEventTimes", eVK_ArrayTime, events.size(), [&](unsigned char* element, size_t row) {
    std::memcpy(element, &events[row].seconds, sizeof(int32_t));
  });
  DeclareArray(host, u"aEventTexts", eVK_ArrayText, events.size(), [&](unsigned char* element, size_t row) {
    const PA_Unistring text = host.strings().Create(events[row].text, hostsim::kHostOwner);
    std::memcpy(element, &text, sizeof text);
  });
}

bool NameEventArrays(hostsim::FormsModel& forms, hostsim::PluginArea& area) {
  using hostsim::FormValue;
  using hostsim::ScriptStep;
  forms.ScriptNextDialog({ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aEventDates")),
                          ScriptStep::Set(u"vn_event_text", FormValue::Text(u"aEventTexts")),
                          ScriptStep::Set(u"vn_event_times", FormValue::Text(u"aEventTimes")),
                          ScriptStep::Set(u"vn_show_time", FormValue::Long(1)), ScriptStep::Validate()});
  return area.EditAdvancedProperties();
}

std::vector<HostEvent> MonthOfEvents(int16_t month, int16_t year, int count) {
  static const char16_t* const kTexts[] = {u"Team meeting", u"Lunch", u"Review", u"Call", u"Dentist",
                                           u"Workshop",     u"Train", u"Report", u"Gym"};
  std::vector<HostEvent> events;
  for (int i = 0; i < count; ++i) {
    HostEvent event;
    event.day = static_cast<int16_t>(1 + (i * 7) % 28);
    event.month = month;
    event.year = year;
    event.seconds = (8 + i % 10) * 3600 + (i % 4) * 900;
    event.text = kTexts[i % (sizeof kTexts / sizeof kTexts[0])];
    events.push_back(event);
  }
  return events;
}

}  // namespace calendar_fixtures
