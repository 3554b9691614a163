/*
 * Fits a colour matrix that maps the patch colours measured in an image to the reference colours
 * of a profile, and uploads it to the camera. A local or live image goes to _showSource, the user
 * draws the chart in the source scene, and Generate then measures the patches, solves for the
 * matrix, and fills the result chart and table. The colour lists share the patch index 0 to 23,
 * and each step uses the lists left by the one before. Upload sends the last matrix that was
 * solved.
 */
#include "ZebColorCorrection.h"
#include "ui_ZebColorCorrection.h"

#include "CustomScene.h"
#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebSettings.h"
#include "ZebUtil.h"

#include <Eigen/Dense>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidgetItem>

#include <cmath>
#include <limits>

namespace {
// The 6 x 4 squares that CustomScene lays; the fit and the result chart index every colour list up
// to this count.
constexpr int kPatches = 24;
const char* const kTitle = "Color Correction";
const char* const kUploadTitle = "Upload CCM To Camera";

QString rgbText(const QColor& color)
{
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Legend of the result chart: one patch block as the chart draws it.
const char* const kLegendHtml =
    "<table cellspacing='0' cellpadding='0'>"
    "<tr><td width='30' height='28' bgcolor='#c65261'></td><td width='30' height='28' bgcolor='#9c4a6e'></td></tr>"
    "<tr><td colspan='2' height='28' bgcolor='#c85563'></td></tr></table>";

// Names of the matrix table's cells, in its order.
const char* const kMatrixHtml =
    "<table cellspacing='1' style='font-size:9pt; color:#303030'>"
    "<tr><td>Gain00</td><td>Gain01</td><td>Gain02</td></tr>"
    "<tr><td>Gain10</td><td>Gain11</td><td>Gain12</td></tr>"
    "<tr><td>Gain20</td><td>Gain21</td><td>Gain22</td></tr>"
    "<tr><td>Offset0</td><td>Offset1</td><td>Offset2</td></tr></table>";
} // namespace

ZebColorCorrection::ZebColorCorrection(ZebFeatureManager* features, const QString& cameraName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebColorCorrection)
    , m_features(features)
    , m_sourceScene(new CustomScene)
{
    m_resultScene = new QGraphicsScene(this);
    m_ui->setupUi(this);
    // Needs the widgets made by setupUi, because it fills the Profile box.
    _loadProfiles(ZebSettings::instance().colorProfiles());
    setWindowTitle(QStringLiteral("Color Correction (") + cameraName + QLatin1Char(')'));

    QVariant enabled;
    // The box shows the camera's present state; _setEnableBox keeps this from being written
    // straight back.
    if (m_features && m_features->GetValue(QStringLiteral("ColorTransformationEnable"), enabled))
        _setEnableBox(enabled.toBool());

    auto* local = new QAction(QStringLiteral("Import Local Image"), this);
    connect(local, &QAction::triggered, this, [this] { on_loadLocalImg_clicked(); });
    auto* live = new QAction(QStringLiteral("Import Live Image"), this);
    connect(live, &QAction::triggered, this, &ZebColorCorrection::importLiveImg);
    m_ui->ImportSourceImg->addAction(local);
    m_ui->ImportSourceImg->addAction(live);
    // The default action is what a click on the button itself runs, so that imports the live
    // image.
    m_ui->ImportSourceImg->setDefaultAction(live);

    m_ui->tableWidget->setEnabled(true);
    m_ui->tableWidget->setStyleSheet(QStringLiteral("background-color: rgba( 255, 255, 255, 50% );"));
    m_ui->textBrowser->setStyleSheet(QStringLiteral("background-color: rgba( 255, 255, 255, 0% );"));
    m_ui->textEdit->setHtml(QString::fromLatin1(kLegendHtml));
    m_ui->textBrowser->setHtml(QString::fromLatin1(kMatrixHtml));

    m_ui->graphicsView->setScene(m_sourceScene);
    // Called directly, so the page's visibility is set even if the Viewer box already stands at 0
    // and sends no signal.
    on_Viewer_currentIndexChanged(0);
}

ZebColorCorrection::~ZebColorCorrection()
{
    // The source scene has no parent and is deleted by hand, so the view lets go of it first. The
    // result scene is a child of this widget and goes with it.
    m_ui->graphicsView->setScene(nullptr);
    delete m_sourceScene;
}

void ZebColorCorrection::resizeEvent(QResizeEvent* event)
{
    if (m_sourceScene)
        _fitView();
    QWidget::resizeEvent(event);
}

// ---- Profiles, measurement and fit ------------------------------------------

void ZebColorCorrection::readProfiles(QSettings* settings, QStringList& names, QList<QList<QColor>>& colors,
                                      QList<QList<double>>& weights)
{
    // Each settings group is a profile and each key in it a patch, whose value is a list of colour
    // and optional weight. The three lists stay parallel: a group without usable keys still adds
    // empty lists. A patch's number is its place in the childKeys order.
    names.clear();
    colors.clear();
    weights.clear();
    if (!settings)
        return;
    names = settings->childGroups();
    for (const QString& name : names) {
        settings->beginGroup(name);
        QList<QColor> profileColors;
        QList<double> profileWeights;
        for (const QString& key : settings->childKeys()) {
            const QStringList item = settings->value(key).toStringList();
            // An empty value adds neither colour nor weight, so the following patches move up by
            // one place.
            if (item.isEmpty() || (item.size() == 1 && item.first().isEmpty()))
                continue;
            profileColors << QColor(item.at(0));
            // "#735244" alone weighs 1, "#735244, 0.5" weighs 0.5, and "#735244, x" weighs 0,
            // which takes the patch out of the fit without changing the numbering.
            double weight = 1.0;
            if (item.size() > 1) {
                bool ok = false;
                weight = item.at(1).trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(weight))
                    weight = 0.0;
            }
            profileWeights << weight;
        }
        settings->endGroup();
        colors << profileColors;
        weights << profileWeights;
    }
}

