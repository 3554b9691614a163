/*
 * Builds the style sheets and help texts that several windows share. The two help texts go through
 * helpDocument, which turns pairs of key and explanation into one rich-text page, so a new help
 * line needs only a new pair. All four strings are built during static initialisation, so static
 * initialisers in other source files must not rely on them.
 */
#include "ZebStaticTexts.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace {

using HelpLine = std::pair<const char*, const char*>;

// A rich-text document as the form designer writes it: one paragraph per
// line, a bold key part followed by its explanation.
QString helpDocument(const std::vector<HelpLine>& lines)
{
    QString html = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:8pt; font-weight:400; "
        "font-style:normal;\">\n");
    QStringList paragraphs;
    for (const HelpLine& line : lines) {
        // The two-argument arg() replaces both places in one pass, so a "%1" inside a help text
        // would not be replaced again. Escaping keeps characters such as "<" or "&" as visible
        // text. Nothing separates the two spans, which is why each key text ends with its own
        // space. The source texts must stay within Latin-1.
        paragraphs << QStringLiteral(
                          "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                          "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Ubuntu'; "
                          "font-size:11pt; font-weight:600;\">%1</span><span style=\" font-family:'Ubuntu'; "
                          "font-size:11pt;\">%2</span></p>")
                          .arg(QString::fromLatin1(line.first).toHtmlEscaped(),
                               QString::fromLatin1(line.second).toHtmlEscaped());
    }
    // Line breaks go between paragraphs only; an empty list gives a page with an empty body.
    html += paragraphs.join(QLatin1Char('\n'));
    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace

namespace ZebStaticTexts {

const QString headerStyleSheet = QStringLiteral(
    "::section {background-color: #dddddd;padding: 10px;color: black;text-align: center;font-family: "
    "arial;font-size: bold 14px; }");

const QString menuStyleSheet = QStringLiteral(
    "QMenu {background-color: white; margin: 2px;} "
    "QMenu::item {padding: 2px 10px 2px 40px; width: 160px; height: 30px; background-color: transparent; "
    "spacing: 10px;} "
    "QMenu::item:selected {border-color: darkblue; background: rgba(53, 120, 191, 150); color:white;}");

const QString lutHelpPointEditing = helpDocument({
    {"Ctrl + Left click: ", "Add point on cursor position."},
    {"Right click: ", "Launch context menu to add/remove points."},
    {"Delete key: ", "Remove selected point."},
    {"Ctrl + wheel++: ", "Zoom in."},
    {"Ctrl + wheel--: ", "Zoom out."},
});

const QString lutHelpDrawing = helpDocument({
    {"Ctrl + Left click: ", "Edit LUTValue on cursor X position."},
    {"Hold Shift + Left click: ", "Draw LUTValue on cursor position."},
    {"Ctrl + wheel++: ", "Zoom in."},
    {"Ctrl + wheel--: ", "Zoom out."},
});

} // namespace ZebStaticTexts
