#include "PasteboardModel.h"

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "TextBuffers.h"

namespace hostsim {

namespace {
std::u16string Kind(const HostCallBlock& b) { return ReadTextBuffer(b.text1); }
}  // namespace

int64_t PasteboardModel::NewDragContext() {
  const int64_t context = nextContext_++;
  boards_[context] = std::make_unique<Pasteboard>();
  return context;
}

Pasteboard* PasteboardModel::ForContext(int64_t context) {
  const auto found = boards_.find(context);
  return found != boards_.end() ? found->second.get() : nullptr;
}

Pasteboard* PasteboardModel::FromPointer(const void* pointer) {
  for (auto& [context, board] : boards_)
    if (board.get() == pointer) return board.get();
  return nullptr;
}

void PasteboardModel::Attach(Host& host) {
  auto& h = host.handlers();
  h.Register(eHS_GetDragAndDropPasteboard, [this](CallContext& c) {
    Pasteboard* board = ForContext(reinterpret_cast<intptr_t>(c.block.pointer1));
    if (board == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    c.block.pointer2 = board;
  });
  h.Register(eHS_IsPasteboardDataAvailable, [this](CallContext& c) {
    Pasteboard* board = FromPointer(c.block.pointer1);
    c.block.param2 = board != nullptr && board->data.count(Kind(c.block)) != 0 ? 1 : 0;
    if (board == nullptr) c.block.error = kHostBadReference;
  });
  h.Register(eHS_GetPasteboardData, [this](CallContext& c) {
    Pasteboard* board = FromPointer(c.block.pointer1);
    if (board == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    const auto found = board->data.find(Kind(c.block));
    if (found == board->data.end()) {
      c.block.error = kHostBadReference;
      return;
    }
    c.block.handle = c.host.handles().NewWithBytes(found->second.data(),
                                                   static_cast<int32_t>(found->second.size()),
                                                   c.caller());
  });
  h.Register(eHS_GetPasteboardDataSize, [this](CallContext& c) {
    Pasteboard* board = FromPointer(c.block.pointer1);
    if (board == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    const auto found = board->data.find(Kind(c.block));
    c.block.param2 = found != board->data.end() ? static_cast<int64_t>(found->second.size()) : 0;
  });
  h.Register(eHS_SetPasteboardData, [this](CallContext& c) {
    Pasteboard* board = FromPointer(c.block.pointer1);
    const int64_t size = c.block.param2;
    if (board == nullptr || size < 0 || (size > 0 && c.block.handle == nullptr)) {
      c.block.error = kHostBadReference;
      return;
    }
    const auto* data = static_cast<const unsigned char*>(c.block.handle);
    board->data[Kind(c.block)] = Bytes(data, data + size);
  });
}

}  // namespace hostsim
