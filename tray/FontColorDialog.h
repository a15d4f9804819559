#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QButtonGroup;
class QFontDialog;

// The font dialog of the settings window: Qt's font choice (face, size, style) with a row of the
// sixteen basic colours beneath it for the text colour, since Qt's own font dialog has no colour.
// A font or colour the user leaves alone comes back as it went in.
class FontColorDialog : public QDialog
{
    Q_OBJECT
public:
    FontColorDialog(const QFont &font, const QColor &color, QWidget *parent);

    QFont selectedFont() const { return m_font; }
    QColor selectedColor() const { return m_color; }

    // The sixteen colours of the row, in their order: black, maroon, green, olive, navy, purple,
    // teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua, white.
    static const QList<QColor> &BasicColors();

private:
    QFontDialog *m_fonts = nullptr;
    QButtonGroup *m_colors = nullptr;
    QFont m_font;
    QColor m_color;
};
