#include "common/settings/IniFile.h"

#include "common/settings/AtomicFileWrite.h"
#include "common/settings/IniDocument.h"
#include "common/settings/IniValueFormat.h"
#include "common/system/FileLock.h"
#include "common/system/RegularFileRead.h"
#include "common/text/TextFile.h"

#include <QFileInfo>

namespace pindra {

namespace {
// Settings files stay tiny; anything bigger is not ours and is not worth the memory.
constexpr qint64 MaxIniFileBytes = 4 * 1024 * 1024;
constexpr qsizetype MaxStringLength = 2047;
// A writer that stopped while holding the lock (a process under a debugger, kill -STOP) makes the
// write fail after this long, instead of freezing the host and every note for good.
constexpr qint64 WriteLockWaitMs = 2000;

QString FullPath(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The file a write really changes: a symbolic link is followed, so that a linked settings file
// stays linked.
QString WriteTarget(const QString &path)
{
    QFileInfo info(FullPath(path));
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QString CapLength(QString text)
{
    if (text.size() > MaxStringLength) {
        // Never leave half of a surrogate pair at the end.
        text.truncate(text.at(MaxStringLength - 1).isHighSurrogate() ? MaxStringLength - 1 : MaxStringLength);
    }
    return text;
}

void RequireStorableNames(const QString &section, const QString &key)
{
    if (!IsValidIniSectionName(section))
        throw std::invalid_argument("Settings section name cannot be stored: " + section.toStdString());
    if (!IsValidIniKeyName(key))
        throw std::invalid_argument("Settings key name cannot be stored: " + key.toStdString());
}
} // namespace

IniWriteError::IniWriteError(const QString &path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()), m_path(path)
{}

IniFile::IniFile(const QString &fileName) : IniFile(fileName, QLocale::system()) {}

IniFile::IniFile(const QString &fileName, const QLocale &numberLocale)
    : m_fileName(fileName), m_numberLocale(numberLocale)
{}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    return ParseIniInteger(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return readValue(section, key).value_or(defaultValue);
}

double IniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    return ParseIniFloat(*text, m_numberLocale).value_or(defaultValue);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    writeValue(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    writeValue(section, key, QuoteIniString(value));
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    writeValue(section, key, FormatIniFloat(value, m_numberLocale));
}

// Every reader sees a value the way a string reader would: unquoted and capped in length.
std::optional<QString> IniFile::readValue(const QString &section, const QString &key) const
{
    const RegularFileContent content = ReadRegularFile(m_fileName, MaxIniFileBytes);
    if (content.status != RegularFileContent::Status::Read)
        return std::nullopt;
    const std::optional<QString> stored =
        IniDocument::fromText(DecodeNoteText(content.bytes)).value(section, key);
    if (!stored)
        return std::nullopt;
    return CapLength(UnquoteIniString(*stored));
}

void IniFile::writeValue(const QString &section, const QString &key, const QString &storedValue)
{
    RequireStorableNames(section, key);
    const QString reportedPath = FullPath(m_fileName);
    const QString target = WriteTarget(m_fileName);
    if (target.isEmpty())
        throw IniWriteError(reportedPath);

    // The lock covers reading the current file too, so no other writer's key gets lost in between.
    const ScopedFileLock lock(target + QStringLiteral(".lock"), QDeadlineTimer(WriteLockWaitMs));
    if (!lock.isLocked())
        throw IniWriteError(reportedPath);

    const RegularFileContent current = ReadRegularFile(target, MaxIniFileBytes);
    // Rewriting a file we could not read would throw away everything else in it.
    if (current.status != RegularFileContent::Status::Read &&
        current.status != RegularFileContent::Status::Missing)
        throw IniWriteError(reportedPath);
    if (QFileInfo::exists(target) && !QFileInfo(target).isWritable())
        throw IniWriteError(reportedPath); // a read-only file stays as it is, as on any other write

    IniDocument document = IniDocument::fromText(DecodeNoteText(current.bytes));
    document.setValue(section, key, storedValue);
    if (!ReplaceFileAtomically(target, document.toText().toUtf8()))
        throw IniWriteError(reportedPath);
}

} // namespace pindra
