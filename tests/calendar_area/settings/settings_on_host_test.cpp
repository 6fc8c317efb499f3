// The design-time settings through the loaded module, as the host's form editor drives them:
// event 600 runs the dialog on form "Vintra" on the blob the host keeps, and the host stores
// what comes back; event 601 gives a handed-over block back.
#include <map>
#include <string>
#include <vector>

#include "FormsModel.h"
#include "VintrelOnHost.h"
#include "settings_shown.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;
using namespace settings_test;

constexpr int16_t kReplyProperties = 1536;

Bytes BlockBytes(const void* data, int32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  return data != nullptr && size > 0 ? Bytes(p, p + size) : Bytes();
}

class SettingsOnHost : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    calendar_forms::DefineCalendarForms(forms);
  }

  // An area of a form in the form editor (no creation event), keeping the blob.
  hostsim::PluginArea& DesignArea(const Bytes& stored) {
    hostsim::PluginArea& area = AddArea({0, 0, 200, 300}, u"Calendar1");
    area.advancedData().assign(stored.begin(), stored.end());
    return area;
  }

  // Event 600 with the script, after a step that keeps what the form received.
  hostsim::AreaEventOutcome Edit(hostsim::PluginArea& area, std::vector<ScriptStep> script) {
    script.insert(script.begin(), ScriptStep::Run([this] {
                    shown = forms.dialogs().back()->variables;
                  }));
    forms.ScriptNextDialog(std::move(script));
    host.journal().Clear();
    return area.Send(600);
  }

  // Event 601 with a block the host was handed.
  void GiveBack(hostsim::PluginArea& area, const void* block) {
    hostsim::AreaEventInput input;
    input.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(block));
    area.Send(601, input);
  }

  hostsim::FormsModel& forms = host.AddModel<hostsim::FormsModel>();
  FormVariables shown;
};

TEST_F(SettingsOnHost, TheFormReceivesTheStoredSettings) {
  const struct {
    const char* what;
    const char* stored;  // golden blob, or empty for none
  } cases[] = {{"no blob", ""}, {"version 3", "settings_v3_defaults.cals"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = DesignArea(*c.stored != 0 ? Golden(c.stored) : Bytes());
    Edit(area, {ScriptStep::Cancel()});
    EXPECT_EQ(VariablesSet(host.journal()), calendar_forms::VintraVariables());  // the 81, in order
    EXPECT_EQ(shown[u"vn_vintrel_object_name"].text, u"Calendar1");
    EXPECT_EQ(shown[u"vn_version"].text, u"Vintrel 4.0.2");
    EXPECT_EQ(shown[u"vn_copyright"].text, u"Vintrel calendar areas for TK forms, with an iCalendar engine.");
    ExpectDefaultsShown(shown);
  }

  hostsim::PluginArea& area = DesignArea(Golden("settings_v6_all_changed.cals"));
  Edit(area, {ScriptStep::Cancel()});
  ExpectAllChangedShown(shown);
  EXPECT_TRUE(Clean());
}

// What event 600 hands the host, read from the record it answers.
TEST_F(SettingsOnHost, Event600HandsBackWhatTheDesignerChose) {
  const ScriptStep clear = ScriptStep::Set(u"vn_Clear_AP", FormValue::Long(1));
  const struct {
    const char* what;
    const char* stored;
    std::vector<ScriptStep> script;
    int16_t reply;
    const char* handed;  // golden blob handed over; empty for none
    bool keepsStored;    // the record still points at the host's blob
  } cases[] = {
      {"no blob, accepted", "", {ScriptStep::Validate()}, kReplyProperties, "settings_v6_defaults.cals", false},
      {"version 3, accepted", "settings_v3_defaults.cals", {ScriptStep::Validate()}, kReplyProperties,
       "settings_v6_defaults.cals", false},
      {"version 6, accepted", "settings_v6_all_changed.cals", {ScriptStep::Validate()}, kReplyProperties,
       "settings_v6_all_changed.cals", false},
      {"cleared", "settings_v6_all_changed.cals", {clear, ScriptStep::Validate()}, kReplyProperties, "", false},
      {"cancelled", "settings_v6_all_changed.cals",
       {ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"x")), ScriptStep::Cancel()}, 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::PluginArea& area = DesignArea(*c.stored != 0 ? Golden(c.stored) : Bytes());
    const hostsim::AreaEventOutcome outcome = Edit(area, c.script);
    EXPECT_TRUE(outcome.guardsIntact);
    EXPECT_EQ(Val(outcome.record.reply), c.reply);
    void* data = outcome.properties.advancedData;
    const int32_t size = outcome.properties.advancedSize;
    if (c.keepsStored) {
      EXPECT_EQ(data, area.advancedData().data());
      EXPECT_EQ(size, static_cast<int32_t>(area.advancedData().size()));
    } else if (*c.handed == 0) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(size, 0);
    } else {
      EXPECT_EQ(BlockBytes(data, size), Golden(c.handed));
      GiveBack(area, data);
    }
  }
  EXPECT_EQ(Golden("settings_v6_defaults.cals").size(), 113u);
  EXPECT_TRUE(Clean());
}

