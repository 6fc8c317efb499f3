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
  // Listeners may remove themselves or others during the call: each listener present when the
  // broadcast began is told once, in order, unless it was removed before its turn. Counting
  // places instead would tell an earlier listener again when a later one is removed. Listeners
  // added meanwhile are not told.
  const std::vector<CListener*> listeners = mListeners;
  for (CListener* listener : listeners) {
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) continue;
    if (listener->mListening) listener->ListenTo(message, data);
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
