/*
 * Puts a renderer, a controller and a context menu behind a single widget, so that its user passes
 * in images and sizes and listens to signals. Data enters through setImage and setImageSize and
 * goes on to the controller, while zoom and menu choices start inside the view and are announced
 * outward. For the correction menus the exchange is two-way: the view asks by signal when its menu
 * opens, and the private slots take the answer.
 */
#pragma once

#include <QRect>
#include <QWidget>

#include "zkapi.h"

class QAction;
class QActionGroup;
class QMenu;
class ZebImageViewController;
class ZebImageViewRenderer;
class ZebMenuStyle;

namespace Ui {
// A different class from the one below despite the same name: it holds the pointers to the form's
// widgets.
class ZebImageViewWidget;
}

// Live image area of a camera window: shows the current display image,
// zooms, scrolls, draws an optional grid, reports the image pixel under the
// mouse and carries the right-click menu. Menu choices that concern the
// camera leave as signals; the correction menus get their state through the
// private status slots (connect them with SLOT()).
class ZebImageViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZebImageViewWidget(QWidget* parent = nullptr);
    // Deletes the controller, so a pointer obtained from controller() must not be used after the
    // view is gone.
    ~ZebImageViewWidget() override;

    // One display image; a record of all zeros when the image is missing.
    void setImage(const ZK_BUFFER_INFO& image);
    // A zero width or height shows the "no streaming" label instead of the image.
    void setImageSize(int width, int height);
    // In the renderer's own coordinates, so the top left corner is (0, 0) and not its position in
    // the view.
    QRect renderRect() const;
    void setToolActionsEnabled(bool enabled);

    double zoomPercentage() const { return m_zoomPercentage; }
    // This and the next two getters lend their objects; the view keeps ownership, and callers must
    // not delete them.
    ZebImageViewController* controller() const { return m_controller; }
    ZebImageViewRenderer* renderWidget() const { return m_renderWidget; }
    QMenu* contextMenu() const { return m_contextMenu; }

    // Zoom levels one step in and out from z percent, limited to 10000 and 1.25.
    static double zoomInLevel(double z);
    // Both functions depend on z alone and land on multiples of the step: 105 goes in to 112.5 and
    // out to 100.
    static double zoomOutLevel(double z);

signals:
    // Passed on unchanged from the controller's signal of the same name.
    void cursorPosChange(QPoint cursorPos);
    void actionFeatureTreeShow();
    void actionViewerClose();
    void actionShowLUTWidget();
    void actionShowLineStatusWidget();
    void actionShowStrobeControllerWidget();
    void actionShowSequencerWidget();
    void actionShowIOConfigWidget();
    // Carries percent, not a factor. It is also sent when a step at a limit leaves the level as it
    // was.
    void zoomEvent(double zoomPercentage);
    void actionViewerActionsLoadMap();
    void actionViewerActionsSaveMap();
    void actionViewerActionGenerateMap();
    // Sent while the context menu is about to open. The answer belongs in
    // _onViewerInitDefectPixelCorection, which also enables the submenu.
    void actionViewerInitDefectPixelCorrection();
    void actionViewerSelectCustomMap(bool checked);
    void actionViewerSelectFactory(bool checked);
    void actionViewerActionEnableCorrection(bool checked);
    void actionViewerActionsLoadShadingMap();
    void actionViewerActionGenerateShadingMap();
    void actionViewerInitShadingCorrection();
    void actionViewerInitColorCorrection();
    void actionViewerSelectMap0(bool checked);
    void actionViewerSelectMap1(bool checked);
    void actionViewerSelectMap2(bool checked);
    void actionViewerActionShadingEnableCorrection(bool checked);
    void actionShowEventViewerWidget();
    void actionShowPixelHistogramWidget();
    void actionShowColorCorrectionWidget();
    void actionShowFileAccess();

private slots:
    void _onZoomIn();
    void _onZoomOut();
    void _onResetZoom();
    void _onZoomFitToScreen();
    // Connections made with SLOT() look the slot up by its text at run time, so changing this
    // spelling or the parameter types breaks them without a compile error. That goes for the next
    // three slots too.
    void _onViewerInitDefectPixelCorection(bool CorrectionEnabled, bool isCustomMap, bool isParamlocked);
    // mapIndex marks map 0, 1 or 2; another number changes no mark.
    void _onViewerInitShadingCorection(bool CorrectionEnabled, int mapIndex, bool isParamlocked);
    void _onViewerEnableColorCorrection(bool CorrectionEnabled);
    void _onViewerEnableFileAccess(bool fileAccessEnabled);
    void _onViewerSelectCustomMap(bool checked);
    void _onViewerSelectFactory(bool checked);
    void _onViewerActionEnableCorrection(bool checked);
    void _onViewerSelectMap0(bool checked);
    void _onViewerSelectMap1(bool checked);
    void _onViewerSelectMap2(bool checked);
    void _onViewerActionShadingEnableCorrection(bool checked);
    void _onGridSize8(bool checked);
    void _onGridSize16(bool checked);
    void _onGridSize32(bool checked);
    void _onGridSize64(bool checked);
    void _onGridColorWhite(bool checked);
    void _onGridColorBlack(bool checked);
    void _onGridColorRed(bool checked);
    void _onGridColorBlue(bool checked);
    void _onGridColorGreen(bool checked);
    void _onGridLineEnable(bool checked);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void _buildContextMenu();
    void _buildGridMenu();
    void _buildAssistantMenu();
    void _applyZoom(double oldZoom, double newZoom);
    void _scrollToKeepCursor(double oldZoom, double newZoom);

    // Starts at 100 and is the value each zoom step is calculated from.
    double m_zoomPercentage;
    // New level divided by old level for the latest single step; reset and fit do not update it.
    double m_lastZoomRatio;
    QMenu* m_contextMenu = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;

    QMenu* m_defectPixelMenu = nullptr;
    QAction* m_customMapAction = nullptr;
    QAction* m_factoryMapAction = nullptr;
    QAction* m_loadMapAction = nullptr;
    QAction* m_enableCorrectionAction = nullptr;
    // Lets a parameter lock disable both map entries with one call.
    QActionGroup* m_defectMapGroup = nullptr;

    QMenu* m_shadingMenu = nullptr;
    QAction* m_map0Action = nullptr;
    QAction* m_map1Action = nullptr;
    QAction* m_map2Action = nullptr;
    QAction* m_loadShadingMapAction = nullptr;
    QAction* m_shadingEnableCorrectionAction = nullptr;
    QActionGroup* m_shadingMapGroup = nullptr;

    QAction* m_colorCorrectionAction = nullptr;
    QAction* m_fileAccessAction = nullptr;
    QActionGroup* m_toolActionGroup = nullptr;

    // Deleted explicitly in the destructor, unlike the renderer, which is a child widget and is
    // destroyed by Qt.
    ZebImageViewController* m_controller = nullptr;
    ZebImageViewRenderer* m_renderWidget = nullptr;
    ZebMenuStyle* m_menuStyle = nullptr;
    // Has no default here because the constructor's initializer list creates it; the destructor
    // deletes it.
    Ui::ZebImageViewWidget* m_ui;
};
