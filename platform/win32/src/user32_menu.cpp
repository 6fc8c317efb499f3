// USER32 menu bars: menus are small integers of their own; a window holds at most one menu bar.
#include <cstdint>
#include <set>

#include "gdi32_table.h"
#include "win32/user32.h"

namespace tkwin {
void CountMenuChange();
}

namespace {

struct Menus {
  std::uintptr_t next = 0x7000;
  std::set<std::uintptr_t> live;
};

Menus& TheMenus() {
  static Menus* menus = new Menus;  // handles outlive statics
  return *menus;
}

std::uintptr_t Key(HMENU menu) { return reinterpret_cast<std::uintptr_t>(menu); }

}  // namespace

extern "C" {

HMENU WINAPI CreateMenu() {
  const std::uintptr_t id = TheMenus().next++;
  TheMenus().live.insert(id);
  return reinterpret_cast<HMENU>(id);
}

BOOL WINAPI DestroyMenu(HMENU menu) { return TheMenus().live.erase(Key(menu)) > 0 ? TRUE : FALSE; }

BOOL WINAPI IsMenu(HMENU menu) { return TheMenus().live.count(Key(menu)) > 0 ? TRUE : FALSE; }

HMENU WINAPI GetMenu(HWND handle) {
  const tkwin::detail::Window* window = tkwin::detail::FindWindow(handle);
  return window != nullptr ? static_cast<HMENU>(window->menu) : nullptr;
}

BOOL WINAPI SetMenu(HWND handle, HMENU menu) {
  tkwin::detail::Window* window = tkwin::detail::FindWindow(handle);
  if (window == nullptr || (menu != nullptr && !IsMenu(menu))) return FALSE;
  window->menu = menu;
  tkwin::CountMenuChange();
  return TRUE;
}

}  // extern "C"