void ZebColorCorrection::_loadProfiles(QSettings* settings)
{
    if (!settings)
        return;
    QStringList names;
    // The colour lists are filled before the box, so an index picked while the names are added
    // already refers to the new profiles.
    readProfiles(settings, names, m_profileColors, m_profileWeights);
    m_ui->Profile->clear();
    m_ui->Profile->addItems(names);
    // Is -1 when there are no profiles, which the range checks before use turn away.
    m_selectedProfile = m_ui->Profile->currentIndex();
}

// Averages the image block under each square into one colour per patch. Old corrected colours are
// dropped too, since they belong to the previous measurement.
void ZebColorCorrection::_extractPatchColors()
{
    m_measuredColors.clear();
    m_correctedColors.clear();
    // RGB32 lets each scan line be read as an array of QRgb, whatever format the source image has.
    const QImage image = m_sourceImage.convertToFormat(QImage::Format_RGB32);
    for (QGraphicsRectItem* patch : m_sourceScene->patches()) {
        const int w = int(patch->rect().width());
        const int h = int(patch->rect().height());
        const QPoint origin = patch->data(0).toPoint();
        qint64 sum[3] = {0, 0, 0};
        for (int dy = 0; dy < h; ++dy) {
            const int y = origin.y() + dy;
            if (y < 0 || y >= image.height())
                continue;
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // Keeps the reads inside the scan line: a block 10 wide that starts at x = -3 reads
            // columns 0 to 6.
            const int first = std::max(0, origin.x());
            const int last = std::min(image.width(), origin.x() + w);
            for (int x = first; x < last; ++x) {
                sum[0] += qRed(line[x]);
                sum[1] += qGreen(line[x]);
                sum[2] += qBlue(line[x]);
            }
        }
        const qint64 count = qint64(w) * h;
        // A square without area still adds a colour, so the list keeps one entry per patch and
        // nothing is divided by 0.
        if (count <= 0)
            m_measuredColors << QColor(0, 0, 0);
        else
            m_measuredColors << QColor(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
    }
}

// Clamps to 0 to 255 and cuts off the fraction, so 254.9 gives 254. The negated test also sends
// NaN to 0, as converting NaN to int is undefined.
int ZebColorCorrection::correctedComponent(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value > 255.0)
        return 255;
    return int(value);
}

