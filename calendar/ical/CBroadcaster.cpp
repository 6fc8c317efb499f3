#include "CBroadcaster.h"

#include <algorithm>

#include "CICalendarMessages.h"

namespace {

template <typename T>
void EraseFirst(std::vector<T*>& list, T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

CBroadcaster::~CBroadcaster() {
  Broadcast(iCal::eMessageBroadcasterDied, this);
  for (CListener* listener : mListeners) EraseFirst(listener->mBroadcasters, static_cast<CBroadcaster*>(this));
  mListeners.clear();
}

void CBroadcaster::AddListener(CListener* listener) {
  if (listener == nullptr) return;
  if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) return;
  mListeners.push_back(listener);
  listener->AddBroadcaster(this);
}

void CBroadcaster::RemoveListener(CListener* listener) {
  EraseFirst(mListeners, listener);
  if (listener != nullptr) EraseFirst(listener->mBroadcasters, static_cast<CBroadcaster*>(this));
}

void CBroadcaster::Broadcast(int32_t message, void* data) {
  if (!mBroadcasting) return;
  // Listeners may remove themselves (or earlier ones) during the call: step back by the number
  // removed so that the next listener is not skipped. Listeners added meanwhile are not called.
  int64_t count = static_cast<int64_t>(mListeners.size());
  for (int64_t i = 0; i < count; ++i) {
    CListener* listener = mListeners[static_cast<size_t>(i)];
    if (listener->mListening) listener->ListenTo(message, data);
    const int64_t now = static_cast<int64_t>(mListeners.size());
    if (now < count) {
      i = std::max<int64_t>(i - (count - now), -1);
      count = now;
    }
  }
}

CListener::~CListener() {
  while (!mBroadcasters.empty()) {
    CBroadcaster* broadcaster = mBroadcasters.front();
    EraseFirst(broadcaster->mListeners, this);
    mBroadcasters.erase(mBroadcasters.begin());
  }
}

void CListener::AddBroadcaster(CBroadcaster* broadcaster) {
  if (std::find(mBroadcasters.begin(), mBroadcasters.end(), broadcaster) == mBroadcasters.end())
    mBroadcasters.push_back(broadcaster);
}

void CListener::ListenTo(int32_t, void*) {}
