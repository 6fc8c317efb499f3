// The calendar plug-in's name, version and one-line product notice: one definition for the
// version routine, the design-mode placeholder and the settings dialog.
#pragma once

constexpr const char* kVintrelName = "Vintrel";
constexpr const char* kVintrelVersion = "4.0.2";
constexpr const char* kVintrelNotice = "Vintrel calendar areas for TK forms, with an iCalendar engine.";
