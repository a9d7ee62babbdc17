// The small file layer under the INI engine: whole-file reads and rewrites with the
// sharing rules that keep two instances of the program from writing one file together.
#pragma once

#include <cstdint>
#include <string>

// One open file. A handle opened for update keeps other processes from writing the
// file (they may still read it) until it is closed; on Windows through the share
// mode, elsewhere through an advisory lock that the program's own opens respect.
class TFileHandle {
public:
    TFileHandle() = default;
    ~TFileHandle() { Close(); }
    TFileHandle(TFileHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    TFileHandle& operator=(TFileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = kNone;
        }
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    // Reading only; others may read and write the file meanwhile.
    static TFileHandle OpenForReading(const std::string& path);
    // Reading and writing; others may only read. With create, a missing file is made.
    static TFileHandle OpenForUpdate(const std::string& path, bool create);

    bool IsOpen() const { return handle_ != kNone; }
    // The whole file from its start.
    bool ReadAll(std::string& bytes);
    // Writes bytes from the start of the file and cuts the file after the last one.
    bool Rewrite(const std::string& bytes);
    void Close();

private:
    static constexpr intptr_t kNone = -1;
    explicit TFileHandle(intptr_t handle) : handle_(handle) {}
    intptr_t handle_ = kNone;
};

// True when something (a file or a folder) exists under the path.
bool FileExists(const std::string& path);
void SleepMilliseconds(int milliseconds);
