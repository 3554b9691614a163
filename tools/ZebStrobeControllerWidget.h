/*
 * Declares a window built on parallel arrays: index k in each of them belongs to the same strobe
 * channel. The slots find k from the control that sent the signal, and the feature handles are
 * looked up once, during construction.
 */
#pragma once

#include "zkapi.h"

#include <QColor>
#include <QWidget>

namespace Ui {
class ZebStrobeControllerWidget;
}

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class ZebDoubleSliderBox;
class ZebFeatureManager;
class ZebStrobeControlPlot;

// "Strobe Controller": duration, delay and polarity of up to four strobe
// channels, drawn with the exposure window in the timing plot. Changes go
// to the camera at once; changes the camera reports are only shown.
class ZebStrobeControllerWidget : public QWidget
{
    Q_OBJECT

public:
    // Sizes the control arrays. With the exposure line added it makes five lines, exactly the
    // plot's kMaxLines, so raising it means raising that limit too.
    static constexpr int kChannels = 4;

    ZebStrobeControllerWidget(ZebFeatureManager* featureManager, const QString& cameraName,
                              QWidget* parent = nullptr);
    ~ZebStrobeControllerWidget() override;

    ZebStrobeControlPlot* plot() const;
    // The index is not checked here or in delayBox: it must be 0 to kChannels - 1.
    ZebDoubleSliderBox* durationBox(int channel) const { return m_duration[channel]; }
    ZebDoubleSliderBox* delayBox(int channel) const { return m_delay[channel]; }

private slots:
    void _onDurationValueChange(double value);
    void _onDelayValueChange(double value);
    void _onInvCheckBoxChange(bool bChecked);
    void _onLineStyleCheckBoxChange(int index);
    void _onColorButtonClicked(bool bChecked);
    void _onFeatureInvalidated(QString featureName);
    void _onLineHovered(QString lineId, QString state, QString timeStamp);

private:
    void _readCamera();
    void _fillRow(int channel, const QString& name, double duration, double maxDuration, double delay,
                  double maxDelay, const QString& polarity);
    void _initLineStyles();
    void _initColors();
    // In the three _apply functions, write = false updates the plot alone.
    void _applyDelay(int channel, double value, bool write);
    void _applyDuration(int channel, double value, bool write);
    void _applyPolarity(int channel, bool checked, bool write);
    int _channelOf(QObject* widget) const;
    QString _lineName(int channel) const;
    static QString colorStyle(const QColor& color);

    // Owned; deleted in the destructor.
    Ui::ZebStrobeControllerWidget* ui;
    // Not owned. It is used without a null check from the constructor on, so it must be valid and
    // outlive the window.
    ZebFeatureManager* m_featureManager;
    // If this stays 0, _readCamera stops after the exposure line and fills no rows.
    ZK_HANDLE m_strobeSelector = 0;
    ZK_HANDLE m_strobeDuration = 0;
    ZK_HANDLE m_strobeDelay = 0;
    ZK_HANDLE m_exposureTime = 0;
    ZK_HANDLE m_strobePolarity = 0;
    QLabel* m_label[kChannels] = {};
    QCheckBox* m_inverter[kChannels] = {};
    ZebDoubleSliderBox* m_duration[kChannels] = {};
    ZebDoubleSliderBox* m_delay[kChannels] = {};
    QComboBox* m_lineStyle[kChannels] = {};
    QToolButton* m_color[kChannels] = {};
};
