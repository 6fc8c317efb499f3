// One loaded plug-in module: its library, entry point, handshake answer and callback trampoline.
#pragma once

#include <cstdint>
#include <string>

#include "Journal.h"
#include "PluginRecords.h"

namespace hostsim {

class Host;
class RoutineCall;

// Layout of the PackInitBlock the host sends.
enum class InitLayout { Current64, Current32, Legacy };

using EntryFunction = void (*)(int32_t selector, void* params, void* data, void* result);

class Module {
 public:
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module();

  int id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // Current for a module exporting TeskPackex, Legacy for one exporting only TeskPack.
  Interface interface() const { return interface_; }
  // The callback handed to this module at initialisation.
  void* callback() const { return callback_; }

  // Sends an initialisation selector (-1 or -200) with a PackInitBlock of the layout; answers
  // the version the module wrote back (0 when it wrote nothing).
  int32_t Initialise(int32_t selector, int32_t hostVersion, InitLayout layout);
  int32_t answeredVersion() const { return answeredVersion_; }
  // Sends -2.
  void Deinitialise();
  // Calls the entry point as the host does.
  void Send(int32_t selector, void* params, void* data, void* result);
  // Runs a routine with the call's parameters and result slot.
  void Call(int32_t routine, RoutineCall& call);
  // An exported symbol, or null.
  void* Symbol(const char* name) const;

 private:
  friend class Host;
  Module(Host& host, int id, std::string name, std::string path, void* library,
         EntryFunction entry, Interface interface, void* callback, int slot);

  Host& host_;
  int id_;
  std::string name_;
  std::string path_;
  void* library_;
  EntryFunction entry_;
  Interface interface_;
  void* callback_;
  int slot_;
  int32_t answeredVersion_ = 0;
  bool initialised_ = false;
};

}  // namespace hostsim
