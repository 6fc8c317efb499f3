// The registries of the open popups, one per kind (date, time, colour, picture): each popup in
// creation order with the reference the host keeps for it, which the routines receive as their
// first parameter and find the popup by.
//
// References are negative serials (-1, -2, ...) shared by the four kinds: a reference is never
// held by two live popups, and it differs from every calendar area id (areas count up from 1).
// A registry is made when its first popup joins and deleted, its pointer set to null, when its
// last popup leaves; one that does not exist counts as empty. A registry owns its popups: a
// popup leaves it from its destructor (LeavePopupRegistry), and module shut-down deletes those
// still open (DisposePopupRegistry).
//
// A popup is held as its DMBase part; the popup code casts it back to its own class by kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DMBase;

enum class VNPopupKind { Date, Time, Color, Picture };

class VNPopupRegistry {
 public:
  size_t Count() const { return mEntries.size(); }
  DMBase* At(size_t index) const { return index < mEntries.size() ? mEntries[index].popup : nullptr; }
  // The popup holding the reference; null for 0 or a reference no popup of the registry holds.
  DMBase* Find(int32_t reference) const;
  // The popup's reference; 0 when it is not in the registry.
  int32_t ReferenceOf(const DMBase* popup) const;

 private:
  friend int32_t JoinPopupRegistry(VNPopupKind kind, DMBase* popup);
  friend void LeavePopupRegistry(VNPopupKind kind, const DMBase* popup);
  friend void DisposePopupRegistry(VNPopupKind kind);

  struct Entry {
    DMBase* popup;
    int32_t reference;
  };
  std::vector<Entry> mEntries;
};

extern VNPopupRegistry* gVNDatePops;
extern VNPopupRegistry* gVNTimePops;
extern VNPopupRegistry* gVNColorPops;
extern VNPopupRegistry* gVNPictPops;

// The registry pointer of a kind (null while no popup of the kind is open).
VNPopupRegistry*& PopupRegistry(VNPopupKind kind);

// Puts the popup at the end of its kind's registry (made when missing) and answers its new
// reference, for the host's area-reference slot. The registry owns the popup from then on.
int32_t JoinPopupRegistry(VNPopupKind kind, DMBase* popup);
// Takes the popup out of its kind's registry (its first entry), deleting the registry when that
// was its last popup; nothing when it is not there. Call it from the popup's destructor.
void LeavePopupRegistry(VNPopupKind kind, const DMBase* popup);
// The popup of the kind holding the reference; null for 0, a missing registry or an unknown
// reference.
DMBase* FindPopup(VNPopupKind kind, int32_t reference);
// Module shut-down: deletes the kind's open popups, first to last, and its registry.
void DisposePopupRegistry(VNPopupKind kind);
