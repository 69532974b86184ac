#include "support/Blob.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "support/Exception.h"

namespace Helper {

Blob::Blob() : rep(nullptr), position(0) {}

Blob::Blob(const void* data, int32_t size) : rep(createRep(size)), position(0)
{
    if (size > 0)
        std::memcpy(rep->data, data, static_cast<size_t>(size));
}

Blob::Blob(int32_t size) : rep(createRep(size)), position(0) {}

Blob::Blob(const Blob& other) : rep(other.rep), position(other.position)
{
    if (rep)
        ++rep->refcount;
}

Blob& Blob::operator=(const Blob& other)
{
    // Read other before releasing: it may be this very Blob.
    Rep* shared = other.rep;
    int32_t sharedPosition = other.position;
    if (shared)
        ++shared->refcount;
    releaseRep();
    rep = shared;
    position = sharedPosition;
    return *this;
}

Blob::~Blob() { releaseRep(); }

Blob::Rep* Blob::createRep(int32_t size)
{
    if (size < 0)
        throw Exception("Blob::Blob; Invalid size %d", size);
    Rep* r = new Rep{nullptr, size, 1};
    r->data = new (std::nothrow) uint8_t[size > 0 ? static_cast<size_t>(size) : 1];
    if (!r->data) {
        delete r;
        throw Exception("Blob::Blob; Out of memory (%d bytes)", size);
    }
    return r;
}

void Blob::releaseRep()
{
    if (rep && --rep->refcount == 0) {
        delete[] rep->data;
        delete rep;
    }
    rep = nullptr;
}

uint8_t* Blob::getBytes() { return rep ? rep->data : nullptr; }
const uint8_t* Blob::getBytes() const { return rep ? rep->data : nullptr; }
int32_t Blob::getSize() const { return rep ? rep->size : 0; }
int32_t Blob::getRefCount() const { return rep ? rep->refcount : 0; }

void Blob::makeUnique()
{
    if (!rep || rep->refcount == 1)
        return;
    Rep* copy = createRep(rep->size);
    if (rep->size > 0)
        std::memcpy(copy->data, rep->data, static_cast<size_t>(rep->size));
    --rep->refcount;
    rep = copy;
}

void Blob::assign(const void* data, int32_t size)
{
    // Copy before letting the old record go: data may point into it.
    Rep* fresh = createRep(size);
    if (size > 0)
        std::memcpy(fresh->data, data, static_cast<size_t>(size));
    releaseRep();
    rep = fresh;
}

void Blob::resize(int32_t size, bool keep)
{
    Rep* fresh = createRep(size);
    if (keep && rep) {
        int32_t kept = std::min(rep->size, size);
        if (kept > 0)
            std::memcpy(fresh->data, rep->data, static_cast<size_t>(kept));
    }
    releaseRep();
    rep = fresh;
}

void Blob::read(void* dst, int32_t n)
{
    int32_t size = getSize();
    if (n < 0 || position < 0 || position > size || n > size - position)
        throw Exception("Blob::read; Cannot read %d bytes at position %d of a %d-byte blob", n, position, size);
    if (n > 0)
        std::memcpy(dst, rep->data + position, static_cast<size_t>(n));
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
        reinterpret_cast<uintptr_t>(src) >= reinterpret_cast<uintptr_t>(rep->data) &&
        reinterpret_cast<uintptr_t>(src) < reinterpret_cast<uintptr_t>(rep->data + rep->size)) {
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
            std::memcpy(rep->data + position, src, static_cast<size_t>(itemSize));
        position += itemSize;
    }
}

} // namespace Helper
