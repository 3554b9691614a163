#pragma once

#include <QTableWidget>

// The I/O configuration table: Mode, Line, Inv, Source, Status.
class ZebIOConfigTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit ZebIOConfigTableWidget(QWidget* parent = nullptr);
};
