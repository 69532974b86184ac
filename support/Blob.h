#pragma once

#include <cstdint>
#include <memory>

namespace Helper {

// Reference-counted, copy-on-write byte buffer with a cursor for sequential reading and writing.
class Blob {
public:
    Blob();
    Blob(const void* data, int32_t size);
    explicit Blob(int32_t size);
    // Copies share the bytes (and take the cursor along) until one of them writes.
    Blob(const Blob& other) = default;
    Blob& operator=(const Blob& other) = default;
    ~Blob() = default;

    uint8_t* getBytes();
    const uint8_t* getBytes() const;
    int32_t getSize() const;

    int32_t getPosition() const { return position; }
    void setPosition(int32_t newPosition) { position = newPosition; }
    // Number of Blobs sharing this one's bytes; 0 for an empty Blob.
    int32_t getRefCount() const;

    void makeUnique();
    void assign(const void* data, int32_t size);
    void resize(int32_t size, bool keep);
    // Throws Helper::Exception instead of reading outside the buffer.
    void read(void* dst, int32_t n);
    void write(const void* src, int32_t itemSize, int32_t count);

private:
    struct Rep {
        std::unique_ptr<uint8_t[]> data;
        int32_t size;
    };

    static std::shared_ptr<Rep> createRep(int32_t size);

    // Shared by every Blob with the same bytes; its use count is the reference count.
    std::shared_ptr<Rep> rep;
    int32_t position = 0;
};

} // namespace Helper
