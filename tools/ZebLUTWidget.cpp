/*
 * Loads a look-up table from the camera into a model, offers it for editing in the curve view, and
 * moves it between the model, the camera and XML files. The constructor fills the controls and
 * then reads the table, and the model exists only if that reading found the index and value
 * features. After that the edits stay in the model until the save button writes the rows back
 * through the same index and value pair. Gamma, invert and reset first force manual mode. The file
 * functions are static and work on a document and a list of settings, independent of any window.
 */
#include "ZebLUTWidget.h"
#include "ui_ZebLUTWidget.h"

#include "ZebFeatureData.h"
#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebLUTModel.h"
#include "ZebSettings.h"
#include "ZebStaticTexts.h"
#include "ZebWaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {
const QString kDirectoryGroup = QStringLiteral("Directory");
const QString kFolderKey = QStringLiteral("LutSettingsFileDir");
const QString kFilter = QStringLiteral("xml (*.xml *.XML)");
const QString kRootTag = QStringLiteral("LUTSetting");
const QString kSelectorTag = QStringLiteral("LUTSelector");
const QString kDataTag = QStringLiteral("LUTData");

// Halves away from zero; values beyond the 64-bit range (or NaN) cannot be stored and give 0.
qlonglong roundedValue(double v)
{
    const double r = std::round(v);
    // Converting a double outside the range of qlonglong is undefined, and that range ends near
    // 9.223e18, so the bound sits slightly below it. For example 2.5 gives 3, -2.5 gives -3 and
    // 1e19 gives 0.
    if (!std::isfinite(r) || std::abs(r) >= 9.2e18)
        return 0;
    return qlonglong(r);
}
} // namespace

ZebLUTWidget::ZebLUTWidget(ZebFeatureManager* featureManager, const QString& cameraName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebLUTWidget)
    , m_featureManager(featureManager)
{
    // This also connects the on_object_signal slots by name, so renaming a widget or such a slot
    // breaks the link without a compile error.
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("LUT Editor(") + cameraName + QLatin1Char(')'));
    // Closing deletes the object, so it has to be created with new and must not be used after it
    // is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    ZebFeatureData selector;
    if (m_featureManager->GetData(QStringLiteral("LUTSelector"), selector)) {
        if (selector.info.isReadOnly)
            m_ui->cmbLUTSelector->setEnabled(false);
        m_ui->cmbLUTSelector->addItems(selector.entries);
        // The feature's value is taken as a position in its entry list. With three entries, 0 to 2
        // select one, and anything else leaves the combo box as it is.
        const int current = selector.value.toInt();
        if (current >= 0 && current < selector.entries.size())
            m_ui->cmbLUTSelector->setCurrentIndex(current);
    }
    QVariant enable;
    if (m_featureManager->GetValue(QStringLiteral("LUTEnable"), enable) && enable.toBool())
        m_ui->chkEnable->setChecked(true);

    _readTable();
}

// Defined here because deleting m_ui needs the complete Ui::ZebLUTWidget type, which the header
// only forward declares.
ZebLUTWidget::~ZebLUTWidget() = default;

