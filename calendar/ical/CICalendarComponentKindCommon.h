// TK_ICAL_KIND_COMMON: what every concrete component kind declares alike — its begin and end
// lines, its type name, its factory, Clone and the type code.
#pragma once

#include <cstdint>

#include "CICalendarComponent.h"
#include "cdstring.h"

// Gives a concrete component class its factory and the overrides that copy and identify it through
// a base pointer. CLASS needs a constructor taking (calendarRef, serial) and a copy constructor;
// Create and Clone both hand the caller a new object to own. A class derived from CLASS must use
// the macro again, or Clone would slice it. The three strings are only declared here and need one
// definition each. Members written after the macro are public.
#define TK_ICAL_KIND_COMMON(CLASS, TYPE)                                                          \
 public:                                                                                         \
  static const cdstring sBeginDelimiter;                                                         \
  static const cdstring sEndDelimiter;                                                           \
  static const cdstring sTypeName;                                                               \
  static CICalendarComponent* Create(int32_t calendarRef, int32_t serial) {                      \
    return new CLASS(calendarRef, serial);                                                       \
  }                                                                                              \
  CICalendarComponent* Clone() const override { return new CLASS(*this); }                       \
  int32_t GetType() const override { return TYPE; }                                              \
  const cdstring& GetBeginDelimiter() const override { return sBeginDelimiter; }                 \
  const cdstring& GetEndDelimiter() const override { return sEndDelimiter; }                     \
  const cdstring& GetTypeName() const override { return sTypeName; }
