/*
 * Answers 30 pixels for small icons and for the indicator width, and passes every other metric on
 * to the proxied style.
 */
#include "ZebMenuStyle.h"

#include <QApplication>

ZebMenuStyle::ZebMenuStyle()
    : QProxyStyle(QApplication::style() ? QApplication::style()->objectName() : QString())
{
}

int ZebMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_SmallIconSize || metric == PM_IndicatorWidth)
        return 30;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
