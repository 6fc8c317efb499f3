// The design-time settings dialog through the simulator's forms model: what the form receives,
// what an accepted, cleared or cancelled dialog hands back, and events 600 and 601 around it.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FormsModel.h"
#include "HostErrors.h"
#include "TextBuffers.h"
#include "LayerOnHost.h"
#include "area/settings/CAPDialog.h"
#include "area/settings/EditAdvancedProperties.h"
#include "area/settings/VNSettingsBlocks.h"
#include "settings_forms.h"
#include "settings_shown.h"
#include "settings_test_support.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;
using namespace settings_test;

Bytes BlockBytes(const void* data, int32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  return data != nullptr ? Bytes(p, p + size) : Bytes();
}

class SettingsDialog : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    forms = &host.AddModel<hostsim::FormsModel>();
    calendar_forms::DefineCalendarForms(*forms);
    gCurrentDialog = nullptr;
  }

  // A step that keeps what the form shows and whether the plug-in counts its dialog as open.
  ScriptStep Look() {
    return ScriptStep::Run([this] {
      shown = forms->dialogs().back()->variables;
      openSeen = gAdvancedPropertiesDialogOpen;
    });
  }

  // Runs the dialog on the blob with the script (Look() first); the answer's block is released.
  AdvancedPropertiesAnswer Run(const Bytes& blob, std::vector<ScriptStep> script) {
    script.insert(script.begin(), Look());
    forms->ScriptNextDialog(std::move(script));
    AdvancedPropertiesAnswer answer = RunAdvancedPropertiesDialog(
        blob.empty() ? nullptr : blob.data(), static_cast<int32_t>(blob.size()), UString("Calendar1"));
    handedBack = BlockBytes(answer.data, answer.size);
    EXPECT_EQ(answer.data == nullptr || SettingsBlocks().Release(answer.data), true);
    return answer;
  }

  hostsim::FormsModel* forms = nullptr;
  FormVariables shown;
  uint8_t openSeen = 0;
  Bytes handedBack;
};

TEST_F(SettingsDialog, WithoutABlobTheFormShowsTheDefaultsAndAcceptingWritesThem) {
  const AdvancedPropertiesAnswer answer = Run({}, {ScriptStep::Validate()});
  EXPECT_EQ(VariablesSet(host.journal()), calendar_forms::VintraVariables());
  EXPECT_EQ(shown.size(), calendar_forms::VintraVariables().size() + 1);  // and "_FOTK_Window"
  EXPECT_EQ(shown[u"vn_vintrel_object_name"].text, u"Calendar1");
  EXPECT_EQ(shown[u"vn_version"].text, u"Vintrel 4.0.2");
  EXPECT_FALSE(shown[u"vn_copyright"].text.empty());
  ExpectDefaultsShown(shown);

  EXPECT_EQ(openSeen, 1);  // inside the modal loop
  EXPECT_EQ(gAdvancedPropertiesDialogOpen, 0);
  EXPECT_TRUE(answer.handOver);
  EXPECT_EQ(handedBack, Golden("settings_v6_defaults.cals"));
  EXPECT_EQ(SettingsBlocks().Count(), 0u);
  EXPECT_TRUE(Clean());
}

// A settings dialog opened by host code while another runs: once it ends, the first is still the
// open one whose variables the binding reads.
TEST_F(SettingsDialog, ADialogOpenedWhileAnotherRunsGivesItBack) {
  uint8_t openAfterInner = 0;
  forms->ScriptNextDialog({ScriptStep::Run([this, &openAfterInner] {
                             forms->ScriptNextDialog({ScriptStep::Cancel()});
                             RunAdvancedPropertiesDialog(nullptr, 0, UString("Calendar2"));
                             openAfterInner = gAdvancedPropertiesDialogOpen;
                           }),
                           ScriptStep::Cancel()});
  RunAdvancedPropertiesDialog(nullptr, 0, UString("Calendar1"));
  EXPECT_EQ(openAfterInner, 1);
  EXPECT_EQ(gAdvancedPropertiesDialogOpen, 0);
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsDialog, TheWindowTitleIsTheFirstItemOfItsStringList) {
  XF::SetStringListFetcher([](int32_t list, int32_t item, bool, XF::UString& out) {
    out = UString(list == kSettingsDialogStringList && item == 1 ? "Calendar settings" : "");
  });
  Run({}, {ScriptStep::Cancel()});
  XF::SetStringListFetcher(nullptr);
  EXPECT_EQ(forms->dialogs().back()->title, u"Calendar settings");
  EXPECT_EQ(forms->dialogs().back()->form, u"Vintra");
}

TEST_F(SettingsDialog, TheFormShowsEverySettingOfTheBlob) {
  Run(Golden("settings_v6_all_changed.cals"), {ScriptStep::Validate()});
  ExpectAllChangedShown(shown);
  EXPECT_EQ(handedBack, Golden("settings_v6_all_changed.cals"));  // accepted unchanged
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsDialog, AcceptingWritesVersion6WhateverVersionCameIn) {
  for (const char* blob : {"settings_v3_defaults.cals", "settings_v5_defaults.cals"}) {
    SCOPED_TRACE(blob);
    Run(Golden(blob), {ScriptStep::Validate()});
    EXPECT_EQ(handedBack, Golden("settings_v6_defaults.cals"));
  }
}

