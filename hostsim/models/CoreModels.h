// The host's answers over its handle heap, string store and picture table.
#pragma once

#include "HostSelectors.h"
#include "Model.h"

namespace hostsim {

// -434 (sub-operations 1 to 8) and -424 (sub-operations 4 and 5).
class MemoryModel : public Model {
 public:
  void Attach(Host& host) override;
};

// -611 to -614.
class StringModel : public Model {
 public:
  void Attach(Host& host) override;
};

// -617 to -620, -654 and -671.
class PictureModel : public Model {
 public:
  void Attach(Host& host) override;
};

}  // namespace hostsim
