// Block reads on POSIX systems, where the native tests run. There are no share modes:
// an unshared open takes the same exclusive flock() that the file layer's update
// handles take, so it fails while the program itself holds the file for update, as
// it would against a Windows share mode.
#if !defined(_WIN32)

#include "common/FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool TFileReader::Open(const std::string& path, TReadSharing sharing) {
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (sharing == TReadSharing::None && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

int64_t TFileReader::Read(void* buffer, size_t size) {
    if (!IsOpen()) return -1;
    for (;;) {
        ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

void TFileReader::Close() {
    if (IsOpen()) ::close(static_cast<int>(handle_));
    handle_ = kNone;
}

#endif