TEST_F(SettingsDialog, WhatTheDesignerTypedComesBackInTheBlob) {
  Run({}, {ScriptStep::Set(u"vn_day_number_font_size", FormValue::Long(70000)),
           ScriptStep::Set(u"vn_first_day_of_week", FormValue::Long(-65535)),
           ScriptStep::Set(u"vn_hide_monday", FormValue::Long(257)),
           ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aDates")),
           ScriptStep::Set(u"vn_today_font_name", FormValue::Text(u"Café")),
           ScriptStep::Validate()});
  const auto record = settings_test::Read(handedBack);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->day_number_font_size, 4464);  // the low 16 bits of 70000
  EXPECT_EQ(record->first_day_of_week, 1);
  EXPECT_EQ(record->hide_monday, 1);  // the low 8 bits
  EXPECT_EQ(Utf8(record->event_dates), "aDates");
  EXPECT_EQ(Utf8(record->today_font_name), "Café");
  EXPECT_EQ(handedBack.size(), 113u + 6 + 4);
}

TEST_F(SettingsDialog, ClearingCancellingAndNoMemory) {
  const struct {
    const char* what;
    std::vector<ScriptStep> script;
    bool handOver;
  } cases[] = {
      {"clear", {ScriptStep::Set(u"vn_Clear_AP", FormValue::Long(1)), ScriptStep::Validate()}, true},
      {"cancel", {ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"x")), ScriptStep::Cancel()},
       false},
      {"no memory for the blob",
       {ScriptStep::Run([this] { host.faults().FailMemoryOn(1); }), ScriptStep::Validate()},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AdvancedPropertiesAnswer answer = Run(Golden("settings_v6_all_changed.cals"), c.script);
    EXPECT_EQ(answer.handOver, c.handOver);
    EXPECT_EQ(answer.data, nullptr);
    EXPECT_EQ(answer.size, 0);
    EXPECT_EQ(gAdvancedPropertiesDialogOpen, 0);
    host.faults().Clear();
  }
  EXPECT_EQ(host.handles().LiveCount(), 0u);
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsDialog, ABlobThatDoesNotReadOpensOnTheDefaults) {
  Bytes broken = Golden("settings_v6_all_changed.cals");
  broken.pop_back();
  Run(broken, {ScriptStep::Validate()});
  EXPECT_EQ(shown[u"vn_event_dates"].text, u"");  // nothing of the partial read shows
  EXPECT_EQ(shown[u"vn_first_day_of_week"].longint, -1);
  EXPECT_EQ(handedBack, Golden("settings_v6_defaults.cals"));
}

// A name the form does not answer (a form of an older version without the variable, or a read
// the host refuses) was never shown to the designer: accepting keeps the name the blob had
// rather than storing it empty. A name the designer emptied is stored empty.
TEST_F(SettingsDialog, ANameTheFormDoesNotAnswerKeepsItsStoredValue) {
  const auto stored = settings_test::Read(Golden("settings_v6_all_changed.cals"));
  ASSERT_NE(stored, nullptr);
  // A form without the two variables: the host refuses to set or read them.
  const auto formWithout = [this] {
    for (const int32_t selector : {eHS_DialGetText, eHS_DialSetText})
      host.handlers().Override(selector, [this, selector](hostsim::CallContext& c) {
        const std::u16string name = hostsim::ReadTextBuffer(c.block.text2);
        if (name == u"vn_event_dates" || name == u"vn_banner_dest_drag_code1") {
          c.block.error = hostsim::kHostBadReference;
          return;
        }
        (*host.handlers().Model(selector, c.block.param1))(c);
      });
  };
  const struct {
    const char* what;
    std::function<void()> before;
    std::vector<ScriptStep> script;
    std::string eventDates, bannerDropCode;
  } cases[] = {
      {"the form lacks the variables", formWithout, {ScriptStep::Validate()},
       Utf8(stored->event_dates), Utf8(stored->banner_dest_drag_code1)},
      {"the host refuses the first read", nullptr,
       {ScriptStep::Run([this] { host.faults().ErrorOn(eHS_DialGetText, 1, -1); }), ScriptStep::Validate()},
       Utf8(stored->event_dates), Utf8(stored->banner_dest_drag_code1)},
      {"the designer empties them", nullptr,
       {ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"")),
        ScriptStep::Set(u"vn_banner_dest_drag_code1", FormValue::Text(u"")), ScriptStep::Validate()},
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    Run(Golden("settings_v6_all_changed.cals"), c.script);
    host.faults().Clear();
    host.handlers().ClearOverrides();
    const auto record = settings_test::Read(handedBack);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Utf8(record->event_dates), c.eventDates);
    EXPECT_EQ(Utf8(record->banner_dest_drag_code1), c.bannerDropCode);
    EXPECT_EQ(Utf8(record->event_text), Utf8(stored->event_text));
  }
  EXPECT_TRUE(Clean());
}

