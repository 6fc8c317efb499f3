/*
 * Keeps one list of live popups per kind and hands out the negative references by which they are
 * found again. A list is created when its first popup joins and deleted when its last one leaves,
 * so a null registry pointer means that the kind has no entries. The counter is shared by all four
 * kinds, which keeps a reference unique across them.
 */
#include "area/popups/VNPopupRegistry.h"

#include <initializer_list>
#include <memory>

#include "area/module/DMBase.h"

VNPopupRegistry* gVNDatePops = nullptr;
VNPopupRegistry* gVNTimePops = nullptr;
VNPopupRegistry* gVNColorPops = nullptr;
VNPopupRegistry* gVNPictPops = nullptr;

namespace {

// The last reference handed out; the next counts down from it.
int32_t gLastPopupReference = 0;

bool ReferenceInUse(int32_t reference) {
  for (VNPopupKind kind : {VNPopupKind::Date, VNPopupKind::Time, VNPopupKind::Color, VNPopupKind::Picture})
    if (FindPopup(kind, reference) != nullptr) return true;
  return false;
}

// Counts down from -1; after the lowest int32 it starts again at -1, skipping references that
// live popups still hold.
int32_t NextPopupReference() {
  do {
    // The lowest value is tested first because subtracting from it would overflow. The counter
    // starts at 0 and wraps to -1, so 0 is never handed out and can stand for no popup.
    gLastPopupReference = gLastPopupReference == INT32_MIN ? -1 : gLastPopupReference - 1;
  } while (ReferenceInUse(gLastPopupReference));
  return gLastPopupReference;
}

}  // namespace

DMBase* VNPopupRegistry::Find(int32_t reference) const {
  if (reference == 0) return nullptr;
  for (const Entry& entry : mEntries)
    if (entry.reference == reference) return entry.popup;
  return nullptr;
}

int32_t VNPopupRegistry::ReferenceOf(const DMBase* popup) const {
  for (const Entry& entry : mEntries)
    if (entry.popup == popup) return entry.reference;
  return 0;
}

// Returns the global pointer itself by reference, so that joining, leaving and disposal can
// replace or clear it through the result.
VNPopupRegistry*& PopupRegistry(VNPopupKind kind) {
  switch (kind) {
    case VNPopupKind::Date: return gVNDatePops;
    case VNPopupKind::Time: return gVNTimePops;
    case VNPopupKind::Color: return gVNColorPops;
    case VNPopupKind::Picture: break;
  }
  return gVNPictPops;
}

int32_t JoinPopupRegistry(VNPopupKind kind, DMBase* popup) {
  VNPopupRegistry*& registry = PopupRegistry(kind);
  std::unique_ptr<VNPopupRegistry> made;
  if (registry == nullptr) made = std::make_unique<VNPopupRegistry>();
  VNPopupRegistry& target = registry != nullptr ? *registry : *made;
  const int32_t reference = NextPopupReference();
  target.mEntries.push_back({popup, reference});
  // A new registry is published only once its first entry is in. If adding the entry throws, the
  // unique_ptr frees the registry and the global stays null.
  if (made != nullptr) registry = made.release();
  return reference;
}

void LeavePopupRegistry(VNPopupKind kind, const DMBase* popup) {
  VNPopupRegistry*& registry = PopupRegistry(kind);
  if (registry == nullptr) return;
  auto& entries = registry->mEntries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->popup != popup) continue;
    entries.erase(it);
    // Erasing invalidates the iterator, so the loop must stop here.
    break;
  }
  // Since the registry goes with its last entry, a pointer to it must not be kept across a call
  // that may remove a popup.
  if (entries.empty()) {
    delete registry;
    registry = nullptr;
  }
}

DMBase* FindPopup(VNPopupKind kind, int32_t reference) {
  const VNPopupRegistry* registry = PopupRegistry(kind);
  return registry != nullptr ? registry->Find(reference) : nullptr;
}

void DisposePopupRegistry(VNPopupKind kind) {
  // Taken out first: the popups' destructors then find no registry to leave.
  std::unique_ptr<VNPopupRegistry> registry(PopupRegistry(kind));
  PopupRegistry(kind) = nullptr;
  if (registry == nullptr) return;
  for (const VNPopupRegistry::Entry& entry : registry->mEntries) delete entry.popup;
}
