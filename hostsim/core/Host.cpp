#include "Host.h"

#include <stdexcept>

#include "ConversionModel.h"
#include "CoreModels.h"
#include "LanguageModel.h"
#include "MethodModel.h"
#include "portable/Files.h"
#include "portable/Modules.h"
#include "ProcessModel.h"
#include "StringListFile.h"
#include "StringListModel.h"
#include "VariableModel.h"
#include "Trampolines.h"

namespace hostsim {

Host::Host() {
  AddModel<MemoryModel>();
  AddModel<StringModel>();
  AddModel<PictureModel>();
  // Variables, the language over them, methods and commands, localised strings, conversions.
  AddModel<VariableModel>();
  AddModel<LanguageModel>();
  AddModel<MethodModel>();
  AddModel<StringListModel>();
  AddModel<ConversionModel>();
  AddModel<ProcessModel>();
  InstallQuimbalHandles(*this);
}

Host::~Host() {
  UnloadAll();
  RemoveQuimbalHandles(*this);
}

Module& Host::Load(const std::string& path, const LoadOptions& options) {
  std::string why;
  void* library = tkport::LoadModule(path, &why);
  if (library == nullptr) throw std::runtime_error("cannot load " + path + ": " + why);
  for (const auto& loaded : modules_) {
    if (loaded->library_ == library) {
      // One module, one handshake: a second load would share its globals.
      tkport::UnloadModule(library);
      throw std::runtime_error(path + " is already loaded");
    }
  }
  Interface interface = Interface::Current;
  void* entry = tkport::ModuleSymbol(library, "TeskPackex");
  if (entry == nullptr) {
    entry = tkport::ModuleSymbol(library, "TeskPack");
    interface = Interface::Legacy;
  }
  if (entry == nullptr) {
    tkport::UnloadModule(library);
    throw std::runtime_error(path + " exports neither TeskPackex nor TeskPack");
  }
  std::string name = options.name;
  if (name.empty()) name = path.substr(path.find_last_of('/') + 1);
  const int id = nextModuleId_++;
  std::unique_ptr<Module> module(new Module(*this, id, name, path, library,
                                            reinterpret_cast<EntryFunction>(entry), interface,
                                            nullptr, -1));
  module->slot_ = AcquireTrampoline(*this, *module);
  if (module->slot_ < 0) throw std::runtime_error("too many modules loaded at once");
  module->callback_ = TrampolineFor(module->slot_, interface);
  names_.emplace_back(id, name);
  modules_.push_back(std::move(module));
  Module& loaded = *modules_.back();
  LoadOwnStringLists(loaded);
  if (options.initialise) {
    const InitLayout layout = options.layoutGiven ? options.layout
                              : interface == Interface::Legacy ? InitLayout::Legacy
                                                               : InitLayout::Current64;
    loaded.Initialise(options.initSelector, options.hostVersion, layout);
  }
  return loaded;
}

void Host::LoadOwnStringLists(Module& module) {
  const std::string file = StringListFileOfModule(module.path());
  auto* model = FindModel<StringListModel>();
  if (file.empty() || model == nullptr || tkport::KindOfPath(file) != tkport::PathKind::File)
    return;
  StringLists lists;
  std::string error;
  if (!ReadStringListFile(file, lists, error)) {
    AddProblem(module.id(), error);
    return;
  }
  for (auto& [list, items] : lists) model->SetModuleList(module.id(), list, std::move(items));
}

void Host::Unload(Module& module) {
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->get() != &module) continue;
    module.Deinitialise();
    modules_.erase(it);
    return;
  }
}

void Host::UnloadAll() {
  while (!modules_.empty()) Unload(*modules_.back());
}

TeardownReport Host::Report() const {
  TeardownReport report;
  for (const auto& [id, name] : names_) report.moduleNames[id] = name;
  auto addLeaks = [&report](const std::vector<Leak>& leaks) {
    report.leaks.insert(report.leaks.end(), leaks.begin(), leaks.end());
  };
  auto addProblems = [&report](const std::vector<Problem>& problems) {
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
  };
  addLeaks(handles_.Leaks());
  addLeaks(strings_.Leaks());
  addLeaks(pictures_.Leaks());
  addProblems(handles_.problems());
  addProblems(strings_.problems());
  addProblems(pictures_.problems());
  addProblems(problems_);
  for (const auto& model : models_) {
    addLeaks(model->Leaks());
    addProblems(model->Problems());
  }
  return report;
}

void Host::Dispatch(Module& module, Interface interface, int32_t selector, HostCallBlock& block) {
  JournalEntry entry;
  entry.module = module.name();
  entry.moduleId = module.id();
  entry.interface = interface;
  entry.selector = selector;
  entry.depth = callDepth_;
  entry.sent = BlockView(block);
  const FaultPlan::Decision fault = faults_.OnCall(selector);
  if (fault.fault) {
    entry.faulted = true;
    if (fault.kind == FaultPlan::Kind::Error) block.error = fault.error;
  } else if (const Handler* handler = handlers_.Find(selector, interface, block.param1)) {
    CallContext context{*this, module, interface, selector, block};
    // The caller is the running module while its call is answered, even when the call did not
    // come from inside its entry point (a test calling the layer directly).
    const int running = currentModule_;
    currentModule_ = module.id();
    try {
      (*handler)(context);
    } catch (const std::exception& e) {
      AddProblem(module.id(), "handler of selector " + std::to_string(selector) + " threw: " + e.what());
    } catch (...) {
      AddProblem(module.id(), "handler of selector " + std::to_string(selector) + " threw");
    }
    currentModule_ = running;
    entry.handled = true;
  }
  entry.answered = BlockView(block);
  journal_.Add(std::move(entry));
}

}  // namespace hostsim
