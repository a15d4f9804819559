#pragma once

#include "note/CountdownGlyphs.h"

#include <QString>
#include <QWidget>
#include <optional>

// The note's countdown: one line of text, left-aligned and centred vertically, in the widget's font
// and WindowText colour, on its own background when autoFillBackground is set. It looks exactly as a
// QLabel with the same settings, but a new time costs little: the digits are drawn from glyphs
// shaped once (CountdownGlyphs), and only the characters from the first one that changed are
// repainted, which over a second is mostly the last digit.
// For assistive technology it is static text whose name is the text shown.
class CountdownLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CountdownLabel(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The glyphs for the current font; nothing when the text is drawn the ordinary way: before they
    // are shaped, or when the font does not allow them.
    const CountdownGlyphs *glyphs() const;
    // What must be repainted when the text changes from before to after.
    QRect changedArea(const QString &before, const QString &after) const;
    qreal textTop(qreal lineHeight) const;

    QString text_;
    std::optional<std::optional<CountdownGlyphs>> glyphs_; // shaped at the first new text after a paint
    bool paintedOnce_ = false;
};
