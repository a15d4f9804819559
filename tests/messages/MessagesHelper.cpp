// A second process for the message tests. Commands:
//   register NAME...                 print each name's number, one per line
//   listen CLASS CAPTION [HANDLED]   run a findable window until stdin closes; print
//                                    "listening", then "hook M W L" / "received M W L" per message;
//                                    the hook marks message number HANDLED as handled
//   post CLASS CAPTION MSG W L       find the window, post to it, print "found F posted P"
//   post-many CLASS CAPTION MSG N    find the window, post N messages as fast as possible with
//                                    wParam 0..N-1, print "posted P failed F"
#include "common/messages/MessageHook.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/MessageWindow.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

using namespace pindra;

namespace {

void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QString Describe(const char *what, const PostedMessage &message)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QLatin1String(what))
        .arg(message.msg)
        .arg(message.wParam)
        .arg(message.lParam);
}

int RegisterNames(const QStringList &names)
{
    for (const QString &name : names)
        PrintLine(QString::number(RegisterMessageName(name)));
    return 0;
}

int Listen(QCoreApplication &app, const QStringList &args)
{
    const MessageNumber handledNumber = args.size() > 2 ? args[2].toUInt() : 0;
    SetApplicationMessageHook([handledNumber](PostedMessage &message, bool &handled) {
        PrintLine(Describe("hook", message));
        handled = handledNumber != 0 && message.msg == handledNumber;
    });
    MessageWindow window(args[0], args[1]);
    QObject::connect(&window, &MessageWindow::messageReceived,
                     [](const PostedMessage &message) { PrintLine(Describe("received", message)); });
    if (!window.isListening()) {
        PrintLine(QStringLiteral("not-listening"));
        return 1;
    }

    // The test ends this process by closing its stdin, which lets the window go away properly.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    PrintLine(QStringLiteral("listening"));
    return app.exec();
}

int Post(const QStringList &args)
{
    const WindowHandle window = FindTopLevelWindow(args[0], args[1]);
    const bool posted =
        PostWindowMessage(window, args[2].toUInt(), args[3].toLongLong(), args[4].toLongLong());
    PrintLine(QStringLiteral("found %1 posted %2").arg(int(!window.isNull())).arg(int(posted)));
    return 0;
}

int PostMany(const QStringList &args)
{
    const WindowHandle window = FindTopLevelWindow(args[0], args[1]);
    const MessageNumber msg = args[2].toUInt();
    const qint64 count = args[3].toLongLong();
    qint64 posted = 0;
    for (qint64 i = 0; i < count; ++i)
        posted += PostWindowMessage(window, msg, i, 0) ? 1 : 0;
    PrintLine(QStringLiteral("posted %1 failed %2").arg(posted).arg(count - posted));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == u"register")
        return RegisterNames(args);
    if (command == u"listen" && args.size() >= 2)
        return Listen(app, args);
    if (command == u"post" && args.size() == 5)
        return Post(args);
    if (command == u"post-many" && args.size() == 4)
        return PostMany(args);
    std::fputs("usage: register NAME... | listen CLASS CAPTION [HANDLED] | post CLASS CAPTION MSG W L"
               " | post-many CLASS CAPTION MSG N\n",
               stderr);
    return 2;
}
