/*
 * Serves canned HTTP responses on the loopback interface, chosen by request path. The constructor
 * listens on a system-chosen port and hooks each accepted socket's readyRead to serve. serve
 * gathers bytes until the header block ends, counts the request for its path and picks that path's
 * response at that count. The response is then written at once and the socket closed, left
 * unanswered, or handed to trickle, which feeds the body from a timer. respond must be called
 * before a path is requested for its list to be used.
 */
#include "tests/components/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    // With no port given the system picks a free one; url reads it back through serverPort.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several sockets, so all pending ones are drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    });
}

QString LoopbackHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::respond(const QString &path, const QList<Response> &responses)
{
    m_responses.insert(path, responses);
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // Partial reads build up in a socket property until a full header block has arrived.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // Only one answer per connection: later bytes, including any request body, are ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // "GET /a HTTP/1.1" gives "/a"; a request line without a space gives an empty path.
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    const int seen = m_requestCount.value(path);
    m_requestCount.insert(path, seen + 1);

    const QList<Response> responses = m_responses.value(path, {status(404)});
    // With three responses, the fourth request has seen 3 and takes index min(3, 2) = 2, the last
    // one again.
    const Response &response = responses.at(std::min<qsizetype>(seen, responses.size() - 1));
    if (response.silent)
        return; // the socket stays open, unanswered, until the server goes
    if (response.trickleInterval.count() > 0) {
        trickle(socket, response);
        return;
    }
    // The blank line that ends the headers comes after response.headers, so each extra header must
    // end in "\r\n" itself.
    socket->write("HTTP/1.1 " + QByteArray::number(response.status) +
                  " Answer\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                  "\r\nConnection: close\r\n" + response.headers + "\r\n" + response.body);
    socket->disconnectFromHost();
    // The socket is freed only once the client side has gone.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void LoopbackHttpServer::trickle(QTcpSocket *socket, const Response &response)
{
    // The headers carry the whole body's length, so the client keeps waiting while bytes trickle
    // in.
    socket->write("HTTP/1.1 200 Answer\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                  "\r\nConnection: close\r\n\r\n");
    // The timer belongs to the socket: it stops when the client goes or the server does.
    auto *timer = new QTimer(socket);
    connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
    connect(timer, &QTimer::timeout, socket,
            [this, socket, timer, body = response.body, sent = qsizetype(0)]() mutable {
                // Closes once every byte is out or the client has left; no byte is written after
                // that.
                if (sent == body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                // A body "abc" takes three ticks to send and closes on the fourth.
                socket->write(body.mid(sent++, 1));
                ++m_bytesTrickled;
            });
    timer->start(response.trickleInterval);
}
