// CBroadcaster and CListener: the engine's observer pair. A listener is in a broadcaster's list
// exactly when the broadcaster is in the listener's list; either side may die first.
#pragma once

#include <cstdint>
#include <vector>

class CListener;

class CBroadcaster {
 public:
  CBroadcaster() = default;
  CBroadcaster(const CBroadcaster&) = delete;
  CBroadcaster& operator=(const CBroadcaster&) = delete;
  // Tells every listener 'died', then detaches from them.
  virtual ~CBroadcaster();

  void AddListener(CListener* listener);
  void RemoveListener(CListener* listener);
  // Tells each listener present now, once and in order; one removed before its turn, or added
  // meanwhile, is not told.
  void Broadcast(int32_t message, void* data);

  const std::vector<CListener*>& GetListeners() const { return mListeners; }
  bool IsBroadcasting() const { return mBroadcasting; }
  void SetBroadcasting(bool on) { mBroadcasting = on; }

 private:
  friend class CListener;
  std::vector<CListener*> mListeners;
  bool mBroadcasting = true;
};

class CListener {
 public:
  CListener() = default;
  CListener(const CListener&) = delete;
  CListener& operator=(const CListener&) = delete;
  // Detaches from every broadcaster, without any message.
  virtual ~CListener();

  void AddBroadcaster(CBroadcaster* broadcaster);
  virtual void ListenTo(int32_t message, void* data);

  const std::vector<CBroadcaster*>& GetBroadcasters() const { return mBroadcasters; }
  bool IsListening() const { return mListening; }
  void SetListening(bool on) { mListening = on; }

 private:
  friend class CBroadcaster;
  std::vector<CBroadcaster*> mBroadcasters;
  bool mListening = true;
};
