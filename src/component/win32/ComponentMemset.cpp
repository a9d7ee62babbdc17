// The component's memset, in place of the C runtime's: see FillBytes.
#include <cstddef>

#include "component/alloc/FillBytes.h"

extern "C" void* memset(void* destination, int value, size_t length) { return FillBytes(destination, value, length); }
