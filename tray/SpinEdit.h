#pragma once

#include <QSpinBox>

// A spin box whose change event a handler may answer by setting a new value: the value always
// stays within MinValue..MaxValue (a value set from outside the range is cut to it, stepping
// stops at its ends), and every change of the shown value, by the user or by setValue, raises
// Change once the new value is in place, also while a handler of an earlier change runs.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    TSpinEdit(int minValue, int maxValue, QWidget *parent = nullptr);

    int MinValue() const { return minimum(); }
    int MaxValue() const { return maximum(); }
    int Value() const { return value(); }

signals:
    void Change();
};
