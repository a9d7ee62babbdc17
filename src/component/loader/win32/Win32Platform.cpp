// Win32 side of the component loader: each operation is the Win32 call it is
// named after. Only a 32-bit process can run the image, so its addresses and
// this process's pointers are the same numbers here.
#include "component/loader/win32/Win32Platform.h"

#include <windows.h>

#include <cstdint>

static_assert(sizeof(void*) == 4, "the component is a 32-bit image");

namespace {

uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

TImageRegion Allocate(uint32_t size) {
  void* memory = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
  TImageRegion region;
  region.memory = static_cast<unsigned char*>(memory);
  region.base = AddressOf(memory);
  region.size = memory ? size : 0;
  return region;
}

void Release(const TImageRegion& region) { VirtualFree(region.memory, 0, MEM_RELEASE); }

bool IsBadRead(const void* memory, size_t size) { return IsBadReadPtr(memory, size) != FALSE; }

TModuleHandle LoadLibraryOp(const char* name) { return ::LoadLibraryA(name); }

TModuleHandle GetModuleHandleOp(const char* name) { return ::GetModuleHandleA(name); }

uint32_t ProcByName(TModuleHandle module, const char* name) {
  return AddressOf(reinterpret_cast<const void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

uint32_t ProcByOrdinal(TModuleHandle module, uint16_t ordinal) {
  return AddressOf(reinterpret_cast<const void*>(
      GetProcAddress(static_cast<HMODULE>(module), MAKEINTRESOURCEA(ordinal))));
}

bool CallEntry(const TImageRegion& region, uint32_t entry, uint32_t reason) {
  using TEntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
  const auto entryPoint = reinterpret_cast<TEntryPoint>(static_cast<uintptr_t>(entry));
  return entryPoint(reinterpret_cast<HINSTANCE>(region.memory), reason, nullptr) != FALSE;
}

}  // namespace

TPlatformOps Win32PlatformOps() {
  TPlatformOps ops;
  ops.Allocate = Allocate;
  ops.Release = Release;
  ops.IsBadReadPtr = IsBadRead;
  ops.LoadLibraryA = LoadLibraryOp;
  ops.GetModuleHandleA = GetModuleHandleOp;
  ops.GetProcAddressByName = ProcByName;
  ops.GetProcAddressByOrdinal = ProcByOrdinal;
  ops.CallEntry = CallEntry;
  return ops;
}
