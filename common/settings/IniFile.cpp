#include "common/settings/IniFile.h"

#include "common/settings/AtomicFileWrite.h"
#include "common/settings/IniDocument.h"
#include "common/settings/IniValueFormat.h"
#include "common/system/FileLock.h"
#include "common/system/RegularFileRead.h"
#include "common/text/TextFile.h"

#include <QFileInfo>
#include <variant>

namespace pindra {

namespace {
// Settings files stay tiny; anything bigger is not ours and is not worth the memory.
constexpr qint64 MaxIniFileBytes = 4 * 1024 * 1024;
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

QString StoredValue(const IniChanges::Change &change, const QLocale &numberLocale)
{
    if (const int *integer = std::get_if<int>(&change.value))
        return QString::number(*integer);
    if (const QString *text = std::get_if<QString>(&change.value))
        return QuoteIniString(*text);
    return FormatIniFloat(std::get<double>(change.value), numberLocale);
}
} // namespace

IniWriteError::IniWriteError(const QString &path, const QString &reason)
    : std::runtime_error((reason.isEmpty() ? QStringLiteral("Unable to write to %1").arg(path)
                                           : QStringLiteral("Unable to write to %1: %2").arg(path, reason))
                             .toStdString()),
      m_path(path)
{}

IniFile::IniFile(const QString &fileName) : IniFile(fileName, QLocale::system()) {}

IniFile::IniFile(const QString &fileName, const QLocale &numberLocale)
    : m_fileName(fileName), m_numberLocale(numberLocale)
{}

IniSnapshot IniFile::Read() const
{
    const RegularFileContent content = ReadRegularFile(m_fileName, MaxIniFileBytes);
    if (content.status != RegularFileContent::Status::Read)
        return IniSnapshot::Empty(m_numberLocale);
    return IniSnapshot::FromBytes(content.bytes, m_numberLocale);
}

void IniFile::Write(const IniChanges &changes)
{
    if (changes.isEmpty())
        return;
    const QString reportedPath = FullPath(m_fileName);
    const QString target = WriteTarget(m_fileName);
    if (target.isEmpty())
        throw IniWriteError(reportedPath);

    // The lock covers reading the current file too, so no other writer's key gets lost in between.
    const ScopedFileLock lock(target + QStringLiteral(".lock"), QDeadlineTimer(WriteLockWaitMs));
    if (!lock.isLocked())
        throw IniWriteError(reportedPath);

    const RegularFileContent current = ReadRegularFile(target, MaxIniFileBytes);
    // A file this large is no settings file of ours; replacing it would throw all of it away.
    if (current.status == RegularFileContent::Status::TooLarge)
        throw IniWriteError(reportedPath, QStringLiteral("the file is too large to be a settings file."));
    // Rewriting a file we could not read would throw away everything else in it.
    if (current.status != RegularFileContent::Status::Read &&
        current.status != RegularFileContent::Status::Missing)
        throw IniWriteError(reportedPath);
    if (QFileInfo::exists(target) && !QFileInfo(target).isWritable())
        throw IniWriteError(reportedPath); // a read-only file stays as it is, as on any other write

    IniDocument document = IniDocument::fromText(DecodeNoteText(current.bytes));
    for (const IniChanges::Change &change : changes.changes())
        document.setValue(change.section, change.key, StoredValue(change, m_numberLocale));
    if (!ReplaceFileAtomically(target, document.toText().toUtf8()))
        throw IniWriteError(reportedPath);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return Read().ReadInteger(section, key, defaultValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return Read().ReadBool(section, key, defaultValue);
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return Read().ReadString(section, key, defaultValue);
}

double IniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    return Read().ReadFloat(section, key, defaultValue);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    IniChanges changes;
    changes.WriteInteger(section, key, value);
    Write(changes);
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    IniChanges changes;
    changes.WriteBool(section, key, value);
    Write(changes);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    IniChanges changes;
    changes.WriteString(section, key, value);
    Write(changes);
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    IniChanges changes;
    changes.WriteFloat(section, key, value);
    Write(changes);
}

} // namespace pindra
