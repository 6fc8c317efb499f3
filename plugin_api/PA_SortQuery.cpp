#include "PA_SortQuery.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "HostCall.h"
#include "PA_Memory.h"

using namespace tkpa;

namespace {

struct BuilderKind {
  int32_t selector;
  PA_LayerError missing;
  PA_LayerError full;
};
constexpr BuilderKind kSort{eHS_OrderBy, eLE_SortBuilderMissing, eLE_SortBuilderFull};
constexpr BuilderKind kQuery{eHS_Query, eLE_QueryBuilderMissing, eLE_QueryBuilderFull};

// Text that a query builder keeps for its string criteria: the record the criterion points to
// and the units it points into. Freed when the builder is closed.
struct TextCopy {
  PA_Unistring record{};
  std::u16string units;
};
using TextCopies = std::vector<std::unique_ptr<TextCopy>>;

std::map<HostHandle, TextCopies>& CopiesByBuilder() {
  static std::map<HostHandle, TextCopies> copies;
  return copies;
}

void ForgetCopies(HostHandle builder) { CopiesByBuilder().erase(builder); }

// The builders this module opened and has not closed, with the selector each one is closed with.
// Closing frees the handle: a builder used after its close (or closed twice) is no builder, and
// touching it would lock, grow or free host memory that is gone. A sort builder is no query
// builder either (and the reverse): its criteria would reach the host in the other's layout.
std::map<HostHandle, int32_t>& OpenBuilders() {
  static std::map<HostHandle, int32_t> open;
  return open;
}

bool IsOpen(const BuilderKind& kind, HostHandle builder) {
  const auto found = OpenBuilders().find(builder);
  return builder != nullptr && found != OpenBuilders().end() && found->second == kind.selector;
}

// Locks the builder; null (with the memory error in sErrorCode) when that fails.
char* Lock(HostHandle builder) {
  char* data = PA_LockHandle(builder);
  if (sErrorCode != 0) {
    // A lock that answers the data with an error has locked all the same: undo it, or the
    // builder stays locked and can no longer grow or be freed cleanly.
    const int16_t error = sErrorCode;
    if (data != nullptr) PA_UnlockHandle(builder);
    sErrorCode = error;
    return nullptr;
  }
  if (data == nullptr) sErrorCode = kMemoryError;  // no data and no error: treat as no memory
  return data;
}

// Frees a builder that cannot be used, keeping the error that made it unusable.
void Discard(HostHandle builder) {
  const int16_t error = sErrorCode;
  ForgetCopies(builder);
  OpenBuilders().erase(builder);
  PA_DisposeHandle(builder);
  sErrorCode = error;
}

int16_t CountOf(const char* data) { return LoadAt<int16_t>(data + kCriteriaCountOffset); }

HostHandle OpenBuilder(const BuilderKind& kind, int16_t table) {
  // The block is written whole into the handle: one the host answers smaller is refused.
  HostHandle builder = NewHandleHolding(kBuilderBlockSize);
  if (builder == nullptr) return nullptr;
  char* data = Lock(builder);
  if (data == nullptr) {
    Discard(builder);
    return nullptr;
  }
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  std::memcpy(data, &block, sizeof block);
  PA_UnlockHandle(builder);
  ForgetCopies(builder);  // a stale entry of an earlier builder at the same address
  try {
    OpenBuilders()[builder] = kind.selector;
  } catch (...) {
    sErrorCode = kMemoryError;
    Discard(builder);
    return nullptr;
  }
  sErrorCode = 0;
  return builder;
}

// Appends one criterion with its field, table and (for a query) conjunction filled, and answers
// it inside the still-locked handle; null when nothing was appended.
char* AppendCriterion(const BuilderKind& kind, HostHandle builder, int16_t table, int16_t field,
                      int32_t conjunction) {
  // Module code that the host runs during any of the calls below may append to this builder
  // too: the count read before growing is used only if the locked builder still holds it, else
  // the growth is made again for the criteria it holds now (the full check ends the rounds).
  char* grown = nullptr;
  int16_t count = 0;
  for (;;) {
    if (!LayerCheck(IsOpen(kind, builder), kind.missing)) return nullptr;
    const char* data = Lock(builder);
    if (data == nullptr) return nullptr;
    count = CountOf(data);
    PA_UnlockHandle(builder);
    if (!LayerCheck(count >= 0 && count < kMaxCriteria, kind.full)) return nullptr;
    const int32_t size = PA_GetHandleSize(builder);
    if (sErrorCode != 0) return nullptr;
    // A builder whose count says more than its size holds still gets room for the new entry.
    const int32_t needed = kBuilderBlockSize + kCriterionSize * (count + 1);
    const int64_t grownSize = std::max<int64_t>(int64_t{size} + kCriterionSize, needed);
    // A size the host answers near the int32 limit leaves no room that a handle size can name.
    if (grownSize > std::numeric_limits<int32_t>::max()) {
      sErrorCode = kMemoryError;
      return nullptr;
    }
    if (!PA_SetHandleSize(builder, static_cast<int32_t>(grownSize))) return nullptr;
    grown = Lock(builder);
    if (grown == nullptr) return nullptr;
    if (CountOf(grown) == count) break;
    PA_UnlockHandle(builder);
  }
  StoreAt<int16_t>(grown + kCriteriaCountOffset, static_cast<int16_t>(count + 1));
  char* entry = grown + kBuilderBlockSize + kCriterionSize * count;
  std::memset(entry, 0, kCriterionSize);
  StoreAt<int16_t>(entry + kCriterionField, field);
  StoreAt<int16_t>(entry + kCriterionTable, table);
  if (kind.selector == eHS_Query)
    entry[kCriterionConjunction] = count == 0 ? 0 : static_cast<char>(conjunction & 0xFF);
  return entry;
}

char* AddQuery(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
               int32_t comparison) {
  char* entry = AppendCriterion(kQuery, builder, table, field, conjunction);
  if (entry != nullptr) entry[kCriterionComparison] = static_cast<char>(comparison & 0xFF);
  return entry;
}

template <typename T>
void QueryValue(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                int32_t comparison, const T& value) {
  char* entry = AddQuery(builder, table, field, conjunction, comparison);
  if (entry == nullptr) return;
  StoreAt<T>(entry + kCriterionValue, value);
  PA_UnlockHandle(builder);
}

void CloseBuilder(const BuilderKind& kind, HostHandle builder) {
  if (!LayerCheck(IsOpen(kind, builder), kind.missing)) return;
  char* data = Lock(builder);
  if (data == nullptr) {
    Discard(builder);
    return;
  }
  // Closed from here on: code of this module that the host runs while it sorts or searches (a
  // host method, an area event) finds the builder missing, instead of growing, sending or
  // freeing the handle whose contents the host is reading. The texts of string criteria stay
  // until the host has answered.
  OpenBuilders().erase(builder);
  auto* block = reinterpret_cast<HostCallBlock*>(data);
  const bool called = CallHost(kind.selector, *block, ErrorRule::HostError);
  const int16_t answer = called ? block->error : static_cast<int16_t>(eLE_NotInitialised);
  PA_UnlockHandle(builder);
  ForgetCopies(builder);
  PA_DisposeHandle(builder);
  sErrorCode = answer;
}

void Dialog(int32_t selector, int16_t table) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.criteriaCount = 0;
  CallHost(selector, block, ErrorRule::Cleared);
}

}  // namespace

