// The host's side of PA_VarBlock values: which host objects a value owns (texts, pictures, blob
// handles, element handles and what their elements own), and deep copies, release and hand-over
// of all of them. Arrays live in the handle heap exactly as modules read them: n+1 elements,
// element 0 present, booleans one bit each (IsArrayKind, ArrayElementSize and ArrayStorageBytes in
// PluginRecords.h).
#pragma once

#include <cstdint>
#include <vector>

#include "PluginRecords.h"

namespace hostsim {

class Host;

// Every host object a value owns, elements included.
struct OwnedObjects {
  std::vector<HostHandle> handles;
  std::vector<const char16_t*> strings;
  std::vector<HostPicture> pictures;
  bool Holds(const void* object) const;
};
OwnedObjects ObjectsOf(Host& host, const PA_VarBlock& value);  // elements of live handles only

// A value of the kind, owned by owner: arrays with count zeroed elements (null texts and pictures,
// false bits); texts empty; blobs empty with a handle; pictures null.
PA_VarBlock EmptyValue(Host& host, uint8_t kind, int32_t count, int owner);
// A copy whose every object is new and owned by owner.
PA_VarBlock DeepCopy(Host& host, const PA_VarBlock& value, int owner);
// Frees what the value owns, except the objects in keep; every misuse becomes a problem of caller.
void ReleaseValue(Host& host, const PA_VarBlock& value, int caller,
                  const OwnedObjects* keep = nullptr);
// The host takes over every object of the value.
void HandOverValue(Host& host, const PA_VarBlock& value);
// True when every object the value names is live (nothing freed or unknown).
bool ValueIsLive(Host& host, const PA_VarBlock& value);
// True when some object of the value is live and owned by owner.
bool HoldsObjectsOf(Host& host, const PA_VarBlock& value, int owner);

// Resizes an array value in place (the host's own arrays): cut elements release what they own,
// new elements are zero. A header counting more elements than its handle holds is a problem of
// the module whose call runs; only the elements the handle holds are walked.
bool ResizeArrayValue(Host& host, PA_VarBlock& value, int32_t count, int owner);

}  // namespace hostsim
