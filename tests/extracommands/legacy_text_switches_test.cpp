// Every member of the older layer that converts text, under each setting of the three module
// switches: the character set (Mac or ANSI), the string form (zero-terminated or length-prefixed)
// and the zero appended to texts. The host keeps Mac text; the plug-in sees the switches' form.
#include <cstring>

#include "LegacyLayerOnHost.h"
#include "LegacyRoutineCall.h"
#include "MacAnsiTables.h"

namespace {

using hostsim::LegacyRoutineCall;

const std::string kMac = "caf\x8E";  // é in the host's Mac set, 0xE9 in ANSI

struct Switches {
  int16_t set;
  int16_t kind;
  bool zeroTerminatedText;
};

std::string InSet(const std::string& mac) { return sCharSet == kSetAnsi ? hostsim::MacToAnsi(mac) : mac; }

// A string as the plug-in holds it under the switches.
std::string PluginString(const std::string& mac) {
  const std::string text = InSet(mac);
  return sStringKind == kFormLengthPrefixed ? std::string(1, static_cast<char>(text.size())) + text : text;
}

// A text as the plug-in receives it: the count includes the appended zero.
std::string PluginText(const std::string& mac) {
  return InSet(mac) + (sZeroTerminatedText ? std::string(1, '\0') : std::string());
}

// The string in a plug-in buffer, by the form the switches say.
std::string StringIn(const char* buffer) {
  if (sStringKind == kFormLengthPrefixed) return std::string(buffer, 1 + static_cast<unsigned char>(buffer[0]));
  return std::string(buffer);
}

class LegacyTextSwitches : public LegacyLayerOnHost {
 protected:
  void SetUp() override {
    LegacyLayerOnHost::SetUp();
    model_.tables.push_back({"caf\x8E", 0, 0, {{"Name", 0, 20, 0, 0, 0, "caf\x8E"}, {"Notes", 2, 0, 0, 0, 0, ""}},
                             "", ""});
    model_.fieldValues[{1, 1}].bytes = kMac;
    model_.fieldValues[{1, 2}].bytes = kMac;
    model_.folders[1] = kMac;
    model_.text137 = kMac;
    model_.preferencesPath = kMac;
    model_.answer151 = kMac;
    model_.users = {kMac};
    model_.methods[kMac] = 3;
    model_.SetVariable(kMac, hostsim::LegacyLongintValue(4));
  }
  int Me() const { return module_->id(); }
  void Release(const PA_VarBlock& record) { hostsim::ReleaseLegacyRecord(host_.handles(), record, Me()); }
};

const std::vector<Switches> kSettings = {
    {kSetMac, kFormZeroTerminated, false},  {kSetMac, kFormLengthPrefixed, false},
    {kSetAnsi, kFormZeroTerminated, false}, {kSetAnsi, kFormLengthPrefixed, false},
    {kSetMac, kFormZeroTerminated, true},   {kSetMac, kFormLengthPrefixed, true},
    {kSetAnsi, kFormZeroTerminated, true},  {kSetAnsi, kFormLengthPrefixed, true},
};

// Runs the check of each member under each setting of the switches.
template <typename Member, typename Check>
void ForEachSetting(const std::vector<Member>& members, Check check) {
  for (const Switches& s : kSettings) {
    sCharSet = s.set;
    sStringKind = s.kind;
    sZeroTerminatedText = s.zeroTerminatedText;
    for (const Member& m : members) {
      SCOPED_TRACE(std::string(m.member) + " set " + std::to_string(s.set) + " form " + std::to_string(s.kind) +
                   " zero " + std::to_string(s.zeroTerminatedText));
      check(m);
    }
  }
}

TEST_F(LegacyTextSwitches, ReadersGiveTheSwitchesForm) {
  struct Reader {
    const char* member;
    bool text;  // a text (ToUserText) rather than a string
    std::function<std::string()> read;
  };
  char buffer[256];
  auto clear = [&] { std::memset(buffer, 0x7F, sizeof buffer); };
  LegacyRoutineCall params(host_);
  params.AddString(kMac);
  params.AddText(kMac);
  PluginBlock block = params.Block();
  PA_VarBlock fixed = hostsim::LegacyRecord(eLK_FixedString);
  PutHostString(reinterpret_cast<unsigned char*>(&fixed) + 4, kMac);
  PA_VarBlock text = hostsim::LegacyTextValue(host_.handles(), kMac, Me());
  PA_VarBlock strings = hostsim::LegacyStringArray(host_.handles(), {kMac}, 32, Me());
  PA_VarBlock texts = hostsim::LegacyTextArray(host_.handles(), {kMac}, Me());
  unsigned char areaName[256] = {};
  PutHostString(areaName, kMac);
  PA_AreaEventBlock event{};
  void* areaElements[4] = {&event, nullptr, areaName, nullptr};
  PluginBlock area{areaElements, nullptr, nullptr};

  const std::vector<Reader> readers = {
      {"PA_GetStringParameter", false, [&] { clear(); PA_GetStringParameter(&block, 1, buffer); return StringIn(buffer); }},
      {"PA_GetStringField", false, [&] { clear(); PA_GetStringField(1, 1, buffer); return StringIn(buffer); }},
      {"PA_GetStringVariable", false, [&] { clear(); PA_GetStringVariable(fixed, buffer); return StringIn(buffer); }},
      {"PA_GetStringInArray", false, [&] { clear(); PA_GetStringInArray(strings, 1, buffer); return StringIn(buffer); }},
      {"PA_GetAreaName", false, [&] { clear(); PA_GetAreaName(&area, buffer); return StringIn(buffer); }},
      {"PA_GetHostText137", false, [&] { clear(); PA_GetHostText137(buffer); return StringIn(buffer); }},
      {"PA_GetHostPath115", false, [&] { clear(); PA_GetHostPath115(buffer); return StringIn(buffer); }},
      {"PA_SendDataRequest151", false, [&] { clear(); PA_SendDataRequest151(1, buffer); return StringIn(buffer); }},
      {"PA_GetUserName", false, [&] { clear(); PA_GetUserName(1, buffer); return StringIn(buffer); }},
      {"PA_GetTKfolder", false, [&] { clear(); PA_GetTKfolder(1, buffer, 0); return StringIn(buffer); }},
      {"PA_GetTableName", false, [&] { clear(); PA_GetTableName(1, buffer); return StringIn(buffer); }},
      {"PA_GetFieldList", false, [&] { clear(); PA_GetFieldList(1, 1, buffer); return StringIn(buffer); }},
      {"PA_GetTextParameter", true,
       [&] { clear(); return std::string(buffer, static_cast<size_t>(PA_GetTextParameter(&block, 2, buffer))); }},
      {"PA_GetTextField", true,
       [&] { clear(); return std::string(buffer, static_cast<size_t>(PA_GetTextField(1, 2, buffer))); }},
      {"PA_GetTextVariable", true,
       [&] { clear(); return std::string(buffer, static_cast<size_t>(PA_GetTextVariable(text, buffer))); }},
      {"PA_GetTextInArray", true,
       [&] { clear(); return std::string(buffer, static_cast<size_t>(PA_GetTextInArray(texts, 1, buffer, 256))); }},
      {"PA_SendDataRequest151Text", true,
       [&] { clear(); return std::string(buffer, static_cast<size_t>(PA_SendDataRequest151Text(1, buffer))); }},
  };
  ForEachSetting(readers, [](const Reader& r) {
    EXPECT_EQ(r.read(), r.text ? PluginText(kMac) : PluginString(kMac));
    EXPECT_EQ(sErrorCode, 0);
  });
  for (const PA_VarBlock& r : {text, strings, texts}) Release(r);
}

TEST_F(LegacyTextSwitches, WritersHandTheHostMacText) {
  struct Writer {
    const char* member;
    bool text;
    // Writes the plug-in's string or text; answers the Mac bytes the host got.
    std::function<std::string(const std::string& plugin)> write;
  };
  LegacyRoutineCall params(host_);
  params.AddString("");
  params.AddText("");
  params.ExpectTextResult();
  const int64_t textSlot = params.Slot();
  PluginBlock block = params.Block();
  unsigned char result[256] = {};
  PA_VarBlock record = hostsim::LegacyRecord(eLK_Undefined);
  PA_VarBlock strings = hostsim::LegacyStringArray(host_.handles(), {""}, 32, Me());
  PA_VarBlock texts = hostsim::LegacyTextArray(host_.handles(), {""}, Me());
  char objectName[256];
  auto hostString = [](const unsigned char* place) { return std::string(reinterpret_cast<const char*>(place) + 1, place[0]); };

  const std::vector<Writer> writers = {
      {"PA_SetStringParameter", false,
       [&](const std::string& in) { PA_SetStringParameter(&block, 1, in.c_str()); return params.StringAt(1); }},
      {"PA_ReturnString", false,
       [&](const std::string& in) {
         params.PresetSlot(tkpa::PointerParam(result));
         PA_ReturnString(&block, in.c_str());
         return hostString(result);
       }},
      {"PA_SetStringField", false,
       [&](const std::string& in) { PA_SetStringField(1, 1, in.c_str()); return model_.fieldValues[{1, 1}].bytes; }},
      {"PA_SetStringVariable", false,
       [&](const std::string& in) {
         PA_SetStringVariable(&record, in.c_str());
         return hostString(reinterpret_cast<unsigned char*>(&record) + 4);
       }},
      {"PA_SetStringInArray", false,
       [&](const std::string& in) {
         PA_SetStringInArray(&strings, 1, in.c_str());
         return hostString(reinterpret_cast<unsigned char*>(*strings.value.array.elements) + 2 + 32);
       }},
      {"PA_GetVariable (its name)", false,
       [&](const std::string& in) { return PA_GetLongintVariable(PA_GetVariable(in.c_str())) == 4 ? kMac : ""; }},
      {"PA_GetMethodID (its name)", false,
       [&](const std::string& in) { return PA_GetMethodID(in.c_str()) == 3 ? kMac : ""; }},
      {"PA_SendNameRequest152", false,
       [&](const std::string& in) {
         PA_SendNameRequest152(in.c_str());
         return model_.requests.back().text;
       }},
      {"PA_DialTKSetArrayPictureHandle (its name)", false,
       [&](const std::string& in) {
         HostHandle picture = Handle("P");
         PA_DialTKSetArrayPictureHandle(nullptr, in.c_str(), picture, 0, 0, 1);
         host_.handles().Dispose(picture, Me());
         return model_.requests.back().text;
       }},
      // Always a zero-terminated Mac string, whatever the switches.
      {"FromUserObjectName", false,
       [&](const std::string& in) {
         FromUserObjectName(in.c_str(), objectName);
         return std::string(objectName);
       }},
      {"PA_SetTextParameter", true,
       [&](const std::string& in) {
         PA_SetTextParameter(&block, 2, in.data(), static_cast<int32_t>(in.size()));
         return params.TextAt(2);
       }},
      {"PA_ReturnText", true,
       [&](const std::string& in) {
         params.PresetSlot(textSlot);
         PA_ReturnText(&block, in.data(), static_cast<int32_t>(in.size()));
         return params.ResultText();
       }},
      {"PA_SetTextField", true,
       [&](const std::string& in) {
         PA_SetTextField(1, 2, in.data(), static_cast<int32_t>(in.size()));
         return model_.fieldValues[{1, 2}].bytes;
       }},
      {"PA_SetTextVariable", true,
       [&](const std::string& in) {
         PA_VarBlock made = hostsim::LegacyRecord(eLK_Undefined);
         PA_SetTextVariable(&made, in.data(), static_cast<int32_t>(in.size()));
         const std::string got = hostsim::LegacyRecordText(host_.handles(), made);
         Release(made);
         return got;
       }},
      {"PA_SetTextInArray", true,
       [&](const std::string& in) {
         PA_SetTextInArray(&texts, 1, in.data(), static_cast<int32_t>(in.size()));
         return Bytes(tkpa::LoadAt<HostHandle>(*texts.value.array.elements + 12));
       }},
  };
  ForEachSetting(writers, [](const Writer& w) { EXPECT_EQ(w.write(w.text ? InSet(kMac) : PluginString(kMac)), kMac); });
  params.TakeOver();
  for (const PA_VarBlock& r : {strings, texts}) Release(r);
}

// With the Mac set a text goes into the host raw and cut to 32000 bytes; with ANSI it is
// converted whole.
TEST_F(LegacyTextSwitches, TextsGoingToTheHostAreCutOnlyWhenRaw) {
  const std::string big(40000, 'a');
  for (const int16_t set : {kSetMac, kSetAnsi}) {
    sCharSet = set;
    host_.journal().Clear();
    int32_t size = static_cast<int32_t>(big.size());
    HostHandle text = FromUserText(big.data(), &size);
    EXPECT_EQ(size, set == kSetMac ? 32000 : 40000);
    EXPECT_EQ(host_.handles().Size(text), size);
    EXPECT_EQ(Val(Older(host_.journal()[0].sent).param1), set == kSetMac ? 5 : 3);
    host_.handles().Dispose(text, Me());
  }
  // A null text: nothing, or an empty zero-terminated text.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(ToUserText(nullptr, buffer), 0);
  EXPECT_EQ(buffer[0], 'x');
  sZeroTerminatedText = true;
  EXPECT_EQ(ToUserText(nullptr, buffer), 1);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
