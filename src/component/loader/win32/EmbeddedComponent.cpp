// Kept apart from the platform table so that programs which map some other file
// (the Wine tests) do not need the embedded image linked in.
#include "component/loader/win32/EmbeddedComponent.h"

#include <cstdint>

#include "component/loader/Core.h"
#include "component/loader/win32/Win32Platform.h"

// The component's file, put into the program's initialised data by .incbin.
extern "C" const unsigned char ql_component_image[];
extern "C" const unsigned char ql_component_image_end[];

namespace {
TCore* gCore = nullptr;
}

void* LoadEmbeddedComponent() {
    SetLoaderPlatform(Win32PlatformOps());
    if (!gCore) gCore = new TCore;
    TStoredImage stored;
    stored.data = ql_component_image;
    stored.size = static_cast<size_t>(ql_component_image_end - ql_component_image);
    gCore->Load(stored, true);
    return gCore->Image().memory;
}

void ReleaseEmbeddedComponent() {
    delete gCore;
    gCore = nullptr;
}
