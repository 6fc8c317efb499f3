// Calendar areas fed with events for demos and benchmarks: host process arrays of event dates,
// texts and times, and area settings that name them, made through the settings dialog as a
// designer would before the area is created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "FormsModel.h"
#include "Host.h"

namespace calendar_fixtures {

struct HostEvent {
  int16_t day = 1;
  int16_t month = 1;
  int16_t year = 2021;
  int32_t seconds = 0;  // the start time
  std::u16string text;
};

// Makes the process arrays aEventDates (dates), aEventTexts (texts) and aEventTimes (times) hold
// the events, row by row; the host owns them.
void DeclareEventArrays(hostsim::Host& host, const std::vector<HostEvent>& events);

// Runs the area's design-time settings dialog (forms defined by calendar_forms) so that the blob
// the host keeps for the area names the three arrays; send the creation event afterwards. False
// when the dialog handed nothing over.
bool NameEventArrays(hostsim::FormsModel& forms, hostsim::PluginArea& area);

// count events spread over the days of a month, at times through the day, with short texts.
std::vector<HostEvent> MonthOfEvents(int16_t month, int16_t year, int count);

}  // namespace calendar_fixtures
