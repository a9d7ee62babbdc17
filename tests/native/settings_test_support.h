// A fresh settings world for each test: INI paths in a temp folder, a program file
// that exists, a fixed work area, default live settings and no recent-files list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ini_test_support.h"
#include "recent/MRUList.h"
#include "settings/Settings.h"

class TSettingsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseAllStores();
        g_Settings = TSettings{};
        g_SettingsPlatform = TSettingsPlatform{};
        g_SettingsPlatform.ProgramFile = folder_.File("QUARTZLOOM.exe");
        g_SettingsPlatform.ProgramFolder = folder_.File("");
        g_SettingsPlatform.WorkArea = {0, 0, 1920, 1040};
        WriteWholeFile(g_SettingsPlatform.ProgramFile, "MZ");
        g_SettingsFilePath = ini_;
        g_SchemeFilePath = schemeIni_;
        g_RecentFiles.reset();
    }
    void TearDown() override {
        g_RecentFiles.reset();
        ReleaseAllStores();
        g_SettingsPlatform = TSettingsPlatform{};
    }

    // Writes the settings file and drops any cached store of it.
    void GivenSettingsFile(const std::string& text) {
        ReleaseAllStores();
        WriteWholeFile(ini_, text);
    }

    TTempFolder folder_;
    std::string ini_ = folder_.File("QUARTZLOOM.INI");
    std::string schemeIni_ = folder_.File("QUARTZLOOMScheme.INI");
};
