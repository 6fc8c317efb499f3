#include "LegacyAreaRecords.h"

#include <algorithm>

#include "LayerErrors.h"
#include "LegacyHostCall.h"

namespace xcapi {

void* AreaElement(PluginBlock* block, int index) {
  if (block == nullptr || block->parameters == nullptr) return nullptr;
  return block->parameters[index];
}

PA_AreaEventBlock* EventRecord(PluginBlock* block) {
  return static_cast<PA_AreaEventBlock*>(AreaElement(block, 0));
}

PA_AreaEventBlock* Bound(PluginBlock* block, std::initializer_list<int16_t> events) {
  PA_AreaEventBlock* record = EventRecord(block);
  const bool holds = record != nullptr &&
                     std::find(events.begin(), events.end(), record->eventCode) != events.end();
  tkpa::LayerCheck(holds, eLE_WrongAreaEvent);
  return holds ? record : nullptr;
}

}  // namespace xcapi
