#include "note/CountdownLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace {
// Static text named by the time it shows, so a screen reader hears it change.
class CountdownLabelAccessible : public QAccessibleWidget
{
public:
    explicit CountdownLabelAccessible(CountdownLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            text = static_cast<CountdownLabel *>(widget())->text();
        return text;
    }
};

QAccessibleInterface *CountdownLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("CountdownLabel") && object && object->isWidgetType())
        return new CountdownLabelAccessible(static_cast<CountdownLabel *>(object));
    return nullptr;
}

constexpr Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
// Antialiased edges and the rounding of glyph positions to pixels reach this far beyond a glyph's ink.
constexpr int pixelSpill = 2;
} // namespace

CountdownLabel::CountdownLabel(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(CountdownLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void CountdownLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    // Shaping the glyphs costs about as much as a note's whole window takes to lay out its text, so
    // it waits until the label has been painted once: the note comes on screen without it, and the
    // first tick, a second later and idle, pays it once.
    if (!glyphs_ && paintedOnce_)
        glyphs_.emplace(CountdownGlyphs::shape(font()));
    const QRect changed = changedArea(text_, text);
    text_ = text;
    if (accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Painted at once rather than by a posted update: a tick then takes one pass through the note's
    // event loop, not a second one (a wake-up write, its read and another poll) to deliver the update.
    repaint(changed);
}

QSize CountdownLabel::sizeHint() const
{
    return QFontMetrics(font()).size(Qt::TextSingleLine, text_).grownBy(contentsMargins());
}

void CountdownLabel::paintEvent(QPaintEvent *)
{
    paintedOnce_ = true;
    QPainter painter(this);
    const CountdownGlyphs *shaped = glyphs();
    if (!shaped || !shaped->covers(text_)) {
        // A label aligns its text by the text's own direction, not the window's.
        const Qt::LayoutDirection direction = text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(direction, textAlignment),
                              palette(), isEnabled(), text_, foregroundRole());
        return;
    }
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    painter.drawGlyphRun(QPointF(contentsRect().left(), textTop(shaped->lineHeight())), shaped->run(text_));
}

void CountdownLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        glyphs_.reset();
        update();
    }
    QWidget::changeEvent(event);
}

const CountdownGlyphs *CountdownLabel::glyphs() const
{
    return glyphs_ && glyphs_->has_value() ? &**glyphs_ : nullptr;
}

QRect CountdownLabel::changedArea(const QString &before, const QString &after) const
{
    const CountdownGlyphs *shaped = glyphs();
    if (!shaped || before.size() != after.size() || !shaped->covers(before) || !shaped->covers(after))
        return rect();
    qsizetype first = 0;
    while (first < after.size() && before.at(first) == after.at(first))
        ++first;
    // Every character has its own fixed advance, so with as many characters as before only those
    // from the first change to the end of the line can look different.
    const qreal lineLeft = contentsRect().left();
    const qreal start = lineLeft + shaped->xOf(after, first) - shaped->inkBeforeStart();
    const qreal end = lineLeft +
                      std::max(shaped->xOf(before, before.size()), shaped->xOf(after, after.size())) +
                      shaped->inkAfterEnd();
    const int left = int(std::floor(start)) - pixelSpill;
    const int right = int(std::ceil(end)) + pixelSpill;
    return QRect(QPoint(left, 0), QPoint(right, height() - 1)).intersected(rect());
}

qreal CountdownLabel::textTop(qreal lineHeight) const
{
    // Centred as Qt's own text drawing centres a line in a rectangle.
    return contentsRect().top() + (contentsRect().height() - lineHeight) / 2;
}