// Weighted least squares by singular value decomposition. Each patch gives a row of measured red,
// green, blue and a constant 1, to be matched with its reference colour. The solution x has four
// rows (three gains and an offset) and one column per output channel. Lists longer than 24 are
// accepted and their surplus ignored; with a shorter one nothing is written to the outputs.
bool ZebColorCorrection::solve(const QList<QColor>& measured, const QList<QColor>& reference,
                               const QList<double>& weights, QVector<double>& values, QList<QColor>& corrected)
{
    if (measured.size() < kPatches || reference.size() < kPatches || weights.size() < kPatches)
        return false;
    Eigen::MatrixXd a(kPatches, 4);
    Eigen::MatrixXd b(kPatches, 3);
    for (int i = 0; i < kPatches; ++i) {
        // Rows are scaled by the root because the fit squares the errors: weight 4 doubles the row
        // and makes its squared error count four times. A negative weight acts as 0.
        const double root = std::sqrt(std::max(0.0, weights.at(i)));
        const QColor& m = measured.at(i);
        const QColor& r = reference.at(i);
        a.row(i) << root * m.red(), root * m.green(), root * m.blue(), root;
        b.row(i) << root * r.red(), root * r.green(), root * r.blue();
    }
    // The thin form gives a 24 x 4 U and a 4 x 4 V, the sizes that the product with the 4 x 4
    // inverse needs.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& s = svd.singularValues();
    // Below Eigen's usual threshold a singular value counts as 0, so a chart
    // of fewer distinct colours gets the least-norm solution.
    const double threshold = std::numeric_limits<double>::epsilon() * kPatches * (s.size() ? s(0) : 0.0);
    Eigen::MatrixXd inverse = Eigen::MatrixXd::Zero(4, 4);
    for (int j = 0; j < s.size(); ++j)
        if (s(j) > threshold)
            inverse(j, j) = 1.0 / s(j);
    // The pseudo-inverse of a, applied to b.
    const Eigen::MatrixXd x = svd.matrixV() * inverse * svd.matrixU().transpose() * b;

    values.clear();
    // Stored by output channel: index 3 * c + k is the share of measured channel k in output c, so
    // index 5 is blue's share in green. The offsets follow at 9 to 11. An unchanged image would be
    // 1,0,0, 0,1,0, 0,0,1, 0,0,0. The table and the upload rely on this order.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            values << x(k, c);
    for (int c = 0; c < 3; ++c)
        values << x(3, c);
    corrected.clear();
    // Applies the matrix to the measured colours for the result chart. With a red gain of 1.5, no
    // other red terms and an offset of -5, red 100 becomes 145, and red 200 would be 295 and is
    // held at 255.
    for (int i = 0; i < kPatches; ++i) {
        const QColor& m = measured.at(i);
        int v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = correctedComponent(m.red() * x(0, c) + m.green() * x(1, c) + m.blue() * x(2, c) + x(3, c));
        corrected << QColor(v[0], v[1], v[2]);
    }
    return true;
}

bool ZebColorCorrection::_computeCcm()
{
    if (m_measuredColors.isEmpty() || m_selectedProfile < 0 || m_selectedProfile >= m_profileColors.size())
        return false;
    QVector<double> values;
    QList<QColor> corrected;
    if (!solve(m_measuredColors, m_profileColors.at(m_selectedProfile), m_profileWeights.at(m_selectedProfile),
               values, corrected))
        return false;
    // The members change only after a successful fit, so a failed one leaves the last matrix in
    // place for the table and the upload.
    m_matrixValues = values;
    m_correctedColors = corrected;
    return true;
}

// ---- Source images ----------------------------------------------------------

void ZebColorCorrection::on_loadLocalImg_clicked()
{
    _loadLocalImage();
    m_ui->Viewer->setCurrentIndex(0);
}

bool ZebColorCorrection::_loadLocalImage()
{
    const QStringList paths =
        ZebFileDialog::getOpenFileNames(nullptr, QStringLiteral("image paths"), QString(), QString());
    if (paths.isEmpty())
        return false;
    // When several files are picked, only the last one is loaded.
    const QString path = paths.last();
    const QString folder = QFileInfo(path).absolutePath();
    // The settings are written only when the folder differs from the last one used.
    if (folder != m_lastFolder) {
        ZebSettings::instance().setValue(QStringLiteral("Directory"), QStringLiteral("PDCSettingsFileDir"), folder);
        m_lastFolder = folder;
    }
    const QImage image(path);
    if (image.isNull()) {
        QMessageBox::critical(this, QStringLiteral("Load Image"), path + QStringLiteral("Failed!"), QMessageBox::Ok);
        return false;
    }
    if (image.format() != QImage::Format_RGB32)
        return false;
    _showSource(image);
    return true;
}

