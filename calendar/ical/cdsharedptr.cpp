#include "cdsharedptr.h"

#include <new>

#include "CICalendarBlockPool.h"

namespace cdsharedptr_detail {

namespace {

iCal::CICalendarBlockPool& CountBlocks() {
  static iCal::CICalendarBlockPool blocks(sizeof(int32_t));
  static const iCal::CICalendarBlockPool::Closer closer(blocks);
  return blocks;
}

}  // namespace

int32_t* NewCount() { return new (CountBlocks().Take(sizeof(int32_t))) int32_t(1); }

bool ReleaseCount(int32_t* count) {
  if (--*count != 0) return false;
  CountBlocks().Give(count, sizeof(int32_t));
  return true;
}

bool DropKeptCount(int32_t* count) { return --*count == 0; }

}  // namespace cdsharedptr_detail
