// Routine 7: gathers elements of a source array into a destination array through an index array:
// element i of the destination becomes a copy of the source element that element i of the index
// names. The destination is resized to the index's count; elements whose index lies outside the
// source keep what the resize left them.
//
// The host may pass one array in two or three places. Every source element that will be copied is
// read (numbers, dates, texts) or duplicated (pictures) before the destination is resized or any
// of its elements is replaced, and the index is read first, so nothing is read after it was freed
// or moved; the destination's count is taken again after the resize.
//
// Host code that the host calls of a gather run may gather again. The host hands that call the
// arrays' records as its variables hold them, whose counts say nothing of what the running gather
// has resized meanwhile, and the running gather's own count says nothing of what the other one
// resized: either would read or write past the elements that exist. So a gather that would write
// into an array that a running gather uses, or read one that a running gather writes, changes
// nothing.
//
// Host code run by the host calls that copy a text or a picture, or dispose of a destination's old
// one, may also resize an array through its variable (a routine that fills it, a statement of the
// host language). The index is read whole before the first of them; a source whose variable
// changed meanwhile makes the gather change nothing, a destination whose variable changed stops it
// and is left as that code left it.
//
// What the destination takes over (each text, and each picture or the empty picture that stands
// for none) is made before the destination is touched. When the host does not make one of them,
// or does not resize the destination, the gather changes nothing: a copy the host refused would
// otherwise be written as an empty element, and a destination that did not grow would hold only
// some of the elements.
#include <algorithm>
#include <string>
#include <vector>

#include "TKPluginAPI.h"
#include "area/binding/VNHostArrays.h"
#include "area/routines/VNRoutineCall.h"

namespace {

// One destination element's new value, read before anything is written.
struct Gathered {
  bool valid = false;
  double real = 0;
  int32_t number = 0;  // integer, longint, time or boolean
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  PA_Unistring text{};            // a new host text, owned here until the destination takes it
  HostPicture picture = nullptr;  // a duplicate or an empty picture, owned here likewise
};

// Gives back what a value made and the destination did not take.
void ReleaseMade(Gathered& value) {
  if (value.text.text != nullptr) PA_DisposeUnistring(&value.text);
  if (value.picture != nullptr) PA_DisposePicture(value.picture);
  value.picture = nullptr;
}

void ReleaseMade(std::vector<Gathered>& values) {
  for (Gathered& value : values) ReleaseMade(value);
}

bool IsTextArray(uint8_t kind) {
  return kind == eVK_ArrayText || kind == eVK_OlderTextArray18 || kind == eVK_OlderTextArray21;
}

bool IsGatheredKind(uint8_t kind) {
  switch (kind) {
    case eVK_ArrayReal:
    case eVK_ArrayInteger:
    case eVK_ArrayLongint:
    case eVK_ArrayDate:
    case eVK_ArrayPicture:
    case eVK_ArrayBoolean:
    case eVK_ArrayTime: return true;
    default: return IsTextArray(kind);
  }
}

int32_t IndexAt(const PA_VarBlock& index, int32_t i) {
  return index.kind == eVK_ArrayInteger ? PA_GetIntegerInArray(index, i) : PA_GetLongintInArray(index, i);
}

// The source element as the destination will take it; valid is false for a kind not copied.
// made is false when the host did not make the copy of a text or a picture.
Gathered Read(const PA_VarBlock& source, int32_t element, bool& made) {
  Gathered value;
  value.valid = true;
  made = true;
  switch (source.kind) {
    case eVK_ArrayReal: value.real = PA_GetRealInArray(source, element); break;
    case eVK_ArrayInteger: value.number = PA_GetIntegerInArray(source, element); break;
    case eVK_ArrayLongint:
    case eVK_ArrayTime: value.number = PA_GetLongintInArray(source, element); break;
    case eVK_ArrayBoolean: value.number = PA_GetBooleanInArray(source, element); break;
    case eVK_ArrayDate: PA_GetDateInArray(source, element, &value.day, &value.month, &value.year); break;
    case eVK_ArrayPicture: {
      // A source element without a picture is copied as an empty one, so that the destination's
      // element gives up what it held (the array functions store no null picture).
      const HostPicture picture = PA_GetPictureInArray(source, element);
      value.picture = picture != nullptr ? PA_DuplicatePicture(picture) : PA_CreatePicture(nullptr, 0);
      made = value.picture != nullptr;
      break;
    }
    case eVK_ArrayText: {
      // Copied out before the host makes the new text: the call may run host code.
      const PA_Unistring text = PA_GetStringInArray(source, element);
      std::u16string copy;
      if (text.text != nullptr && text.length > 0) copy.assign(text.text, static_cast<size_t>(text.length));
      value.text = PA_CreateUnistring(copy.c_str());
      made = value.text.text != nullptr;
      break;
    }
    default: value.valid = false; break;  // the older text arrays are not copied
  }
  return value;
}

// Stores the value into the destination element; the destination takes a text or picture over.
void Write(PA_VarBlock& destination, int32_t element, Gathered& value) {
  switch (destination.kind) {
    case eVK_ArrayReal: PA_SetRealInArray(&destination, element, value.real); break;
    case eVK_ArrayInteger: PA_SetIntegerInArray(&destination, element, static_cast<int16_t>(value.number)); break;
    case eVK_ArrayLongint:
    case eVK_ArrayTime: PA_SetLongintInArray(&destination, element, value.number); break;
    case eVK_ArrayBoolean:
      PA_SetBooleanInArray(&destination, element, static_cast<uint8_t>(value.number != 0));
      break;
    case eVK_ArrayDate: PA_SetDateInArray(&destination, element, value.day, value.month, value.year); break;
    case eVK_ArrayPicture:
      PA_SetPictureInArray(&destination, element, value.picture);
      value.picture = nullptr;
      break;
    case eVK_ArrayText:
      PA_SetStringInArray(&destination, element, &value.text);
      value.text = PA_Unistring{};
      break;
    default: break;
  }
}

// The element storage of the arrays that the gathers now running read and write, innermost last.
struct ArraysInUse {
  std::vector<HostHandle> read;
  std::vector<HostHandle> written;
};
ArraysInUse gArraysInUse;

bool Holds(const std::vector<HostHandle>& handles, HostHandle handle) {
  return handle != nullptr && std::find(handles.begin(), handles.end(), handle) != handles.end();
}

// Marks the arrays of one gather as in use for as long as it runs.
class ArraysInUseScope {
 public:
  ArraysInUseScope(HostHandle index, HostHandle source, HostHandle destination)
      : mRead(gArraysInUse.read.size()), mWritten(gArraysInUse.written.size()) {
    gArraysInUse.read.push_back(index);
    gArraysInUse.read.push_back(source);
    gArraysInUse.written.push_back(destination);
  }
  ArraysInUseScope(const ArraysInUseScope&) = delete;
  ArraysInUseScope& operator=(const ArraysInUseScope&) = delete;
  ~ArraysInUseScope() {
    gArraysInUse.read.resize(mRead);
    gArraysInUse.written.resize(mWritten);
  }

