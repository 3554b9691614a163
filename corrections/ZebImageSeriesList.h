#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSize;
class QWidget;
class ZebPixmapLabel;

// The list of an image series in a correction window: one item per BMP file
// whose image went into the series' mean, holding the checksum of what the
// file added, the list's delete button and the label showing the mean. Also the checks an image passes
// before it joins a series, and the folders the correction windows remember.
class ZebImageSeriesList
{
public:
    // Takes path into the mean; true, with the checksum of what it added.
    using Add = std::function<bool(const QString& path, quint64* checksum)>;
    // Takes path out of the mean; false when the file no longer gives checksum.
    using Remove = std::function<bool(const QString& path, quint64 checksum)>;

    ZebImageSeriesList(QListWidget* list, QPushButton* deleteButton, ZebPixmapLabel* meanLabel);

    QListWidget* list() const { return m_list; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    ZebPixmapLabel* meanLabel() const { return m_meanLabel; }

    // The pressed item becomes current, its selection untouched; delete comes on.
    void itemPressed(QListWidgetItem* item);
    // Asks for BMP images, starting in folder, and lists each chosen path that
    // is not listed yet and that add takes. The chosen paths, none when cancelled.
    QStringList addImages(const QString& folder, const Add& add);
    // Each selected item whose file remove takes goes; the others stay,
    // unselected, and their paths are returned.
    QStringList removeSelected(const Remove& remove);
    // Delete goes off when nothing is selected any more.
    void updateDeleteButton();
    // The mean label shows nothing.
    void clearMean();

    // Loads path for a series of images of size (any size while it has a
    // zero side); a box on parent for a file that cannot be read, a format
    // the series does not take, or another size (path + incompatibleText).
    static bool loadImage(QWidget* parent, const QString& path, const QSize& size,
                          const QString& incompatibleText, QImage* image);
    // The "Delete Image" box naming each kept path with reason, none for none.
    static void showKept(QWidget* parent, const QStringList& paths, const QString& reason);

    // The folder remembered under key.
    static QString folder(const QString& key);
    // filePath's folder becomes the one remembered under key, unless it is
    // lastFolder already; lastFolder follows.
    static void rememberFolder(const QString& key, const QString& filePath, QString* lastFolder);

private:
    QListWidget* m_list;
    QPushButton* m_deleteButton;
    ZebPixmapLabel* m_meanLabel;
};
