// A prepared call of a host method or host command, performed as often as needed with CallNow:
// by command number, by method id, or, when the host knows no method of that name, by evaluating
// the text name(p1;p2;...) built from the parameter records.
//
// Record 0 receives the result; records 1 to count - 1 are the parameters, which the caller
// fills before each call. The records belong to this object.
//
// The host may run any routine of the plug-in before a call returns, also one that prepares
// another call on this object or clears it (a callback method that removes or replaces itself):
// the call goes to the method, command or name prepared when it began, and the records it was
// made with stay alive until it returns and are released then. The object itself must outlive
// CallNow; its owner keeps it (an area is destroyed only once no code of it runs).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
  // Calls with the first n parameters (at most 32767): the result as a number, -1 when no call
  // can be made (also when the host makes no string of a call text; the error word then holds
  // -108), or the host's error code. LastError() tells a host error from a result of the same
  // value.
  int32_t CallNow(bool clearResult, int32_t n);

  // The text of a call by name with the first n parameters (what CallNow evaluates); empty when
  // a text parameter holds a unit that only the host's character function can write and the
  // host names no such function (CallNow then calls nothing).
  XF::UString CallText(int32_t n) const;

  PA_VarBlock* Records() { return mRecords != nullptr ? mRecords->records.data() : nullptr; }
  int32_t Count() const { return mCount; }
  int32_t Id() const { return mId; }
  int32_t ResultKind() const { return mResultKind; }
  void SetResultKind(int32_t kind) { mResultKind = kind; }
  // 0 after a call that answered a result; the host's error after a failed call; -1 when
  // CallNow made no call.
  int16_t LastError() const { return mLastError; }

 private:
  // The records of one prepared call, shared with the calls running on them.
  struct RecordSet {
    explicit RecordSet(int32_t count) : records(static_cast<size_t>(count)) {}
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    // Releases each record's host data unless the caller asked to keep it.
    ~RecordSet();
    std::vector<PA_VarBlock> records;
    bool releaseRecords = true;
    // Calls begun on these records: a call that sees the count grow while it ran knows that a
    // call inside it left its result in record 0.
    uint32_t calls = 0;
  };

  // The text of a call by name of `name` with the first n parameters of `held`, which it keeps
  // alive while it runs (fetching the character function's name is a host call). False when a
  // text parameter cannot be written faithfully.
  [[nodiscard]] static bool CallTextOf(const char16_t* name, std::shared_ptr<RecordSet> held,
                                       int32_t n, XF::UString& text);

  // Puts a prepared call in place of whatever the object holds, then releases that.
  void Install(char16_t* name, int32_t count, int32_t resultKind, bool byCommand, int32_t id,
               std::shared_ptr<RecordSet> records);

  char16_t* mName = nullptr;
  int32_t mCount = 0;
  int32_t mResultKind = 0;
  bool mByCommand = false;
  int32_t mId = 0;
  std::shared_ptr<RecordSet> mRecords;
  int16_t mLastError = 0;
};