// Takes over the record's pixel buffer, which must come from new unsigned char[]. The buffer is
// released on each path once the record is known to be non-null.
void ZebColorCorrection::setLiveImage(ZK_BUFFER_INFO* record)
{
    if (!record)
        return;
    auto* data = static_cast<unsigned char*>(record->data);
    // Cleared at once, so the caller's record no longer points to memory that is freed here.
    record->data = nullptr;
    const quint64 width = record->width;
    const quint64 height = record->height;
    if (!ZebUtil::isColor(record->pixelType)) {
        QMessageBox::information(this, QString::fromLatin1(kTitle), QStringLiteral("Image Format Not Supported"),
                                 QMessageBox::Ok);
        delete[] data;
        return;
    }
    // Blue, green, red and an unused byte per pixel: RGB32 in memory.
    const bool fits = data && width > 0 && height > 0 && width <= 65536 && height <= 65536
        && record->size >= width * height * 4;
    // The buffer must hold four bytes per pixel: 1920 x 1080 needs 8294400. The limit of 65536 per
    // side keeps width * 4 within an int. An image that fails the test is dropped without a
    // message and the old one stays.
    if (fits) {
        const QImage view(data, int(width), int(height), int(width * 4), QImage::Format_RGB32);
        // The view only borrows data, so a deep copy is taken before the buffer is deleted.
        _showSource(view.copy());
    }
    delete[] data;
    m_ui->Viewer->setCurrentIndex(0);
}

// Common end of both imports. The old patch squares go with the old image, so the chart has to be
// laid again before Generate accepts it.
void ZebColorCorrection::_showSource(const QImage& image)
{
    m_sourceImage = image;
    m_sourceScene->clearRects();
    m_sourcePixmap = QPixmap::fromImage(m_sourceImage);
    m_sourceScene->addPixmap(m_sourcePixmap);
    // The pixmap sits at the origin at one unit per pixel, so scene positions are image pixels.
    // The patch origins measured later depend on this.
    m_sourceScene->setSceneRect(m_sourceImage.rect());
    m_ui->graphicsView->setScene(m_sourceScene);
    m_viewIndex = 0;
    _fitView();
}

// ---- Generate and result ----------------------------------------------------

void ZebColorCorrection::on_GenerateCCM_clicked()
{
    _showResult();
}

void ZebColorCorrection::_showResult()
{
    // No image has been loaded yet, so there is nothing to measure.
    if (m_sourcePixmap.width() == 0)
        return;
    const QList<QGraphicsRectItem*> patches = m_sourceScene->patches();
    // A chart less than 18 pixels wide is refused here: 17 / 6 gives cells of 2, and 2 / 3 gives
    // squares of side 0.
    if (patches.size() != kPatches || patches.first()->rect().width() < 1) {
        QMessageBox::information(this, QString::fromLatin1(kTitle),
                                 QStringLiteral("Generate CCM failed: draw the chart rectangle first"), QMessageBox::Ok);
        return;
    }
    // The same limits as in _computeCcm and solve, tested beforehand so that the user gets a
    // message instead of a silent return.
    if (m_selectedProfile < 0 || m_selectedProfile >= m_profileColors.size()
        || m_profileColors.at(m_selectedProfile).size() < kPatches
        || m_profileWeights.at(m_selectedProfile).size() < kPatches) {
        QMessageBox::information(this, QString::fromLatin1(kTitle),
                                 QStringLiteral("Generate CCM failed: the profile needs 24 colours"), QMessageBox::Ok);
        return;
    }
    _extractPatchColors();
    if (!_computeCcm())
        return;
    _buildResultChart();
    _fillMatrixTable();
    m_ui->Viewer->setCurrentIndex(1);
}

// Draws each patch as a 100 x 100 block of four cells: reference top left, measured top right,
// corrected in both lower cells. Patch 8 is column 2, row 1, so its block starts at (200, 100). It
// needs all three colour lists at full length.
void ZebColorCorrection::_buildResultChart()
{
    // Deletes the previous chart, whose items all hang under one group item.
    m_resultScene->clear();
    auto* group = new QGraphicsRectItem;
    const QList<QColor>& reference = m_profileColors.at(m_selectedProfile);
    for (int p = 0; p < kPatches; ++p) {
        const QPointF block(100 * (p % 6), 100 * (p / 6));
        const struct {
            QPointF at;
            QColor color;
            const char* label;
        } cells[] = {{block, reference.at(p), "reference: "},
                     {block + QPointF(50, 0), m_measuredColors.at(p), "uncorrected: "},
                     {block + QPointF(0, 50), m_correctedColors.at(p), "corrected: "},
                     {block + QPointF(50, 50), m_correctedColors.at(p), "corrected: "}};
        for (const auto& cell : cells) {
            auto* item = new QGraphicsRectItem(QRectF(cell.at, QSizeF(50, 50)), group);
            item->setPen(Qt::NoPen);
            item->setBrush(QBrush(cell.color, Qt::SolidPattern));
            item->setToolTip(QString::fromLatin1(cell.label) + rgbText(cell.color));
        }
    }
    QPen outline(QBrush(Qt::black), 12, Qt::SolidLine, Qt::FlatCap);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            // Made after the colour cells, so that the frames are stacked above them; the pen is
            // centred on the edge and covers 6 units on either side.
            auto* item = new QGraphicsRectItem(100 * i, 100 * j, 100, 100, group);
            item->setPen(outline);
        }
    m_resultScene->addItem(group);
    m_resultScene->setSceneRect(m_resultScene->itemsBoundingRect());
}

