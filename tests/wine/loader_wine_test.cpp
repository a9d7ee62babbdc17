// Maps the component DLL named on the command line through the real Win32
// table and checks that its window class comes and goes with it and that a
// window of that class takes text. Prints one line per check and a summary.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "WineCheck.h"
#include "component/ViewerProtocol.h"
#include "component/loader/Core.h"
#include "component/loader/win32/Win32Platform.h"

namespace {

const char *const kViewerClass = kViewerClassName;

using wine_check::Check;
using wine_check::Summary;

// The component registers its classes as global ones with its image base as
// their instance, so either lookup may find them.
bool ViewerClassExists(HINSTANCE base) {
  WNDCLASSEXA info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  return GetClassInfoExA(nullptr, kViewerClass, &info) || GetClassInfoExA(base, kViewerClass, &info);
}

void CheckViewerTakesText() {
  HWND viewer = CreateWindowExA(0, kViewerClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  Check(viewer != nullptr, "a window of the viewer class is created");
  if (!viewer) return;
  const char text[] = "\xDB\xDB\xB2\xB1\xB0 QUARTZLOOM \xB0\xB1\xB2\xDB\xDB\r\n";
  const WPARAM length = sizeof text - 1;
  SendMessageA(viewer, VM_ADDTEXT, length, reinterpret_cast<LPARAM>(text));
  const LRESULT answered = SendMessageA(viewer, VM_GETLENGTH, 0, 0);
  Check(answered == static_cast<LRESULT>(length), "the viewer's length equals the text added");
  Check(DestroyWindow(viewer) != FALSE, "the viewer window is destroyed");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: loader_wine_test <component dll>\n");
    Check(false, "component path given");
    return Summary();
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Check(!file.empty(), "the component file is read");
  if (file.empty()) return Summary();

  SetLoaderPlatform(Win32PlatformOps());
  TStoredImage stored;
  stored.data = file.data();
  stored.size = file.size();

  TCore core;
  core.Load(stored, true);
  char mapped[96];
  std::snprintf(mapped, sizeof mapped, "the component is mapped (at 0x%08lx) and its entry point accepts attach",
                static_cast<unsigned long>(core.ImageBase()));
  Check(core.IsLoaded(), mapped);
  if (!core.IsLoaded()) return Summary();
  HINSTANCE base = reinterpret_cast<HINSTANCE>(core.Image().memory);
  Check(ViewerClassExists(base), "the viewer class is registered after mapping");
  CheckViewerTakesText();

  // The old image must be detached first, or its classes would still be
  // registered and the new image's attach would fail to register them again.
  core.Load(stored, true);
  Check(core.IsLoaded(), "loading again with unload-first maps the component again");
  base = reinterpret_cast<HINSTANCE>(core.Image().memory);
  Check(ViewerClassExists(base), "the viewer class is registered after mapping again");
  CheckViewerTakesText();

  core.Unload();
  Check(!core.IsLoaded() && core.ImageBase() == 0, "after unloading there is no image base");
  Check(!ViewerClassExists(base), "the viewer class is gone after unloading");
  MEMORY_BASIC_INFORMATION memory;
  const bool queried = VirtualQuery(base, &memory, sizeof memory) == sizeof memory;
  Check(queried && memory.State == MEM_FREE, "the image's memory is released");
  return Summary();
}
