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
  // A string the host did not convert reads as empty: it is no name and no parameter text.
  PA_GetStringParameter(block, 1, file);
  const bool fileRead = PA_GetLastError() == 0;
  const int16_t mode = PA_GetShortParameter(block, 2);
  PA_GetStringParameter(block, 3, parameters);
  const bool parametersRead = PA_GetLastError() == 0;
  PA_GetStringParameter(block, 4, folder);
  const bool folderRead = PA_GetLastError() == 0;
  if (folderRead && folder[0] == 0) {
    PA_GetTKfolder(kHostFolderKind, folder, 0);
    folder[255] = 0;
    CutAfterLastSeparator(folder);
  }
  // A name cut at a 0 byte would open another document or run in another folder, and a
  // parameter text cut there would hand the program other arguments than the caller wrote. A
  // name or text the host did not convert would do the same as an empty one: the program would
  // start without its arguments, or in the host's folder.
  const bool badFile = !fileRead || StringParameterHoldsZero(block, 1);
  const bool badFolder = !folderRead || StringParameterHoldsZero(block, 4);
  const bool badParameters = !parametersRead || StringParameterHoldsZero(block, 3);
  if (badFile || badFolder || badParameters) {
    PA_ReturnLong(block, badFile ? SE_ERR_FNF : badFolder ? SE_ERR_PNF : kBadParameters);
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