// One area event as the host sends it, with the area-properties record when asked for.
struct AreaEvent {
  AreaEvent(int16_t code, int64_t value) {
    record.eventCode = code;
    record.value = value;
    name = PA_Unistring{static_cast<int32_t>(nameText.size()), nameText.data(), 0, 0};
    parameters[0] = &record;
    parameters[1] = &rect;
    parameters[2] = &name;
    parameters[3] = &reference;
    parameters[4] = &unused;
    parameters[5] = &name;
    block = PluginBlock{parameters, &result, nullptr};
  }
  int16_t Reply() const { return record.reply; }

  PA_AreaEventBlock record{};
  PA_AreaRect rect{0, 0, 100, 200};
  std::u16string nameText = u"Calendar7";
  PA_Unistring name{};
  int64_t reference = 0, unused = 0, result = 0;
  void* parameters[6] = {};
  PluginBlock block{};
};

struct PropertiesEvent {
  explicit PropertiesEvent(const Bytes& blob) : event(eAE_EditAdvancedProperties, 0) {
    std::memset(&properties, 0, sizeof properties);
    properties.advancedData = const_cast<uint8_t*>(blob.data());
    properties.advancedSize = static_cast<int32_t>(blob.size());
    event.record.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties));
  }
  PA_AreaPropertiesBlock properties;
  AreaEvent event;
};

TEST_F(SettingsDialog, Event600HandsTheNewBlobOverAnd601FreesItOnce) {
  const Bytes stored = Golden("settings_v3_defaults.cals");
  PropertiesEvent edit(stored);
  forms->ScriptNextDialog({Look(), ScriptStep::Validate()});
  EditAdvancedPropertiesEvent(&edit.event.block);
  EXPECT_EQ(shown[u"vn_vintrel_object_name"].text, u"Calendar7");  // the area name
  EXPECT_EQ(edit.event.Reply(), kAreaReplyProperties);
  void* handed = edit.properties.advancedData;
  EXPECT_EQ(BlockBytes(handed, edit.properties.advancedSize), Golden("settings_v6_defaults.cals"));
  EXPECT_TRUE(SettingsBlocks().Holds(handed));

  // Given back: freed once; given back again, or a pointer this module never handed out, is
  // left alone (AddressSanitizer would report a double or a wild free).
  char foreign[16];
  for (void* back : {handed, handed, static_cast<void*>(foreign)}) {
    AreaEvent dispose(eAE_DisposeAdvancedProperties, static_cast<int64_t>(reinterpret_cast<intptr_t>(back)));
    sErrorCode = 7;
    DisposeAdvancedPropertiesEvent(&dispose.block);
    EXPECT_EQ(sErrorCode, 0);
  }
  EXPECT_EQ(SettingsBlocks().Count(), 0u);
  EXPECT_TRUE(Clean());
}

// The area's name as the host's text record gives it: a length of 0 or less is an empty name,
// whatever the text holds (the text here ends without a 0 unit).
TEST_F(SettingsDialog, Event600ReadsANameOfNoLengthAsEmpty) {
  const Bytes stored = Golden("settings_v6_defaults.cals");
  const std::vector<char16_t> unterminated = {u'C', u'a', u'l'};
  for (const int32_t length : {0, -1, -300}) {
    SCOPED_TRACE(length);
    PropertiesEvent edit(stored);
    edit.event.name = PA_Unistring{length, const_cast<char16_t*>(unterminated.data()), 0, 0};
    forms->ScriptNextDialog({Look(), ScriptStep::Cancel()});
    EditAdvancedPropertiesEvent(&edit.event.block);
    EXPECT_EQ(shown[u"vn_vintrel_object_name"].text, u"");
  }
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsDialog, Event600ClearCancelAndNoPropertiesRecord) {
  const Bytes stored = Golden("settings_v6_all_changed.cals");
  const ScriptStep clear = ScriptStep::Set(u"vn_Clear_AP", FormValue::Long(1));
  const struct {
    const char* what;
    std::vector<ScriptStep> script;
    bool withProperties;
    const void* data;
    int32_t size;
    int16_t reply;
  } cases[] = {
      {"clear", {clear, ScriptStep::Validate()}, true, nullptr, 0, kAreaReplyProperties},
      {"cancel keeps the host's blob", {ScriptStep::Cancel()}, true, stored.data(),
       static_cast<int32_t>(stored.size()), 0},
      {"clear without a properties record", {clear, ScriptStep::Validate()}, false, nullptr, 0, 0},
      {"accept without a properties record", {ScriptStep::Validate()}, false, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PropertiesEvent edit(stored);
    if (!c.withProperties) edit.event.record.value = 0;
    forms->ScriptNextDialog(c.script);
    EditAdvancedPropertiesEvent(&edit.event.block);
    EXPECT_EQ(edit.event.Reply(), c.reply);
    if (c.withProperties) {
      EXPECT_EQ(edit.properties.advancedData, c.data);
      EXPECT_EQ(edit.properties.advancedSize, c.size);
    }
    EXPECT_EQ(SettingsBlocks().Count(), 0u);  // nothing handed out that the host did not take
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
