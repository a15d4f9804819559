#include "common/gui/MessageBox.h"

#include <QGuiApplication>

namespace pindra {

namespace {
bool testMode = false;
QMessageBox::StandardButton nextAnswer = QMessageBox::NoButton;
QList<MessageBox::Shown> shown;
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

void MessageBox::setTestMode(bool on)
{
    testMode = on;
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
    if (testMode) {
        shown.append({icon, text});
        const auto answer = nextAnswer != QMessageBox::NoButton ? nextAnswer : defaultButton;
        nextAnswer = QMessageBox::NoButton;
        return answer;
    }
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace pindra
