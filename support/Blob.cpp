#include "support/Blob.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/Exception.h"

namespace Helper {

Blob::Blob() = default;

Blob::Blob(const void* data, int32_t size) : rep(createRep(size))
{
    if (size > 0)
        std::memcpy(rep->data.get(), data, static_cast<size_t>(size));
}

Blob::Blob(int32_t size) : rep(createRep(size)) {}

std::shared_ptr<Blob::Rep> Blob::createRep(int32_t size)
{
    if (size < 0)
        throw Exception("Blob::Blob; Invalid size %d", size);
    try {
        // Not cleared: every caller fills the bytes it asked for. (new[] rather than
        // make_unique_for_overwrite, which the browser build's C++ library lacks.)
        return std::make_shared<Rep>(
            Rep{std::unique_ptr<uint8_t[]>(new uint8_t[size > 0 ? static_cast<size_t>(size) : 1]), size});
    } catch (const std::bad_alloc&) {
        throw Exception("Blob::Blob; Out of memory (%d bytes)", size);
    }
}

uint8_t* Blob::getBytes() { return rep ? rep->data.get() : nullptr; }
const uint8_t* Blob::getBytes() const { return rep ? rep->data.get() : nullptr; }
int32_t Blob::getSize() const { return rep ? rep->size : 0; }
int32_t Blob::getRefCount() const { return rep ? static_cast<int32_t>(rep.use_count()) : 0; }

void Blob::makeUnique()
{
    if (!rep || rep.use_count() == 1)
        return;
    std::shared_ptr<Rep> copy = createRep(rep->size);
    if (rep->size > 0)
        std::memcpy(copy->data.get(), rep->data.get(), static_cast<size_t>(rep->size));
    rep = std::move(copy);
}

void Blob::assign(const void* data, int32_t size)
{
    // Copy before letting the old record go: data may point into it.
    std::shared_ptr<Rep> fresh = createRep(size);
    if (size > 0)
        std::memcpy(fresh->data.get(), data, static_cast<size_t>(size));
    rep = std::move(fresh);
}

void Blob::resize(int32_t size, bool keep)
{
    std::shared_ptr<Rep> fresh = createRep(size);
    if (keep && rep) {
        int32_t kept = std::min(rep->size, size);
        if (kept > 0)
            std::memcpy(fresh->data.get(), rep->data.get(), static_cast<size_t>(kept));
    }
    rep = std::move(fresh);
}

void Blob::read(void* dst, int32_t n)
{
    int32_t size = getSize();
    if (n < 0 || position < 0 || position > size || n > size - position)
        throw Exception("Blob::read; Cannot read %d bytes at position %d of a %d-byte blob", n, position, size);
    if (n > 0)
        std::memcpy(dst, rep->data.get() + position, static_cast<size_t>(n));
    position += n;
}

void Blob::write(const void* src, int32_t itemSize, int32_t count)
{
    if (itemSize < 0 || count < 0 || position < 0)
        throw Exception("Blob::write; Invalid write of %d x %d bytes at position %d", count, itemSize, position);
    int64_t end = static_cast<int64_t>(position) + static_cast<int64_t>(itemSize) * count;
    if (end > INT32_MAX)
        throw Exception("Blob::write; Blob would exceed 2 GiB (%d x %d bytes at position %d)", count, itemSize,
                        position);
    // src may point into this Blob's own bytes, which makeUnique or growing would free.
    std::vector<uint8_t> item;
    if (rep && itemSize > 0 && count > 0 &&
        reinterpret_cast<uintptr_t>(src) >= reinterpret_cast<uintptr_t>(rep->data.get()) &&
        reinterpret_cast<uintptr_t>(src) < reinterpret_cast<uintptr_t>(rep->data.get() + rep->size)) {
        item.assign(static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + itemSize);
        src = item.data();
    }
    makeUnique();
    // An empty Blob gets itemSize x count bytes, more when the cursor already stands past 0,
    // so the copy below always stays inside the record.
    if (!rep)
        rep = createRep(static_cast<int32_t>(end));
    else if (rep->size < end)
        resize(static_cast<int32_t>(end), true);
    for (int32_t i = 0; i < count; ++i) {
        if (itemSize > 0)
            std::memcpy(rep->data.get() + position, src, static_cast<size_t>(itemSize));
        position += itemSize;
    }
}

} // namespace Helper