HostHandle PA_OpenOrderBy(int16_t table) { return OpenBuilder(kSort, table); }

void PA_AddFieldToOrderBy(HostHandle builder, int16_t table, int16_t field, uint8_t ascending) {
  char* entry = AppendCriterion(kSort, builder, table, field, 0);
  if (entry == nullptr) return;
  entry[kCriterionOrder] = static_cast<char>(ascending != 0 ? kOrderAscending : kOrderDescending);
  PA_UnlockHandle(builder);
  sErrorCode = 0;
}

void PA_CloseOrderBy(HostHandle builder) { CloseBuilder(kSort, builder); }

void PA_OrderBy(int16_t table, int16_t field, uint8_t ascending) {
  HostHandle builder = NewHandleHolding(kBuilderBlockSize + kCriterionSize);
  if (builder == nullptr) return;
  char* data = Lock(builder);
  if (data == nullptr) {
    Discard(builder);
    return;
  }
  std::memset(data, 0, kBuilderBlockSize + kCriterionSize);
  auto* block = reinterpret_cast<HostCallBlock*>(data);
  block->table = table;
  block->field = field;
  block->criteriaCount = 1;
  char* entry = data + kBuilderBlockSize;
  StoreAt<int16_t>(entry + kCriterionField, field);
  StoreAt<int16_t>(entry + kCriterionTable, table);
  entry[kCriterionOrder] = static_cast<char>(ascending != 0 ? kOrderAscending : kOrderDescending);
  const bool called = CallHost(eHS_OrderBy, *block, ErrorRule::HostError);
  const int16_t answer = called ? block->error : static_cast<int16_t>(eLE_NotInitialised);
  PA_UnlockHandle(builder);
  PA_DisposeHandle(builder);
  // The sort's answer, not the clean-up's, is what the caller needs to see.
  sErrorCode = answer;
}

