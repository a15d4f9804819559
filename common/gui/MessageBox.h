#pragma once

#include "common/system/Seam.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace pindra {

// Message boxes for both programs: modal ones that answer, and notices that block nothing. Text
// is always shown as plain text, since much of what we show (paths, error reasons) comes from
// outside.
//
// Every modal box goes through one seam. Tests either replace it, or switch on test mode, which
// replaces it with a recorder: no modal box is shown, each call is recorded and answered with the
// next answer set (or the box's default button). Notices are always shown; test mode records
// them too.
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

    // A box that neither waits for its answer nor blocks any window: shown, and the call returns.
    // It goes when the user closes it, when the program ends, or when the caller closes it, and
    // deletes itself then. Null while the program is ending.
    static QPointer<QMessageBox> notice(QWidget *parent, QMessageBox::Icon icon, const QString &text);

    // The program is ending: open boxes close and no new box opens. Each box, open or asked for
    // later, answers with endingAnswer(), so that nothing it asks consent for happens. A box must
    // never hold up the end of a session or a signal to stop.
    static void setProgramEnding();
    static bool isProgramEnding();
    // The refusal among the buttons (Cancel, No, No to All, Abort or Close, in that order), or
    // NoButton when there is none; never a button that agrees to something.
    static QMessageBox::StandardButton endingAnswer(QMessageBox::StandardButtons buttons);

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
