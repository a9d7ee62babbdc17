// Putting a scheme and a font face on an editor window (the viewer or the scheme page's
// preview), with the random choice of scheme or face. Platform-free: the editor and the
// platform are reached through TEditorSink and TSchemePlatform.
#pragma once

#include "schemes/EditorSink.h"
#include "schemes/FontFaces.h"
#include "schemes/SchemeModel.h"

// The settings scheme application reads; the caller fills them from the live settings.
// The defaults are those of the settings file.
struct TSchemeSettings {
    bool EnableRandomize = false;
    int RandomizeOn = 0;  // 0 scheme and face, 1 scheme, 2 face
    bool RememberLastScheme = true;
    bool RememberLastFontFace = true;
    bool DirectScrolling = true;
    bool EnableURLDetection = true;
    int URLExecOn = 0;  // 0 all link kinds, 1 web, 2 e-mail, 3 file
    bool URLExecNoKey = true;
    int LastActiveScheme = 0;    // read at start-up only
    int LastActiveFontFace = 1;  // read at start-up only
};

// Start-up, after the settings are read: current and remembered scheme index and face
// from "LastActiveScheme" and "LastActiveFontFace", and the hover element index.
void InitSchemeState(const TSchemeSettings& settings);

// Documents up to this length are styled whole when a scheme is applied; longer ones are
// styled as they are shown (the window's owner chooses whether the component styles the
// rest in idle time).
constexpr intptr_t kStyledAtOnceBytes = intptr_t(1) << 20;

// scheme nullptr: the scheme of the current scheme index. keepMainScheme leaves the
// main window's scheme as it is (the scheme page's Cancel).
void ApplyScheme(TEditorSink& window, EDITLEXER* scheme, bool preview, bool randomAllowed, bool keepMainScheme,
                 const TSchemeSettings& settings, TSchemePlatform& platform);

// The scheme after index: 0 after the last.
int NextSchemeIndex(int index);

// The toolbar's next-scheme and next-face actions on the viewer (random choice allowed).
void ApplyNextScheme(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform);
void ApplyNextFace(TEditorSink& viewer, const TSchemeSettings& settings, TSchemePlatform& platform);

// Which link styles react to the mouse, and whether a click needs Ctrl.
void ApplyHotspotRule(TEditorSink& window, const TSchemeSettings& settings);