// The host's whole cycle: it keeps what the module hands over and gives the block back.
TEST_F(SettingsOnHost, TheHostKeepsTheNewBlobClearsItAndKeepsItOnCancel) {
  hostsim::PluginArea& area = DesignArea(Golden("settings_v3_defaults.cals"));
  forms.ScriptNextDialog({ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aDates")), ScriptStep::Validate()});
  ASSERT_TRUE(area.EditAdvancedProperties());
  const Bytes kept = area.advancedData();
  EXPECT_EQ(kept.size(), 113u + 6);

  forms.ScriptNextDialog({ScriptStep::Cancel()});
  EXPECT_FALSE(area.EditAdvancedProperties());
  EXPECT_EQ(area.advancedData(), kept);

  forms.ScriptNextDialog({ScriptStep::Set(u"vn_Clear_AP", FormValue::Long(1)), ScriptStep::Validate()});
  ASSERT_TRUE(area.EditAdvancedProperties());
  EXPECT_TRUE(area.advancedData().empty());
  EXPECT_EQ(forms.dialogs().size(), 3u);
  EXPECT_TRUE(Clean());
}

// A block is freed once; the same block again, or one the module never handed out, is left
// alone (AddressSanitizer reports a double or a wild free).
TEST_F(SettingsOnHost, Event601FreesAHandedOutBlockOnce) {
  hostsim::PluginArea& area = DesignArea({});
  const hostsim::AreaEventOutcome outcome = Edit(area, {ScriptStep::Validate()});
  void* handed = outcome.properties.advancedData;
  ASSERT_NE(handed, nullptr);
  char foreign[16] = {};
  for (void* back : {handed, handed, static_cast<void*>(foreign), static_cast<void*>(nullptr)})
    GiveBack(area, back);
  EXPECT_TRUE(Clean());
}

// The host shuts the module down from within the settings dialog (and, in the second pass,
// initialises it again): an accepted dialog still hands over what the designer typed, a
// cancelled one leaves the host's blob as it was.
TEST_F(SettingsOnHost, ShutDownFromWithinTheDialog) {
  const Bytes stored = Golden("settings_v6_all_changed.cals");
  for (const bool startsAgain : {false, true}) {
    for (const bool accepted : {true, false}) {
      SCOPED_TRACE(testing::Message() << (startsAgain ? "starts again, " : "") << (accepted ? "accepted" : "cancelled"));
      hostsim::PluginArea& area = DesignArea(stored);
      forms.ScriptNextDialog({ScriptStep::Run([&] {
                                module_->Deinitialise();
                                if (startsAgain)
                                  module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
                              }),
                              ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aD")),
                              accepted ? ScriptStep::Validate() : ScriptStep::Cancel()});
      EXPECT_EQ(area.EditAdvancedProperties(), accepted);
      const Bytes& kept = area.advancedData();
      if (accepted) {
        ASSERT_GT(kept.size(), 8u);
        EXPECT_EQ(Bytes(kept.begin() + 6, kept.begin() + 9), (Bytes{2, 'a', 'D'}));  // the first name
      } else {
        EXPECT_EQ(kept, stored);
      }
      if (!startsAgain) module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
    }
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