// Builds the table by selecting each position through the index feature and reading the value
// feature. If either feature is missing or cannot be queried, it returns early and m_model stays
// null, which export and import check for.
void ZebLUTWidget::_readTable()
{
    const ZK_HANDLE index = m_featureManager->FindByName(QStringLiteral("LUTIndex"));
    const ZK_HANDLE value = m_featureManager->FindByName(QStringLiteral("LUTValue"));
    ZebFeatureData indexData, valueData;
    if (!index || !value || !m_featureManager->GetData(index, indexData) || !m_featureManager->GetData(value, valueData))
        return;

    // One row per position: a position that cannot be addressed or read keeps a row with 0.
    QVector<double> table;
    // An increment of 0 would never end the loop, so it is raised to 1. The 64-bit counter lets
    // the last step pass the int maximum without overflow. With minimum 0, maximum 12 and
    // increment 4 the positions are 0, 4, 8 and 12, giving rows 0 to 3.
    const qint64 increment = std::max<qint64>(1, qint32(indexData.info.intIncrement));
    m_featureManager->setFlag(0);
    for (qint64 p = qint32(indexData.info.intMin); p <= indexData.info.intMax; p += increment) {
        double entry = 0;
        QVariant read;
        // The value is read only when the index was accepted. Otherwise it would belong to
        // whichever position was selected before.
        if (m_featureManager->SetValue(index, QVariant(int(p))) && m_featureManager->GetValue(value, read))
            entry = double(read.toLongLong());
        table.append(entry);
    }
    m_featureManager->setFlag(1);

    m_model = new ZebLUTModel(table, double(valueData.info.intMax), m_ui->tabLUTGraphWidget);
    // The view gets its model before the radio button is checked, because checking it can call
    // setKneeMode(0) at once through the toggled slot.
    m_ui->LUTView->setModel(m_model);
    m_ui->rbManual->setChecked(true);
    // The clicked signal comes from user action and not from setChecked, so showing the camera's
    // state in the constructor does not write it back.
    connect(m_ui->chkEnable, &QCheckBox::clicked, this, &ZebLUTWidget::_onChkEnableClicked);
    m_ui->spinGamma->installEventFilter(this);
    m_ui->lblControlHint->setText(ZebStaticTexts::lutHelpDrawing);
}

void ZebLUTWidget::_onChkEnableClicked(bool bChecked)
{
    m_featureManager->SetValue(QStringLiteral("LUTEnable"), QVariant(bChecked));
}

void ZebLUTWidget::on_rbManual_toggled(bool checked)
{
    // Switching between the two radio buttons makes both emit toggled. Only the one being turned
    // on acts, so the mode is set once.
    if (!checked)
        return;
    m_ui->LUTView->setKneeMode(0);
    m_ui->lblControlHint->setText(ZebStaticTexts::lutHelpDrawing);
}

void ZebLUTWidget::on_rbKnee_toggled(bool checked)
{
    if (!checked)
        return;
    m_ui->LUTView->setKneeMode(1);
    m_ui->lblControlHint->setText(ZebStaticTexts::lutHelpPointEditing);
}

// The toggled slot runs inside setChecked, so the view is already in manual mode when this returns
// and callers can change the curve right away.
void ZebLUTWidget::_ensureManualMode()
{
    if (!m_ui->rbManual->isChecked())
        m_ui->rbManual->setChecked(true);
}

void ZebLUTWidget::on_spinGamma_valueChanged(double value)
{
    _ensureManualMode();
    m_ui->LUTView->applyGamma(value);
}

bool ZebLUTWidget::eventFilter(QObject* object, QEvent* event)
{
    // Entering the gamma field applies its current value even if the number is not changed, a case
    // in which valueChanged would stay silent. The event is still passed on, so the field receives
    // focus normally.
    if (object == m_ui->spinGamma && event->type() == QEvent::FocusIn) {
        _ensureManualMode();
        m_ui->LUTView->applyGamma(m_ui->spinGamma->value());
    }
    return QWidget::eventFilter(object, event);
}

void ZebLUTWidget::on_btnInvert_clicked()
{
    _ensureManualMode();
    m_ui->LUTView->invert();
}

void ZebLUTWidget::on_btnReset_clicked()
{
    _ensureManualMode();
    // With signals blocked, setting 1.0 does not run on_spinGamma_valueChanged and apply the gamma
    // a second time. The previous blocking state is restored rather than assumed to be off.
    const bool blocked = m_ui->spinGamma->blockSignals(true);
    m_ui->spinGamma->setValue(1.0);
    m_ui->spinGamma->blockSignals(blocked);
    // Applied explicitly because the field may already have shown 1.0 while the curve was edited
    // by hand.
    m_ui->LUTView->applyGamma(1.0);
}

