#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace pindra {

class MessageSocket;

// Makes one top-level window findable by class name and caption for every process of this user,
// and receives the messages posted to it. They arrive through the Qt event loop of the thread
// that owns this object, pass the application message hook first, and what the hook leaves
// unhandled is emitted as messageReceived.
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
    void readPendingMessages();

    std::unique_ptr<MessageSocket> m_socket;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace pindra
