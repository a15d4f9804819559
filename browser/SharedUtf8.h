#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

// UTF-8 bytes that copies share, often within a block shared with many other strings (see
// Utf8Arena): the notes list keeps every note's path and text this way, so that 100,000 notes
// cost their bytes rather than an allocation each.
class SharedUtf8
{
public:
    SharedUtf8() = default;
    // Bytes of its own.
    static SharedUtf8 Copy(QByteArrayView utf8);
    static SharedUtf8 FromString(const QString &text) { return Copy(text.toUtf8()); }

    QByteArrayView Bytes() const { return QByteArrayView(m_bytes.get(), m_size); }
    QString ToString() const { return QString::fromUtf8(Bytes()); }
    qsizetype Size() const { return m_size; }
    bool operator==(const SharedUtf8 &other) const
    {
        return (m_bytes == other.m_bytes && m_size == other.m_size) || Bytes() == other.Bytes();
    }

private:
    friend class Utf8Arena;

    std::shared_ptr<const char> m_bytes;
    qint32 m_size = 0;
};

// Puts many strings together into a few large blocks. A block goes when the last string in it
// goes. Not for sharing between threads: each thread that reads notes has one of its own.
class Utf8Arena
{
public:
    SharedUtf8 Add(QByteArrayView utf8);
    SharedUtf8 AddString(const QString &text) { return Add(QByteArrayView(text.toUtf8())); }

private:
    // A string this large gets a block of its own.
    static constexpr qsizetype LargeString = 16 * 1024;
    static constexpr qsizetype FirstBlockSize = 1024;
    static constexpr qsizetype BlockSize = 256 * 1024;

    std::shared_ptr<char[]> m_block;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};
