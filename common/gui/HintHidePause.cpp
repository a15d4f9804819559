#include "common/gui/HintHidePause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace pindra {

namespace {

// Sees each hint request before its widget does, so that the widget shows its hint for the time set.
class HintHidePauseFilter : public QObject
{
public:
    explicit HintHidePauseFilter(int milliseconds) : QObject(QCoreApplication::instance()), m_ms(milliseconds)
    {}
    void setMilliseconds(int milliseconds) { m_ms = milliseconds; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->toolTipDuration() < 0)
                widget->setToolTipDuration(m_ms);
        }
        return false;
    }

private:
    int m_ms;
};

} // namespace

void SetHintHidePause(int milliseconds)
{
    static QPointer<HintHidePauseFilter> filter;
    if (filter) {
        filter->setMilliseconds(milliseconds);
        return;
    }
    filter = new HintHidePauseFilter(milliseconds);
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace pindra
