#pragma once

#include "ZebLUTSelectorSetting.h"

#include <QDomDocument>
#include <QList>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class ZebLUTWidget;
}

class ZebFeatureManager;
class ZebLUTModel;

// "LUT Editor": reads the camera's selected look-up table once, lets the user
// shape it in the curve view (by hand, knee points or gamma), writes it back
// on Apply, switches LUTEnable and exports and imports LUT settings files.
class ZebLUTWidget : public QWidget
{
    Q_OBJECT

public:
    ZebLUTWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent = nullptr);
    ~ZebLUTWidget() override;

    ZebLUTModel* model() const { return m_model; }

    // The LUT settings file: a document with the declaration and the empty
    // "LUTSetting" root, writing tables into it, and reading them back.
    static QDomDocument _createSettingsDocument();
    static bool _writeSettingsFile(QDomDocument& doc, const QString& fileName,
                                   const QList<ZebLUTSelectorSetting>& settings);
    static bool _readSettingsFile(QDomDocument& doc, const QString& fileName, QList<ZebLUTSelectorSetting>& settings);
    // The same reading from bytes already in memory.
    static bool _parseSettings(QDomDocument& doc, const QByteArray& content, QList<ZebLUTSelectorSetting>& settings);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void _onChkEnableClicked(bool bChecked);
    void on_btnSaveLUTSettings_clicked();
    void on_spinGamma_valueChanged(double value);
    void on_rbKnee_toggled(bool checked);
    void on_rbManual_toggled(bool checked);
    void on_btnImport_clicked();
    void on_btnExport_clicked();
    void on_btnInvert_clicked();
    void on_btnReset_clicked();

private:
    void _readTable();
    void _ensureManualMode();

    QScopedPointer<Ui::ZebLUTWidget> m_ui;
    ZebFeatureManager* m_featureManager;
    ZebLUTModel* m_model = nullptr;
};
