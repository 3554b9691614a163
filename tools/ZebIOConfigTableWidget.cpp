/*
 * Sets up the empty table: Mode, Inv and Status have widths set by code, while Line and Source
 * share whatever width remains. Rows are added by the code that uses the table.
 */
#include "ZebIOConfigTableWidget.h"

#include "ZebStaticTexts.h"

#include <QHeaderView>

ZebIOConfigTableWidget::ZebIOConfigTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(5);
    setHorizontalHeaderLabels({QStringLiteral("Mode"), QStringLiteral("Line"), QStringLiteral("Inv"),
                               QStringLiteral("Source"), QStringLiteral("Status")});
    QHeaderView* header = horizontalHeader();
    header->setStyleSheet(ZebStaticTexts::headerStyleSheet);
    header->setHighlightSections(false);
    const QHeaderView::ResizeMode modes[] = {QHeaderView::Fixed, QHeaderView::Stretch, QHeaderView::Fixed,
                                             QHeaderView::Stretch, QHeaderView::Fixed};
    for (int column = 0; column < 5; ++column)
        header->setSectionResizeMode(column, modes[column]);
    header->resizeSection(0, 60);
    header->resizeSection(2, 40);
    header->resizeSection(4, 60);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, a row can move as soon as a cell in the sort column is set, so sorting has
    // to be off while rows are filled.
    setSortingEnabled(true);
}