 private:
  size_t mRead;
  size_t mWritten;
};

bool ClashesWithRunningGather(HostHandle index, HostHandle source, HostHandle destination) {
  return Holds(gArraysInUse.read, destination) || Holds(gArraysInUse.written, destination) ||
         Holds(gArraysInUse.written, index) || Holds(gArraysInUse.written, source);
}

// Whether the host's record of a parameter still names the array as the gather was given it.
// Host code that resizes or replaces the variable (a routine that fills it, a statement of the
// host language) changes the record there.
bool Unchanged(const VNRoutineCall& call, int parameter, const PA_VarBlock& given) {
  const PA_VarBlock now = call.Variable(parameter);
  return now.kind == given.kind && now.value.array.elements == given.value.array.elements &&
         now.value.array.count == given.value.array.count;
}

}  // namespace

void GatherArrayElements(VNRoutineCall& call) {
  const PA_VarBlock index = call.Variable(1);
  const PA_VarBlock source = call.Variable(2);
  PA_VarBlock destination = call.Variable(3);
  if (index.kind != eVK_ArrayInteger && index.kind != eVK_ArrayLongint) return;
  if (source.kind != destination.kind || !IsGatheredKind(source.kind)) return;
  if (ClashesWithRunningGather(index.value.array.elements, source.value.array.elements,
                               destination.value.array.elements))
    return;
  const ArraysInUseScope inUse(index.value.array.elements, source.value.array.elements,
                               destination.value.array.elements);
  // The elements the handles hold, not the counts the records claim. The whole index is read
  // before the first host call of a copy.
  const int32_t n = HeldElementCount(index);
  std::vector<int32_t> indexes(static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) indexes[static_cast<size_t>(i)] = IndexAt(index, i);
  const int32_t m = HeldElementCount(source);

  std::vector<Gathered> values(static_cast<size_t>(n) + 1);
  // Copying a text or a picture is a host call, whose host code may resize the source: the gather
  // then changes nothing rather than read elements that are gone.
  const bool copiesCallHost = source.kind == eVK_ArrayText || source.kind == eVK_ArrayPicture;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t v = indexes[static_cast<size_t>(i)];
    if (v < 1 || v > m) continue;
    if (copiesCallHost && !Unchanged(call, 2, source)) {
      ReleaseMade(values);
      return;
    }
    bool made = true;
    values[static_cast<size_t>(i)] = Read(source, v, made);
    if (!made) {
      ReleaseMade(values);
      return;
    }
  }

  const PA_VarBlock given = destination;
  PA_ResizeArray(&destination, n);
  if (PA_GetArrayNbElements(destination) != n) {
    ReleaseMade(values);
    return;
  }
  // Storing a text or a picture disposes of the element's old one, a host call whose host code
  // may resize the destination: the gather then stops, and leaves the variable as that code left
  // it rather than writing past its elements or its record back over it.
  const bool writesCallHost = destination.kind == eVK_ArrayText || destination.kind == eVK_ArrayPicture;
  for (int32_t i = 1; i <= n; ++i) {
    Gathered& value = values[static_cast<size_t>(i)];
    if (value.valid && writesCallHost && !Unchanged(call, 3, given)) {
      ReleaseMade(values);
      return;
    }
    if (value.valid) Write(destination, i, value);
    ReleaseMade(value);
  }
  if (writesCallHost && !Unchanged(call, 3, given)) return;
  call.SetVariable(3, destination);
}
