// A tiny Qt program for checking the system tray: shows a tray icon and appends the name of
// each activation reason to the file named by its first argument.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

QByteArray reasonName(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return "Trigger";
    case QSystemTrayIcon::Context:
        return "Context";
    case QSystemTrayIcon::MiddleClick:
        return "MiddleClick";
    case QSystemTrayIcon::DoubleClick:
        return "DoubleClick";
    default:
        return "Unknown";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        qCritical("usage: e2e_tray_probe OUTPUT_FILE");
        return 2;
    }
    const QString outputPath = args.at(1);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCritical("e2e_tray_probe: no system tray");
        return 3;
    }
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.setToolTip(QStringLiteral("E2E Tray Probe"));
    QObject::connect(&icon, &QSystemTrayIcon::activated,
                     [&outputPath](QSystemTrayIcon::ActivationReason reason) {
                         QFile file(outputPath);
                         if (file.open(QIODevice::Append))
                             file.write(reasonName(reason) + '\n');
                     });
    icon.show();
    return app.exec();
}
