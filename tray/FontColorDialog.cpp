/*
 * Combines Qt's font dialog, embedded as a plain child widget, with an exclusive row of sixteen
 * colour swatches and OK/Cancel buttons. m_font and m_color start as the values passed in. They
 * change only through the font dialog's currentFontChanged signal and clicks on the swatches, and
 * the selected accessors read them back after exec.
 */
#include "tray/FontColorDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize SwatchSize(20, 20);

QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(SwatchSize);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

const QList<QColor> &FontColorDialog::BasicColors()
{
    // The static list is built on first use and shared by the swatches and the click handler, so a
    // button id always maps to the same colour.
    static const QList<QColor> colors{
        QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
        QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
        QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255)};
    return colors;
}

FontColorDialog::FontColorDialog(const QFont &font, const QColor &color, QWidget *parent)
    : QDialog(parent), m_font(font), m_color(color)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));

    // Qt's dialog as a part of this one: no window or buttons of its own.
    m_fonts = new QFontDialog(font, this);
    m_fonts->setObjectName(QStringLiteral("FontChoice"));
    // Qt::Widget turns the embedded dialog into an ordinary child instead of a separate window.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons);
    // Only what the user picks changes the font: a face this system lacks is not traded for the
    // nearest one it has unless the user asks.
    connect(m_fonts, &QFontDialog::currentFontChanged, this,
            [this](const QFont &chosen) { m_font = chosen; });

    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(QStringLiteral("Color:"), this);
    colorRow->addWidget(colorLabel);
    m_colors = new QButtonGroup(this);
    m_colors->setExclusive(true);
    const QList<QColor> &colors = BasicColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto *swatch = new QToolButton(this);
        swatch->setObjectName(QStringLiteral("Color%1").arg(i));
        swatch->setCheckable(true);
        swatch->setIcon(Swatch(colors[i]));
        swatch->setIconSize(SwatchSize);
        swatch->setAccessibleName(colors[i].name());
        // Only a swatch exactly equal to the incoming colour starts checked. A colour outside the
        // list leaves none checked but is still returned unchanged if the user clicks no swatch.
        swatch->setChecked(colors[i] == color);
        // The id is the index into BasicColors, which lets the idClicked handler look the colour
        // up with at(id).
        m_colors->addButton(swatch, i);
        colorRow->addWidget(swatch);
    }
    colorRow->addStretch();
    // The row always holds sixteen buttons, so value(0) is the black swatch, which the label is
    // tied to.
    colorLabel->setBuddy(m_colors->buttons().value(0));
    // idClicked fires only on user clicks, not on the setChecked call above, so the initial check
    // never overwrites m_color.
    connect(m_colors, &QButtonGroup::idClicked, this, [this](int id) { m_color = BasicColors().at(id); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}