void ZebLUTWidget::on_btnSaveLUTSettings_clicked()
{
    QVector<double> values;
    m_ui->LUTView->getLutValues(values);
    const ZK_HANDLE index = m_featureManager->FindByName(QStringLiteral("LUTIndex"));
    const ZK_HANDLE value = m_featureManager->FindByName(QStringLiteral("LUTValue"));
    ZebFeatureData indexData;
    if (!index || !value || !m_featureManager->GetData(index, indexData))
        return;

    // Row i goes to the position it was read from: minimum + i × increment.
    const qint64 minimum = qint32(indexData.info.intMin);
    // Must be computed exactly as in _readTable, or rows would go to other positions. With minimum
    // 0 and increment 4, row 3 goes to position 12.
    const qint64 increment = std::max<qint64>(1, qint32(indexData.info.intIncrement));
    const ZebWaitCursor cursor;
    m_featureManager->setFlag(0);
    for (int i = 0; i < values.size(); ++i) {
        // A value is written only after its index was accepted, since it would otherwise overwrite
        // the previously selected position. A refused row is skipped and the loop goes on.
        if (m_featureManager->SetValue(index, QVariant(int(minimum + i * increment))))
            m_featureManager->SetValue(value, QVariant(values.at(i)));
    }
    m_featureManager->setFlag(1);
}

void ZebLUTWidget::on_btnExport_clicked()
{
    ZebSettings& settings = ZebSettings::instance();
    const QString folder = settings.value(kDirectoryGroup, kFolderKey).toString();
    const QString fileName =
        ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Export Settings"), folder, kFilter);
    if (fileName.isEmpty() || !m_model)
        return;

    ZebLUTSelectorSetting setting;
    setting.name = m_ui->cmbLUTSelector->currentText();
    setting.enable = m_ui->chkEnable->isChecked();
    m_ui->LUTView->getLutValues(setting.values);
    QDomDocument doc = _createSettingsDocument();
    if (_writeSettingsFile(doc, fileName, {setting}))
        QMessageBox::information(this, QStringLiteral("Export Settings"), QStringLiteral("Export Successful!"));
    else
        QMessageBox::critical(this, QStringLiteral("Export Settings"), QStringLiteral("Export Failed!"));

    // The folder is remembered whether or not the export succeeded, and the setting is written
    // only when it changed.
    const QString chosen = QFileInfo(fileName).absolutePath();
    if (chosen != folder)
        settings.setValue(kDirectoryGroup, kFolderKey, chosen);
}

void ZebLUTWidget::on_btnImport_clicked()
{
    const QString folder = ZebSettings::instance().value(kDirectoryGroup, kFolderKey).toString();
    const QString fileName =
        ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Settings"), folder, kFilter);
    if (fileName.isEmpty())
        return;
    QDomDocument doc = _createSettingsDocument();
    QList<ZebLUTSelectorSetting> tables;
    // A readable file without any table is as useless as an unreadable one.
    if (!_readSettingsFile(doc, fileName, tables) || tables.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Import Settings"), QStringLiteral("Import Failed!"));
        return;
    }
    if (!m_model)
        return;

    // Only the first table of the file is used, whatever its selector name says.
    const ZebLUTSelectorSetting& table = tables.first();
    m_ui->chkEnable->setChecked(table.enable);
    // The shorter side sets the limit: a file with 300 values fills a 256-row model and drops the
    // rest, while one with 100 leaves rows 100 and up unchanged.
    const int rows = std::min(table.values.size(), m_model->rowCount());
    for (int i = 0; i < rows; ++i)
        m_model->setData(m_model->index(i), table.values.at(i), Qt::EditRole);
    // The whole range is announced once, after all its rows are stored.
    m_model->notifyRows(0, rows - 1);
    QMessageBox::information(this, QStringLiteral("Import Settings"), QStringLiteral("Import Successful!"));
}

// ---- LUT settings file ------------------------------------------------------

QDomDocument ZebLUTWidget::_createSettingsDocument()
{
    QDomDocument doc;
    // The declaration has to be the first node of the document, so it is appended before the root.
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(kRootTag);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    doc.appendChild(root);
    return doc;
}

