#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

#include <QObject>
#include <QString>
#include <memory>

namespace pindra {

class MessageInbox;
class MessageReader;
class MessageSocket;

// Makes one top-level window findable by class name and caption for every process of this user in
// this desktop session (SessionDisplay.h), and receives the messages posted to it. A reader thread
// takes them off the socket as they come, so none is lost while this object's thread is busy; they
// are delivered through the Qt event loop of the thread that owns this object, one per turn of the
// loop and in the order of arrival. Each passes the application message hook first, and what the
// hook leaves unhandled is emitted as messageReceived.
class MessageWindow : public QObject
{
    Q_OBJECT

public:
    MessageWindow(const QString &className, const QString &caption, QObject *parent = nullptr);
    ~MessageWindow() override; // the window is gone: no later lookup finds it, no later post reaches it

    WindowHandle handle() const; // null when the window could not be made findable
    bool isListening() const;

signals:
    void messageReceived(const PostedMessage &message);

private:
    void scheduleDelivery();
    void deliverNext();

    // Destroyed in reverse order: the reader thread ends before the inbox and the socket go.
    std::unique_ptr<MessageSocket> m_socket;
    std::unique_ptr<MessageInbox> m_inbox;
    std::unique_ptr<MessageReader> m_reader;
};

} // namespace pindra
