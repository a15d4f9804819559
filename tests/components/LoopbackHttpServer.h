#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <chrono>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the tests: each path answers its requests with the
// responses given for it, one after the other, the last one again for every later request.
// It runs on the test's own thread, so it only answers while that thread handles events.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
        bool silent = false; // accept the request and never answer
        // Above zero: the body goes out one byte at a time, one each interval.
        std::chrono::milliseconds trickleInterval{0};
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    bool isListening() const { return m_server.isListening(); }
    QString url(const QString &path) const;
    void respond(const QString &path, const QList<Response> &responses);
    // Requests seen so far, by path.
    int requests(const QString &path) const { return m_requestCount.value(path); }
    // Body bytes sent so far by trickling responses.
    qsizetype bytesTrickled() const { return m_bytesTrickled; }

    static Response text(const QByteArray &body) { return {200, body, {}, false}; }
    static Response status(int code) { return {code, "error page", {}, false}; }
    static Response silence() { return {200, {}, {}, true}; }
    static Response trickle(const QByteArray &body, std::chrono::milliseconds interval)
    {
        return {200, body, {}, false, interval};
    }
    static Response redirect(const QByteArray &location)
    {
        return {302, {}, "Location: " + location + "\r\n", false};
    }

private:
    void serve(QTcpSocket *socket);
    void trickle(QTcpSocket *socket, const Response &response);

    QTcpServer m_server;
    QHash<QString, QList<Response>> m_responses;
    QHash<QString, int> m_requestCount;
    qsizetype m_bytesTrickled = 0;
};
