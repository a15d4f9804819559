#pragma once

#include <QWidget>

class QSlider;

// The note's clock: a horizontal slider whose position is 10 plus the remaining seconds.
// Unlike a bare QSlider, a maximum below the minimum is ignored instead of dragging the minimum
// down with it, and changed() fires only when the position really moves, whether the program
// or the user moved it.
class AgeSlider : public QWidget
{
    Q_OBJECT
public:
    explicit AgeSlider(QWidget *parent = nullptr);

    int minimum() const;
    int maximum() const;
    int position() const;

    // Ignored when above the maximum; a position below the new minimum is raised to it.
    void setMinimum(int minimum);
    // Ignored when below the minimum; a position above the new maximum is pulled down to it.
    void setMaximum(int maximum);
    // Clamped into [minimum, maximum].
    void setPosition(int position);

    // Kept for the countdown; it does not limit the position.
    int selectionStart() const { return selectionStart_; }
    void setSelectionStart(int start) { selectionStart_ = start; }

    // The slider the user drags.
    QSlider *control() const { return slider_; }

signals:
    void changed();

private:
    QSlider *slider_;
    int selectionStart_ = 0;
};
