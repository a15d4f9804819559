#include "common/messages/MessageWindow.h"

#include "common/messages/MessageHook.h"
#include "common/messages/MessageSocket.h"
#include "common/messages/RuntimeFolder.h"
#include "common/messages/WindowSocketName.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

namespace pindra {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "pindra.messages")

// Keeps a flood of datagrams from starving the rest of the event loop; the notifier fires
// again for whatever is left.
constexpr int MaxDatagramsPerWakeUp = 64;

} // namespace

MessageWindow::MessageWindow(const QString &className, const QString &caption, QObject *parent)
    : QObject(parent)
{
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty()) {
        qCWarning(lcMessages, "No private runtime folder; window \"%s\" cannot receive messages",
                  qUtf8Printable(caption));
        return;
    }
    const QString path = folder + u'/' + WindowSocketName::createNew(className, caption).fileName();
    auto socket = std::make_unique<MessageSocket>(path);
    if (!socket->isValid()) {
        qCWarning(lcMessages, "Cannot listen at %s", qUtf8Printable(path));
        return;
    }
    m_socket = std::move(socket);
    m_notifier = new QSocketNotifier(m_socket->descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MessageWindow::readPendingMessages);
}

MessageWindow::~MessageWindow()
{
    // The notifier must stop watching before its descriptor is closed.
    delete m_notifier;
}

WindowHandle MessageWindow::handle() const
{
    return isListening() ? WindowHandle(m_socket->path()) : WindowHandle();
}

bool MessageWindow::isListening() const
{
    return m_socket != nullptr;
}

void MessageWindow::readPendingMessages()
{
    // The hook or a receiver may delete this window while a message is delivered.
    const QPointer<MessageWindow> self(this);
    for (int i = 0; i < MaxDatagramsPerWakeUp; ++i) {
        PostedMessage message;
        const MessageSocket::ReadResult result = m_socket->readOne(message);
        if (result == MessageSocket::ReadResult::NothingPending)
            return;
        if (result == MessageSocket::ReadResult::Dropped)
            continue;
        if (!RunApplicationMessageHook(message) && self)
            emit messageReceived(message);
        if (!self)
            return;
    }
}

} // namespace pindra
