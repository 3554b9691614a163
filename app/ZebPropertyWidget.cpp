/*
 * Shows a camera's feature trees in tabs and turns button clicks into signals for its owner. The
 * constructor restores the stored settings and wires the controls; setFeatureManagers then adds
 * the trees, which the visibility level, the search box and the tab changes act on. The tab shown
 * is the shared state: search, refresh and SDK invalidations follow it. Visibility level,
 * auto-save count and image folder go to ZebSettings as they change. Call releaseFeatureTrees once
 * the trees must no longer use their models.
 */
#include "ZebPropertyWidget.h"
#include "ZebFileDialog.h"
#include "ui_ZebPropertyWidget.h"

#include "ZebFeatureManager.h"
#include "ZebFeatureTreeWidget.h"
#include "ZebSettings.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QStringListModel>

namespace {

// Group and key names under which the values are stored. Changing one makes the values saved
// earlier unreachable, so the defaults apply again.
const QString kSettingsGroup = QStringLiteral("Settings");
const QString kDirectoryGroup = QStringLiteral("Directory");
const QString kVisibilityKey = QStringLiteral("FeatureVisibility");
const QString kAutoSaveCountKey = QStringLiteral("AutoSaveCount");
const QString kSaveImageDirKey = QStringLiteral("SaveImageDir");

} // namespace

ZebPropertyWidget::ZebPropertyWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZebPropertyWidget)
    , m_searchCompleter(new QCompleter(this))
{
    ui->setupUi(this);
    setWindowTitle(QApplication::applicationName());

    // The stored level is clamped to the three entries, so 7 becomes 2 (Guru) and -1 becomes 0
    // (Beginner). The signal is connected after the index is set, so restoring it neither writes
    // the setting back nor rebuilds trees.
    const int visibility = ZebSettings::instance().value(kSettingsGroup, kVisibilityKey, 0).toInt();
    ui->cmbVisibility->addItems({QStringLiteral("Beginner"), QStringLiteral("Expert"), QStringLiteral("Guru")});
    ui->cmbVisibility->setCurrentIndex(qBound(0, visibility, 2));
    connect(ui->cmbVisibility, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZebPropertyWidget::_onVisibilityChange);

    m_searchCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_searchCompleter->setCompletionMode(QCompleter::PopupCompletion);
    // Matches anywhere in the name and in either case: typing "gain" also offers "AnalogGain".
    m_searchCompleter->setFilterMode(Qt::MatchContains);
    // Emitted while the user moves through the popup, so the tree follows the entry before it is
    // chosen. Return searches for the text as typed.
    connect(m_searchCompleter, QOverload<const QString&>::of(&QCompleter::highlighted), this,
            &ZebPropertyWidget::_onHighlightSearchedFeature);
    connect(ui->searchBox, &QLineEdit::returnPressed, this, &ZebPropertyWidget::_onSearchBoxReturnPressed);
    ui->searchBox->setCompleter(m_searchCompleter);

    connect(ui->toolBtnDiscover, &QToolButton::clicked, this, &ZebPropertyWidget::discoverButtonClicked);
    connect(ui->toolBtnSnap, &QToolButton::clicked, this, &ZebPropertyWidget::snapButtonClicked);
    connect(ui->toolBtnSave, &QToolButton::clicked, this, &ZebPropertyWidget::saveButtonClicked);
    connect(ui->toolBtnStart, &QToolButton::clicked, this, &ZebPropertyWidget::startButtonClicked);
    connect(ui->toolBtnStop, &QToolButton::clicked, this, &ZebPropertyWidget::stopButtonClicked);
    // Uses clicked, which setChecked() does not emit: code that changes the box itself must call
    // the slot when it wants the same effect.
    connect(ui->chkAutoSave, &QCheckBox::clicked, this, &ZebPropertyWidget::_onChkAutoSaveClicked);
    connect(ui->spinAutoSaveCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZebPropertyWidget::_onSpinAutoSaveValueChanged);

    auto* saveSettings =
        new QAction(QIcon(QStringLiteral(":/res/icon/savesettings.ico")), QStringLiteral("Save Settings..."), this);
    auto* loadSettings =
        new QAction(QIcon(QStringLiteral(":/res/icon/loadsettings.ico")), QStringLiteral("Load Settings..."), this);
    connect(saveSettings, &QAction::triggered, this, &ZebPropertyWidget::saveSettingsButtonClicked);
    connect(loadSettings, &QAction::triggered, this, &ZebPropertyWidget::loadSettingsButtonClicked);
    connect(ui->btnRefreshFeatureTree, &QToolButton::clicked, this, &ZebPropertyWidget::ButtonRefresh);
    ui->toolBtnSaveLoadSettings->addAction(saveSettings);
    ui->toolBtnSaveLoadSettings->addAction(loadSettings);
    // A plain click on the tool button saves; loading is reached through its menu.
    ui->toolBtnSaveLoadSettings->setDefaultAction(saveSettings);

    // The slot is already connected here, so a value that differs from the spin box's initial one
    // is written straight back, after the box has limited it to its range.
    ui->spinAutoSaveCount->setValue(
        ZebSettings::instance().value(kSettingsGroup, kAutoSaveCountKey, 16).toInt());
}

