/*
 * Switches a category of the process to a UTF-8 locale, trying the installed ones first and
 * falling back to one that localedef compiles into the build tree. The compiled locale stays
 * there, so a later call or another test program finds it and skips the compilation.
 */
#include "TestLocales.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tktest {

namespace {

// The LC_CTYPE file stands for the whole locale folder. With the error_code form a path that
// cannot be examined counts as absent instead of throwing.
bool LocaleHasFolder(const std::filesystem::path& folder, const std::string& locale) {
  std::error_code error;
  return std::filesystem::exists(folder / locale / "LC_CTYPE", error);
}

}  // namespace

// A locale made once: in a folder of this process and renamed into place, so that test programs
// run side by side never see half of one.
bool UseSystemLocale(int category, const std::string& name) {
  for (const std::string& installed : {name + ".UTF-8", name + ".utf8"}) {
    if (std::setlocale(category, installed.c_str()) != nullptr) return true;
  }
  const std::string locale = name + ".UTF-8";
  const std::filesystem::path folder = std::filesystem::path(TK_BINARY_DIR) / "test-locales";
  if (!LocaleHasFolder(folder, locale)) {
    const std::filesystem::path making =
        folder.string() + "." + name + ".making." + std::to_string(static_cast<long>(getpid()));
    std::error_code error;
    std::filesystem::create_directories(making, error);
    const std::string command = "localedef -i " + name + " -f UTF-8 '" + (making / locale).string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      std::filesystem::create_directories(folder, error);
      // The rename fails when another test program has put its own finished copy there first. That
      // error is dropped, and the check after the cleanup decides by what the folder holds.
      std::filesystem::rename(making / locale, folder / locale, error);
    }
    std::filesystem::remove_all(making, error);
    if (!LocaleHasFolder(folder, locale)) return false;
  }
  setenv("LOCPATH", folder.c_str(), 1);
  const bool set = std::setlocale(category, locale.c_str()) != nullptr;
  unsetenv("LOCPATH");
  return set;
}

}  // namespace tktest
