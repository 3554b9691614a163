#pragma once

#include "zkapi.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CustomScene;
class QGraphicsScene;
class QSettings;
class ZebFeatureManager;

namespace Ui {
class ZebColorCorrection;
}

// The colour-correction tool of one colour camera: the user takes a local
// or the live image, drags a rectangle over its 24-patch chart, picks a
// colour profile and generates the 3 x 3 gain matrix and 3 offsets by a
// weighted least-squares fit, looks at the result chart and uploads the
// matrix. Closing only hides the window; it keeps its image and result.
class ZebColorCorrection : public QWidget
{
    Q_OBJECT

public:
    ZebColorCorrection(ZebFeatureManager* features, const QString& cameraName, QWidget* parent);
    ~ZebColorCorrection() override;

    // Takes over the record's pixel data (released with delete[]): a colour
    // image becomes the source image, anything else is refused with a message.
    void setLiveImage(ZK_BUFFER_INFO* record);
    // "Import Local Image": asks for files, loads the last chosen one.
    void on_loadLocalImg_clicked();

    // The fit: rows sqrt(w) * (m, 1) against sqrt(w) * r, least-norm through
    // the pseudo-inverse. values gets Gain00 ... Gain22, Offset0 ... Offset2;
    // corrected the 24 colours m * G + o. False (nothing changed) unless
    // there are 24 measured, reference colours and weights.
    static bool solve(const QList<QColor>& measured, const QList<QColor>& reference, const QList<double>& weights,
                      QVector<double>& values, QList<QColor>& corrected);
    // A corrected channel value limited to 0 ... 255, truncated.
    static int correctedComponent(double value);
    // The profiles of a colour-profile file: one per group, one colour per
    // non-empty key ("#rrggbb" and an optional weight, 1 without).
    static void readProfiles(QSettings* settings, QStringList& names, QList<QList<QColor>>& colors,
                             QList<QList<double>>& weights);

    void _loadProfiles(QSettings* settings);
    void _extractPatchColors();
    bool _computeCcm();

    CustomScene* sourceScene() const { return m_sourceScene; }
    QGraphicsScene* resultScene() const { return m_resultScene; }
    const QImage& sourceImage() const { return m_sourceImage; }
    const QList<QColor>& measuredColors() const { return m_measuredColors; }
    const QList<QColor>& correctedColors() const { return m_correctedColors; }
    const QVector<double>& matrixValues() const { return m_matrixValues; }
    const QList<QList<QColor>>& profileColors() const { return m_profileColors; }
    const QList<QList<double>>& profileWeights() const { return m_profileWeights; }
    int selectedProfile() const { return m_selectedProfile; }
    int viewIndex() const { return m_viewIndex; }

signals:
    void importLiveImg();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_GenerateCCM_clicked();
    void on_EnableCCM_stateChanged(int state);
    void on_Viewer_currentIndexChanged(int index);
    void on_Profile_currentIndexChanged(int index);
    void on_pushButton_clicked();

private:
    bool _loadLocalImage();
    void _showSource(const QImage& image);
    void _showResult();
    void _buildResultChart();
    void _fillMatrixTable();
    void _fitView();
    void _setEnableBox(bool on);

    QScopedPointer<Ui::ZebColorCorrection> m_ui;
    QPointer<ZebFeatureManager> m_features;
    CustomScene* m_sourceScene = nullptr;
    QGraphicsScene* m_resultScene = nullptr;
    QImage m_sourceImage;
    QPixmap m_sourcePixmap;
    int m_viewIndex = 0;
    int m_selectedProfile = -1;
    QString m_lastFolder;
    QVector<double> m_matrixValues;
    QList<QColor> m_measuredColors;
    QList<QColor> m_correctedColors;
    QList<QList<QColor>> m_profileColors;
    QList<QList<double>> m_profileWeights;
};
