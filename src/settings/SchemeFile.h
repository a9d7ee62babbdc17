// The scheme file QUARTZLOOMScheme.INI (every element value of the five schemes) and the
// sixteen custom colours of the colour chooser, which live in the settings file.
#pragma once

#include <cstdint>

constexpr int kCustomColorCount = 16;
constexpr const char* kCustomColorSection = "CustomInitColors";

// Platform colour values 0x00BBGGRR.
extern uint32_t g_CustomColors[kCustomColorCount];
extern const uint32_t kDefaultCustomColors[kCustomColorCount];

// Reads every element value from g_SchemeFilePath and the colours from g_SettingsFilePath.
void LoadSchemeValues();
// Writes them back into the two stores.
void SaveSchemeValues();
