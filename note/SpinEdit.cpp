#include "note/SpinEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// A sign and up to nine digits: any int, and nothing that could overflow one.
bool isNumberShaped(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]{0,9}$"));
    return shape.match(text).hasMatch();
}

} // namespace

SpinEdit::SpinEdit(int minimum, int maximum, QWidget *parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setWrapping(false);
    // Typed text is interpreted only when the box is left, so an out-of-range number stays
    // visible while the user types it.
    setKeyboardTracking(false);
    lastText = lineEdit()->displayText();
    // The line edit reports typing; QSpinBox::textChanged reports program sets and spins, which
    // update the line edit with its signals blocked.
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::noticeTextChange);
    connect(this, &QSpinBox::textChanged, this, &SpinEdit::noticeTextChange);
}

QString SpinEdit::shownText() const
{
    return lineEdit()->displayText();
}

int SpinEdit::shownValue() const
{
    return valueFromText(shownText());
}

void SpinEdit::setValue(int value)
{
    QSpinBox::setValue(value);
    noticeTextChange();
}

void SpinEdit::commitText()
{
    interpretText();
    noticeTextChange();
}

QValidator::State SpinEdit::validate(QString &input, int &) const
{
    return isNumberShaped(input) ? QValidator::Acceptable : QValidator::Invalid;
}

int SpinEdit::valueFromText(const QString &text) const
{
    bool ok = false;
    const int typed = text.toInt(&ok);
    return ok ? typed : minimum();
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QSpinBox::focusOutEvent(event);
    noticeTextChange();
}

void SpinEdit::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    noticeTextChange();
}

void SpinEdit::noticeTextChange()
{
    const QString text = lineEdit()->displayText();
    if (text == lastText)
        return;
    // Recorded before the signal, so that a handler that sets the value again is reported anew.
    lastText = text;
    emit changed();
}
