#pragma once

#include <QSpinBox>

// An integer spin box with the rules the set-timer dialog is built on:
// - values set by the program or reached by spinning are clamped into the range (no wrapping);
// - typed text is taken as it is while the user types: shownValue() gives the typed number even
//   outside the range, or the minimum for text that is no number (such as an empty box);
// - a typed number outside the range is clamped when the box loses the focus or commitText() runs;
// - changed() fires whenever the displayed text changes, whoever changed it, also from inside
//   a handler of changed() itself.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, QWidget *parent = nullptr);

    QString shownText() const;
    int shownValue() const;
    // Hides QSpinBox::setValue so that a set which only changes the text is reported too.
    void setValue(int value);
    // Takes the typed text as the value now, clamped, as leaving the box would.
    void commitText();
    void stepBy(int steps) override;

signals:
    void changed();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void noticeTextChange();

    QString lastText;
};
