/*
 * Connects user input with the renderer and the controller: wheel, keys and menu entries become
 * zoom, scroll and grid calls, and camera-related choices are sent on as signals. The zoom is kept
 * here in percent and handed to the controller as a factor, so 100 becomes 1.0. Single zoom steps
 * pass through _applyZoom, which also moves the scroll bars to hold the point under the cursor;
 * reset and fit set the factor without that. Camera state travels the other way, through slots
 * that set check marks and enable menu entries.
 */
#include "ZebImageViewWidget.h"
#include "ui_ZebImageViewWidget.h"

#include "ZebImageViewController.h"
#include "ZebImageViewRendererQt.h"
#include "ZebMenuStyle.h"
#include "ZebStaticTexts.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomMax = 10000.0;
constexpr double kZoomMin = 1.25;
constexpr double kSmallStep = 1.25;
// Doubles as the level where the step size changes: small steps below it, large steps above it.
constexpr double kLargeStep = 12.5;

} // namespace

ZebImageViewWidget::ZebImageViewWidget(QWidget* parent)
    : QWidget(parent)
    , m_zoomPercentage(100.0)
    , m_lastZoomRatio(1.0)
    , m_ui(new Ui::ZebImageViewWidget)
{
    m_ui->setupUi(this);
    // Lets the view take the keyboard focus by click or Tab; without focus the shortcuts in
    // keyPressEvent would not arrive.
    setFocusPolicy(Qt::StrongFocus);

    m_renderWidget = new ZebImageViewRendererQt(this);
    m_ui->renderWidgetContainer->addWidget(m_renderWidget);

    // Needs the scroll bars and the label made by setupUi as well as the renderer, so it is
    // created after all of them.
    m_controller = new ZebImageViewController(m_ui->verticalScrollBar, m_ui->horizontalScrollBar, m_renderWidget,
                                              m_ui->lblNoStreaming);
    // Has to follow the controller's creation: building the grid menu checks the default entries,
    // and their slots call the controller at once.
    _buildContextMenu();
    connect(m_controller, &ZebImageViewController::cursorPosChange, this, &ZebImageViewWidget::cursorPosChange);

    setStyleSheet(QStringLiteral(
        "QScrollBar{ background:white;}QScrollBar::handle {background: rgb(205, 205, 205);}"
        "QScrollBar::handle:hover { background: rgb(150, 150, 150);}"
        "QScrollBar::handle:pressed { background: rgb(100, 100, 100);}"));
}

ZebImageViewWidget::~ZebImageViewWidget()
{
    // Goes first, while the scroll bars, the label and the renderer it was given still exist; as
    // child widgets they are destroyed later, by the QWidget destructor.
    delete m_controller;
    delete m_ui;
}

