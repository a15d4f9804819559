#include "note/AgeSlider.h"

#include <QHBoxLayout>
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
    // QAbstractSlider reports a value change only when the value differs, including the clamping
    // done by setRange, which is exactly when the note has to react.
    connect(slider_, &QSlider::valueChanged, this, &AgeSlider::changed);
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

void AgeSlider::setMinimum(int minimum)
{
    if (minimum > slider_->maximum())
        return;
    slider_->setRange(minimum, slider_->maximum());
}

void AgeSlider::setMaximum(int maximum)
{
    if (maximum < slider_->minimum())
        return;
    slider_->setRange(slider_->minimum(), maximum);
}

void AgeSlider::setPosition(int position)
{
    slider_->setValue(qBound(slider_->minimum(), position, slider_->maximum()));
}
