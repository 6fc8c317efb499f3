#include "cdsharedptr.h"

namespace cdsharedptr_detail {

bool ReleaseCount(int32_t* count) {
  if (--*count != 0) return false;
  delete count;
  return true;
}

}  // namespace cdsharedptr_detail
