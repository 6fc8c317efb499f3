// One plug-in area of a host form, as the host keeps it: its module and area routine, name,
// rectangle, the 8-byte slot where the module keeps its reference, a window and device context
// of the area's size, and the design-time data the host stores with the form.
//
// Send builds the PluginBlock of one area event (event record, rectangle, name, reference slot,
// object name; the properties record during 16, 26, 600 and 602; a drag record when given) with
// guard bytes after every record, calls the module, and reports what came back. A module that
// writes past a record is a problem in the teardown report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PluginRecords.h"
#include "win32/gdi32.h"

namespace hostsim {

class AreaModel;
class Module;

struct AreaEventInput {
  int64_t value = 0;      // the value field (ignored when a record goes there)
  int32_t longValue = 0;  // activation flag, page, time...
  int16_t vertical = 0;
  int16_t horizontal = 0;
  int16_t modifiers = 0;  // the word at 18 as the host sends it
  const PA_DragInfoBlock* drag = nullptr;  // value field = address of a copy
};

struct AreaEventOutcome {
  PA_AreaEventBlock record;            // as the module left it
  PA_AreaPropertiesBlock properties;   // during the property events, as the module left it
  bool guardsIntact = true;
};

class PluginArea {
 public:
  PluginArea(AreaModel& model, Module& module, int32_t routine, std::u16string name,
             std::u16string objectName, PA_AreaRect rect);
  PluginArea(const PluginArea&) = delete;
  PluginArea& operator=(const PluginArea&) = delete;
  ~PluginArea();

  AreaEventOutcome Send(int16_t event, const AreaEventInput& input = {});

  // The host's design-mode cycle of event 600: the module edits the settings and hands new data
  // over (reply 1536); the host keeps a copy and gives the module's block back with event 601.
  // A null block of size 0 clears the host's data (no 601). Answers whether the module handed
  // anything over; otherwise the host keeps its data.
  bool EditAdvancedProperties();

  // What the properties record carries: the form page of the area (offset 30; 0 for all pages)
  // and whether the area is drawn into a picture or a printout (byte 29).
  void SetPage(int16_t page) { page_ = page; }
  // Puts the area into a window the test owns (a form holding several areas): later events carry
  // that window and a device context of it instead of the area's own window, which is destroyed.
  // The window must outlive the area.
  void PlaceInWindow(HWND window);
  void SetDrawsOffscreen(bool offscreen) { offscreen_ = offscreen ? 1 : 0; }

  int64_t reference() const;  // what the module keeps in the slot
  // Puts a value into the slot, as a host that hands back a reference it should have forgotten.
  void SetReference(int64_t reference);
  Module& module() const { return module_; }
  const std::u16string& name() const { return name_; }
  const PA_AreaRect& rect() const { return rect_; }
  HWND window() const { return window_; }
  HDC deviceContext() const { return dc_; }
  std::vector<unsigned char>& advancedData() { return advancedData_; }
  bool Contains(int16_t vertical, int16_t horizontal) const;

 private:
  AreaModel& model_;
  Module& module_;
  int32_t routine_;
  std::u16string name_;
  std::u16string objectName_;
  PA_AreaRect rect_;
  std::vector<unsigned char> referenceSlot_;  // 8 bytes and guard bytes, kept between events
  std::vector<unsigned char> advancedData_;
  HWND window_ = nullptr;
  bool ownsWindow_ = true;
  HDC dc_ = nullptr;
  int16_t page_ = 0;
  uint8_t offscreen_ = 0;
};

}  // namespace hostsim
