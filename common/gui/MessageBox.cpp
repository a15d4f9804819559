/*
 * Routes every modal warning, information and question box through MessageBoxSeam, whose default
 * builds a plain-text box, runs it modally and deletes it, while notices are shown non-modally and
 * delete themselves when closed. The file-scope state is shared by all of them: openBoxes lets
 * setProgramEnding close every box still open with a refusal, programEnding makes show() and
 * notice() refuse at once, and recording, shown and nextAnswer serve test mode. setTestMode(true)
 * swaps the seam for a recorder and setTestMode(false) restores the default.
 */
#include "common/gui/MessageBox.h"

#include <QGuiApplication>
#include <QPointer>

namespace pindra {

namespace {
// One-shot answer for the next recorded box; NoButton means "use the request's default button",
// and the recorder resets it after each box.
QMessageBox::StandardButton nextAnswer = QMessageBox::NoButton;
QList<MessageBox::Shown> shown;
bool recording = false;
bool programEnding = false;
// Guarded pointers, so a box that was deleted leaves a null entry instead of a dangling one.
QList<QPointer<QMessageBox>> openBoxes;

// Refusals first: an answer that lets nothing happen.
constexpr QMessageBox::StandardButton Refusals[] = {
    QMessageBox::Cancel, QMessageBox::No, QMessageBox::NoToAll, QMessageBox::Abort, QMessageBox::Close};

void Track(QMessageBox *box)
{
    // Prunes entries of boxes already deleted, so the list does not grow with every box shown.
    openBoxes.removeAll(QPointer<QMessageBox>());
    openBoxes.append(QPointer<QMessageBox>(box));
}

QMessageBox *MakeBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                     QMessageBox::StandardButtons buttons)
{
    // The parent owns the box, and the title is always the application's display name.
    auto *box = new QMessageBox(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}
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

QPointer<QMessageBox> MessageBox::notice(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    if (programEnding)
        return {};
    if (recording)
        shown.append({icon, text});
    QMessageBox *box = MakeBox(parent, icon, text, QMessageBox::Ok);
    // The returned QPointer turns null once the box closes and deletes itself.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Tracked so that setProgramEnding() can close it too.
    Track(box);
    box->show();
    return box;
}

QMessageBox::StandardButton MessageBox::endingAnswer(QMessageBox::StandardButtons buttons)
{
    // The order of Refusals decides: Yes|No|Cancel gives Cancel, Yes|No gives No, Ok alone gives
    // NoButton.
    for (const QMessageBox::StandardButton refusal : Refusals) {
        if (buttons.testFlag(refusal))
            return refusal;
    }
    return QMessageBox::NoButton;
}

void MessageBox::setProgramEnding()
{
    // Set before any box is closed, so a show() that runs from inside a closing box's loop already
    // answers with a refusal.
    programEnding = true;
    // done() may delete a box, which clears its pointer in the list.
    const QList<QPointer<QMessageBox>> boxes = openBoxes;
    for (const QPointer<QMessageBox> &box : boxes) {
        if (box)
            box->done(endingAnswer(box->standardButtons()));
    }
}

bool MessageBox::isProgramEnding()
{
    return programEnding;
}

void MessageBox::setTestMode(bool on)
{
    recording = on;
    // Switching off restores the seam but leaves the recorded list and the ending state untouched.
    if (!on) {
        MessageBoxSeam().restore();
        return;
    }
    // Each test starts with a program that is not ending, whatever the one before it ended.
    programEnding = false;
    // Example: after setNextAnswer(No), question() returns No; the question after it returns its
    // default Yes.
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
    // While ending, no box is built and the seam is never called.
    if (programEnding)
        return endingAnswer(buttons);
    const QMessageBox::StandardButton answer = MessageBoxSeam()({parent, icon, text, buttons, defaultButton});
    // The box's own loop may have run the program's end: whatever was answered, nothing may follow.
    return programEnding ? endingAnswer(buttons) : answer;
}

Seam<MessageBoxAnswer> &MessageBoxSeam()
{
    // Built on first use and kept for the whole run; tests may replace it and restore it later.
    static Seam<MessageBoxAnswer> seam([](const MessageBoxRequest &request) {
        // Guarded: a parent that goes while the box is open takes the box along.
        const QPointer<QMessageBox> box =
            MakeBox(request.parent, request.icon, request.text, request.buttons);
        box->setDefaultButton(request.defaultButton);
        Track(box);
        // exec() returns the clicked standard button as an int, or the answer done() gave it.
        const int answer = box->exec();
        // If the parent took the box along, the pointer is null and deleting null does nothing.
        delete box.data();
        return static_cast<QMessageBox::StandardButton>(answer);
    });
    return seam;
}

} // namespace pindra
