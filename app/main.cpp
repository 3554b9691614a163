/*
 * Starts the application and its main window, and returns the event loop's result, or -1 when the
 * window's init fails.
 */
#include "ZebApplicationSetup.h"
#include "ZebMainWindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    ZebApplicationSetup::registerMetaTypes();
    ZebApplicationSetup::setIdentity();

    std::unique_ptr<QApplication> app(new QApplication(argc, argv));
    std::unique_ptr<ZebMainWindow> window(new ZebMainWindow(nullptr));
    int result = -1;
    if (window->init(QCoreApplication::arguments())) {
        window->showMaximized();
        result = app->exec();
    }
    // Widgets must be destroyed before the QApplication.
    window.reset();
    app.reset();
    return result;
}
