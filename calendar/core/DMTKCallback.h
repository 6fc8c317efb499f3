// A prepared call of a host method or host command, performed as often as needed with CallNow:
// by command number, by method id, or, when the host knows no method of that name, by evaluating
// the text name(p1;p2;...) built from the parameter records.
//
// Record 0 receives the result; records 1 to count - 1 are the parameters, which the caller
// fills before each call. The records belong to this object.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"

class DMTKCallback {
 public:
  DMTKCallback() = default;
  DMTKCallback(const DMTKCallback&) = delete;
  DMTKCallback& operator=(const DMTKCallback&) = delete;
  ~DMTKCallback();

  // A host method with two parameters and a longint result.
  void SetMethod(const char16_t* name);
  // Host command number command with n parameters.
  void SetCommand(int32_t command, int32_t n);
  // Frees the name and, when clearRecords, releases the records' host data; drops the records.
  void ClearParameters(bool clearRecords);
  // Calls with the first n parameters: the result as a number, -1 when no call can be made, or
  // the host's error code. LastError() tells a host error from a result of the same value.
  int32_t CallNow(bool clearResult, int32_t n);

  // The text of a call by name with the first n parameters (what CallNow evaluates).
  XF::UString CallText(int32_t n) const;

  PA_VarBlock* Records() { return mRecords; }
  int32_t Count() const { return mCount; }
  int32_t Id() const { return mId; }
  int32_t ResultKind() const { return mResultKind; }
  void SetResultKind(int32_t kind) { mResultKind = kind; }
  // 0 after a call that answered a result; the host's error after a failed call; -1 when
  // CallNow made no call.
  int16_t LastError() const { return mLastError; }

 private:
  char16_t* mName = nullptr;
  int32_t mCount = 0;
  int32_t mResultKind = 0;
  bool mByCommand = false;
  int32_t mId = 0;
  PA_VarBlock* mRecords = nullptr;
  int16_t mLastError = 0;
};
