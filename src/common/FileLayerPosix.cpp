// The file layer on POSIX systems, where the native tests run. Share modes do not
// exist here, so a handle opened for update takes an exclusive flock(); a second
// update open of the same file, from this process or another, then fails as it
// would against a Windows share mode. Plain readers take no lock.
#if !defined(_WIN32)

#include "common/FileLayer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

TFileHandle TFileHandle::OpenForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return TFileHandle(fd < 0 ? kNone : fd);
}

TFileHandle TFileHandle::OpenForUpdate(const std::string& path, bool create) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return TFileHandle();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return TFileHandle();
    }
    return TFileHandle(fd);
}

bool TFileHandle::ReadAll(std::string& bytes) {
    bytes.clear();
    if (!IsOpen() || ::lseek(Fd(handle_), 0, SEEK_SET) != 0) return false;
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(Fd(handle_), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

bool TFileHandle::Rewrite(const std::string& bytes) {
    if (!IsOpen() || ::lseek(Fd(handle_), 0, SEEK_SET) != 0) return false;
    if (!WriteFully(Fd(handle_), bytes.data(), bytes.size())) return false;
    return ::ftruncate(Fd(handle_), static_cast<off_t>(bytes.size())) == 0;
}

void TFileHandle::Close() {
    if (IsOpen()) ::close(Fd(handle_));  // also drops the flock
    handle_ = kNone;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

void SleepMilliseconds(int milliseconds) {
    struct timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {}
}

#endif
