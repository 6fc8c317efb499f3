// Sort and query builders. A builder is a host handle holding a whole HostCallBlock followed by
// one 50-byte criterion per added field; the close call hands the locked contents to the host as
// the call block (-13 sort, -14 query) and frees the handle. The same selectors with no criteria
// open the host's own sort and query dialogs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PluginRecords.h"

// Builder layout.
constexpr int32_t kBuilderBlockSize = static_cast<int32_t>(sizeof(HostCallBlock));  // 1522
constexpr int32_t kCriteriaCountOffset = static_cast<int32_t>(offsetof(HostCallBlock, criteriaCount));
constexpr int32_t kCriterionSize = 50;
constexpr int32_t kMaxCriteria = 32000;
static_assert(kCriteriaCountOffset + 2 == kBuilderBlockSize, "criteria follow the count");

// Offsets inside one criterion.
constexpr int32_t kCriterionConjunction = 0;  // query: with the previous criterion (0 for the first)
constexpr int32_t kCriterionField = 2;
constexpr int32_t kCriterionTable = 4;
constexpr int32_t kCriterionOrder = 6;        // sort: 3 ascending, 5 descending
constexpr int32_t kCriterionComparison = 6;   // query
constexpr int32_t kCriterionValue = 8;        // query: the value (a date: day, month, year)
constexpr uint8_t kOrderAscending = 3;
constexpr uint8_t kOrderDescending = 5;

// Sort. Open answers null when the handle cannot be made or locked (the error word holds the
// memory error). Adding checks the builder first: 4006 missing (null, closed already, or a query
// builder), 4008 full, with no host call; closing a missing builder answers 4006 the same way.
HostHandle PA_OpenOrderBy(int16_t table);
void PA_AddFieldToOrderBy(HostHandle builder, int16_t table, int16_t field, uint8_t ascending);
// Sends and frees the builder; the host's answer is in the error word afterwards.
void PA_CloseOrderBy(HostHandle builder);
void PA_OrderBy(int16_t table, int16_t field, uint8_t ascending);
void PA_OrderByDialog(int16_t table);  // cleared rule

// Query. Conjunction and comparison codes are the host's (their low byte is stored); the first
// criterion's conjunction is always 0. Missing builder 4007 (null, closed already, or a sort
// builder), full builder 4009.
HostHandle PA_OpenQuery(int16_t table);
// The builder keeps its own copy of the text until the query is closed; the criterion's value is
// a pointer to that copy's PA_Unistring record (null for a null text).
void PA_QueryString(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                    int32_t comparison, const PA_Unistring* text);
void PA_QueryReal(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, double value);
void PA_QueryTime(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, int32_t value);
void PA_QueryDate(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, int16_t day, int16_t month, int16_t year);
void PA_QueryLongint(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, int32_t value);
void PA_QueryInteger(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, int16_t value);
void PA_QueryBoolean(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, uint8_t value);
void PA_CloseQuery(HostHandle builder);
void PA_QueryDialog(int16_t table);  // cleared rule
