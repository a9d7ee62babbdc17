// The loader's platform table filled with the real Win32 calls.
#pragma once

#include "component/loader/PlatformOps.h"

TPlatformOps Win32PlatformOps();
