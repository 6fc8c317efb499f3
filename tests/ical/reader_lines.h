// What independent readers hold of a calendar text, property by property: the engine itself,
// libical (linked in) and python3-icalendar (/usr/bin/python3, tests/ical/icalendar_read.py).
// Shared by the round-trip tests and the tests of other producers' calendars.
#pragma once

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CICalendar.h"

namespace icaltest {

using namespace iCal;

// The lines a command writes on its standard output.
inline std::vector<std::string> RunCommand(const std::string& command) {
  std::vector<std::string> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string current;
  int c;
  while ((c = std::fgetc(pipe)) != EOF) {
    if (c == '\n') {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(c));
    }
  }
  pclose(pipe);
  return out;
}

// What a reader holds of each property: one line per property, COMPONENT|UID|NAME;PARAM=value
// ...:VALUE (the UID of the component, or of the one it is embedded in), sorted, so that the
// lines of two readings compare property by property whatever order the components and
// properties were written in.
using PropertyLines = std::vector<std::string>;

// The engine's values: texts unescaped, list items separated by |, durations in seconds, any
// other value as its type code and text.
inline std::string EngineValue(const CICalendarValue* value) {
  if (value == nullptr) return "(none)";
  if (const auto* list = dynamic_cast<const CICalendarMultiValue*>(value)) {
    std::string items;
    for (const CICalendarValue* item : list->GetValues()) items += (items.empty() ? "" : "|") + EngineValue(item);
    return items;
  }
  if (const auto* text = dynamic_cast<const CICalendarTextValue*>(value)) return text->GetValue().c_str();
  if (const auto* duration = dynamic_cast<const CICalendarDurationValue*>(value))
    return "duration " + std::to_string(duration->GetValue().GetTotalSeconds());
  std::string written = std::to_string(value->GetType()) + " ";
  value->AppendText(written);
  return written;
}

inline void EngineLines(const CICalendarComponent& component, const std::string& uid, PropertyLines& out) {
  const std::string owner = component.GetUID().empty() ? uid : component.GetUID().c_str();
  for (const auto& entry : component.GetProperties()) {
    const CICalendarProperty& p = entry.second;
    const std::string kind = component.GetBeginDelimiter().c_str() + std::strlen("BEGIN:");
    std::string line = kind + "|" + owner + "|" + p.GetName().c_str();
    for (const auto& param : p.GetAttributes()) {
      line += ";" + std::string(param.second.GetName().c_str()) + "=";
      for (size_t i = 0; i < param.second.GetValues().size(); ++i)
        line += (i == 0 ? "" : ",") + std::string(param.second.GetValues()[i].c_str());
    }
    out.push_back(line + ":" + EngineValue(p.GetValue()));
  }
  if (const auto* embedded = component.GetComponents())
    for (const CICalendarComponent* child : *embedded) EngineLines(*child, owner, out);
}

inline PropertyLines EngineLines(CICalendar& cal) {
  PropertyLines out;
  for (auto* db : {&cal.GetVEvents(), &cal.GetVToDos(), &cal.GetVJournals(), &cal.GetVFreeBusy()})
    for (const auto& entry : *db) EngineLines(*entry.second, "", out);
  std::sort(out.begin(), out.end());
  return out;
}

// libical's values: durations in seconds (a TRIGGER's too), any other value as libical writes it.
inline void LibicalLines(icalcomponent* component, const std::string& uid, PropertyLines& out) {
  const char* ownUid = icalcomponent_get_uid(component);
  const std::string owner = ownUid != nullptr ? ownUid : uid;
  const bool calendar = icalcomponent_isa(component) == ICAL_VCALENDAR_COMPONENT;
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p != nullptr && !calendar;
       p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
    std::vector<std::string> params;
    for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); q != nullptr;
         q = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER))
      params.emplace_back(icalparameter_as_ical_string(q));
    std::sort(params.begin(), params.end());
    std::string line = std::string(icalcomponent_kind_to_string(icalcomponent_isa(component))) + "|" + owner + "|" +
                       icalproperty_get_property_name(p);
    for (const std::string& param : params) line += ";" + param;
    const icalvalue* value = icalproperty_get_value(p);
    std::string text;
    if (value != nullptr && icalvalue_isa(value) == ICAL_DURATION_VALUE)
      text = "duration " + std::to_string(icaldurationtype_as_int(icalvalue_get_duration(value)));
    else if (value != nullptr && icalvalue_isa(value) == ICAL_TRIGGER_VALUE &&
             icaltime_is_null_time(icalvalue_get_trigger(value).time))
      text = "duration " + std::to_string(icaldurationtype_as_int(icalvalue_get_trigger(value).duration));
    else if (const char* asText = icalproperty_get_value_as_string(p))
      text = asText;
    out.push_back(line + ":" + text);
  }
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c != nullptr;
       c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    LibicalLines(c, calendar ? "" : owner, out);
}

inline PropertyLines LibicalLines(const std::string& text) {
  PropertyLines out;
  icalcomponent* parsed = icalparser_parse_string(text.c_str());
  if (parsed == nullptr) return out;
  LibicalLines(parsed, "", out);
  icalcomponent_free(parsed);
  std::sort(out.begin(), out.end());
  return out;
}

inline PropertyLines PythonLines(const std::string& text) {
  const std::string file = testing::TempDir() + "values-" + std::to_string(getpid()) + ".ics";
  {
    std::ofstream f(file, std::ios::binary);
    f << text;
  }
  PropertyLines out =
      RunCommand("/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/icalendar_read.py --properties " + file);
  std::remove(file.c_str());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace icaltest
