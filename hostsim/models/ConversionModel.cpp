#include "ConversionModel.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LangLexer.h"
#include "LanguageModel.h"
#include "MacAnsiTables.h"
#include "TextBuffers.h"

namespace hostsim {

namespace {

std::u16string Decimal(int64_t n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

// Up to three numbers separated by non-digits.
int ReadNumbers(const std::u16string& text, int64_t parts[3]) {
  int found = 0;
  size_t i = 0;
  while (i < text.size() && found < 3) {
    while (i < text.size() && (text[i] < u'0' || text[i] > u'9')) ++i;
    if (i >= text.size()) break;
    int64_t n = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && n < 1000000)
      n = n * 10 + (text[i++] - u'0');
    parts[found++] = n;
  }
  return found;
}

}  // namespace

void ConversionModel::ScriptFormat(ValueKindParam kind, const std::u16string& value,
                                   const std::u16string& format, const std::u16string& answer) {
  formats_[{kind, value, format}] = answer;
}

void ConversionModel::ScriptEvaluation(ValueKindParam kind, const std::u16string& text,
                                       const Value& answer) {
  evaluations_[{kind, text}] = answer;
}

void ConversionModel::SetComparison(ComparisonMode mode) {
  mode_ = mode;
  if (host_ != nullptr) {
    if (LanguageModel* language = host_->FindModel<LanguageModel>())
      language->runtime().SetComparison(mode);
  }
}

void ConversionModel::Attach(Host& host) {
  host_ = &host;
  host.handlers().Register(eHS_Format, [this](CallContext& call) { Format(call); });
  host.handlers().Register(eHS_Evaluate, [this](CallContext& call) { Evaluate(call); });
  host.handlers().Register(eHS_CompareUnicode, [this](CallContext& call) {
    HostCallBlock& b = call.block;
    const auto* text1 = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(b.param1));
    const auto* text2 = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(b.param2));
    b.param1 = CompareTexts(text1, b.param3, text2, b.param4, mode_);
  });
  // Sub-operation 4 is also ToUserData: keep the memory model's answer for param2 = 0.
  if (const Handler* previous = host.handlers().Model(eHS_HandleTransfer, eHT_ToUserData))
    toUserData_ = *previous;
  const auto convert = [this](CallContext& call) {
    if (call.block.param1 == eHT_ConvertSameSet && call.block.param2 == 0) {
      if (toUserData_) toUserData_(call);
      return;
    }
    ConvertText(call);
  };
  host.handlers().RegisterSubOperation(eHS_HandleTransfer, eHT_MacToAnsi, convert);
  host.handlers().RegisterSubOperation(eHS_HandleTransfer, eHT_AnsiToMac, convert);
  host.handlers().RegisterSubOperation(eHS_HandleTransfer, eHT_ConvertSameSet, convert);
}

void ConversionModel::Format(CallContext& call) {
  HostCallBlock& b = call.block;
  BlockView view(b);
  std::u16string value, format;
  switch (b.param1) {
    case eVP_Text:
      value = view.text2();
      format = view.text1();
      break;
    case eVP_Real:
      value = ToText(Value::Number(b.real, false));
      format = view.text2();
      break;
    case eVP_Longint:
      value = Decimal(b.longValue);
      format = view.text2();
      break;
    case eVP_Date:
      value = ToText(Value::Date(b.day, b.month, b.year));
      format = Decimal(b.param2);
      break;
    case eVP_Time:
      value = ToText(Value::Time(b.longValue));
      format = Decimal(b.param2);
      break;
    default:
      b.error = kHostBadReference;
      return;
  }
  auto it = formats_.find({static_cast<int32_t>(b.param1), value, format});
  WriteTextBuffer(b.text2, it != formats_.end() ? it->second : value);
}

void ConversionModel::Evaluate(CallContext& call) {
  HostCallBlock& b = call.block;
  const std::u16string text = BlockView(b).text2();
  auto it = evaluations_.find({static_cast<int32_t>(b.param1), text});
  if (it != evaluations_.end()) {
    const Value& v = it->second;
    b.real = v.number;
    const bool fits = v.number >= INT32_MIN && v.number <= INT32_MAX;
    b.longValue = v.kind == ValueKind::Time ? v.seconds : fits ? static_cast<int32_t>(v.number) : 0;
    b.day = v.date.day;
    b.month = v.date.month;
    b.year = v.date.year;
    return;
  }
  const std::string narrow = Narrow(text);
  char* end = nullptr;
  int64_t parts[3] = {0, 0, 0};
  switch (b.param1) {
    case eVP_Real: {
      const double n = std::strtod(narrow.c_str(), &end);
      if (end != narrow.c_str()) b.real = n;
      break;
    }
    case eVP_Longint: {
      const long long n = std::strtoll(narrow.c_str(), &end, 10);
      if (end != narrow.c_str() && n >= INT32_MIN && n <= INT32_MAX)
        b.longValue = static_cast<int32_t>(n);
      break;
    }
    case eVP_Date:
      if (ReadNumbers(text, parts) == 3 && parts[1] >= 1 && parts[1] <= 12 && parts[0] >= 1 &&
          parts[0] <= 31 && parts[2] <= 32767) {
        b.day = static_cast<int16_t>(parts[0]);
        b.month = static_cast<int16_t>(parts[1]);
        b.year = static_cast<int16_t>(parts[2]);
      }
      break;
    case eVP_Time: {
      const int found = ReadNumbers(text, parts);
      if (found >= 2 && parts[0] < 596000 && parts[1] < 60 && parts[2] < 60)
        b.longValue = static_cast<int32_t>(parts[0] * 3600 + parts[1] * 60 + parts[2]);
      break;
    }
    default:
      b.error = kHostBadReference;
  }
}

// The same conversion as the older interface's (MacAnsiTables.h); a test that wants another
// mapping overrides the selector.
void ConversionModel::ConvertText(CallContext& call) {
  HostCallBlock& b = call.block;
  const auto* source = reinterpret_cast<const unsigned char*>(static_cast<intptr_t>(b.param3));
  auto* destination = reinterpret_cast<unsigned char*>(static_cast<intptr_t>(b.param4));
  if (!ConvertString8(b.param1, b.param2, source, destination)) b.error = kHostBadReference;
}

}  // namespace hostsim