ZebPropertyWidget::~ZebPropertyWidget()
{
    // Frees only the generated struct of pointers; the widgets themselves are children of this one
    // and go with it.
    delete ui;
}

void ZebPropertyWidget::setFeatureManagers(ZebFeatureManager* remoteDevice, ZebFeatureManager* system,
                                           ZebFeatureManager* interfaceModule, ZebFeatureManager* device,
                                           ZebFeatureManager* dataStream, bool readOnly, bool hasStream)
{
    // A second call is ignored, even after releaseFeatureTrees, because the flag is not reset.
    if (m_tabsBuilt)
        return;

    // Starting, snapping and saving need a stream and write access to the camera. Stop is left out
    // of the list, as setAcquisitionState controls it.
    if (readOnly || !hasStream) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->toolBtnStart), static_cast<QWidget*>(ui->toolBtnSnap),
                                static_cast<QWidget*>(ui->toolBtnSave), static_cast<QWidget*>(ui->chkAutoSave),
                                static_cast<QWidget*>(ui->spinAutoSaveCount)})
            widget->setEnabled(false);
    }

    QTabWidget* tabs = ui->featureTreeTabWidgets;
    if (remoteDevice) {
        // The read-only flag reaches the remote device's tree alone; the trees of the other
        // modules are built with false.
        m_remoteDeviceTree = new ZebFeatureTreeWidget(remoteDevice, readOnly, this);
        connect(m_remoteDeviceTree, &ZebFeatureTreeWidget::deviceResetClicked, this,
                &ZebPropertyWidget::deviceResetCommandExecute);
        tabs->addTab(m_remoteDeviceTree, QStringLiteral("Remote Device"));
    }
    if (system)
        tabs->addTab(new ZebFeatureTreeWidget(system, false, this), QStringLiteral("System"));
    if (interfaceModule)
        tabs->addTab(new ZebFeatureTreeWidget(interfaceModule, false, this), QStringLiteral("Interface"));
    if (device) {
        auto* deviceTree = new ZebFeatureTreeWidget(device, false, this);
        connect(deviceTree, &ZebFeatureTreeWidget::updateXMLClicked, this, &ZebPropertyWidget::OnUpdateXML);
        tabs->addTab(deviceTree, QStringLiteral("Device"));
    }
    if (dataStream)
        tabs->addTab(new ZebFeatureTreeWidget(dataStream, false, this), QStringLiteral("Data Stream"));

    // The models are built before currentChanged is connected, so adding the first tab, which
    // makes it current, does not run the slot on a tree without a model.
    _applyVisibility();
    connect(tabs, &QTabWidget::currentChanged, this, &ZebPropertyWidget::_onFeatureTreeWidgetChange);
    ui->btnRefreshFeatureTree->setEnabled(true);

    // Only the tab shown (the remote device's, when there is one) is refreshed
    // by the SDK's invalidations.
    for (int i = 0; i < tabs->count(); ++i) {
        if (ZebFeatureTreeWidget* tree = _tree(i))
            tree->setInvalidationEnabled(i == tabs->currentIndex());
    }
    m_tabsBuilt = true;
}

