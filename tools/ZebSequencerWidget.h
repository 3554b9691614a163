#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class ZebSequencerWidget;
}

class QAction;
class QComboBox;
class ZebFeatureManager;
class ZebSequencerItem;
class ZebSequencerModel;

// "Sequencer": the camera's sequencer segments as a table, the trigger,
// exposure and line settings that go with them, Apply, Start, and the
// ".seqsetting" export and import.
class ZebSequencerWidget : public QWidget
{
    Q_OBJECT

public:
    ZebSequencerWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent = nullptr);
    ~ZebSequencerWidget() override;

    ZebSequencerModel* model() const { return m_model; }

private slots:
    void _onToolBtnAddClicked(bool checked);
    void _onToolBtnRemoveClicked(bool checked);
    void _onImportSettingsClicked(bool checked);
    void _onExportSettingsClicked(bool checked);
    void on_btnApplySettings_clicked();
    void on_btnRestoreDefault_clicked();
    void on_btnStartSequencer_clicked();

private:
    // A camera line and the list of the window that feeds its LineSource.
    struct Line
    {
        qint64 index = 0;
        QString name;
        QStringList sources; // its LineSource entries when the list was filled
        QComboBox* list = nullptr;
    };

    void _initTable();
    QList<ZebSequencerItem*> _readItemsFromCamera();
    int _maxEntryCount();
    void _initControls();
    void _restoreDefault();
    // Writes everything; gives the number of failed writes out of total.
    int _applySettings(int* total);
    bool _set(const QString& name, const QVariant& value, int* failed, int* total);
    QComboBox* _listForLine(const QString& lineName) const;
    QStringList _entryNames(const QString& feature);

    Ui::ZebSequencerWidget* ui;
    ZebFeatureManager* m_featureManager;
    ZebSequencerModel* m_model = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
    QList<Line> m_lines;
};
