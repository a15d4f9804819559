#include "note/AgeSlider.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <optional>

namespace {
// The countdown moves the value every second, but over a lifetime of hours the handle moves one
// pixel only every minute or so. A new value repaints the slider only when the style puts the
// handle somewhere else than where it was last painted; the groove's fill and everything else the
// style draws follow the handle. Every other change (size, style, hover, focus, a pressed handle)
// asks for its own repaint, which records the handle's place again. The check reuses the style
// option of the last paint with only the range and value brought up to date: building a new one
// every second (palette, font, state) cost more than the rest of the check.
class CountdownSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderValueChange && paintedOption_ && handleRect(updatedOption()) == paintedHandle_)
            return;
        QSlider::sliderChange(change);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        paintedOption_ = option;
        paintedHandle_ = handleRect(option);
        QSlider::paintEvent(event);
    }

private:
    QStyleOptionSlider updatedOption() const
    {
        QStyleOptionSlider option = *paintedOption_;
        option.minimum = minimum();
        option.maximum = maximum();
        option.sliderPosition = sliderPosition();
        option.sliderValue = value();
        return option;
    }

    QRect handleRect(const QStyleOptionSlider &option) const
    {
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

    std::optional<QStyleOptionSlider> paintedOption_; // none before the first paint
    QRect paintedHandle_;
};
} // namespace

AgeSlider::AgeSlider(QWidget *parent) : QWidget(parent), slider_(new CountdownSlider(Qt::Horizontal, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_);
    slider_->setTickPosition(QSlider::NoTicks);
    setFocusProxy(slider_);
    // Only the user's moves get here: the program's own go through showClock with signals blocked.
    connect(slider_, &QSlider::valueChanged, this, &AgeSlider::moved);
}

void AgeSlider::showClock(int minimum, int maximum, int position)
{
    const QSignalBlocker quiet(slider_);
    slider_->setRange(minimum, maximum);
    slider_->setValue(position);
}

int AgeSlider::minimum() const
{
    return slider_->minimum();
}

int AgeSlider::maximum() const
{
    return slider_->maximum();
}

int AgeSlider::position() const
{
    return slider_->value();
}
