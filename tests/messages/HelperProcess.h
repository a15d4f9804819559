#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// The messages helper program running as a second process, its stdout read line by line.
class HelperProcess
{
public:
    explicit HelperProcess(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(PINDRA_TEST_BIN_DIR "/messages_helper"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        m_process.start();
    }
    ~HelperProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QStringList lines() const { return QString::fromUtf8(m_output).split(u'\n', Qt::SkipEmptyParts); }

    // Runs the event loop until the helper printed line (or a timeout).
    bool waitForLine(const QString &line, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return lines().contains(line); }, timeoutMs);
    }

    // Runs a short-lived command to its end and returns its output.
    QStringList finish()
    {
        m_process.waitForFinished(10000);
        m_output += m_process.readAllStandardOutput();
        return lines();
    }

    // Closes stdin, which makes a listening helper end normally.
    bool endListening()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit;
    }

    qint64 processId() const { return m_process.processId(); }

    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};
