// Small helpers shared by the calendar plug-in's tests.
#pragma once

#include <gtest/gtest.h>

#include "Host.h"

// Copies a packed record's field out before gtest binds a reference to it.
template <typename T>
T Val(T value) {
  return value;
}

// Whether the host's teardown report is clean; when it is not, the report is the failure.
inline bool HostReportClean(const hostsim::Host& host) {
  const hostsim::TeardownReport report = host.Report();
  if (!report.Clean()) ADD_FAILURE() << report.Text();
  return report.Clean();
}
