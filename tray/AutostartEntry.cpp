/*
 * Builds, writes and removes the XDG autostart desktop entry that runs the program at login. The
 * Exec value is escaped in two layers: first as a double-quoted Exec argument, then as a desktop
 * entry string value. Writing creates the autostart folder and then replaces the file in one call.
 * Both WriteAutostartEntry and RemoveAutostartEntry report failure as user-facing text and success
 * as an empty string.
 */
#include "tray/AutostartEntry.h"

#include "common/settings/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Inside double quotes of an Exec argument these four need a backslash.
bool NeedsBackslashInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

QString QuotedExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    // Every character is copied after any prefix it needs, so "50%" becomes "\"50%%\"" and "a$b"
    // becomes "\"a\\$b\"".
    for (const QChar c : argument) {
        if (NeedsBackslashInQuotes(c))
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%'; // a literal percent sign is written twice
        quoted += c;
    }
    return quoted + u'"';
}

// The escapes of a desktop entry string value.
QString EscapedStringValue(const QString &value)
{
    QString escaped;
    // Only backslash, newline, carriage return and tab are escaped; quotes and every other
    // character pass through unchanged.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString WriteError(const QString &path)
{
    return QStringLiteral("Unable to write to %1").arg(path);
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/Pindra.desktop");
}

// Example: /opt/my$app first becomes "/opt/my\$app" in quotes, and the string escaping then
// doubles that backslash to give "/opt/my\\$app".
QString DesktopEntryExecValue(const QString &program)
{
    return EscapedStringValue(QuotedExecArgument(program));
}

QByteArray AutostartEntryContent(const QString &program)
{
    // QString::arg substitutes in one pass, so percent signs already in the Exec value are not
    // read as further placeholders.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Pindra\n"
                                         "Exec=%1\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(DesktopEntryExecValue(program));
    return entry.toUtf8();
}

QString WriteAutostartEntry(const QString &program)
{
    const QString path = AutostartEntryPath();
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // stops the write.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return WriteError(path);
    if (!pindra::ReplaceFileAtomically(path, AutostartEntryContent(program)))
        return WriteError(path);
    return {};
}

QString RemoveAutostartEntry()
{
    const QString path = AutostartEntryPath();
    const QFileInfo entry(path);
    // A dangling link is an entry too; exists() would follow it and miss it.
    if (!entry.exists() && !entry.isSymLink())
        return {};
    // On a symlink, QFile::remove deletes the link itself, which is why the dangling case above
    // reaches this call.
    if (!QFile::remove(path))
        return QStringLiteral("Unable to delete %1").arg(path);
    return {};
}