void PA_OrderByDialog(int16_t table) { Dialog(eHS_OrderBy, table); }

HostHandle PA_OpenQuery(int16_t table) { return OpenBuilder(kQuery, table); }

void PA_QueryString(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                    int32_t comparison, const PA_Unistring* text) {
  std::unique_ptr<TextCopy> copy;
  if (text != nullptr) {
    copy.reset(new (std::nothrow) TextCopy);
    if (copy == nullptr) {
      sErrorCode = kMemoryError;
      return;
    }
    copy->record = *text;
    try {
      if (text->text != nullptr && text->length > 0)
        copy->units.assign(text->text, static_cast<size_t>(text->length));
      CopiesByBuilder()[builder];  // make room now so that keeping the copy cannot fail later
    } catch (...) {
      sErrorCode = kMemoryError;
      return;
    }
    copy->record.length = static_cast<int32_t>(copy->units.size());
    copy->record.text = copy->units.data();
  }
  char* entry = AddQuery(builder, table, field, conjunction, comparison);
  if (entry == nullptr) {
    auto found = CopiesByBuilder().find(builder);
    if (found != CopiesByBuilder().end() && found->second.empty()) CopiesByBuilder().erase(found);
    return;
  }
  const PA_Unistring* value = copy != nullptr ? &copy->record : nullptr;
  StoreAt<const PA_Unistring*>(entry + kCriterionValue, value);
  if (copy != nullptr) {
    try {
      CopiesByBuilder()[builder].push_back(std::move(copy));
    } catch (...) {
      // Without its text the criterion must not point anywhere.
      StoreAt<const PA_Unistring*>(entry + kCriterionValue, nullptr);
    }
  }
  PA_UnlockHandle(builder);
}

void PA_QueryReal(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, double value) {
  QueryValue(builder, table, field, conjunction, comparison, value);
}
void PA_QueryTime(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, int32_t value) {
  QueryValue(builder, table, field, conjunction, comparison, value);
}
void PA_QueryDate(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                  int32_t comparison, int16_t day, int16_t month, int16_t year) {
  QueryValue(builder, table, field, conjunction, comparison, PA_VarDate{day, month, year});
}
void PA_QueryLongint(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, int32_t value) {
  QueryValue(builder, table, field, conjunction, comparison, value);
}
void PA_QueryInteger(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, int16_t value) {
  QueryValue(builder, table, field, conjunction, comparison, value);
}
void PA_QueryBoolean(HostHandle builder, int16_t table, int16_t field, int32_t conjunction,
                     int32_t comparison, uint8_t value) {
  QueryValue(builder, table, field, conjunction, comparison, value);
}

void PA_CloseQuery(HostHandle builder) { CloseBuilder(kQuery, builder); }

void PA_QueryDialog(int16_t table) { Dialog(eHS_Query, table); }
