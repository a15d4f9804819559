#pragma once

#include "common/system/Seam.h"

#include <QMessageBox>
#include <QStringList>

namespace pindra {

// Modal message boxes for both programs. Text is always shown as plain text, since much
// of what we show (paths, error reasons) comes from outside.
//
// Every box goes through one seam. Tests either replace it, or switch on test mode, which
// replaces it with a recorder: no box is shown, each call is recorded and answered with the next
// answer set (or the box's default button).
struct MessageBoxRequest
{
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
using MessageBoxAnswer = QMessageBox::StandardButton(const MessageBoxRequest &request);
Seam<MessageBoxAnswer> &MessageBoxSeam();

class MessageBox
{
public:
    struct Shown
    {
        QMessageBox::Icon icon;
        QString text;
    };

    static QMessageBox::StandardButton warning(QWidget *parent, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Ok);
    static QMessageBox::StandardButton
    information(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::Ok);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                       QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

    // The program is ending: open boxes close (answered with their default button) and no new box
    // opens; every later call answers with the default button at once. A box must never hold up
    // the end of a session or a signal to stop.
    static void setProgramEnding();
    static bool isProgramEnding();

    // Switching test mode on also clears the ending state, so that each test starts afresh.
    static void setTestMode(bool on);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QList<Shown> shownInTestMode();
    static void clearShown();

private:
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
};

} // namespace pindra
