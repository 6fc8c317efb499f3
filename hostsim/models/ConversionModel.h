// The host's own conversions, answered plainly with answers a test may script:
//   -47 formatting: the value written as the host writes it (the format is not applied) unless a
//       scripted answer matches the value and format;
//   -61 evaluation: the text read as a number, date (d/m/y) or time (h:m:s) unless scripted;
//   -424 text conversions (sub-operations 2, 3 and 4 with a non-zero string-forms code in
//       param2; sub-operation 4 with param2 = 0 stays ToUserData): the bytes re-framed between
//       length-prefixed and zero-terminated forms and mapped between the Mac character set and
//       ANSI as the older interface maps them (MacAnsiTables.h);
//   -611 comparisons in one of two modes (exact, or ignoring case and accents); the language's
//       text comparisons follow the same mode.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "HandlerRegistry.h"
#include "HostSelectors.h"
#include "LangValue.h"
#include "Model.h"
#include "TextComparison.h"

namespace hostsim {

class ConversionModel : public Model {
 public:
  void Attach(Host& host) override;

  // The value as the host writes it (ToText) and the format: the text in buffer 1 for texts, in
  // buffer 2 for reals and longints, the number in param2 for dates and times.
  void ScriptFormat(ValueKindParam kind, const std::u16string& value, const std::u16string& format,
                    const std::u16string& answer);
  void ScriptEvaluation(ValueKindParam kind, const std::u16string& text, const Value& answer);
  void SetComparison(ComparisonMode mode);
  ComparisonMode comparison() const { return mode_; }

 private:
  void Format(CallContext& call);
  void Evaluate(CallContext& call);
  void ConvertText(CallContext& call);

  Host* host_ = nullptr;
  ComparisonMode mode_ = ComparisonMode::Exact;
  std::map<std::tuple<int32_t, std::u16string, std::u16string>, std::u16string> formats_;
  std::map<std::pair<int32_t, std::u16string>, Value> evaluations_;
  Handler toUserData_;
};

}  // namespace hostsim
