// Host methods and host commands that a test registers as callables: methods by name and id
// (-508, -118), commands by number and name (-506, -507, -636); methods created or changed by a
// module (-32, -672) run line by line through the language. Calls by id read their parameter
// records as the layer lays them out: -118 a handle of n+1 records (slot 0 the result), -636 a list
// of n record addresses and a result record, used in place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HandlerRegistry.h"
#include "HostSelectors.h"
#include "Model.h"
#include "PluginRecords.h"

namespace hostsim {

// One call of a registered method or command.
struct MethodCall {
  Host& host;
  int caller;                            // the calling module, owner of what a result holds
  std::vector<PA_VarBlock*> parameters;  // -118: the host's slots; -636: the caller's records
  PA_VarBlock* result;
  int16_t error = 0;  // answered in the block's error field

  // Results; a text result is a new string owned by the caller.
  void ReturnLongint(int32_t value);
  void ReturnReal(double value);
  void ReturnBoolean(bool value);
  void ReturnDate(int16_t day, int16_t month, int16_t year);
  void ReturnText(const std::u16string& text);
  // Parameter i (from 0) read as a longint or a text ("" and 0 for another kind).
  int32_t LongintAt(size_t i) const;
  std::u16string TextAt(size_t i) const;
};
using HostRoutine = std::function<void(MethodCall&)>;

class MethodModel : public Model {
 public:
  void Attach(Host& host) override;

  void AddMethod(const std::u16string& name, int32_t id, HostRoutine routine);
  void AddCommand(int32_t number, const std::u16string& name, HostRoutine routine);
  // The text of a method a module created or changed; null when there is none.
  const std::u16string* MethodText(const std::u16string& name) const;

 private:
  struct Method {
    std::u16string name;
    int32_t id = 0;
    HostRoutine routine;  // registered by a test
    std::u16string text;  // created by a module
  };
  struct Command {
    std::u16string name;
    HostRoutine routine;
  };
  Method* MethodById(int32_t id);
  void Run(CallContext& call, const HostRoutine& routine, std::vector<PA_VarBlock*> parameters,
           PA_VarBlock* result, const std::u16string& what);
  void RunText(CallContext& call, const std::u16string& text);

  std::map<std::u16string, Method> methods_;
  std::map<int32_t, Command> commands_;
  int32_t nextId_ = 10000;
};

}  // namespace hostsim
