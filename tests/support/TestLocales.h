// Locales for tests of texts read and written whatever locale the host process sets.
#pragma once

#include <string>

namespace tktest {

// Sets a category of the process's locale (LC_NUMERIC, LC_CTYPE, ...) to the UTF-8 locale of the
// system's locale sources named `name` ("de_DE", "tr_TR"): an installed one, else one that
// localedef makes into the build tree's "test-locales" folder. False when neither is possible
// (the caller skips its test).
bool UseSystemLocale(int category, const std::string& name);

}  // namespace tktest
