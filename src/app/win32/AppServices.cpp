// Where the frame meets the scheme and settings sides.
#include "app/win32/App.h"
#include "schemes/SchemeModel.h"
#include "schemes/win32/SchemeWin32.h"
#include "settings/Settings.h"
#include "viewer/win32/Viewer.h"

namespace {

// Copies the live settings afresh for each call, so a change in g_Settings takes effect at the
// next scheme operation. A field added to TSchemeSettings has to be copied here too, or it keeps
// its default.
TSchemeSettings SchemeSettings() {
    const TSettings& s = g_Settings;
    TSchemeSettings out;
    out.EnableRandomize = s.EnableRandomize;
    out.RandomizeOn = s.RandomizeOn;
    out.RememberLastScheme = s.RememberLastScheme;
    out.RememberLastFontFace = s.RememberLastFontFace;
    out.DirectScrolling = s.DirectScrolling;
    out.EnableURLDetection = s.EnableURLDetection;
    out.URLExecOn = s.URLExecOn;
    out.URLExecNoKey = s.URLExecNoKey;
    out.LastActiveScheme = s.LastActiveScheme;
    out.LastActiveFontFace = s.LastActiveFontFace;
    return out;
}

}  // namespace

void AppInitSchemes() { InitSchemeState(SchemeSettings()); }

// An empty document gets a null scheme instead of the main window's. The second of the three flags
// is the only one that differs from AppApplySchemeAgain.
void AppApplySchemeForDocument(bool emptyDocument) {
    ApplySchemeToWindow(Viewer().viewer, emptyDocument ? nullptr : g_MainWindowScheme, false, true, false,
                        SchemeSettings());
}

void AppApplySchemeAgain() {
    ApplySchemeToWindow(Viewer().viewer, g_MainWindowScheme, false, false, false, SchemeSettings());
}

// The status bar's texts are not touched here; HandleStatusBarNotify refreshes them after the
// call.
void AppApplyNextScheme() {
    TWin32EditorSink sink(Viewer().viewer);
    TWin32SchemePlatform platform;
    ApplyNextScheme(sink, SchemeSettings(), platform);
}

void AppApplyNextFace() {
    TWin32EditorSink sink(Viewer().viewer);
    TWin32SchemePlatform platform;
    ApplyNextFace(sink, SchemeSettings(), platform);
}
