// The routine errors a host sees from the calendar plug-in, read back as codes: the host runs
// compiled code, so each report is an alert "VN Error: <code>\r..." in the journal.
#pragma once

#include <string>
#include <vector>

#include "EnvironmentModel.h"
#include "Host.h"
#include "MethodModel.h"

class RoutineReports {
 public:
  explicit RoutineReports(hostsim::Host& host) : host_(host) {
    host.AddModel<hostsim::EnvironmentModel>().answers().compiled = true;
    host.FindModel<hostsim::MethodModel>()->AddCommand(
        684, u"CURRENT METHOD NAME", [](hostsim::MethodCall& call) { call.ReturnText(u"mTest"); });
  }

  // The codes of the alerts since the journal was last cleared, in order.
  std::vector<int> Codes() const {
    const std::u16string prefix = u"VN Error: ";
    std::vector<int> codes;
    for (const hostsim::JournalEntry& entry : host_.journal().WithSelector(-249)) {
      const std::u16string text = entry.sent.text1();
      if (text.compare(0, prefix.size(), prefix) != 0) continue;
      std::string digits;
      for (size_t i = prefix.size(); i < text.size() && (text[i] == u'-' || (text[i] >= u'0' && text[i] <= u'9')); ++i)
        digits += static_cast<char>(text[i]);
      codes.push_back(std::stoi(digits));
    }
    return codes;
  }

 private:
  hostsim::Host& host_;
};
