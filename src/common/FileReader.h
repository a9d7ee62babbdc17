// Reading a file front to back in blocks, for passes over a whole file (checksums)
// that must not hold the file in memory. Beside the file layer, which reads and
// rewrites small files whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Anything that hands out the bytes of one file in order.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to size bytes into buffer: the count given (0 only at the end of the data),
    // or -1 when reading failed. A count below size does not mean the end.
    virtual int64_t Read(void* buffer, size_t size) = 0;
};

// How others may use the file while it is open for a pass.
enum class TReadSharing {
    ReadWrite,  // others may read and write it meanwhile
    None,       // the open fails while anyone else has the file open for writing
                // (on Windows: while anyone has it open at all)
};

class TFileReader : public TByteSource {
public:
    TFileReader() = default;
    ~TFileReader() override { Close(); }
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // Closes what was open, then opens path for reading from its start.
    bool Open(const std::string& path, TReadSharing sharing);
    bool IsOpen() const { return handle_ != kNone; }
    int64_t Read(void* buffer, size_t size) override;
    void Close();

private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};
