#include "common/messages/MessageWindow.h"

#include "common/messages/MessageHook.h"
#include "common/messages/MessageInbox.h"
#include "common/messages/MessageReader.h"
#include "common/messages/MessageSocket.h"
#include "common/messages/RuntimeFolder.h"
#include "common/messages/WindowSocketName.h"

#include <QLoggingCategory>
#include <QPointer>

namespace pindra {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "pindra.messages")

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
    auto inbox = std::make_unique<MessageInbox>();
    auto reader = std::make_unique<MessageReader>(*socket, *inbox, [this] { scheduleDelivery(); });
    if (!reader->isRunning()) {
        qCWarning(lcMessages, "Cannot start reading messages at %s", qUtf8Printable(path));
        return; // the socket goes again, so nobody finds a window that never answers
    }
    m_socket = std::move(socket);
    m_inbox = std::move(inbox);
    m_reader = std::move(reader);
}

MessageWindow::~MessageWindow()
{
    // The reader thread must end before the inbox and the socket go, and before QObject's destructor
    // runs: until then it may still queue a delivery to this object. Deliveries queued already are
    // discarded with the object.
    m_reader.reset();
}

WindowHandle MessageWindow::handle() const
{
    return isListening() ? WindowHandle(m_socket->path()) : WindowHandle();
}

bool MessageWindow::isListening() const
{
    return m_socket != nullptr;
}

// Called on the reader thread as well as on this object's own; posting an event is thread-safe.
void MessageWindow::scheduleDelivery()
{
    QMetaObject::invokeMethod(this, &MessageWindow::deliverNext, Qt::QueuedConnection);
}

void MessageWindow::deliverNext()
{
    const std::optional<MessageInbox::Taken> taken = m_inbox->take();
    if (!taken)
        return;
    // Schedule the next message before delivering this one: other events get their turn in between,
    // and a nested event loop run by the hook or a receiver goes on with the messages in order.
    if (taken->moreWaiting)
        scheduleDelivery();

    // The hook or a receiver may delete this window while the message is delivered.
    const QPointer<MessageWindow> self(this);
    PostedMessage message = taken->message;
    if (!RunApplicationMessageHook(message) && self)
        emit messageReceived(message);
}

} // namespace pindra
