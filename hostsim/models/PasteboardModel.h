// The host's pasteboards, one per drag context: data under named kinds. Answers -631 and -621 to
// -624. The drag-and-drop driver makes a pasteboard for each drag it runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Model.h"

namespace hostsim {

using Bytes = std::vector<unsigned char>;

struct Pasteboard {
  std::map<std::u16string, Bytes> data;  // kind -> bytes
};

class PasteboardModel : public Model {
 public:
  void Attach(Host& host) override;

  // A new drag context with an empty pasteboard.
  int64_t NewDragContext();
  Pasteboard* ForContext(int64_t context);  // null for an unknown context
  // The pasteboard a module's pointer names, or null when it names none (never dereferenced).
  Pasteboard* FromPointer(const void* pointer);

 private:
  std::map<int64_t, std::unique_ptr<Pasteboard>> boards_;
  int64_t nextContext_ = 0x7D000001;
};

}  // namespace hostsim
