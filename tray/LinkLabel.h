#pragma once

#include <QLabel>

// A label that reports clicks and the mouse entering and leaving it, for the about box's links.
// The keyboard reaches it too: Tab gives it the focus (drawn as a focus frame), Return, Enter or
// Space open it, and screen readers see a link they can press (LinkLabelAccessible).
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // Opens the link, as a click does.
    void activate();

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
