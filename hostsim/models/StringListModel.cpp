#include "StringListModel.h"

#include "Host.h"
#include "LanguageErrors.h"

namespace hostsim {

void StringListModel::AddList(int32_t list, std::vector<std::u16string> items, bool own) {
  lists_[{own, list}] = std::move(items);
}

void StringListModel::AddNamed(const std::u16string& name, std::u16string text, bool own) {
  named_[{own, name}] = std::move(text);
}

void StringListModel::SetModuleList(int moduleId, int32_t list, std::vector<std::u16string> items) {
  moduleLists_[{moduleId, list}] = std::move(items);
}

void StringListModel::Attach(Host& host) {
  host.handlers().Register(eHS_LocaliseString, [this](CallContext& call) {
    HostCallBlock& b = call.block;
    b.unistring = PA_Unistring{};
    const bool own = b.param1 == FourCharCode("PLUG");
    const std::u16string* text = nullptr;
    if (b.param2 == FourCharCode("STR#")) {
      const auto list = static_cast<int32_t>(b.param3);
      const std::vector<std::u16string>* items = nullptr;
      auto mine = own ? moduleLists_.find({call.caller(), list}) : moduleLists_.end();
      if (mine != moduleLists_.end()) {
        items = &mine->second;
      } else if (auto it = lists_.find({own, list}); it != lists_.end()) {
        items = &it->second;
      }
      if (items != nullptr && b.param4 >= 1 && static_cast<uint64_t>(b.param4) <= items->size())
        text = &(*items)[static_cast<size_t>(b.param4 - 1)];
    } else if (b.param2 == 0) {
      auto it = named_.find({own, BlockView(b).text1()});
      if (it != named_.end()) text = &it->second;
    }
    if (text == nullptr) {
      b.error = kHostUnknownRoutine;
      return;
    }
    b.unistring = call.host.strings().Create(*text, call.caller());
  });
}

}  // namespace hostsim
