#include "note/AgeSlider.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

namespace {
// The countdown moves the value every second, but over a lifetime of hours the handle moves one
// pixel only every minute or so. Repainting only when the handle really moves keeps idle notes
// from redrawing their slider every second.
class CountdownSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderValueChange) {
            const int pixel = QStyle::sliderPositionFromValue(minimum(), maximum(), value(), width());
            if (pixel == paintedPixel_)
                return;
            paintedPixel_ = pixel;
        } else {
            paintedPixel_ = -1;
        }
        QSlider::sliderChange(change);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        paintedPixel_ = -1;
        QSlider::resizeEvent(event);
    }

private:
    int paintedPixel_ = -1;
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
