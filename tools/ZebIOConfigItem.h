#pragma once

#include "ZebCenteredCheckBoxWidget.h"
#include "ZebComboBox.h"
#include "ZebIOConfigStatusWidget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

// One camera line of the I/O configuration table and its three cell
// widgets (the table owns the widgets once they are placed).
class ZebIOConfigItem : public QObject
{
    Q_OBJECT

public:
    ZebIOConfigItem(const QString& lineName, bool inverted, const QStringList& sourceEntries,
                    const QString& currentSource, const QString& modeText, bool status, qint64 lineIndex,
                    QObject* parent = nullptr);
    ~ZebIOConfigItem() override;

    QString lineName() const { return m_lineName; }
    QString modeText() const { return m_modeText; }
    qint64 lineIndex() const { return m_lineIndex; }
    QStringList sourceEntries() const { return m_sourceEntries; }
    void setStatus(bool on);

    ZebCenteredCheckBoxWidget* inverterWidget() const { return m_inverter; }
    ZebComboBox* sourceWidget() const { return m_source; }
    ZebIOConfigStatusWidget* statusWidget() const { return m_status; }

    // Shows the camera's state without raising the widgets' signals, and
    // remembers it as the state to fall back on.
    void showState(bool inverted, const QString& source);
    void showStatus(bool on);
    // The state last shown from the camera.
    bool knownInverted() const { return m_knownInverted; }
    QString knownSource() const { return m_knownSource; }

signals:
    void lineInvertCheckBoxToggled(bool bChecked);
    void lineSourceComboBoxCurrentIndexChanged(int index);

private:
    QString m_lineName;
    QString m_modeText;
    QStringList m_sourceEntries;
    qint64 m_lineIndex;
    bool m_knownInverted;
    QString m_knownSource;
    QPointer<ZebCenteredCheckBoxWidget> m_inverter;
    QPointer<ZebComboBox> m_source;
    QPointer<ZebIOConfigStatusWidget> m_status;
};