// Save and load of settings are offered only while stopped. Paused keeps both Start and Stop
// enabled, and an unknown state leaves the buttons as they are.
void ZebPropertyWidget::setAcquisitionState(int state)
{
    switch (state) {
    case Stopped:
        ui->toolBtnStart->setEnabled(true);
        ui->toolBtnStop->setEnabled(false);
        ui->toolBtnSaveLoadSettings->setEnabled(true);
        break;
    case Running:
        ui->toolBtnStart->setEnabled(false);
        ui->toolBtnStop->setEnabled(true);
        ui->toolBtnSaveLoadSettings->setEnabled(false);
        break;
    case Paused:
        ui->toolBtnStart->setEnabled(true);
        ui->toolBtnStop->setEnabled(true);
        ui->toolBtnSaveLoadSettings->setEnabled(false);
        break;
    default:
        break;
    }
}

void ZebPropertyWidget::setSaveEnabled(bool enabled)
{
    ui->toolBtnSave->setEnabled(enabled);
}

void ZebPropertyWidget::refreshCurrentTree()
{
    if (ZebFeatureTreeWidget* tree = _currentTree())
        tree->refreshFeatures();
}

// The connections are cut before the models are cleared, so a later tab change cannot refresh an
// emptied tree and a late reset click is not passed on. The tabs themselves stay.
void ZebPropertyWidget::releaseFeatureTrees()
{
    if (!m_tabsBuilt)
        return;
    if (m_remoteDeviceTree)
        disconnect(m_remoteDeviceTree, &ZebFeatureTreeWidget::deviceResetClicked, this,
                   &ZebPropertyWidget::deviceResetCommandExecute);
    disconnect(ui->featureTreeTabWidgets, &QTabWidget::currentChanged, this,
               &ZebPropertyWidget::_onFeatureTreeWidgetChange);
    for (int i = 0; i < ui->featureTreeTabWidgets->count(); ++i) {
        if (ZebFeatureTreeWidget* tree = _tree(i))
            tree->clearModel();
    }
}

// Goes to the remote device's tree even when another tab is shown; setInvalidationEnabled has told
// that tree whether it is the current one.
void ZebPropertyWidget::OnInvalidateRequested(QString featureName, QString condition)
{
    if (m_remoteDeviceTree)
        m_remoteDeviceTree->invalidateFeature(featureName, condition);
}

void ZebPropertyWidget::OnImageSaveComplete()
{
    // Counts one saved image on the bar: with 3 of 16 done, the value becomes 4 and the text
    // "4/16".
    const int value = ui->pbAutoSave->value() + 1;
    ui->pbAutoSave->setValue(value);
    ui->pbAutoSave->setFormat(QString::number(value) + QLatin1Char('/') + QString::number(ui->pbAutoSave->maximum()));
}

// Triggered from the Device tab, but it is the remote device's tree that gets rebuilt, at the
// visibility level now selected.
void ZebPropertyWidget::OnUpdateXML()
{
    if (m_remoteDeviceTree)
        m_remoteDeviceTree->rebuildModel(ui->cmbVisibility->currentIndex(), true, true);
}

void ZebPropertyWidget::_onVisibilityChange(int newVisibility)
{
    ZebSettings::instance().setValue(kSettingsGroup, kVisibilityKey, newVisibility);
    _applyVisibility();
}

void ZebPropertyWidget::_onHighlightSearchedFeature(QString text)
{
    if (ZebFeatureTreeWidget* tree = _currentTree())
        tree->highlightFeature(text);
}

void ZebPropertyWidget::_onSearchBoxReturnPressed()
{
    if (ZebFeatureTreeWidget* tree = _currentTree())
        tree->highlightFeature(ui->searchBox->text());
}

