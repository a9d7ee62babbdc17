// Opening a large file: the time from starting QUARTZLOOM.exe with the file to the
// whole text being in the viewer, and the peak memory of the process.
//
// Usage: open_bench <QUARTZLOOM.exe> <file>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "viewer/DocumentDecode.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/DecodeWin32.h"

namespace {

// What the viewer must hold once the file is shown.
size_t ExpectedLength(const std::string &path, int32_t &encoding) {
	std::ifstream in(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), {});
	const size_t size = ReadBufferSize(bytes.size());
	std::unique_ptr<char[]> buffer(new char[size]());
	std::copy(bytes.begin(), bytes.end(), buffer.get());
	TWin32DecodePlatform platform;
	TDecodedDocument doc;
	if (!DecodeDocument(buffer.get(), size, bytes.size(), platform, &doc))
		return 0;
	encoding = doc.encoding;
	std::unique_ptr<char[]> filtered(new char[FilteredCapacity(doc.length)]);
	return FilterViewerText(doc.text, doc.length, filtered.get());
}

struct TFind {
	DWORD pid;
	HWND viewer;
};

BOOL CALLBACK FindViewer(HWND hwnd, LPARAM lParam) {
	TFind *f = reinterpret_cast<TFind *>(lParam);
	DWORD pid = 0;
	::GetWindowThreadProcessId(hwnd, &pid);
	if (pid == f->pid) {
		if (HWND viewer = ::FindWindowExA(hwnd, nullptr, "TNFO_Or_DIEClass", nullptr)) {
			f->viewer = viewer;
			return FALSE;
		}
	}
	return TRUE;
}

BOOL CALLBACK CloseWindowsOf(HWND hwnd, LPARAM pid) {
	DWORD owner = 0;
	::GetWindowThreadProcessId(hwnd, &owner);
	if (owner == static_cast<DWORD>(pid))
		::PostMessageA(hwnd, WM_CLOSE, 0, 0);
	return TRUE;
}

}  // namespace

int main(int argc, char **argv) {
	if (argc < 3) {
		std::printf("usage: open_bench <QUARTZLOOM.exe> <file>\n");
		return 2;
	}
	int32_t encoding = -1;
	const size_t expected = ExpectedLength(argv[2], encoding);
	WIN32_FILE_ATTRIBUTE_DATA data{};
	::GetFileAttributesExA(argv[2], GetFileExInfoStandard, &data);
	const double fileMB = (static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow) / 1048576.0;

	std::string cmd = std::string("\"") + argv[1] + "\" \"" + argv[2] + "\"";
	std::vector<char> line(cmd.begin(), cmd.end());
	line.push_back('\0');
	STARTUPINFOA si{};
	si.cb = sizeof(si);
	PROCESS_INFORMATION pi{};
	LARGE_INTEGER freq, t0, t1;
	::QueryPerformanceFrequency(&freq);
	::QueryPerformanceCounter(&t0);
	if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
		std::printf("cannot start %s\n", argv[1]);
		return 1;
	}
	TFind find{pi.dwProcessId, nullptr};
	LRESULT length = 0;
	for (int i = 0; i < 60000 && static_cast<size_t>(length) != expected; ++i) {
		if (!find.viewer)
			::EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&find));
		DWORD_PTR result = 0;
		if (find.viewer && ::SendMessageTimeoutA(find.viewer, 22006, 0, 0, SMTO_NORMAL, 100, &result))
			length = static_cast<LRESULT>(result);
		if (static_cast<size_t>(length) != expected)
			::Sleep(5);
	}
	::QueryPerformanceCounter(&t1);
	PROCESS_MEMORY_COUNTERS pmc{};
	pmc.cb = sizeof(pmc);
	::GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc));
	const double ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
	std::printf("%s: %.1f MB, encoding %d, viewer holds %ld of %lu bytes after %.0f ms; "
		"peak working set %.1f MB (%.2f x file), peak private bytes %.1f MB\n",
		argv[2], fileMB, static_cast<int>(encoding), static_cast<long>(length), static_cast<unsigned long>(expected), ms,
		pmc.PeakWorkingSetSize / 1048576.0, pmc.PeakWorkingSetSize / 1048576.0 / fileMB,
		pmc.PeakPagefileUsage / 1048576.0);
	::EnumWindows(CloseWindowsOf, pi.dwProcessId);
	if (::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
		::TerminateProcess(pi.hProcess, 1);
	return static_cast<size_t>(length) == expected ? 0 : 1;
}
