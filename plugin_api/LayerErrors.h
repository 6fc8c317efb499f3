// The API layer's own error codes, stored in sErrorCode by the layer itself.
#pragma once

#include <cstdint>

enum PA_LayerError : int16_t {
  eLE_WrongAreaEvent = 4005,           // call valid only during other plug-in area events
  eLE_SortBuilderMissing = 4006,
  eLE_QueryBuilderMissing = 4007,
  eLE_SortBuilderFull = 4008,          // already holds 32000 criteria
  eLE_QueryBuilderFull = 4009,         // already holds 32000 criteria
  eLE_FieldListMissing = 4010,         // field-definition list (older interface)
  eLE_FieldListFull = 4011,            // already holds 511 entries
  eLE_NullPointerValue = 4012,         // null pointer given to PA_SetPointerValue
  // A host call was attempted before the host initialised the module (gCallTK is null):
  // nothing is called and every answer field reads as zero.
  eLE_NotInitialised = 4013,
  // A call by id with a negative parameter count, or with a count but no parameter array:
  // nothing is called.
  eLE_BadParameterList = 4014,
  // PA_ResizeArray to a count whose element storage does not fit a handle size (int32): the
  // array keeps its count, as after a failed resize.
  eLE_ArrayTooLarge = 4015,
};
