#pragma once

#include "common/messages/PostedMessage.h"

#include <QString>
#include <optional>

namespace pindra {

// The receiving end of one findable window: a non-blocking Unix datagram socket bound to a file.
// It accepts only well-formed datagrams from processes of this user.
class MessageSocket
{
public:
    // Binds a new socket at path; isValid() tells whether that worked.
    explicit MessageSocket(const QString &path);
    ~MessageSocket(); // removes the socket file first, so no later post finds a dead end
    MessageSocket(const MessageSocket &) = delete;
    MessageSocket &operator=(const MessageSocket &) = delete;

    bool isValid() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }

    enum class ReadResult { Message, Dropped, NothingPending };
    // Takes one datagram without waiting; message is set only for ReadResult::Message.
    ReadResult readOne(PostedMessage &message);

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace pindra
