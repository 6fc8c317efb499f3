/*
 * Ends holds on an object and deletes it, at once when unheld or else with its last hold.
 */
#include "area/module/DMBase.h"

DMHold::~DMHold() {
  if (mObject == nullptr) return;
  --mObject->mHolds;
  if (mObject->mHolds == 0 && mObject->mDeletePending) delete mObject;
}

void DeleteWhenReleased(DMBase* object) {
  if (object == nullptr || object->mDeletePending) return;
  if (object->mHolds == 0) {
    delete object;
    return;
  }
  object->LeaveRegistry();
  object->mDeletePending = true;
}
