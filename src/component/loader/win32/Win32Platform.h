// The loader's platform table filled with the real Win32 calls.
#pragma once

#include "component/loader/PlatformOps.h"

// How libraries are looked up in the system folder: by the search flag where the
// system knows it, otherwise by the folder's full path. The tests choose each.
enum class TLibrarySearch { Automatic, SearchFlag, SystemPath };

TPlatformOps Win32PlatformOps(TLibrarySearch search = TLibrarySearch::Automatic);
