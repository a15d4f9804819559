#include "common/gui/MessageBox.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>

namespace pindra {

namespace {
QMessageBox::StandardButton nextAnswer = QMessageBox::NoButton;
QList<MessageBox::Shown> shown;
bool programEnding = false;
QList<QPointer<QMessageBox>> openBoxes;
} // namespace

QMessageBox::StandardButton MessageBox::warning(QWidget *parent, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return show(parent, QMessageBox::Warning, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::information(QWidget *parent, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return show(parent, QMessageBox::Information, text, buttons, defaultButton);
}

QMessageBox::StandardButton MessageBox::question(QWidget *parent, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return show(parent, QMessageBox::Question, text, buttons, defaultButton);
}

void MessageBox::setProgramEnding()
{
    programEnding = true;
    for (const QPointer<QMessageBox> &box : std::as_const(openBoxes)) {
        if (box)
            box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Cancel);
    }
}

bool MessageBox::isProgramEnding()
{
    return programEnding;
}

void MessageBox::setTestMode(bool on)
{
    if (!on) {
        MessageBoxSeam().restore();
        return;
    }
    // Each test starts with a program that is not ending, whatever the one before it ended.
    programEnding = false;
    MessageBoxSeam().replace([](const MessageBoxRequest &request) {
        shown.append({request.icon, request.text});
        const auto answer = nextAnswer != QMessageBox::NoButton ? nextAnswer : request.defaultButton;
        nextAnswer = QMessageBox::NoButton;
        return answer;
    });
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    nextAnswer = answer;
}

QList<MessageBox::Shown> MessageBox::shownInTestMode()
{
    return shown;
}

void MessageBox::clearShown()
{
    shown.clear();
}

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    if (programEnding)
        return defaultButton;
    return MessageBoxSeam()({parent, icon, text, buttons, defaultButton});
}

Seam<MessageBoxAnswer> &MessageBoxSeam()
{
    static Seam<MessageBoxAnswer> seam([](const MessageBoxRequest &request) {
        QMessageBox box(request.icon, QGuiApplication::applicationDisplayName(), request.text,
                        request.buttons, request.parent);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(request.defaultButton);
        openBoxes.append(QPointer<QMessageBox>(&box));
        const int answer = box.exec();
        openBoxes.removeAll(QPointer<QMessageBox>(&box));
        return static_cast<QMessageBox::StandardButton>(answer);
    });
    return seam;
}

} // namespace pindra