void ZebImageViewWidget::_buildContextMenu()
{
    m_contextMenu = new QMenu(QStringLiteral("Main Context"), this);
    // Parented to the view, so it outlives the menu that uses it.
    m_menuStyle = new ZebMenuStyle;
    m_menuStyle->setParent(this);

    QAction* treeAction = m_contextMenu->addAction(QIcon(QStringLiteral(":/res/icon/treeview.png")),
                                                   QStringLiteral("Show Feature Tree"));
    connect(treeAction, &QAction::triggered, this, &ZebImageViewWidget::actionFeatureTreeShow);
    m_contextMenu->addSeparator();

    // The tab puts the rest of the text into the menu's shortcut column. It is display only: the
    // keys themselves are handled in keyPressEvent and wheelEvent.
    m_zoomInAction = m_contextMenu->addAction(QIcon(QStringLiteral(":/res/icon/zoom_in.png")),
                                              QStringLiteral("Zoom In\t Ctrl+Wheel++, Ctrl++"));
    connect(m_zoomInAction, &QAction::triggered, this, &ZebImageViewWidget::_onZoomIn);
    m_zoomOutAction = m_contextMenu->addAction(QIcon(QStringLiteral(":/res/icon/zoom_out.png")),
                                               QStringLiteral("Zoom Out\t Ctrl+Wheel--, Ctrl+-"));
    connect(m_zoomOutAction, &QAction::triggered, this, &ZebImageViewWidget::_onZoomOut);
    QAction* resetAction = m_contextMenu->addAction(QIcon(QStringLiteral(":/res/icon/zoom_reset.png")),
                                                    QStringLiteral("Reset Zoom Level\t Ctrl+0"));
    connect(resetAction, &QAction::triggered, this, &ZebImageViewWidget::_onResetZoom);
    QAction* fitAction = m_contextMenu->addAction(QStringLiteral("Fit To Screen"));
    connect(fitAction, &QAction::triggered, this, &ZebImageViewWidget::_onZoomFitToScreen);
    m_contextMenu->addSeparator();

    _buildGridMenu();
    m_contextMenu->addSeparator();
    _buildAssistantMenu();
    m_contextMenu->addSeparator();

    QAction* closeAction = m_contextMenu->addAction(QIcon(QStringLiteral(":/res/icon/close.png")),
                                                    QStringLiteral("Close Camera"));
    connect(closeAction, &QAction::triggered, this, &ZebImageViewWidget::actionViewerClose);

    m_contextMenu->setStyle(m_menuStyle);
    m_contextMenu->setStyleSheet(ZebStaticTexts::menuStyleSheet);

    // The camera window answers these while they are delivered, so the menu
    // opens with the answered states.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        emit actionViewerInitDefectPixelCorrection();
        emit actionViewerInitShadingCorrection();
        emit actionViewerInitColorCorrection();
    });
}

void ZebImageViewWidget::_buildGridMenu()
{
    QMenu* gridMenu =
        m_contextMenu->addMenu(QIcon(QStringLiteral(":/res/icon/grid.png")), QStringLiteral("Grid Lines"));
    QAction* enableAction = gridMenu->addAction(QStringLiteral("Enable Grid Lines"));
    enableAction->setCheckable(true);
    gridMenu->addSeparator();

    auto* sizeGroup = new QActionGroup(gridMenu);
    sizeGroup->setExclusive(true);
    auto addSize = [&](const char* text, void (ZebImageViewWidget::*slot)(bool)) {
        QAction* action = gridMenu->addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        sizeGroup->addAction(action);
        // toggled is also emitted when setChecked changes the state from code and when an entry
        // loses its mark to another one. The first makes the defaults below reach the controller;
        // the second is why the slots ignore false.
        connect(action, &QAction::toggled, this, slot);
        return action;
    };
    addSize("8 Pixels", &ZebImageViewWidget::_onGridSize8);
    addSize("16 Pixels", &ZebImageViewWidget::_onGridSize16);
    QAction* size32 = addSize("32 Pixels", &ZebImageViewWidget::_onGridSize32);
    addSize("64 Pixels", &ZebImageViewWidget::_onGridSize64);
    gridMenu->addSeparator();

    auto* colorGroup = new QActionGroup(gridMenu);
    colorGroup->setExclusive(true);
    auto addColor = [&](const char* text, void (ZebImageViewWidget::*slot)(bool)) {
        QAction* action = gridMenu->addAction(QString::fromLatin1(text));
        action->setCheckable(true);
        colorGroup->addAction(action);
        connect(action, &QAction::toggled, this, slot);
        return action;
    };
    QAction* white = addColor("White", &ZebImageViewWidget::_onGridColorWhite);
    addColor("Black", &ZebImageViewWidget::_onGridColorBlack);
    addColor("Red", &ZebImageViewWidget::_onGridColorRed);
    addColor("Green", &ZebImageViewWidget::_onGridColorGreen);
    addColor("Blue", &ZebImageViewWidget::_onGridColorBlue);

    // The entries start disabled to match the unchecked enable entry, whose toggled signal then
    // switches both groups along with the grid.
    sizeGroup->setEnabled(false);
    colorGroup->setEnabled(false);
    connect(enableAction, &QAction::toggled, this, &ZebImageViewWidget::_onGridLineEnable);
    connect(enableAction, &QAction::toggled, sizeGroup, &QActionGroup::setEnabled);
    connect(enableAction, &QAction::toggled, colorGroup, &QActionGroup::setEnabled);

    // After the connections, so the controller receives size 32 and white once.
    size32->setChecked(true);
    white->setChecked(true);
}

