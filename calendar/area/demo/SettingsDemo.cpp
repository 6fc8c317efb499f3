// Demonstration: the design-time settings dialog of a calendar area, as a designer uses it in the
// host's form editor. The host simulator loads the calendar plug-in and runs its dialog on form
// "Vintra" twice: a first session names two event arrays, starts weeks on Monday, hides the
// weekend and picks an event font; the host keeps the blob handed back. A second session opens on
// that blob, changes a few settings and is accepted. Writes out/calendar-settings.txt: the blob
// before, every variable the form received and what was read back, the reply and the blob after,
// in hex. Usage: demo_calendar_settings <out folder>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "FormsModel.h"
#include "Host.h"
#include "settings_forms.h"
#include "win32/kernel32_text.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;
using Bytes = std::vector<uint8_t>;
using FormVariables = std::map<std::u16string, FormValue>;

const std::string kPlugin =
    std::string(TK_BINARY_DIR) + "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX";

std::string Narrow(const std::u16string& text) {
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string Shown(const std::u16string& name, const FormValue& value) {
  return calendar_forms::IsVintraText(name) ? "\"" + Narrow(value.text) + "\""
                                            : std::to_string(value.longint);
}

bool SetOnly(const std::u16string& variable) {
  return variable == u"vn_vintrel_object_name" || variable == u"vn_version" ||
         variable == u"vn_copyright" || variable == u"vn_Clear_AP";
}

void Hex(std::ofstream& out, const Bytes& bytes) {
  for (size_t i = 0; i < bytes.size(); i += 16) {
    char line[100];
    int n = std::snprintf(line, sizeof line, "  %04zx ", i);
    std::string ascii;
    for (size_t j = i; j < i + 16 && j < bytes.size(); ++j) {
      n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %02x", bytes[j]);
      ascii += bytes[j] >= 0x20 && bytes[j] < 0x7f ? static_cast<char>(bytes[j]) : '.';
    }
    out << line << std::string(static_cast<size_t>(57 - n > 0 ? 57 - n : 1), ' ') << ascii << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/calendar-settings.txt";
  try {
    hostsim::Host host;
    auto& areas = host.AddModel<hostsim::AreaModel>();
    auto& forms = host.AddModel<hostsim::FormsModel>();
    calendar_forms::DefineCalendarForms(forms);
    hostsim::Module& module = host.Load(kPlugin);
    hostsim::PluginArea& area = areas.AddArea(module, 1, u"Calendar1", u"oCalendar1", {0, 0, 300, 400});

    // First session: the host keeps what comes back (event 600, then 601 with the block).
    forms.ScriptNextDialog({ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aEventDates")),
                            ScriptStep::Set(u"vn_event_text", FormValue::Text(u"aEventTexts")),
                            ScriptStep::Set(u"vn_first_day_of_week", FormValue::Long(1)),
                            ScriptStep::Set(u"vn_hide_sunday", FormValue::Long(1)),
                            ScriptStep::Set(u"vn_hide_saturday", FormValue::Long(1)),
                            ScriptStep::Set(u"vn_event_font_name", FormValue::Text(u"Liberation Sans")),
                            ScriptStep::Validate()});
    if (!area.EditAdvancedProperties()) throw std::runtime_error("the first session handed nothing over");
    const Bytes before = area.advancedData();

    // Second session, on the kept blob.
    FormVariables received, accepted;
    std::vector<ScriptStep> script;
    script.push_back(ScriptStep::Run([&] { received = forms.dialogs().back()->variables; }));
    for (ScriptStep step :
         {ScriptStep::Set(u"vn_banner_start_dates", FormValue::Text(u"aBannerStarts")),
          ScriptStep::Set(u"vn_banner_end_dates", FormValue::Text(u"aBannerEnds")),
          ScriptStep::Set(u"vn_banner_text", FormValue::Text(u"aBannerTexts")),
          ScriptStep::Set(u"vn_first_day_of_week", FormValue::Long(-1)),
          ScriptStep::Set(u"vn_hide_saturday", FormValue::Long(0)),
          ScriptStep::Set(u"vn_day_number_font_size", FormValue::Long(12)),
          ScriptStep::Set(u"vn_event_src_drag_code1", FormValue::Text(u"calendar-event"))})
      script.push_back(step);
    script.push_back(ScriptStep::Run([&] { accepted = forms.dialogs().back()->variables; }));
    script.push_back(ScriptStep::Validate());
    forms.ScriptNextDialog(script);
    const hostsim::AreaEventOutcome edit = area.Send(600);
    const auto* handed = static_cast<const uint8_t*>(edit.properties.advancedData);
    const Bytes after(handed, handed + (handed != nullptr ? edit.properties.advancedSize : 0));
    hostsim::AreaEventInput giveBack;
    giveBack.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(handed));
    area.Send(601, giveBack);

    std::ofstream out(path);
    out << "Design-time settings of a calendar area: area event 600 on \"Calendar1\", dialog on "
           "form \"Vintra\", run by the loaded plug-in\n\n";
    out << "Blob the host kept from the first session (" << before.size() << " bytes, version "
        << int(before.size() > 5 ? before[5] : 0) << "):\n";
    Hex(out, before);
    out << "\nVariables the plug-in only sets:\n";
    for (const std::u16string& variable : calendar_forms::VintraVariables())
      if (SetOnly(variable))
        out << "  " << Narrow(variable) << " = " << Shown(variable, received[variable]) << "\n";
    out << "\nSettings exchanged, in the order the plug-in set them: what the form received and "
           "what it read back on accepting (* changed in the dialog):\n";
    for (const std::u16string& variable : calendar_forms::VintraVariables()) {
      if (SetOnly(variable)) continue;
      const std::string shown = Shown(variable, received[variable]);
      const std::string back = Shown(variable, accepted[variable]);
      char line[200];
      std::snprintf(line, sizeof line, "  %-30s %-22s %s%s\n", Narrow(variable).c_str(),
                    shown.c_str(), back.c_str(), back != shown ? " *" : "");
      out << line;
    }
    out << "\nAccepted: reply word " << edit.record.reply << ", blob handed to the host ("
        << after.size() << " bytes, version " << int(after.size() > 5 ? after[5] : 0) << "):\n";
    Hex(out, after);
    out << "\nArea event 601 gave the block back; the plug-in freed it.\n";
    if (!host.Report().Clean()) out << "\nLeft behind:\n" << host.Report().Text();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "calendar settings demo failed: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "calendar settings demo failed\n");
    return 1;
  }
  std::printf("calendar settings dialog round trip: %s\n", path.c_str());
  return 0;
}
