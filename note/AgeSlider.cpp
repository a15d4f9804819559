#include "note/AgeSlider.h"

#include <QHBoxLayout>
#include <QSlider>

AgeSlider::AgeSlider(QWidget *parent) : QWidget(parent), slider_(new QSlider(Qt::Horizontal, this))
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
