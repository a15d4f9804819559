/*
 * Copies UTF-8 bytes into shared blocks: Copy gives one string a block of its own, while Add packs
 * short strings into the arena's current block and opens a new one when the rest of it is too
 * small, leaving that rest unused.
 */
#include "browser/SharedUtf8.h"

#include <algorithm>
#include <cstring>

namespace {
std::shared_ptr<char[]> NewBlock(qsizetype size)
{
    return std::shared_ptr<char[]>(new char[static_cast<size_t>(std::max<qsizetype>(size, 1))]);
}
} // namespace

SharedUtf8 SharedUtf8::Copy(QByteArrayView utf8)
{
    SharedUtf8 copy;
    if (utf8.isEmpty())
        return copy;
    std::shared_ptr<char[]> block = NewBlock(utf8.size());
    std::memcpy(block.get(), utf8.data(), static_cast<size_t>(utf8.size()));
    copy.m_bytes = std::shared_ptr<const char>(block, block.get());
    copy.m_size = static_cast<qint32>(utf8.size());
    return copy;
}

SharedUtf8 Utf8Arena::Add(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return {};
    if (utf8.size() >= LargeString)
        return SharedUtf8::Copy(utf8);
    if (m_capacity - m_used < utf8.size()) {
        // Small at first, so that a few notes read again do not hold whole blocks.
        m_capacity = std::clamp(2 * m_capacity, std::max(FirstBlockSize, utf8.size()), BlockSize);
        m_block = NewBlock(m_capacity);
        m_used = 0;
    }
    char *const place = m_block.get() + m_used;
    std::memcpy(place, utf8.data(), static_cast<size_t>(utf8.size()));
    m_used += utf8.size();
    SharedUtf8 string;
    string.m_bytes = std::shared_ptr<const char>(m_block, place);
    string.m_size = static_cast<qint32>(utf8.size());
    return string;
}
