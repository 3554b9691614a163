#pragma once
// Shared set-up of the image view tests: a shown view whose render widget
// has an exact size.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>

#include "ZebImageViewRenderer.h"
#include "ZebImageViewWidget.h"

// Shows the view and resizes it until its render widget has the given size.
inline bool zebShowWithRenderSize(ZebImageViewWidget& view, const QSize& size)
{
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    for (int i = 0; i < 5 && view.renderWidget()->size() != size; ++i) {
        view.resize(view.size() + size - view.renderWidget()->size());
        QCoreApplication::processEvents();
    }
    return view.renderWidget()->size() == size;
}

// Writes a grab for a person to look at when ZEB_VIEW_GRAB_DIR names a folder.
inline void zebKeepGrab(const QImage& image, const QString& name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("ZEB_VIEW_GRAB_DIR"));
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    image.save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
}