void ZebPropertyWidget::_onFeatureTreeWidgetChange(int index)
{
    // The completer must offer the names of the new tab's tree. The tree just left stops receiving
    // invalidations, and the one now shown is refreshed to catch up on what it missed while
    // hidden.
    _updateSearchCompleter();
    for (int i = 0; i < ui->featureTreeTabWidgets->count(); ++i) {
        if (ZebFeatureTreeWidget* tree = _tree(i))
            tree->setInvalidationEnabled(i == index);
    }
    if (ZebFeatureTreeWidget* tree = _currentTree())
        tree->refreshFeatures();
}

void ZebPropertyWidget::OnAutoSaveEnded()
{
    // Does nothing when the box is already off, so a repeated end, or one after the user switched
    // it off, emits no second autoSaveEnable.
    if (!ui->chkAutoSave->isChecked())
        return;
    const bool blocked = ui->chkAutoSave->blockSignals(true);
    ui->chkAutoSave->setChecked(false);
    ui->chkAutoSave->blockSignals(blocked);
    // Called by hand because setChecked() emits no clicked; it unlocks the count and tells the
    // listeners.
    _onChkAutoSaveClicked(false);
}

void ZebPropertyWidget::_onChkAutoSaveClicked(bool bChecked)
{
    if (bChecked) {
        const QString start = ZebSettings::instance().value(kDirectoryGroup, kSaveImageDirKey).toString();
        const QString folder = ZebFileDialog::getExistingDirectory(
            this, tr("Open Directory"), start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        // Cancelling the dialog takes the tick back and returns before the signal, so listeners
        // never hear of the attempt.
        if (folder.isEmpty()) {
            const bool blocked = ui->chkAutoSave->blockSignals(true);
            ui->chkAutoSave->setChecked(false);
            ui->chkAutoSave->blockSignals(blocked);
            return;
        }
        // The folder is not part of autoSaveEnable; it is kept in the settings, where the next
        // dialog also starts.
        ZebSettings::instance().setValue(kDirectoryGroup, kSaveImageDirKey, folder);
        // The count is locked while auto-save is on, so the bar's maximum and the count sent below
        // stay in step.
        ui->spinAutoSaveCount->setEnabled(false);
        ui->pbAutoSave->setValue(0);
        ui->pbAutoSave->setMaximum(ui->spinAutoSaveCount->cleanText().toInt());
    } else {
        ui->spinAutoSaveCount->setEnabled(true);
    }
    emit autoSaveEnable(bChecked, ui->spinAutoSaveCount->value());
}

void ZebPropertyWidget::_onSpinAutoSaveValueChanged(int value)
{
    ZebSettings::instance().setValue(kSettingsGroup, kAutoSaveCountKey, value);
}

void ZebPropertyWidget::_applyVisibility()
{
    const int level = ui->cmbVisibility->currentIndex();
    for (int i = 0; i < ui->featureTreeTabWidgets->count(); ++i) {
        // Every tab is rebuilt, not just the visible one, so that a later tab change needs only a
        // refresh. The completer's names are read afterwards, from the rebuilt tree.
        if (ZebFeatureTreeWidget* tree = _tree(i))
            tree->rebuildModel(level, i == 0, false);
    }
    _updateSearchCompleter();
}

void ZebPropertyWidget::_updateSearchCompleter()
{
    ZebFeatureTreeWidget* tree = _currentTree();
    // Without a tree the completer keeps its present model.
    if (!tree)
        return;
    // The completer deletes the model it owned before.
    m_searchCompleter->setModel(new QStringListModel(tree->featureNames(), m_searchCompleter));
}

ZebFeatureTreeWidget* ZebPropertyWidget::_tree(int index) const
{
    // Null for an index out of range, such as -1 when there are no tabs, and for a page that is
    // not a feature tree; callers must check.
    return qobject_cast<ZebFeatureTreeWidget*>(ui->featureTreeTabWidgets->widget(index));
}

ZebFeatureTreeWidget* ZebPropertyWidget::_currentTree() const
{
    return _tree(ui->featureTreeTabWidgets->currentIndex());
}