void ZebImageViewWidget::_buildAssistantMenu()
{
    QMenu* assistant =
        m_contextMenu->addMenu(QIcon(QStringLiteral(":/res/icon/tools.png")), QStringLiteral("Assistant"));
    auto addTool = [&](const char* text, void (ZebImageViewWidget::*signal)()) {
        QAction* action = assistant->addAction(QString::fromLatin1(text));
        // Connects the action directly to a signal of the view, so a tool entry needs no slot of
        // its own.
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    QAction* lut = addTool("LUT Widget...", &ZebImageViewWidget::actionShowLUTWidget);
    QAction* lineStatus = addTool("Line Status Visualizer...", &ZebImageViewWidget::actionShowLineStatusWidget);
    QAction* strobe = addTool("Strobe Controller...", &ZebImageViewWidget::actionShowStrobeControllerWidget);
    QAction* sequencer = addTool("Sequencer...", &ZebImageViewWidget::actionShowSequencerWidget);
    QAction* ioConfig = addTool("IO Config...", &ZebImageViewWidget::actionShowIOConfigWidget);
    QAction* eventViewer = addTool("Event Viewer...", &ZebImageViewWidget::actionShowEventViewerWidget);
    QAction* histogram = addTool("Pixel Histogram...", &ZebImageViewWidget::actionShowPixelHistogramWidget);

    // Defect pixel correction.
    m_defectPixelMenu = assistant->addMenu(QStringLiteral("Defect Pixel Correction"));
    // Stays off until _onViewerInitDefectPixelCorection reports a state for the first time.
    m_defectPixelMenu->setEnabled(false);
    QMenu* defectSelect = m_defectPixelMenu->addMenu(QStringLiteral("          Select Map"));
    m_defectMapGroup = new QActionGroup(defectSelect);
    m_defectMapGroup->setExclusive(true);
    m_customMapAction = defectSelect->addAction(QStringLiteral("    Custom Map..."));
    m_factoryMapAction = defectSelect->addAction(QStringLiteral("    Factory Map..."));
    for (QAction* action : {m_customMapAction, m_factoryMapAction}) {
        action->setCheckable(true);
        m_defectMapGroup->addAction(action);
    }
    // triggered is emitted for user clicks but not for setChecked. The status slots can therefore
    // set the marks without the change going back out as if the user had chosen it; with toggled
    // it would.
    connect(m_customMapAction, &QAction::triggered, this, &ZebImageViewWidget::_onViewerSelectCustomMap);
    connect(m_factoryMapAction, &QAction::triggered, this, &ZebImageViewWidget::_onViewerSelectFactory);
    QAction* generate = m_defectPixelMenu->addAction(QStringLiteral("          Generate Map..."));
    connect(generate, &QAction::triggered, this, &ZebImageViewWidget::actionViewerActionGenerateMap);
    m_loadMapAction = m_defectPixelMenu->addAction(QStringLiteral("          Load Map..."));
    connect(m_loadMapAction, &QAction::triggered, this, &ZebImageViewWidget::actionViewerActionsLoadMap);
    QAction* save = m_defectPixelMenu->addAction(QStringLiteral("          Save Map..."));
    connect(save, &QAction::triggered, this, &ZebImageViewWidget::actionViewerActionsSaveMap);
    m_enableCorrectionAction = m_defectPixelMenu->addAction(QStringLiteral("Enable Correction"));
    m_enableCorrectionAction->setCheckable(true);
    connect(m_enableCorrectionAction, &QAction::triggered, this,
            &ZebImageViewWidget::_onViewerActionEnableCorrection);

    // Shading correction.
    m_shadingMenu = assistant->addMenu(QStringLiteral("Shading Correction"));
    // Switched on by _onViewerInitShadingCorection, in the same way as the defect pixel menu.
    m_shadingMenu->setEnabled(false);
    QMenu* shadingSelect = m_shadingMenu->addMenu(QStringLiteral("         Select Map"));
    m_shadingMapGroup = new QActionGroup(shadingSelect);
    m_shadingMapGroup->setExclusive(true);
    m_map0Action = shadingSelect->addAction(QStringLiteral("Map 0 "));
    m_map1Action = shadingSelect->addAction(QStringLiteral("Map 1 "));
    m_map2Action = shadingSelect->addAction(QStringLiteral("Map 2 "));
    for (QAction* action : {m_map0Action, m_map1Action, m_map2Action}) {
        action->setCheckable(true);
        m_shadingMapGroup->addAction(action);
    }
    connect(m_map0Action, &QAction::triggered, this, &ZebImageViewWidget::_onViewerSelectMap0);
    connect(m_map1Action, &QAction::triggered, this, &ZebImageViewWidget::_onViewerSelectMap1);
    connect(m_map2Action, &QAction::triggered, this, &ZebImageViewWidget::_onViewerSelectMap2);
    QAction* generateShading = m_shadingMenu->addAction(QStringLiteral("         Generate Map..."));
    connect(generateShading, &QAction::triggered, this, &ZebImageViewWidget::actionViewerActionGenerateShadingMap);
    m_loadShadingMapAction = m_shadingMenu->addAction(QStringLiteral("         Load Map..."));
    connect(m_loadShadingMapAction, &QAction::triggered, this,
            &ZebImageViewWidget::actionViewerActionsLoadShadingMap);
    m_shadingEnableCorrectionAction = m_shadingMenu->addAction(QStringLiteral("Enable Correction"));
    m_shadingEnableCorrectionAction->setCheckable(true);
    connect(m_shadingEnableCorrectionAction, &QAction::triggered, this,
            &ZebImageViewWidget::_onViewerActionShadingEnableCorrection);

    m_colorCorrectionAction = addTool("Color Correction...", &ZebImageViewWidget::actionShowColorCorrectionWidget);
    // Not part of the tool group below, so setToolActionsEnabled leaves it alone and
    // _onViewerEnableColorCorrection decides.
    m_colorCorrectionAction->setEnabled(false);
    m_fileAccessAction = addTool("File Access Control...", &ZebImageViewWidget::actionShowFileAccess);

    for (QMenu* menu : {m_defectPixelMenu, defectSelect, m_shadingMenu, shadingSelect})
        menu->setStyleSheet(ZebStaticTexts::menuStyleSheet);

    m_toolActionGroup = new QActionGroup(this);
    // The group serves as a common switch for the tool entries, not as a choice between them,
    // hence not exclusive.
    m_toolActionGroup->setExclusive(false);
    for (QAction* action : {lut, lineStatus, strobe, sequencer, ioConfig, histogram, eventViewer, m_fileAccessAction})
        m_toolActionGroup->addAction(action);
    m_toolActionGroup->setEnabled(true);
}

void ZebImageViewWidget::setImage(const ZK_BUFFER_INFO& image)
{
    m_controller->setImage(image);
}

void ZebImageViewWidget::setImageSize(int width, int height)
{
    if (width != 0 && height != 0) {
        // Passing the current zoom along makes a new image size appear at the level the user last
        // chose.
        m_controller->setImageSize(width, height, m_zoomPercentage / 100.0);
        return;
    }
    // The controller is not told about a missing size, and the zoom percentage stays as it is for
    // the next image.
    m_renderWidget->hide();
    m_ui->lblNoStreaming->show();
}

QRect ZebImageViewWidget::renderRect() const
{
    return m_renderWidget->rect();
}

void ZebImageViewWidget::setToolActionsEnabled(bool enabled)
{
    m_toolActionGroup->setEnabled(enabled);
}

double ZebImageViewWidget::zoomInLevel(double z)
{
    const double step = z < kLargeStep ? kSmallStep : kLargeStep;
    // Goes to the next multiple of the step above z, so uneven levels fall back into the grid of
    // levels: 11 has a remainder of 1 and becomes 11.25, 100 becomes 112.5, and 12.5 already takes
    // the large step to 25.
    const double next = z + (step - std::fmod(z, step));
    return next >= kZoomMax ? kZoomMax : next;
}

double ZebImageViewWidget::zoomOutLevel(double z)
{
    // At exactly 12.5 zooming out takes the small step.
    const double step = z <= kLargeStep ? kSmallStep : kLargeStep;
    const double rest = std::fmod(z, step);
    // A level between two multiples drops to the lower one, and a level on a multiple goes down a
    // whole step: 105 becomes 100, 100 becomes 87.5, and 12.5 becomes 11.25.
    const double next = rest > 0 ? z - rest : z - step;
    return next <= kZoomMin ? kZoomMin : next;
}

void ZebImageViewWidget::_applyZoom(double oldZoom, double newZoom)
{
    m_zoomPercentage = newZoom;
    // Comes before the scrolling, because a scroll bar limits setValue to the range it has at that
    // moment, and the values read there should be those left after the new factor was set.
    m_controller->setZoomFactor(newZoom / 100.0);
    _scrollToKeepCursor(oldZoom, newZoom);
    emit zoomEvent(newZoom);
}

void ZebImageViewWidget::_scrollToKeepCursor(double oldZoom, double newZoom)
{
    m_lastZoomRatio = newZoom / oldZoom;
    // The global cursor position is used because zooming can also come from a key or the menu. The
    // pointer may then be outside the renderer, which gives coordinates that are negative or
    // beyond its size.
    const QPoint p = m_renderWidget->mapFromGlobal(QCursor::pos());
    QScrollBar* horizontal = m_ui->horizontalScrollBar;
    QScrollBar* vertical = m_ui->verticalScrollBar;
    const int h = horizontal->value();
    const int v = vertical->value();
    // The image point under the cursor lies at h + p.x() and moves to ratio times that, so the bar
    // has to follow by the difference. From 100 to 112.5 the ratio is 1.125; with h = 200 and x =
    // 120 the shift is 0.125 * 320 = 40. The point is then at 360, the bar at 240, and the point
    // is at x = 120 again.
    const int dh = static_cast<int>(std::trunc((m_lastZoomRatio - 1.0) * (h + p.x())));
    const int dv = static_cast<int>(std::trunc((m_lastZoomRatio - 1.0) * (v + p.y())));
    horizontal->setValue(h + dh);
    vertical->setValue(v + dv);
}

void ZebImageViewWidget::_onZoomIn()
{
    // Both entries are enabled first, so a step away from one limit brings back the entry that was
    // switched off there.
    m_zoomInAction->setEnabled(true);
    m_zoomOutAction->setEnabled(true);
    const double oldZoom = m_zoomPercentage;
    const double newZoom = zoomInLevel(oldZoom);
    // Only the menu entry is blocked at the limit. Wheel and keys still get here; the level then
    // stays at 10000, the ratio is 1, the bars do not move, and zoomEvent is still sent.
    if (newZoom >= kZoomMax)
        m_zoomInAction->setEnabled(false);
    _applyZoom(oldZoom, newZoom);
}

void ZebImageViewWidget::_onZoomOut()
{
    m_zoomInAction->setEnabled(true);
    m_zoomOutAction->setEnabled(true);
    const double oldZoom = m_zoomPercentage;
    const double newZoom = zoomOutLevel(oldZoom);
    if (newZoom <= kZoomMin)
        m_zoomOutAction->setEnabled(false);
    _applyZoom(oldZoom, newZoom);
}

void ZebImageViewWidget::_onResetZoom()
{
    m_zoomInAction->setEnabled(true);
    m_zoomOutAction->setEnabled(true);
    // There is no _scrollToKeepCursor here, so a reset does not aim at the point under the cursor.
    m_zoomPercentage = 100.0;
    m_controller->setZoomFactor(1.0);
    emit zoomEvent(m_zoomPercentage);
}

void ZebImageViewWidget::_onZoomFitToScreen()
{
    const QSize view = m_renderWidget->size();
    const QSize image = m_controller->imageSize(false);
    // The smaller ratio wins, so both sides fit. A 1920x1080 image in an 800x600 view gives 41.67
    // and 55.56 percent; 41.67 is then lowered to 41.25, the next multiple of 1.25, since rounding
    // up could make the image too large.
    const double fit = std::min(double(view.width()) / image.width(), double(view.height()) / image.height()) * 100.0;
    const double zoom = fit - std::fmod(fit, kSmallStep);
    // No image size yet, or an image too large for the smallest level: keep the zoom.
    if (!std::isfinite(zoom) || zoom <= 0.0)
        return;
    m_zoomPercentage = zoom;
    m_controller->setZoomFactor(zoom / 100.0);
    emit zoomEvent(zoom);
}

void ZebImageViewWidget::_onViewerInitDefectPixelCorection(bool CorrectionEnabled, bool isCustomMap,
                                                           bool isParamlocked)
{
    m_enableCorrectionAction->setChecked(CorrectionEnabled);
    // The group is exclusive, so checking one entry clears the other and neither needs to be
    // unchecked here.
    if (isCustomMap)
        m_customMapAction->setChecked(true);
    else
        m_factoryMapAction->setChecked(true);
    m_defectPixelMenu->setEnabled(true);
    // A lock blocks choosing, enabling and loading a map; generating and saving one stay
    // available.
    m_defectMapGroup->setEnabled(!isParamlocked);
    m_enableCorrectionAction->setEnabled(!isParamlocked);
    m_loadMapAction->setEnabled(!isParamlocked);
}

void ZebImageViewWidget::_onViewerInitShadingCorection(bool CorrectionEnabled, int mapIndex, bool isParamlocked)
{
    m_shadingEnableCorrectionAction->setChecked(CorrectionEnabled);
    switch (mapIndex) {
    case 0:
        m_map0Action->setChecked(true);
        break;
    case 1:
        m_map1Action->setChecked(true);
        break;
    case 2:
        m_map2Action->setChecked(true);
        break;
    // Another index leaves the current mark untouched.
    default:
        break;
    }
    m_shadingMenu->setEnabled(true);
    // The entries are locked one by one, and generating a map is left out, so it stays available
    // while locked.
    for (QAction* action : {m_map0Action, m_map1Action, m_map2Action, m_shadingEnableCorrectionAction,
                            m_loadShadingMapAction})
        action->setEnabled(!isParamlocked);
}

void ZebImageViewWidget::_onViewerEnableColorCorrection(bool CorrectionEnabled)
{
    m_colorCorrectionAction->setEnabled(CorrectionEnabled);
}

void ZebImageViewWidget::_onViewerEnableFileAccess(bool fileAccessEnabled)
{
    m_fileAccessAction->setEnabled(fileAccessEnabled);
}

// This slot and the ones after it, up to the shading switch, pass a user's click on unchanged.
// Clicking the map that is already marked reports true again, since an exclusive group does not
// let it be unchecked.
void ZebImageViewWidget::_onViewerSelectCustomMap(bool checked)
{
    emit actionViewerSelectCustomMap(checked);
}

void ZebImageViewWidget::_onViewerSelectFactory(bool checked)
{
    emit actionViewerSelectFactory(checked);
}

// Unlike the map entries, this one stands alone, so a click can also report false, which means
// correction off.
void ZebImageViewWidget::_onViewerActionEnableCorrection(bool checked)
{
    emit actionViewerActionEnableCorrection(checked);
}

void ZebImageViewWidget::_onViewerSelectMap0(bool checked)
{
    emit actionViewerSelectMap0(checked);
}

void ZebImageViewWidget::_onViewerSelectMap1(bool checked)
{
    emit actionViewerSelectMap1(checked);
}

void ZebImageViewWidget::_onViewerSelectMap2(bool checked)
{
    emit actionViewerSelectMap2(checked);
}

void ZebImageViewWidget::_onViewerActionShadingEnableCorrection(bool checked)
{
    emit actionViewerActionShadingEnableCorrection(checked);
}

// Changing from 32 to 8 pixels calls two slots: the 32 entry reports false and is ignored, the 8
// entry reports true and sets the size. The other size and colour slots work in the same way.
void ZebImageViewWidget::_onGridSize8(bool checked)
{
    if (checked)
        m_controller->setGridSize(8);
}

void ZebImageViewWidget::_onGridSize16(bool checked)
{
    if (checked)
        m_controller->setGridSize(16);
}

void ZebImageViewWidget::_onGridSize32(bool checked)
{
    if (checked)
        m_controller->setGridSize(32);
}

void ZebImageViewWidget::_onGridSize64(bool checked)
{
    if (checked)
        m_controller->setGridSize(64);
}

void ZebImageViewWidget::_onGridColorWhite(bool checked)
{
    if (checked)
        m_controller->setGridColor(ZebImageViewRenderer::White);
}

void ZebImageViewWidget::_onGridColorBlack(bool checked)
{
    if (checked)
        m_controller->setGridColor(ZebImageViewRenderer::Black);
}

void ZebImageViewWidget::_onGridColorRed(bool checked)
{
    if (checked)
        m_controller->setGridColor(ZebImageViewRenderer::Red);
}

void ZebImageViewWidget::_onGridColorBlue(bool checked)
{
    if (checked)
        m_controller->setGridColor(ZebImageViewRenderer::Blue);
}

void ZebImageViewWidget::_onGridColorGreen(bool checked)
{
    if (checked)
        m_controller->setGridColor(ZebImageViewRenderer::Green);
}

// Here false counts as well, because it switches the grid off.
void ZebImageViewWidget::_onGridLineEnable(bool checked)
{
    m_controller->setGridEnabled(checked);
}

void ZebImageViewWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta > 0)
            _onZoomIn();
        else
            _onZoomOut();
        event->accept();
        return;
    }
    // Turning the wheel up gives a positive delta and has to lower the value: at 300, a delta of
    // 120 leads to 180. The scroll bar itself stops at the ends of its range.
    m_ui->verticalScrollBar->setValue(m_ui->verticalScrollBar->value() - delta);
    QWidget::wheelEvent(event);
}

void ZebImageViewWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_0:
            _onResetZoom();
            break;
        // On many keyboards plus is the shifted equals key, so Ctrl with the unshifted key zooms
        // in too.
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            _onZoomIn();
            break;
        case Qt::Key_Minus:
        case Qt::Key_hyphen:
            _onZoomOut();
            break;
        default:
            break;
        }
    }
    // The base class ignores the event, so it travels on to the parent widget, also after a zoom
    // key was handled here.
    QWidget::keyPressEvent(event);
}

void ZebImageViewWidget::resizeEvent(QResizeEvent* event)
{
    // How much of the image fits depends on the view's size, so the bars have to be brought up to
    // date on each resize.
    m_controller->updateScrollBars();
    QWidget::resizeEvent(event);
}

void ZebImageViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns only after the menu has closed. aboutToShow is sent inside this call, which is
    // when the correction states are asked for.
    m_contextMenu->exec(event->globalPos());
}
