// Checks of what the settings dialog's form received, shared by the in-process dialog tests and
// those through the loaded module: the variables set in order, the defaults, and every setting
// of the golden blob with all settings changed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FormsModel.h"
#include "HostSelectors.h"
#include "Journal.h"
#include "settings_forms.h"
#include "settings_golden.h"
#include "win32/kernel32_text.h"

namespace settings_test {

using FormVariables = std::map<std::u16string, hostsim::FormValue>;

inline std::u16string Utf16(const std::string& utf8) {
  std::u16string out(utf8.size(), u'\0');
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                        out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<size_t>(units > 0 ? units : 0));
  return out;
}

// The form variables a module set, in order, from the host's journal.
inline std::vector<std::u16string> VariablesSet(const hostsim::Journal& journal) {
  std::vector<std::u16string> names;
  for (const hostsim::JournalEntry& entry : journal.entries())
    if ((entry.selector == eHS_DialSetText || entry.selector == eHS_DialSetLong) &&
        entry.sent.text2() != u"_FOTK_Window")
      names.push_back(entry.sent.text2());
  return names;
}

// The defaults a new area's settings show.
inline void ExpectDefaultsShown(FormVariables& shown) {
  EXPECT_EQ(shown[u"vn_Clear_AP"].longint, 0);
  EXPECT_EQ(shown[u"vn_first_day_of_week"].longint, -1);
  EXPECT_EQ(shown[u"vn_unused_days"].longint, 2);
  EXPECT_EQ(shown[u"vn_banner_resize"].longint, 1);
  for (const char16_t* day : {u"sunday", u"monday", u"tuesday", u"wednesday", u"thursday",
                              u"friday", u"saturday"})
    EXPECT_EQ(shown[u"vn_hide_" + std::u16string(day)].longint, 0);
}

// Every setting of settings_v6_all_changed.cals as the form shows it.
inline void ExpectAllChangedShown(FormVariables& shown) {
  const auto expected = AllChangedVariables();
  ASSERT_EQ(expected.size(), 77u);
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    const hostsim::FormValue& got = shown[Utf16(name)];
    if (calendar_forms::IsVintraText(Utf16(name))) {
      EXPECT_EQ(got.text, Utf16(value));
    } else {
      EXPECT_EQ(got.longint, std::stoi(value));
    }
  }
}

}  // namespace settings_test
