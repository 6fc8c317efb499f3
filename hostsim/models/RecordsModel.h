// Records and selections, tables and fields, sort and query, named selections and sets,
// processes, server exchange, printing and users: scripted answers (ScriptedAnswers), and a
// capture of every sort and query call with the 50-byte criteria that follow its block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ScriptedAnswers.h"

namespace hostsim {

// One sort (-13) or query (-14) call as the host received it.
struct CriteriaCall {
  int32_t selector = 0;
  int16_t table = 0;
  int16_t field = 0;
  bool inHandle = false;  // the block lay at the start of a live handle (a builder)
  std::vector<std::array<uint8_t, 50>> criteria;
};

class RecordsModel : public ScriptedAnswers {
 public:
  RecordsModel();
  void Attach(Host& host) override;

  const std::vector<CriteriaCall>& criteriaCalls() const { return criteriaCalls_; }
  std::vector<Problem> Problems() const override { return problems_; }

 private:
  void Capture(CallContext& call);

  std::vector<CriteriaCall> criteriaCalls_;
  std::vector<Problem> problems_;
};

}  // namespace hostsim
