#pragma once

#include <QWidget>

class QSlider;

// The age slider: it shows the note's clock (NoteState keeps it and its rules) and lets the user
// move it by dragging, clicking its track or with the keyboard. Only the user's moves are reported.
class AgeSlider : public QWidget
{
    Q_OBJECT
public:
    explicit AgeSlider(QWidget *parent = nullptr);

    // Shows the clock; this is not reported as a move.
    void showClock(int minimum, int maximum, int position);

    int minimum() const;
    int maximum() const;
    int position() const;

    // The slider the user drags.
    QSlider *control() const { return slider_; }

signals:
    // The user moved the slider to position, which lies in the range shown.
    void moved(int position);

private:
    QSlider *slider_;
};
