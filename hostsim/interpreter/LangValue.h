// Values of the simulated host language: numbers (with a flag telling whether they are whole, so
// that a whole result goes back as a longint), texts, booleans, dates, times, and references to
// arrays (what a bare array name evaluates to, for commands such as Size of array).
#pragma once

#include <cstdint>
#include <string>

#include "PluginRecords.h"

namespace hostsim {

enum class ValueKind { Undefined, Number, Text, Boolean, Date, Time, ArrayName };

struct Value {
  ValueKind kind = ValueKind::Undefined;
  double number = 0;
  bool whole = false;   // a number that came from whole numbers only
  std::u16string text;  // texts; the name for ArrayName
  bool boolean = false;
  PA_VarDate date{0, 0, 0};
  int32_t seconds = 0;  // times

  static Value Number(double n, bool whole);
  static Value Whole(int64_t n) { return Number(static_cast<double>(n), true); }
  static Value Text(std::u16string t);
  static Value Boolean(bool b);
  static Value Date(int16_t day, int16_t month, int16_t year);
  static Value Time(int32_t seconds);
  static Value Array(std::u16string name);
};

const char* KindName(ValueKind kind);

// Days since 1 January of year 1 (proleptic Gregorian) and back; the empty date 0/0/0 is day 0.
int64_t DayNumber(const PA_VarDate& date);
PA_VarDate DateOfDay(int64_t day);

// The text the host writes for a value (numbers without needless decimals, dates dd/mm/yyyy,
// times hh:mm:ss).
std::u16string ToText(const Value& value);

}  // namespace hostsim
