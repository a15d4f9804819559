// A minimal StatusNotifier watcher for the end-to-end tests: owns the watcher's name on the session
// bus, declares a host so that programs show their icons through it, and appends a line to the file
// named by its first argument for each item that registers ("ready" first, once it is on the bus).
// Its properties are exported with the object, so they are in its introspection data, where Qt
// looks for them.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>

namespace {

void AppendLine(const QString &path, const QString &line)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

} // namespace

class StatusNotifierWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit StatusNotifierWatcher(QString logPath) : m_logPath(std::move(logPath)) {}

    QStringList RegisteredStatusNotifierItems() const { return m_items; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &serviceOrPath)
    {
        // An item may name itself by its object path alone; the bus name is then the caller's.
        const QString item =
            serviceOrPath.startsWith(u'/') ? message().service() + serviceOrPath : serviceOrPath;
        m_items << item;
        AppendLine(m_logPath, QStringLiteral("registered ") + item);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    QString m_logPath;
    QStringList m_items;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString logPath = QString::fromLocal8Bit(argv[1]);
    StatusNotifierWatcher watcher(logPath);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 1;
    AppendLine(logPath, QStringLiteral("ready"));
    return app.exec();
}

#include "StatusNotifierWatcher.moc"
