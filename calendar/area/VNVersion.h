// The calendar plug-in's version and its one-line product notice, as the version routine, the
// design-mode placeholder and the settings dialog show them.
#pragma once

constexpr const char* kVintrelVersion = "4.0.2";
// The version as the settings dialog shows it: the plug-in's name, a space, the version.
constexpr const char* kVintrelNameAndVersion = "Vintrel 4.0.2";
constexpr const char* kVintrelNotice = "Vintrel calendar areas for TK forms.";
