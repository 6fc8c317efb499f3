// DMBase: the base that calendar areas and popups share, so that either can be held and deleted
// through one pointer type, and so that neither is destroyed while code of the plug-in still
// works on it.
//
// Every call into the host can come back: before it returns, the host may run any routine or
// send any event, also one that deletes the very area or popup whose code made the call (event
// 17, routine 55). Code that works on an object holds it (DMHold) for as long as it may call the
// host; a deletion asked for meanwhile (DeleteWhenReleased) takes the object out of its registry
// at once, so that no later lookup finds it, and destroys it when its last holder lets go.
#pragma once

#include <cstdint>

class DMBase {
 public:
  DMBase() = default;
  DMBase(const DMBase&) = delete;
  DMBase& operator=(const DMBase&) = delete;
  virtual ~DMBase() = default;

  // A deletion was asked for while the object was held: it has left its registry and is
  // destroyed when the last holder lets go.
  bool IsDeletePending() const { return mDeletePending; }

 protected:
  // Takes the object out of the registry that finds it (nothing for an object of no registry).
  virtual void LeaveRegistry() {}

 private:
  friend class DMHold;
  friend void DeleteWhenReleased(DMBase* object);

  int32_t mHolds = 0;
  bool mDeletePending = false;
};

// Keeps an object (or nothing, for null) alive for the holder's scope.
class DMHold {
 public:
  explicit DMHold(DMBase* object) : mObject(object) {
    if (mObject != nullptr) ++mObject->mHolds;
  }
  DMHold(const DMHold&) = delete;
  DMHold& operator=(const DMHold&) = delete;
  // Destroys the object when a deletion is pending and this was its last holder.
  ~DMHold();

 private:
  DMBase* mObject;
};

// Deletes the object now when nothing holds it; otherwise takes it out of its registry now and
// deletes it when the last holder lets go. Asking twice deletes it once.
void DeleteWhenReleased(DMBase* object);
