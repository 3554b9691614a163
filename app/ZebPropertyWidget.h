#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class ZebPropertyWidget;
}

class QCompleter;
class ZebFeatureManager;
class ZebFeatureTreeWidget;

// The feature trees of one camera, one tab per module, with the acquisition
// buttons, the visibility level, the feature search and the auto-save
// controls. Every button leaves as a signal; the camera window reports the
// acquisition state back.
class ZebPropertyWidget : public QWidget
{
    Q_OBJECT

public:
    enum AcquisitionState { Stopped = 0, Running = 1, Paused = 2 };

    explicit ZebPropertyWidget(QWidget* parent = nullptr);
    ~ZebPropertyWidget() override;

    // Builds the tabs once; every manager may be null.
    void setFeatureManagers(ZebFeatureManager* remoteDevice, ZebFeatureManager* system,
                            ZebFeatureManager* interfaceModule, ZebFeatureManager* device,
                            ZebFeatureManager* dataStream, bool readOnly, bool hasStream);
    void setAcquisitionState(int state);
    void setSaveEnabled(bool enabled);
    void refreshCurrentTree();
    void releaseFeatureTrees();

signals:
    void discoverButtonClicked();
    void saveButtonClicked();
    void snapButtonClicked();
    void startButtonClicked();
    void stopButtonClicked();
    void saveSettingsButtonClicked();
    void loadSettingsButtonClicked();
    void deviceResetCommandExecute();
    void autoSaveEnable(bool bEnable, int count);
    void ButtonRefresh();

public slots:
    void OnInvalidateRequested(QString featureName, QString condition);
    void OnImageSaveComplete();
    // The series ended by itself: Auto Save is switched off as by the user.
    void OnAutoSaveEnded();
    void OnUpdateXML();

private slots:
    void _onVisibilityChange(int newVisibility);
    void _onHighlightSearchedFeature(QString text);
    void _onSearchBoxReturnPressed();
    void _onFeatureTreeWidgetChange(int index);
    void _onChkAutoSaveClicked(bool bChecked);
    void _onSpinAutoSaveValueChanged(int value);

private:
    void _applyVisibility();
    void _updateSearchCompleter();
    ZebFeatureTreeWidget* _tree(int index) const;
    ZebFeatureTreeWidget* _currentTree() const;

    Ui::ZebPropertyWidget* ui;
    QCompleter* m_searchCompleter;
    ZebFeatureTreeWidget* m_remoteDeviceTree = nullptr;
    bool m_tabsBuilt = false;
};
