// The pasteboard types of a drag from a calendar area (UTF-16 names; the same for writing and
// reading).
#pragma once

// The source area's id: 8 bytes, a signed 64-bit integer in the machine's byte order.
inline constexpr char16_t kAreaObjectType[] = u"org.vintrel.vn.object";
// The host's own type for UTF-16 text: the dragged text, 2 bytes a unit, no terminating 0.
inline constexpr char16_t kHostTextType[] = u"tk.host.private.text.utf16";
// The source area's event source codes joined by "|", as UTF-16 with one terminating 0 unit.
inline constexpr char16_t kSourceCodesType[] = u"org.vintrel.drag.srccodes";
// Read only: a drag of the maker's planner carries a reference in its first 4 bytes (an int32).
inline constexpr char16_t kExternalDragRefType[] = u"org.vintrel.planner.dragref";