// Appends the tables to the root already present in the caller's document, so a second call with
// the same document would write the earlier tables again.
bool ZebLUTWidget::_writeSettingsFile(QDomDocument& doc, const QString& fileName,
                                      const QList<ZebLUTSelectorSetting>& settings)
{
    QDomElement root = doc.firstChildElement(kRootTag);
    for (const ZebLUTSelectorSetting& setting : settings) {
        QDomElement selector = doc.createElement(kSelectorTag);
        selector.setAttribute(QStringLiteral("name"), setting.name);
        // Stored as 1 or 0 because the reader parses this attribute as an integer.
        selector.setAttribute(QStringLiteral("enable"), setting.enable ? 1 : 0);
        root.appendChild(selector);
        for (int i = 0; i < setting.values.size(); ++i) {
            QDomElement data = doc.createElement(kDataTag);
            data.setAttribute(QStringLiteral("index"), i);
            data.setAttribute(QStringLiteral("value"), roundedValue(setting.values.at(i)));
            selector.appendChild(data);
        }
    }
    if (doc.isNull())
        return false;

    // Written beside the target and renamed over it: a failure leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    // The encoding is taken from the stream, set to UTF-8 just above, which matches the
    // declaration made in _createSettingsDocument.
    doc.save(stream, 4, QDomNode::EncodingFromTextStream);
    // The stream buffers its text, so it has to be flushed before its status means anything and
    // before commit puts the file in place.
    stream.flush();
    // Leaving without commit discards the temporary file.
    if (stream.status() != QTextStream::Ok)
        return false;
    return file.commit();
}

bool ZebLUTWidget::_readSettingsFile(QDomDocument& doc, const QString& fileName,
                                     QList<ZebLUTSelectorSetting>& settings)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return _parseSettings(doc, file.readAll(), settings);
}

// Parses into a local document first, so the caller's document and list stay untouched if the XML
// is malformed or has another root. Success with an empty list is possible, and the caller has to
// decide what that means.
bool ZebLUTWidget::_parseSettings(QDomDocument& doc, const QByteArray& content, QList<ZebLUTSelectorSetting>& settings)
{
    QDomDocument parsed;
    if (!parsed.setContent(content, false))
        return false;
    if (parsed.documentElement().tagName() != kRootTag)
        return false;
    doc = parsed;

    const QDomNodeList selectors = doc.firstChildElement(kRootTag).elementsByTagName(kSelectorTag);
    for (int s = 0; s < selectors.count(); ++s) {
        const QDomElement selector = selectors.at(s).toElement();
        ZebLUTSelectorSetting setting;
        setting.name = selector.attribute(QStringLiteral("name"));
        bool ok = false;
        // A missing or non-numeric attribute, such as "true", counts as disabled.
        const int enable = selector.attribute(QStringLiteral("enable")).toInt(&ok);
        setting.enable = ok && enable != 0;
        const QDomNodeList children = selector.childNodes();
        const int count = children.count();
        // The number of child nodes fixes the table size, and entries without a usable child stay
        // 0. With three children of index 0, 2 and 7, entries 0 and 2 are filled, entry 1 stays 0
        // and index 7 is dropped.
        setting.values = QVector<double>(count, 0.0);
        for (int c = 0; c < count; ++c) {
            const QDomElement child = children.at(c).toElement();
            // Nodes that are not elements, such as comments, convert to a null element.
            if (child.isNull())
                continue;
            // Entries are placed by their index attribute, not by their order, so a repeated index
            // keeps the last valid value.
            const int index = child.attribute(QStringLiteral("index")).toInt(&ok);
            if (!ok || index < 0 || index >= count)
                continue;
            const qlonglong value = child.attribute(QStringLiteral("value")).toLongLong(&ok);
            if (ok)
                setting.values[index] = double(value);
        }
        settings.append(setting);
    }
    return true;
}
