// Host arrays that tests pass to the calendar's routines: made in the host's memory as the host
// makes them, owned by the host, and released when the maker goes (before the host itself).
#pragma once

#include <cstdint>
#include <vector>

#include "Host.h"
#include "Ownership.h"
#include "VarValues.h"

class HostArrays {
 public:
  explicit HostArrays(hostsim::Host& host) : host_(host) {}
  HostArrays(const HostArrays&) = delete;
  HostArrays& operator=(const HostArrays&) = delete;
  ~HostArrays() {
    for (const PA_VarBlock& array : made_) hostsim::ReleaseValue(host_, array, hostsim::kHostOwner);
  }

  // A date array of the dates (day, month, year each), elements 1 to n.
  PA_VarBlock Dates(const std::vector<std::vector<int>>& dates) {
    PA_VarBlock array = Make(eVK_ArrayDate, static_cast<int32_t>(dates.size()));
    auto* elements = reinterpret_cast<PA_VarDate*>(*array.value.array.elements);
    for (size_t i = 0; i < dates.size(); ++i)
      elements[i + 1] = PA_VarDate{int16_t(dates[i][0]), int16_t(dates[i][1]), int16_t(dates[i][2])};
    return array;
  }
  // A text array of count empty elements.
  PA_VarBlock Texts(int32_t count) { return Make(eVK_ArrayText, count); }

 private:
  PA_VarBlock Make(uint8_t kind, int32_t count) {
    made_.push_back(hostsim::EmptyValue(host_, kind, count, hostsim::kHostOwner));
    return made_.back();
  }

  hostsim::Host& host_;
  std::vector<PA_VarBlock> made_;
};
