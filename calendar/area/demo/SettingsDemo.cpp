// Demonstration: the design-time settings dialog of a calendar area, run on the host form
// "Vintra" by the host simulator as a designer would use it (area event 600 with the stored
// blob, a few changes, accept; then event 601). Writes out/calendar-settings.txt: the blob before,
// every variable the form received and what was read back, the reply and the blob after, in hex.
// The settings code runs in this program; the simulator answers it as it answers a loaded module.
// Usage: demo_calendar_settings <out folder>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FormsModel.h"
#include "Host.h"
#include "ProbePaths.h"
#include "TKPluginAPI.h"
#include "area/EditAdvancedProperties.h"
#include "area/StQbHandle.h"
#include "area/VNAdvancedProperties.h"
#include "settings_forms.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;
using Bytes = std::vector<uint8_t>;
using FormVariables = std::map<std::u16string, FormValue>;

std::string Narrow(const std::u16string& text) {
  XF::UString u;
  u.SetUTF16(text.c_str(), static_cast<int32_t>(text.size()));
  char* utf8 = u.NewUTF8Copy();
  std::string out = utf8 != nullptr ? utf8 : "";
  std::free(utf8);
  return out;
}

XF::UString Text(const char* utf8) {
  XF::UString out;
  out.SetUTF8(utf8, -1);
  return out;
}

std::string Shown(const std::u16string& name, const FormValue& value) {
  return calendar_forms::IsVintraText(name) ? "\"" + Narrow(value.text) + "\""
                                            : std::to_string(value.longint);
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

// The stored settings of an area whose events come from two host arrays, weeks starting on
// Monday, weekends hidden.
Bytes StoredBlob() {
  VNAdvancedProperties settings;
  settings.SetDefaults();
  settings.event_dates = Text("aEventDates");
  settings.event_text = Text("aEventTexts");
  settings.first_day_of_week = 1;
  settings.hide_sunday = settings.hide_saturday = 1;
  settings.event_font_name = Text("Liberation Sans");
  const StQbHandle handle(settings.WriteBlob());
  const auto* data = reinterpret_cast<const uint8_t*>(*handle.get());
  return Bytes(data, data + qb_GetHandleSize(handle.get()));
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
    auto& forms = host.AddModel<hostsim::FormsModel>();
    calendar_forms::DefineCalendarForms(forms);
    hostsim::Module& probe = host.Load(ProbePath("TKProbe"));
    gCallTK = reinterpret_cast<HostCallback>(probe.callback());

    const Bytes before = StoredBlob();
    FormVariables received, accepted;
    const std::vector<ScriptStep> changes = {
        ScriptStep::Set(u"vn_banner_start_dates", FormValue::Text(u"aBannerStarts")),
        ScriptStep::Set(u"vn_banner_end_dates", FormValue::Text(u"aBannerEnds")),
        ScriptStep::Set(u"vn_banner_text", FormValue::Text(u"aBannerTexts")),
        ScriptStep::Set(u"vn_first_day_of_week", FormValue::Long(-1)),
        ScriptStep::Set(u"vn_hide_saturday", FormValue::Long(0)),
        ScriptStep::Set(u"vn_day_number_font_size", FormValue::Long(12)),
        ScriptStep::Set(u"vn_event_src_drag_code1", FormValue::Text(u"calendar-event")),
    };
    std::vector<ScriptStep> script;
    script.push_back(ScriptStep::Run([&] { received = forms.dialogs().back()->variables; }));
    script.insert(script.end(), changes.begin(), changes.end());
    script.push_back(ScriptStep::Run([&] { accepted = forms.dialogs().back()->variables; }));
    script.push_back(ScriptStep::Validate());
    forms.ScriptNextDialog(script);

    // Area event 600 as the host's form editor sends it, with the blob it keeps for the area.
    std::u16string areaName = u"Calendar1";
    PA_Unistring name{static_cast<int32_t>(areaName.size()), areaName.data(), 0, 0};
    PA_AreaPropertiesBlock properties;
    std::memset(&properties, 0, sizeof properties);
    properties.advancedData = const_cast<uint8_t*>(before.data());
    properties.advancedSize = static_cast<int32_t>(before.size());
    PA_AreaEventBlock event{};
    event.eventCode = eAE_EditAdvancedProperties;
    event.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties));
    PA_AreaRect rect{0, 0, 300, 400};
    int64_t reference = 0, unused = 0, result = 0;
    void* parameters[6] = {&event, &rect, &name, &reference, &unused, &name};
    PluginBlock block{parameters, &result, nullptr};
    EditAdvancedPropertiesEvent(&block);
    const int16_t reply = event.reply;
    const auto* handed = static_cast<const uint8_t*>(properties.advancedData);
    const Bytes after(handed, handed + properties.advancedSize);

    std::ofstream out(path);
    out << "Design-time settings of a calendar area: area event 600 on \"Calendar1\", dialog on "
           "form \"Vintra\"\n\n";
    out << "Blob the host kept (" << before.size() << " bytes, version " << int(before[5]) << "):\n";
    Hex(out, before);
    const auto setOnly = [](const std::u16string& v) {
      return v == u"vn_vintrel_object_name" || v == u"vn_version" || v == u"vn_copyright" ||
             v == u"vn_Clear_AP";
    };
    out << "\nVariables the plug-in only sets:\n";
    for (const std::u16string& variable : calendar_forms::VintraVariables())
      if (setOnly(variable))
        out << "  " << Narrow(variable) << " = " << Shown(variable, received[variable]) << "\n";
    out << "\nSettings exchanged, in the order the plug-in set them: what the form received and "
           "what it read back on accepting (* changed in the dialog):\n";
    for (const std::u16string& variable : calendar_forms::VintraVariables()) {
      if (setOnly(variable)) continue;
      const std::string shown = Shown(variable, received[variable]);
      const std::string back = Shown(variable, accepted[variable]);
      char line[200];
      std::snprintf(line, sizeof line, "  %-30s %-22s %s%s\n", Narrow(variable).c_str(),
                    shown.c_str(), back.c_str(), back != shown ? " *" : "");
      out << line;
    }
    out << "\nAccepted: reply word " << reply << ", blob handed to the host (" << after.size()
        << " bytes, version " << int(after.empty() ? 0 : after[5]) << "):\n";
    Hex(out, after);

    // Area event 601: the host gives the block back.
    PA_AreaEventBlock dispose{};
    dispose.eventCode = eAE_DisposeAdvancedProperties;
    dispose.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(properties.advancedData));
    parameters[0] = &dispose;
    DisposeAdvancedPropertiesEvent(&block);
    out << "\nArea event 601 gave the block back; the plug-in freed it.\n";
    gCallTK = nullptr;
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
