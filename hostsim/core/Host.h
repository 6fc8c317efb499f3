// The simulated TK host: loads modules, sends them the handshake and routine calls, and answers
// their callback selectors through the handlers that its models register.
//
//   hostsim::Host host;
//   hostsim::Module& module = host.Load(path);            // loaded, handshake with -1
//   hostsim::RoutineCall call(host);
//   call.AddLong(7);
//   call.ExpectResult(hostsim::ResultType::Long);
//   module.Call(2, call);
//   host.journal().last().sent.param(1);                  // what the module sent
//   host.faults().ErrorOn(-434, 1, -108);                 // next memory call fails
//   EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "HandleHeap.h"
#include "HandlerRegistry.h"
#include "Journal.h"
#include "Model.h"
#include "Module.h"
#include "PictureTable.h"
#include "RoutineCall.h"
#include "StringStore.h"
#include "TeardownReport.h"

namespace hostsim {

// The version word a host of the current interface sends.
constexpr int32_t kDefaultHostVersion = 5120;

struct LoadOptions {
  std::string name;                  // defaults to the file name
  bool initialise = true;            // send the handshake right after loading
  int32_t initSelector = -1;         // -1 or -200
  int32_t hostVersion = kDefaultHostVersion;
  bool layoutGiven = false;          // otherwise from the entry point: TeskPack -> Legacy
  InitLayout layout = InitLayout::Current64;
};

class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();  // deinitialises and unloads every module

  // Loads a module and (unless told otherwise) initialises it. Throws std::runtime_error when the
  // library cannot be loaded or exports no entry point. A bundle's string-list file
  // (StringListFile.h) becomes the module's own 'STR#' lists before the handshake.
  Module& Load(const std::string& path, const LoadOptions& options = {});
  void Unload(Module& module);  // sends -2, then closes the library
  void UnloadAll();
  const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

  HandlerRegistry& handlers() { return handlers_; }
  Journal& journal() { return journal_; }
  FaultPlan& faults() { return faults_; }
  HandleHeap& handles() { return handles_; }
  StringStore& strings() { return strings_; }
  PictureTable& pictures() { return pictures_; }

  // Adds a model and attaches its handlers. Returns it for the caller to keep a reference.
  template <typename M, typename... Args>
  M& AddModel(Args&&... args) {
    auto model = std::make_unique<M>(std::forward<Args>(args)...);
    M& ref = *model;
    models_.push_back(std::move(model));
    ref.Attach(*this);
    return ref;
  }
  // The model of that type, or null.
  template <typename M>
  M* FindModel() const {
    for (const auto& model : models_)
      if (auto* found = dynamic_cast<M*>(model.get())) return found;
    return nullptr;
  }

  // Leaks and problems so far (take it after Unload/UnloadAll for the final word).
  TeardownReport Report() const;
  // A problem seen outside the stores (a handler that threw, for instance).
  void AddProblem(int moduleId, std::string what) { problems_.push_back({moduleId, std::move(what)}); }

  // Entry-point calls on the stack (the host sends nested area events while a module's call to
  // it runs); Module keeps it up to date.
  int callDepth() const { return callDepth_; }
  void EnterModule() { ++callDepth_; }
  void LeaveModule() { --callDepth_; }
  // The module whose entry point is running or whose call to the host is being answered (its id
  // owns the run-time handles it makes), or kHostOwner between calls.
  int currentModule() const { return currentModule_; }
  void SetCurrentModule(int id) { currentModule_ = id; }

  // Called by the trampolines: journals the call, applies planned faults, runs the handler.
  void Dispatch(Module& module, Interface interface, int32_t selector, HostCallBlock& block);

 private:
  void LoadOwnStringLists(Module& module);

  HandlerRegistry handlers_;
  Journal journal_;
  FaultPlan faults_;
  HandleHeap handles_;
  StringStore strings_;
  PictureTable pictures_;
  std::vector<std::unique_ptr<Model>> models_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::vector<Problem> problems_;
  std::vector<std::pair<int, std::string>> names_;
  int nextModuleId_ = 1;
  int callDepth_ = 0;
  int currentModule_ = kHostOwner;
};

// The compatibility run-time's handles are the host's: while a Host lives, the run-time makes
// and frees its handles in that host's heap (QuimbalHandles.cpp).
void InstallQuimbalHandles(Host& host);
void RemoveQuimbalHandles(Host& host);

}  // namespace hostsim
