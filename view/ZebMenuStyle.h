#pragma once

#include <QProxyStyle>

// Proxy of the application's style with larger menu icons and check indicators.
class ZebMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ZebMenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
