// Routine 41: opens a document (or starts a program) through the shell, in a working folder
// that defaults to the folder holding the host's folder of kind 4.
#include <cstdint>
#include <cstring>

#include "ExtraCommands.h"
#include "LegacyAPI/LegacyAPI.h"
#include "PathParameters.h"
#include "win32/user32.h"

namespace {

constexpr int32_t kHostFolderKind = 4;
// The shell's ERROR_BAD_FORMAT: answered for a parameter text that cannot be passed whole.
constexpr int32_t kBadParameters = 11;

INT ShowCommand(int16_t mode) {
  switch (mode) {
    case 0:
      return SW_SHOW;
    case 1:
      return SW_SHOWMAXIMIZED;
    case 2:
      return SW_MINIMIZE;
    default:
      return SW_SHOWNORMAL;  // any other mode shows the window normally
  }
}

// Keeps the path up to and including its last separator; a path without one stays whole.
void CutAfterLastSeparator(char* path) {
  char* backslash = std::strrchr(path, '\\');
  char* slash = std::strrchr(path, '/');
  char* last = backslash > slash ? backslash : slash;
  if (last != nullptr) last[1] = 0;
}

}  // namespace

void XC_ShellExecute(PluginBlock* block) {
  PA_UseAnsiCharSet();
  PA_UseCStrings();
  char file[1024] = {}, parameters[1024] = {}, folder[1024] = {};
  PA_GetStringParameter(block, 1, file);
  const int16_t mode = PA_GetShortParameter(block, 2);
  PA_GetStringParameter(block, 3, parameters);
  PA_GetStringParameter(block, 4, folder);
  if (folder[0] == 0) {
    PA_GetTKfolder(kHostFolderKind, folder, 0);
    folder[255] = 0;
    CutAfterLastSeparator(folder);
  }
  // A name cut at a 0 byte would open another document or run in another folder, and a
  // parameter text cut there would hand the program other arguments than the caller wrote.
  if (StringParameterHoldsZero(block, 1) || StringParameterHoldsZero(block, 4) ||
      StringParameterHoldsZero(block, 3)) {
    PA_ReturnLong(block, StringParameterHoldsZero(block, 1)   ? SE_ERR_FNF
                         : StringParameterHoldsZero(block, 4) ? SE_ERR_PNF
                                                              : kBadParameters);
    return;
  }
  const HINSTANCE instance = ShellExecuteA(nullptr, nullptr, file,
                                           parameters[0] != 0 ? parameters : nullptr, folder,
                                           ShowCommand(mode));
  const intptr_t value = reinterpret_cast<intptr_t>(instance);
  // The shell's answers up to 32 are its error codes (32: a library the program needs is
  // missing); only a value above 32 means the document was opened.
  PA_ReturnLong(block, value > 32 ? 0 : static_cast<int32_t>(value));
}
