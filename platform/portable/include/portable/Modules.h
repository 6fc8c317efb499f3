// Modules (shared libraries) loaded by path, as a host loads its plug-ins: dlopen on Linux,
// LoadLibrary on Windows. Each module is loaded with its own symbols kept to itself.
//
// Thread-safe as the system's loader is. Loading a module that is already loaded answers the
// same handle and counts one more load: each LoadModule is matched by one UnloadModule.
#pragma once

#include <string>

namespace tkport {

// The module at the UTF-8 path with every symbol bound now, or null with *why saying what
// failed (why may be null).
void* LoadModule(const std::string& path, std::string* why);

// An exported function or object of a loaded module, or null.
void* ModuleSymbol(void* module, const char* name);

// Gives back one load of the module; the system unmaps it with its last load.
void UnloadModule(void* module);

}  // namespace tkport