void ZebColorCorrection::_fillMatrixTable()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            // Rows 0 to 2 hold the gains of red, green and blue output, and row 3 the offsets: row
            // 1, column 2 shows index 5. The six digits are for display; the upload uses the full
            // values.
            const int index = row < 3 ? 3 * row + column : 9 + column;
            auto* item = new QTableWidgetItem(QString::number(m_matrixValues.value(index), 'g', 6));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table owns the item and deletes the one it replaces.
            m_ui->tableWidget->setItem(row, column, item);
        }
}

// ---- Views, profile and camera ------------------------------------------------

void ZebColorCorrection::on_Viewer_currentIndexChanged(int index)
{
    // Set before _fitView, which picks the scene by it.
    m_viewIndex = index;
    const bool source = index == 0;
    m_ui->groupBox_2->setVisible(!source);
    m_ui->GenerateCCM->setVisible(source);
    m_ui->EnableCCM->setVisible(source);
    m_ui->Profile->setVisible(source);
    _fitView();
}

void ZebColorCorrection::_fitView()
{
    QGraphicsScene* scene = nullptr;
    if (m_viewIndex == 0)
        scene = m_sourceScene;
    else if (m_viewIndex == 1)
        scene = m_resultScene;
    // An index other than 0 or 1 leaves the view as it is.
    if (!scene)
        return;
    m_ui->graphicsView->setScene(scene);
    m_ui->graphicsView->fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
}

void ZebColorCorrection::on_Profile_currentIndexChanged(int index)
{
    // Nothing is recalculated here: the chart, table and matrix stay those of the earlier profile
    // until the next Generate.
    m_selectedProfile = index;
}

void ZebColorCorrection::_setEnableBox(bool on)
{
    // Without the blocker setChecked would run on_EnableCCM_stateChanged and write to the camera.
    const QSignalBlocker blocker(m_ui->EnableCCM);
    m_ui->EnableCCM->setChecked(on);
}

void ZebColorCorrection::on_EnableCCM_stateChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    // If the camera refuses, the box goes back to its former state, without a second write.
    if (!m_features || !m_features->SetValue(QStringLiteral("ColorTransformationEnable"), on))
        _setEnableBox(!on);
}

// Sends the twelve values one by one, choosing the element before writing its value, as the value
// goes to the element selected at that time. Where a selector is an enumeration, SetValue reads
// the number as an entry position, so the camera's entry order must match that of m_matrixValues.
void ZebColorCorrection::on_pushButton_clicked()
{
    const QString title = QString::fromLatin1(kUploadTitle);
    if (m_matrixValues.isEmpty()) {
        QMessageBox::critical(this, title, QStringLiteral("upload failed: generate a matrix first"), QMessageBox::Ok);
        return;
    }
    bool ok = m_features && m_features->SetValue(QStringLiteral("ColorTransformationSelector"), 4);
    // Stops at the first failed write; the values sent before it stay in the camera.
    for (int i = 0; ok && i < m_matrixValues.size(); ++i)
        ok = m_features->SetValue(QStringLiteral("ColorTransformationValueSelector"), i)
            && m_features->SetValue(QStringLiteral("ColorTransformationValue"), m_matrixValues.at(i));
    if (!ok) {
        QMessageBox::critical(this, title, QStringLiteral("upload failed"), QMessageBox::Ok);
        return;
    }
    // The signal is left on here on purpose: ticking the box runs on_EnableCCM_stateChanged, which
    // enables the matrix in the camera. A box already ticked sends no signal and causes no write.
    m_ui->EnableCCM->setChecked(true);
}
