#include "cdsharedptr.h"

#include <new>

#include "CICalendarBlockPool.h"

namespace cdsharedptr_detail {

namespace {

// Never destroyed: holders may still be released while the process exits.
iCal::CICalendarBlockPool& CountBlocks() {
  static iCal::CICalendarBlockPool* blocks = new iCal::CICalendarBlockPool(sizeof(int32_t));
  return *blocks;
}

}  // namespace

int32_t* NewCount() { return new (CountBlocks().Take(sizeof(int32_t))) int32_t(1); }

bool ReleaseCount(int32_t* count) {
  if (--*count != 0) return false;
  CountBlocks().Give(count, sizeof(int32_t));
  return true;
}

}  // namespace cdsharedptr_detail
